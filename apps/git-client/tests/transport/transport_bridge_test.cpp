/*
 * Tests the transport bridge end to end, with the pipe transport standing in for the network.
 * PipeRemote points the fixture's local clone at the server through a freshly registered pipe
 * scheme. Each test runs a fetch, push or pull through the ops layer, then checks the refs that
 * moved and what the probe recorded: the actions requested, the thread and configuration the
 * factory saw, and how injected failures and exceptions show up as errors. Other tests check that
 * unregistered schemes map to a not-yet-available message and that registration happens once per
 * process, a failure included.
 */
#include "core/git_handles.hpp"
#include "ops/open_repository.hpp"
#include "ops/remote_fixture.hpp"
#include "ops/remote_ops.hpp"
#include "ops/remote_worker.hpp"
#include "transport/network_context.hpp"
#include "transport/pipe_transport.hpp"
#include "transport/transport_bridge.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using ::testing::ElementsAre;
using testing::PipeTransport;
using testing::RemoteFixture;

// The message libgit2 reports when the bridge is asked for a transport outside a network
// operation.
constexpr auto no_context = "network operation has no repository context";

// The local clone reaches the server through the pipe transport.
class PipeRemote : public RemoteFixture {
  protected:
    // Rewrites origin with the git command line, so every operation below reaches the server only
    // through the pipe scheme.
    PipeRemote() {
        auto registered = PipeTransport::registered();
        EXPECT_TRUE(registered) << registered.error().full_text();
        pipe.emplace(std::move(*registered));
        local.git({"remote", "set-url", "origin", pipe->url(server.path().string())});
    }
    std::string local_path() const { return local.path().string(); }

    // Optional because PipeTransport has no default constructor and is only obtained in the
    // constructor body.
    std::optional<PipeTransport> pipe;
};

// Joins gtest's Test with the fixture, so TEST_F bodies see local, server and pipe.
class BridgeThroughPipe : public ::testing::Test, public PipeRemote {};

// Exactly one action is expected; a second connection would add a second
// GIT_SERVICE_UPLOADPACK_LS.
TEST_F(BridgeThroughPipe, FetchUsesOneActionPerConnection) {
    const std::string published = publish("b.txt", "new\n");

    const auto fetched = fetch(local_path(), std::nullopt);

    ASSERT_TRUE(fetched) << fetched.error().full_text();
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), published);
    // Negotiation, pack and the goodbye on close all reuse the advertisement's stream.
    EXPECT_THAT(pipe->probe().actions, ElementsAre(GIT_SERVICE_UPLOADPACK_LS));
}

// Pushes a branch the server lacks, so success means the server ref now names the local commit.
TEST_F(BridgeThroughPipe, PushCreatesTheRemoteBranchOverOneConnection) {
    local.git({"checkout", "-q", "-b", "feature"});
    const std::string feature = local.commit_file("f.txt", "feature\n", "feature work");

    const auto pushed = push(local_path(), std::nullopt);

    ASSERT_TRUE(pushed) << pushed.error().full_text();
    EXPECT_EQ(rev(server, "refs/heads/feature"), feature);
    // libgit2 asks for upload-pack when it closes a pushing connection; it gets the same stream.
    EXPECT_THAT(pipe->probe().actions, ElementsAre(GIT_SERVICE_RECEIVEPACK_LS));
}

// After the pull, both HEAD and the working tree file must match the published commit.
TEST_F(BridgeThroughPipe, PullFastForwardsThroughTheTransport) {
    const std::string published = publish("a.txt", "two\n");

    const auto pulled = pull(local_path(), std::nullopt);

    ASSERT_TRUE(pulled) << pulled.error().full_text();
    EXPECT_EQ(rev(local, "HEAD"), published);
    EXPECT_EQ(local.read("a.txt"), "two\n");
}

// Calls libgit2 directly, bypassing the ops layer and so any network context; the bridge refuses
// before the pipe factory is ever called.
TEST_F(BridgeThroughPipe, FactoryOutsideANetworkOperationFails) {
    auto repo = open_repository(local_path());
    ASSERT_TRUE(repo) << repo.error().full_text();
    git_remote* raw = nullptr;
    ASSERT_EQ(git_remote_lookup(&raw, repo->get(), "origin"), 0);
    const RemotePtr remote(raw);

    const int code = git_remote_fetch(remote.get(), nullptr, nullptr, nullptr);

    EXPECT_EQ(code, GIT_ERROR);
    EXPECT_STREQ(git_error_last()->message, no_context);
    EXPECT_TRUE(pipe->probe().factory_threads.empty());
}

// Runs the fetch on the worker, waits at most 120 seconds, and expects the factory to have run on
// the thread named git-remote.
TEST_F(BridgeThroughPipe, WorkerRunsTheTransportOnTheGitRemoteThread) {
    auto worker = start_remote_worker(local_path(), {RemoteKind::Fetch, std::nullopt});
    ASSERT_TRUE(worker) << worker.error().full_text();

    ASSERT_TRUE(worker->wait_for(std::chrono::seconds(120)));
    EXPECT_EQ(worker->poll(), WorkerMessage(RemoteResult()));
    EXPECT_THAT(pipe->probe().factory_threads, ElementsAre("git-remote"));
}

struct HookCase {
    std::string hook;
    std::string text;
};

class ServerHookRejection : public ::testing::TestWithParam<HookCase>, public PipeRemote {};

TEST_P(ServerHookRejection, NamesTheReferenceAndTheServersStatus) {
    const HookCase& c = GetParam();
    // Each hook exits 1, which rejects the push; the two hooks produce different server messages.
    const auto hook = server.path() / "hooks" / c.hook;
    std::ofstream(hook) << "#!/bin/sh\nexit 1\n";
    // Sets the permissions to owner read, write and execute only, which makes the script runnable.
    std::filesystem::permissions(hook, std::filesystem::perms::owner_all);
    // Kept so the test can show the rejected push left the server branch where it was.
    const std::string before = rev(server, "refs/heads/main");
    local.commit_file("c.txt", "mine\n", "local work");

    const auto pushed = push(local_path(), std::nullopt);

    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error().full_text(), c.text);
    EXPECT_EQ(rev(server, "refs/heads/main"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, ServerHookRejection,
    ::testing::Values(
        HookCase{
            "pre-receive",
            "git push origin main: remote rejected refs/heads/main: pre-receive hook declined"},
        HookCase{"update",
                 "git push origin main: remote rejected refs/heads/main: hook declined"}));

// Builds an error carrying a libgit2 code and class, for the case that checks both pass through
// unchanged.
Error coded(std::string message, int code, int klass) {
    Error error(std::move(message));
    error.git_code = code;
    error.git_class = klass;
    return error;
}

struct PropagationCase {
    std::string name;
    std::optional<Error> failing_action;
    std::optional<std::string> failing_reads;
    std::string text;
    int code;
    int klass;
};

class ErrorPropagation : public ::testing::TestWithParam<PropagationCase>, public PipeRemote {};

// Every expected text gains the "git fetch origin: " prefix; for a chain, only the outermost
// context reaches the text.
TEST_P(ErrorPropagation, ReachesTheOperationAsTheTransportSaidIt) {
    const PropagationCase& c = GetParam();
    pipe->configure([&](testing::PipeProbe& probe) {
        probe.failing_action = c.failing_action;
        probe.failing_reads = c.failing_reads;
    });

    const auto fetched = fetch(local_path(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().full_text(), c.text);
    EXPECT_EQ(fetched.error().git_code, c.code);
    EXPECT_EQ(fetched.error().git_class, c.klass);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorPropagation,
    ::testing::Values(
        PropagationCase{"ActionMessageOnly", Error("pipe refused"), std::nullopt,
                        "git fetch origin: pipe refused", GIT_ERROR, GIT_ERROR_NONE},
        PropagationCase{"ActionOutermostOfAChain",
                        Error("no such socket").context("cannot connect to SSH agent"),
                        std::nullopt, "git fetch origin: cannot connect to SSH agent", GIT_ERROR,
                        GIT_ERROR_NONE},
        PropagationCase{"ActionWithCodeAndClass",
                        coded("authentication failed: Git server rejected the supplied credentials",
                              GIT_EAUTH, GIT_ERROR_NET),
                        std::nullopt,
                        "git fetch origin: authentication failed: Git server rejected the "
                        "supplied credentials",
                        GIT_EAUTH, GIT_ERROR_NET},
        PropagationCase{"StreamRead", std::nullopt, "connection dropped by test",
                        "git fetch origin: connection dropped by test", -2, GIT_ERROR_NET}),
    [](const auto& info) { return info.param.name; });

// An exception unwinding through libgit2 would end the process; at every place libgit2 calls the
// transport it becomes a network error instead.
TEST_F(BridgeThroughPipe, AnExceptionInTheTransportFailsTheOperation) {
    using testing::PipeStep;
    // Something to fetch, so that the client has wants to write.
    publish("b.txt", "new\n");
    // One fixture serves all four steps; each configure replaces the previous throwing_step, so
    // only one step throws per fetch.
    for (const PipeStep step :
         {PipeStep::Factory, PipeStep::Action, PipeStep::Read, PipeStep::Write}) {
        pipe->configure([&](testing::PipeProbe& probe) { probe.throwing_step = step; });

        const auto fetched = fetch(local_path(), std::nullopt);

        // The step number is streamed so a failure names which step it came from.
        ASSERT_FALSE(fetched) << static_cast<int>(step);
        EXPECT_EQ(fetched.error().full_text(),
                  "git fetch origin: Git transport failed: std::bad_alloc")
            << static_cast<int>(step);
        EXPECT_EQ(fetched.error().git_class, GIT_ERROR_NET);
    }
}

// A configuration object that is not the repository's, to tell the two apart.
ConfigPtr marked_config(const std::string& mark) {
    // A separate file holding test.mark = mark, opened apart from any repository.
    const auto file = testing::make_temp_dir("config") / "config";
    std::ofstream(file) << "[test]\n\tmark = " << mark << "\n";
    git_config* raw = nullptr;
    EXPECT_EQ(git_config_open_ondisk(&raw, file.c_str()), 0);
    return ConfigPtr(raw);
}

class NetworkContextRestore : public ::testing::TestWithParam<bool>, public PipeRemote {};

// The repository says "repository" and the outer context "outer". The factory must see the
// repository's value, the outer context must come back after the fetch, and outside both no
// context may remain. The Failing case checks the same restore on the error path.
TEST_P(NetworkContextRestore, TheThreadGetsItsPreviousContextBack) {
    const bool fetch_fails = GetParam();
    local.git({"config", "test.mark", "repository"});
    if (fetch_fails)
        pipe->configure([](testing::PipeProbe& probe) { probe.failing_reads = "dropped"; });

    const auto outer_mark_after_fetch = with_network_context(marked_config("outer"), [&] {
        const auto fetched = fetch(local_path(), std::nullopt);
        EXPECT_EQ(fetched.has_value(), !fetch_fails);
        auto snapshot = network_config_snapshot();
        // On failure the error text is returned, so the comparison below shows what went wrong.
        return snapshot ? testing::config_value(**snapshot, "test.mark") : snapshot.error().text();
    });

    EXPECT_EQ(outer_mark_after_fetch, "outer");
    EXPECT_THAT(pipe->probe().factory_config_marks, ElementsAre("repository"));
    const auto outside = network_config_snapshot();
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().full_text(), no_context);
}

INSTANTIATE_TEST_SUITE_P(AfterFetch, NetworkContextRestore, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Failing" : "Succeeding"; });

struct UnavailableCase {
    std::string url;
    std::string text;
};

class TransportsNotYetAvailable : public ::testing::TestWithParam<UnavailableCase>,
                                  public RemoteFixture {};

// Each URL form, the scp-like git@host:path included, must reach its family's placeholder error
// rather than a generic one.
TEST_P(TransportsNotYetAvailable, RouteEachSchemeToItsFamily) {
    local.git({"remote", "set-url", "origin", GetParam().url});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().full_text(), GetParam().text);
}

constexpr auto ssh_missing = "git fetch origin: SSH transport is not available yet";
constexpr auto http_missing = "git fetch origin: HTTP transport is not available yet";

INSTANTIATE_TEST_SUITE_P(
    Schemes, TransportsNotYetAvailable,
    ::testing::Values(UnavailableCase{"ssh://git@example.invalid/repo.git", ssh_missing},
                      UnavailableCase{"git+ssh://example.invalid/repo.git", ssh_missing},
                      UnavailableCase{"ssh+git://example.invalid/repo.git", ssh_missing},
                      UnavailableCase{"git@example.invalid:repo.git", ssh_missing},
                      UnavailableCase{"http://example.invalid/repo.git", http_missing},
                      UnavailableCase{"https://example.invalid/repo.git", http_missing}));

// The second call must succeed without registering again.
TEST(TransportRegistration, LaterCallsReturnTheFirstResult) {
    ASSERT_TRUE(ensure_transports_registered());
    // A second registration would be refused by libgit2 for the schemes already taken.
    EXPECT_TRUE(ensure_transports_registered());
}

int refuse_transport(git_transport**, git_remote*, void*) {
    return GIT_ERROR;
}

// Runs in a process of its own: the registration happens once per process.
bool failed_registration_is_kept() {
    // Takes ssh before the bridge does, so the bridge's own registration must fail.
    if (git_transport_register("ssh", &refuse_transport, nullptr) != 0)
        return false;
    const Status first = ensure_transports_registered();
    // With every scheme free again, a second attempt could only fail if it were not attempted.
    for (const char* scheme : {"ssh", "http", "https"})
        if (git_transport_unregister(scheme) != 0)
            return false;
    const Status second = ensure_transports_registered();
    // Both attempts must fail, and with the same text.
    if (first || second)
        return false;
    // Written to stderr so EXPECT_EXIT can match the first message against the child's output.
    std::fprintf(stderr, "first: %s\nsecond: %s\n", first.error().full_text().c_str(),
                 second.error().full_text().c_str());
    return first.error().full_text() == second.error().full_text();
}

TEST(TransportRegistration, AFailureIsKeptForTheProcess) {
    // The threadsafe style re-runs the binary for the death test, giving the registration a fresh
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves through std::exit before main's cleanup, so it removes its own temporary
    // root first.
    EXPECT_EXIT(
        {
            const bool kept = failed_registration_is_kept();
            std::filesystem::remove_all(testing::test_home().parent_path());
            std::exit(kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "first: cannot register the Git transport for ssh: another transport is registered for "
        "this scheme");
}

} // namespace
} // namespace git_client
