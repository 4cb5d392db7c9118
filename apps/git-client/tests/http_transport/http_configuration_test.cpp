#include "http_transport/http_test_fixture.hpp"
#include "ops/remote_ops.hpp"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace git_client {
namespace {

namespace fs = std::filesystem;

// Refusals that come from the repository's configuration or the remote's URL; they happen before
// anything is sent, so the remote's host need not exist.
class HttpConfiguration : public testing::HttpTransportTest {
  protected:
    [[nodiscard]] std::string
    fetch_failure(const std::string& url,
                  const std::vector<std::pair<std::string, std::string>>& settings = {}) const {
        testing::TestRepo local("local");
        local.git({"remote", "add", "origin", url});
        for (const auto& [key, value] : settings)
            local.git({"config", key, value});
        const auto fetched = fetch(local.path().string(), std::nullopt);
        if (fetched)
            return "fetch succeeded";
        return transport_message(fetched.error());
    }
};

TEST_F(HttpConfiguration, SwitchingVerificationOffIsRefusedForEveryScheme) {
    for (const char* url : {"http://127.0.0.1:9/r.git", "https://127.0.0.1:9/r.git"})
        EXPECT_EQ(fetch_failure(url, {{"http.sslVerify", "false"}}),
                  "disabling Git HTTPS certificate verification is not supported")
            << url;
}

TEST_F(HttpConfiguration, EveryCaBundleProblemHasItsMessage) {
    const fs::path dir = testing::make_temp_dir("bundles");
    std::ofstream(dir / "empty.pem");
    std::ofstream(dir / "key-only.pem")
        << "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
    std::ofstream(dir / "broken.pem")
        << "-----BEGIN CERTIFICATE-----\n!!!!\n-----END CERTIFICATE-----\n";
    std::ofstream(dir / "not-der.pem")
        << "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    std::ofstream(dir / "huge.pem") << std::string((4 << 20) + 1, '\n');
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(dir / "missing.pem").string(), "could not open Git HTTPS CA bundle"},
        {dir.string(), "Git HTTPS CA bundle must be a regular file"},
        {(dir / "fifo").string(), "Git HTTPS CA bundle must be a regular file"},
        {(dir / "huge.pem").string(), "Git HTTPS CA bundle exceeds 4 MiB"},
        {(dir / "broken.pem").string(), "invalid Git HTTPS CA bundle"},
        {(dir / "not-der.pem").string(), "invalid Git HTTPS CA bundle"},
        {(dir / "empty.pem").string(), "Git HTTPS CA bundle contains no certificates"},
        {(dir / "key-only.pem").string(), "Git HTTPS CA bundle contains no certificates"},
        {"~nobody-by-that-name/ca.pem", "invalid Git HTTPS CA bundle configuration"},
    };
    for (const auto& [path, message] : cases)
        EXPECT_EQ(fetch_failure("https://127.0.0.1:9/r.git", {{"http.sslCAInfo", path}}), message)
            << path;
}

TEST_F(HttpConfiguration, BundleOfExactlyFourMebibytesIsRead) {
    const fs::path bundle = testing::make_temp_dir("bundles") / "padded.pem";
    std::ifstream ca(server->ca_file());
    std::string certificate((std::istreambuf_iterator<char>(ca)), std::istreambuf_iterator<char>());
    std::ofstream(bundle) << certificate << std::string((4 << 20) - certificate.size(), '\n');
    const std::string name = server->create_repository();

    EXPECT_EQ(
        fetch_failure(server->https_url("git/" + name), {{"http.sslCAInfo", bundle.string()}}),
        "fetch succeeded");
}

TEST_F(HttpConfiguration, UrlsTheTransportCannotUseAreRefused) {
    const std::string unusable =
        "Git HTTP requires an HTTP(S) URL without query, fragment, or embedded password";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://alice:secret@127.0.0.1:9/r.git", unusable},
        {"http://127.0.0.1:9/r.git?x=1", unusable},
        {"http://127.0.0.1:9/r.git#top", unusable},
        {"http://127.0.0.1:9/r .git", "invalid Git HTTP URL"},
    };
    for (const auto& [url, message] : cases)
        EXPECT_EQ(fetch_failure(url), message) << url;
}

} // namespace
} // namespace git_client
