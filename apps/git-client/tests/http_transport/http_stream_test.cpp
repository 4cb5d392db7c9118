/*
 * Tests the HTTP subtransport by driving it directly, as libgit2 would, to check limits and
 * refusals that a whole fetch or push cannot pin down. SetUp builds on HttpTransportTest, which
 * supplies the shared server. It creates a fresh repository on that server and adds it as the
 * origin of a local repository, then opens that repository and its remote through libgit2. Each
 * test builds a subtransport from a config snapshot and optional HttpBounds. It then calls
 * action() with a URL and service and reads or writes the returned stream. It checks an exact byte
 * count or the error text.
 */
#include "core/git_handles.hpp"
#include "http_transport/http_test_fixture.hpp"
#include "transport/subtransport.hpp"

#include <array>
#include <vector>

namespace git_client {
namespace {

// The subtransport driven directly, the way libgit2 drives it, for what a whole fetch or push
// cannot show precisely.
class HttpStreams : public testing::HttpTransportTest {
  protected:
    void SetUp() override {
        HttpTransportTest::SetUp();
        // A failed assertion in the base SetUp leaves server null, so continuing would dereference
        // it.
        if (HasFatalFailure())
            return;
        url = server->http_url("git/" + server->create_repository());
        local.git({"remote", "add", "origin", url});
        git_repository* raw_repo = nullptr;
        // The origin was added by the git command line, so the repository is opened afterwards for
        // libgit2 to see it.
        ASSERT_EQ(git_repository_open(&raw_repo, local.path().c_str()), 0);
        repo.reset(raw_repo);
        git_remote* raw_remote = nullptr;
        ASSERT_EQ(git_remote_lookup(&raw_remote, repo.get(), "origin"), 0);
        remote.reset(raw_remote);
    }

    // A subtransport for the origin, as the factory builds it when libgit2 connects.
    [[nodiscard]] std::unique_ptr<Subtransport> subtransport(const HttpBounds& bounds = {}) const {
        git_config* raw = nullptr;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_EQ(git_repository_config_snapshot(&raw, repo.get()), 0);
        const ConfigPtr config(raw);
        auto created = create_http_subtransport(*config, remote.get(), bounds);
        EXPECT_TRUE(created) << created.error().text();
        // On failure the test is already marked failed and nullptr is returned.
        return created ? std::move(*created) : nullptr;
    }

    // Reads the stream to its end; the number of bytes, or the first error.
    static IoResult<std::uint64_t> drain(SubtransportStream& stream) {
        std::array<char, 4096> buffer;
        std::uint64_t total = 0;
        for (;;) {
            // Each read fills at most the 4096-byte buffer, and a count of zero marks the end of
            // the response.
            auto count = stream.read(buffer);
            if (!count)
                return std::unexpected(count.error());
            if (*count == 0)
                return total;
            total += *count;
        }
    }

    // The advertisement of the origin read through a transport with `bounds`.
    [[nodiscard]] IoResult<std::uint64_t> read_advertisement(const HttpBounds& bounds = {}) const {
        // An action() failure is turned into an IoError of kind Other, so setup errors and read
        // errors share one result type.
        auto stream = subtransport(bounds)->action(url, GIT_SERVICE_UPLOADPACK_LS);
        if (!stream)
            return std::unexpected(IoError{IoErrorKind::Other, stream.error().text()});
        return drain(**stream);
    }

    testing::TestRepo local{"local"};
    std::string url;
    RepositoryPtr repo;
    RemotePtr remote;
};

TEST_F(HttpStreams, ResponseOfExactlyTheDownloadLimitIsReadWhole) {
    const auto size = read_advertisement();
    ASSERT_TRUE(size) << size.error().message;

    // With an advertisement of S bytes, a limit of S reads all S bytes, while S - 1 is refused.
    // The message text stays the same whatever limit the bounds carry.
    EXPECT_EQ(read_advertisement({.download_limit = *size}), *size);
    const auto beyond = read_advertisement({.download_limit = *size - 1});
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error().message, "Git HTTP response exceeds 2 GiB");
}

TEST_F(HttpStreams, UploadOfExactly256MiBIsCollectedAndOneByteMoreIsRefused) {
    auto stream = subtransport()->action(url, GIT_SERVICE_RECEIVEPACK);
    ASSERT_TRUE(stream) << stream.error().text();
    // 1 << 20 is 1,048,576 bytes, so 256 writes of this chunk total exactly 268,435,456 bytes (256
    // MiB) under the default bounds.
    const std::vector<char> chunk(1 << 20, 'p');
    for (int written = 0; written < 256; ++written)
        ASSERT_TRUE((*stream)->write(chunk)) << written;

    const std::array<char, 1> one_more{'x'};
    // The refusal comes from this write call itself, before any request is sent.
    const auto refused = (*stream)->write(one_more);

    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Git HTTP upload exceeds 256 MiB");
}

TEST_F(HttpStreams, AdvertisementTakesNoRequestBody) {
    auto stream = subtransport()->action(url, GIT_SERVICE_UPLOADPACK_LS);
    ASSERT_TRUE(stream) << stream.error().text();

    // The advertisement stream only accepts reading, so any body written to it is refused.
    const auto written = (*stream)->write(std::array<char, 4>{'0', '0', '0', '0'});

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "Git HTTP request already sent");
}

// The transport keeps the URL of its first action. The same URL with a trailing slash is refused
// by that transport as a changed remote, and by a fresh transport because no credential scope
// matches it.
TEST_F(HttpStreams, OneTransportServesOneRemoteUrl) {
    auto transport = subtransport();
    ASSERT_TRUE(transport->action(url, GIT_SERVICE_UPLOADPACK));

    const auto other = transport->action(url + "/", GIT_SERVICE_UPLOADPACK);
    const auto unknown = subtransport()->action(url + "/", GIT_SERVICE_UPLOADPACK);

    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().text(), "Git HTTP remote changed during an operation");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().text(), "Git HTTP remote has no matching credential scope");
}

} // namespace
} // namespace git_client
