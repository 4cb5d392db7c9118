#include "handle_owners/unique_fd.hpp"
#include "http_transport/http_test_fixture.hpp"
#include "ops/remote_ops.hpp"
#include "support/held_name_lookup.hpp"

#include <filesystem>
#include <git2.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace git_client {
namespace {

using testing::HttpTransportTest;

class HttpFetchPush : public HttpTransportTest {};

TEST_F(HttpFetchPush, FetchOverHttpGetsTheServersBranch) {
    const std::string name = server->create_repository();
    const auto local = local_with_origin(name, server->http_url("git/" + name));
    testing::TestRepo writer = local_with_origin(name, server->repository(name).path().string());
    const std::string id = writer.commit_file("b.txt", "two\n", "second");
    writer.git({"push", "-q", "origin", "main"});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_TRUE(fetched) << fetched.error().full_text();
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), id);
}

TEST_F(HttpFetchPush, PackLargerThanTheClientsBufferIsStreamed) {
    const std::string name = server->create_repository();
    const auto local = local_with_origin(name, server->http_url("git/" + name));
    testing::TestRepo writer = local_with_origin(name, server->repository(name).path().string());
    // Random bytes do not compress: the pack stays megabytes long.
    writer.write(
        "noise.bin",
        testing::run_command(writer.path(), {"head", "-c", "1048576", "/dev/urandom"}).out);
    writer.git({"add", "noise.bin"});
    writer.git({"commit", "-q", "-m", "noise"});
    writer.git({"push", "-q", "origin", "main"});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_TRUE(fetched) << fetched.error().full_text();
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), rev(writer, "HEAD"));
    EXPECT_EQ(local.git({"cat-file", "-s", "refs/remotes/origin/main:noise.bin"}), "1048576\n");
}

TEST_F(HttpFetchPush, PushOverHttpMovesTheServersBranch) {
    const std::string name = server->create_repository();
    const auto local = local_with_origin(name, server->http_url("git/" + name));
    const std::string id = local.commit_file("c.txt", "pushed\n", "to push");

    const auto pushed = push(local.path().string(), std::nullopt);

    ASSERT_TRUE(pushed) << pushed.error().full_text();
    EXPECT_EQ(rev(server->repository(name), "refs/heads/main"), id);
}

TEST_F(HttpFetchPush, HttpsWithTheTestCaFetchesAndPushes) {
    const std::string name = server->create_repository();
    const auto local = local_with_origin(name, server->https_url("git/" + name));
    // A leading "~/" reaches the home directory.
    std::filesystem::copy_file(server->ca_file(), testing::test_home() / "test-ca.pem",
                               std::filesystem::copy_options::overwrite_existing);
    local.git({"config", "http.sslCAInfo", "~/test-ca.pem"});
    const std::string id = local.commit_file("tls.txt", "tls\n", "over TLS");

    const auto pushed = push(local.path().string(), std::nullopt);
    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_TRUE(pushed) << pushed.error().full_text();
    ASSERT_TRUE(fetched) << fetched.error().full_text();
    EXPECT_EQ(rev(server->repository(name), "main"), id);
}

TEST_F(HttpFetchPush, HttpsWithoutTheTestCaFailsVerification) {
    const std::string name = server->create_repository();
    const auto local = local_with_origin(name, server->https_url("git/" + name));

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(transport_message(fetched.error()), "Git HTTPS certificate verification failed");
    EXPECT_EQ(fetched.error().git_code, GIT_ECERTIFICATE);
}

TEST_F(HttpFetchPush, SmartServerVariantsAreAccepted) {
    const std::string name = server->create_repository();
    // A trailing '/' asks for the same info/refs; a charset parameter on the content type is
    // still the expected type.
    for (const std::string& path : {"git/" + name + "/", "git/" + name + "//", "charset/" + name}) {
        const auto local = local_with_origin(name, server->http_url(path));
        const auto fetched = fetch(local.path().string(), std::nullopt);
        ASSERT_TRUE(fetched) << path << ": " << fetched.error().full_text();
    }
}

TEST_F(HttpFetchPush, ServersThatAreNotSmartGitAreRefused) {
    const std::string name = server->create_repository();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"moved/" + name, "Git HTTP server returned status 301"},
        {"git/missing.git", "Git HTTP server returned status 404"},
        {"dumb/" + name, "Git server did not return the expected smart HTTP content type"},
    };
    for (const auto& [path, message] : cases) {
        const auto local = local_with_origin(name, server->http_url(path));
        const auto fetched = fetch(local.path().string(), std::nullopt);
        ASSERT_FALSE(fetched) << path;
        EXPECT_EQ(transport_message(fetched.error()), message) << path;
    }
}

TEST_F(HttpFetchPush, OperationWithoutTimeLeftFails) {
    const std::string name = server->create_repository();
    const auto local = local_with_origin(name, server->http_url("git/" + name));
    use_bounds({.operation = std::chrono::milliseconds(0)});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(transport_message(fetched.error()), "Git HTTP operation timed out");
}

// A listener that never accepts: the kernel completes the connection, nobody answers.
class SilentListener {
  public:
    SilentListener() : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(socket_.get(), 8);
        getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    [[nodiscard]] int port() const { return port_; }

  private:
    handle_owners::UniqueFd socket_;
    int port_ = 0;
};

TEST_F(HttpFetchPush, SilentServerTimesTheRequestOut) {
    const SilentListener silent;
    const std::string name = server->create_repository();
    const auto local = local_with_origin(name, "http://127.0.0.1:" + std::to_string(silent.port()) +
                                                   "/git/" + name);
    use_bounds({.request = std::chrono::milliseconds(200)});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(transport_message(fetched.error()), "Git HTTP request timed out");
}

TEST_F(HttpFetchPush, NameThatIsNeverResolvedTimesTheRequestOut) {
    const testing::HeldNameLookup held("unanswered.example");
    const std::string name = server->create_repository();
    const auto local = local_with_origin(name, "http://unanswered.example/git/" + name);
    use_bounds({.request = std::chrono::milliseconds(200)});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(transport_message(fetched.error()), "Git HTTP request timed out");
    // The request ended at its time-out, not when the lookup gave up.
    EXPECT_EQ(held.waiting(), 1);
}

TEST_F(HttpFetchPush, UnreachableServerFailsTheRequest) {
    const std::string name = server->create_repository();
    int port = 0;
    {
        const SilentListener closed_again;
        port = closed_again.port();
    }
    const auto local =
        local_with_origin(name, "http://127.0.0.1:" + std::to_string(port) + "/git/" + name);

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(transport_message(fetched.error()), "Git HTTP request failed");
}

} // namespace
} // namespace git_client
