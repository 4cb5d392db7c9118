// A real smart HTTP server for the transport tests: lighttpd running git-http-backend on
// 127.0.0.1, plain and over TLS (a test CA signs the server certificate), started once per test
// binary on first use and stopped when the binary's tests end.
//
// Paths, each followed by a repository name:
//   /git/      smart HTTP
//   /auth/     smart HTTP behind Basic authentication (realm "git, test"; alice / s3cret, and
//              alice@example.com with the same password)
//   /charset/  smart HTTP whose content types carry "; charset=utf-8"
//   /moved/    a 301 for info/refs
//   /dumb/     the repository's files as text/plain
//   /bearer/   401 with only a Bearer challenge
#pragma once

#include "support/test_repo.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

namespace git_client::testing {

class HttpServer {
  public:
    static constexpr const char* user = "alice";
    static constexpr const char* password = "s3cret";
    static constexpr const char* email_user = "alice@example.com";

    // The server of this test binary; nothing when it could not be started (see start_error()).
    [[nodiscard]] static HttpServer* shared();
    [[nodiscard]] static const std::string& start_error();
    // Stops the shared server, if it was started.
    static void stop_shared();

    // "http://127.0.0.1:{port}/{path}" and its TLS twin.
    [[nodiscard]] std::string http_url(const std::string& path) const;
    [[nodiscard]] std::string https_url(const std::string& path) const;
    [[nodiscard]] const std::filesystem::path& ca_file() const { return ca_file_; }

    // A fresh bare repository served by every path, with one commit on main; returns its name
    // ("r{n}.git").
    [[nodiscard]] std::string create_repository() const;
    // The served repository of that name, for the git command line.
    [[nodiscard]] TestRepo repository(const std::string& name) const;

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

  private:
    HttpServer(std::filesystem::path root, pid_t pid, int http_port, int https_port);
    [[nodiscard]] static std::unique_ptr<HttpServer> start(std::string& error);

    std::filesystem::path root_;
    std::filesystem::path ca_file_;
    pid_t pid_;
    int http_port_;
    int https_port_;
};

} // namespace git_client::testing
