#include "http_transport/http_test_fixture.hpp"
#include "ops/remote_ops.hpp"

#include <fmt/core.h>
#include <git2.h>

namespace git_client {
namespace {

using testing::HttpServer;
using testing::HttpTransportTest;

class HttpAuth : public HttpTransportTest {
  protected:
    void SetUp() override {
        HttpTransportTest::SetUp();
        if (HasFatalFailure())
            return;
        name = server->create_repository();
        url = server->http_url("auth/" + name);
    }

    // A helper that answers `password` for alice and counts its runs in a file beside it.
    std::string counting_helper(const std::string& password) {
        const std::string path = script("");
        calls_file = path + ".calls";
        std::ofstream(path) << "#!/bin/sh\necho run >> '" << calls_file << "'\ncat > /dev/null\n"
                            << "echo username=alice\necho password=" << password << "\n";
        return path;
    }
    [[nodiscard]] int helper_calls() const {
        std::ifstream calls(calls_file);
        int count = 0;
        for (std::string line; std::getline(calls, line);)
            ++count;
        return count;
    }

    std::string name;
    std::string url;
    std::string calls_file;
};

TEST_F(HttpAuth, CredentialStoreAnswersTheBasicChallenge) {
    const auto local = local_with_origin(name, url);
    const auto store = testing::make_temp_dir("store") / "credentials";
    std::ofstream(store) << fmt::format("{}://{}:{}@{}\n", "http", HttpServer::user,
                                        HttpServer::password, url.substr(7, url.find('/', 7) - 7));
    local.git({"config", "credential.helper", "store --file=" + store.string()});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_TRUE(fetched) << fetched.error().full_text();
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), rev(server->repository(name), "main"));
}

TEST_F(HttpAuth, OwnHelperIsAskedOncePerOperation) {
    const auto local = local_with_origin(name, url);
    local.git({"config", "credential.helper", counting_helper(HttpServer::password)});
    const std::string id = local.commit_file("pushed.txt", "x\n", "authenticated push");

    const auto pushed = push(local.path().string(), std::nullopt);

    ASSERT_TRUE(pushed) << pushed.error().full_text();
    EXPECT_EQ(rev(server->repository(name), "main"), id);
    EXPECT_EQ(helper_calls(), 1);
}

TEST_F(HttpAuth, WrongCredentialsAreRejectedAfterOneRetry) {
    const auto local = local_with_origin(name, url);
    local.git({"config", "credential.helper", counting_helper("wrong")});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(transport_message(fetched.error()),
              "authentication failed: Git server rejected the supplied credentials");
    EXPECT_EQ(fetched.error().git_code, GIT_EAUTH);
    EXPECT_EQ(helper_calls(), 1);
}

TEST_F(HttpAuth, WithoutHelpersTheChallengeCannotBeAnswered) {
    const auto local = local_with_origin(name, url);

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(transport_message(fetched.error()),
              "authentication failed: configure a Git credential helper");
}

TEST_F(HttpAuth, EachDirectionUsesTheScopeOfItsOwnUrl) {
    // The push URL differs from the URL only by its trailing '/', which reaches the same
    // repository; each has a helper section of its own.
    const auto local = local_with_origin(name, url);
    local.git({"remote", "set-url", "--push", "origin", url + "/"});
    local.git({"config", "credential." + url + ".helper", counting_helper("wrong")});
    local.git({"config", "credential." + url + "/.helper",
               fmt::format("!f() {{ echo username={}; echo password={}; }}; f", HttpServer::user,
                           HttpServer::password)});
    const std::string id = local.commit_file("p.txt", "p\n", "through the push URL");

    const auto pushed = push(local.path().string(), std::nullopt);
    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_TRUE(pushed) << pushed.error().full_text();
    EXPECT_EQ(rev(server->repository(name), "main"), id);
    ASSERT_FALSE(fetched);
    EXPECT_EQ(transport_message(fetched.error()),
              "authentication failed: Git server rejected the supplied credentials");
}

TEST_F(HttpAuth, UserNameOfTheUrlIsSentThroughBasicAuthenticationOnly) {
    const std::string with_user = server->http_url("auth/" + name);
    const auto local =
        local_with_origin(name, with_user.substr(0, 7) + "alice@" + with_user.substr(7));
    // The helper supplies only the password: the user name comes from the URL.
    local.git({"config", "credential.helper",
               fmt::format("!f() {{ echo password={}; }}; f", HttpServer::password)});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_TRUE(fetched) << fetched.error().full_text();
}

// An e-mail login stands escaped in the URL. git's store helper finds the entry git stored for
// the login itself, and the server is sent the login itself.
TEST_F(HttpAuth, EscapedUserNameOfTheUrlIsTheLoginItself) {
    const std::string host = url.substr(7, url.find('/', 7) - 7);
    const auto store = testing::make_temp_dir("store") / "credentials";
    const auto stored = testing::run_command(
        store.parent_path(), {"git", "credential-store", "--file=" + store.string(), "store"},
        fmt::format("protocol=http\nhost={}\nusername={}\npassword={}\n\n", host,
                    HttpServer::email_user, HttpServer::password));
    ASSERT_EQ(stored.status, 0) << stored.out;
    const auto local = local_with_origin(name, "http://alice%40example.com@" + url.substr(7));
    local.git({"config", "credential.helper", "store --file=" + store.string()});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_TRUE(fetched) << fetched.error().full_text();
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), rev(server->repository(name), "main"));
}

TEST_F(HttpAuth, BearerOnlyChallengeIsNotAnswered) {
    const auto local = local_with_origin(name, server->http_url("bearer/" + name));
    local.git({"config", "credential.helper", counting_helper(HttpServer::password)});

    const auto fetched = fetch(local.path().string(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(transport_message(fetched.error()),
              "Git server did not offer supported HTTP Basic authentication");
    EXPECT_EQ(helper_calls(), 0);
}

} // namespace
} // namespace git_client
