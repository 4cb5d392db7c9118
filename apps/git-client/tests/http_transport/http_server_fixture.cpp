#include "http_transport/http_server_fixture.hpp"

#include "handle_owners/unique_fd.hpp"
#include "support/sandbox.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fmt/core.h>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace git_client::testing {
namespace {

namespace fs = std::filesystem;

constexpr auto backend = "/usr/lib/git-core/git-http-backend";
// lighttpd listens within tens of milliseconds; these bound every wait on it.
constexpr int readiness_checks = 500;
constexpr int exit_checks = 300;
constexpr long check_interval_ns = 10'000'000;

void pause_briefly() {
    const timespec interval{0, check_interval_ns};
    nanosleep(&interval, nullptr);
}

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

bool run_ok(const fs::path& cwd, const std::vector<std::string>& argv, std::string& error) {
    const CommandResult result = run_command(cwd, argv);
    if (result.status != 0)
        error = argv.front() + " failed: " + result.out;
    return result.status == 0;
}

// A test CA and a server certificate for 127.0.0.1 signed by it.
bool make_certificates(const fs::path& dir, std::string& error) {
    const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt",
                                         "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> ca = {"openssl", "req", "-x509"};
    ca.insert(ca.end(), ec.begin(), ec.end());
    ca.insert(ca.end(), {"-keyout", "ca.key", "-out", "ca.pem", "-days", "3650", "-subj",
                         "/CN=Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                         "keyUsage=critical,keyCertSign,cRLSign"});
    std::vector<std::string> request = {"openssl", "req"};
    request.insert(request.end(), ec.begin(), ec.end());
    request.insert(request.end(),
                   {"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
    write_file(dir / "ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                            "extendedKeyUsage=serverAuth\n");
    const std::vector<std::string> sign = {
        "openssl",   "x509",   "-req",     "-in",    "server.csr",
        "-CA",       "ca.pem", "-CAkey",   "ca.key", "-CAcreateserial",
        "-days",     "3650",   "-extfile", "ext",    "-out",
        "server.crt"};
    if (!run_ok(dir, ca, error) || !run_ok(dir, request, error) || !run_ok(dir, sign, error))
        return false;
    std::ifstream certificate(dir / "server.crt"), key(dir / "server.key");
    std::ostringstream pem;
    pem << certificate.rdbuf() << key.rdbuf();
    write_file(dir / "server.pem", pem.str());
    return true;
}

// Two ports that were free a moment ago.
std::array<int, 2> free_ports() {
    // Both stay bound until both ports are known, so that the two differ.
    std::array<handle_owners::UniqueFd, 2> sockets;
    std::array<int, 2> ports{};
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        sockets[i] = handle_owners::UniqueFd(socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(sockets[i].get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(sockets[i].get(), reinterpret_cast<sockaddr*>(&address), &length);
        ports[i] = ntohs(address.sin_port);
    }
    return ports;
}

// The repository every served one starts as: bare, one commit on main, ready for dumb HTTP.
void make_template_repository(const fs::path& path) {
    fs::create_directories(path);
    TestRepo bare = TestRepo::at(path);
    bare.git({"init", "-q", "--bare", "-b", "main"});
    TestRepo seed("seed");
    seed.commit_file("README", "hello\n", "init");
    seed.git({"push", "-q", path.string(), "main"});
    bare.git({"update-server-info"});
}

std::string config_text(const fs::path& root, int http_port, int https_port) {
    const std::string r = root.string();
    const std::string repos = (root / "repos").string();
    return fmt::format(R"(server.bind = "127.0.0.1"
server.port = {http_port}
server.document-root = "{r}/www"
server.errorlog = "{r}/error.log"
server.upload-dirs = ( "{r}/tmp" )
server.modules = ( "mod_auth", "mod_authn_file", "mod_openssl", "mod_redirect", "mod_alias",
                   "mod_setenv", "mod_cgi" )
# Over TLS lighttpd would speak HTTP/2, which refuses CGI request bodies without a length; a
# rejected password would be answered only after a pause.
server.feature-flags = ( "server.h2proto" => "disable", "auth.delay-invalid-creds" => "disable" )
$SERVER["socket"] == "127.0.0.1:{https_port}" {{
  ssl.engine = "enable"
  ssl.pemfile = "{r}/tls/server.pem"
}}
url.redirect = ( "^/moved/(.*)/info/refs(.*)$" => "/git/$1/info/refs$2" )
url.redirect-code = 301
setenv.add-environment = ( "GIT_PROJECT_ROOT" => "{repos}", "GIT_HTTP_EXPORT_ALL" => "1",
  "GIT_CONFIG_COUNT" => "1", "GIT_CONFIG_KEY_0" => "http.receivepack",
  "GIT_CONFIG_VALUE_0" => "true" )
auth.backend = "plain"
auth.backend.plain.userfile = "{r}/users"
$HTTP["url"] =~ "^/dumb/" {{
  alias.url = ( "/dumb/" => "{repos}/" )
  mimetype.assign = ( "" => "text/plain" )
}} else $HTTP["url"] =~ "^/bearer/" {{
  alias.url = ( "/bearer/" => "{r}/bearer.cgi/" )
  cgi.assign = ( "" => "" )
}} else $HTTP["url"] =~ "^/(git|auth|charset)/" {{
  alias.url = ( "/git/" => "{backend}/", "/auth/" => "{backend}/", "/charset/" => "{backend}/" )
  cgi.assign = ( "" => "" )
}}
$HTTP["url"] =~ "^/auth/" {{
  auth.require = ( "" => ( "method" => "basic", "realm" => "git, test", "require" => "valid-user" ) )
}}
$HTTP["url"] =~ "^/charset/.*/info/refs$" {{
  setenv.set-response-header = ( "Content-Type" => "application/x-git-upload-pack-advertisement; charset=utf-8" )
}}
$HTTP["url"] =~ "^/charset/.*/git-upload-pack$" {{
  setenv.set-response-header = ( "Content-Type" => "application/x-git-upload-pack-result; charset=utf-8" )
}}
)",
                       fmt::arg("http_port", http_port), fmt::arg("https_port", https_port),
                       fmt::arg("r", r), fmt::arg("repos", repos), fmt::arg("backend", backend));
}

pid_t spawn_lighttpd(const fs::path& root) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (root / "lighttpd.log").string();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string config = (root / "lighttpd.conf").string();
    std::vector<std::string> argv = {"lighttpd", "-D", "-f", config};
    std::vector<char*> raw;
    for (std::string& argument : argv)
        raw.push_back(argument.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, "lighttpd", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Whether `pid` itself holds a socket listening on 127.0.0.1:`port`.
bool listens_on(pid_t pid, int port) {
    std::ifstream table("/proc/net/tcp");
    const std::string wanted = fmt::format("0100007F:{:04X}", port);
    std::set<std::string> inodes;
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        if (local == wanted && state == "0A")
            inodes.insert("socket:[" + inode + "]");
    }
    std::error_code ignored;
    for (const auto& fd : fs::directory_iterator(fmt::format("/proc/{}/fd", pid), ignored)) {
        std::array<char, 64> target{};
        const ssize_t length = readlink(fd.path().c_str(), target.data(), target.size() - 1);
        if (length > 0 && inodes.contains(std::string(target.data(), length)))
            return true;
    }
    return false;
}

bool has_exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

bool wait_until_listening(pid_t pid, int http_port, int https_port) {
    for (int check = 0; check < readiness_checks; ++check) {
        if (has_exited(pid))
            return false;
        if (listens_on(pid, http_port) && listens_on(pid, https_port))
            return true;
        pause_briefly();
    }
    return false;
}

void stop_process(pid_t pid) {
    kill(pid, SIGTERM);
    for (int check = 0; check < exit_checks; ++check) {
        if (has_exited(pid))
            return;
        pause_briefly();
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

std::unique_ptr<HttpServer>& shared_slot() {
    static std::unique_ptr<HttpServer> server;
    return server;
}

std::string& shared_error() {
    static std::string error;
    return error;
}

class StopServerAtEnd : public ::testing::Environment {
  public:
    void TearDown() override { HttpServer::stop_shared(); }
};

[[maybe_unused]] const ::testing::Environment* const stop_at_end =
    ::testing::AddGlobalTestEnvironment(new StopServerAtEnd);

} // namespace

HttpServer::HttpServer(fs::path root, pid_t pid, int http_port, int https_port)
    : root_(std::move(root)), ca_file_(root_ / "tls" / "ca.pem"), pid_(pid), http_port_(http_port),
      https_port_(https_port) {}

HttpServer::~HttpServer() {
    stop_process(pid_);
}

HttpServer* HttpServer::shared() {
    static bool attempted = false;
    if (!attempted) {
        attempted = true;
        shared_slot() = start(shared_error());
    }
    return shared_slot().get();
}

const std::string& HttpServer::start_error() {
    return shared_error();
}

void HttpServer::stop_shared() {
    shared_slot().reset();
}

std::unique_ptr<HttpServer> HttpServer::start(std::string& error) {
    const fs::path root = make_temp_dir("http-server");
    for (const char* dir : {"www", "tmp", "repos", "tls"})
        fs::create_directories(root / dir);
    if (!make_certificates(root / "tls", error))
        return nullptr;
    write_file(root / "users", fmt::format("{0}:{1}\n{2}:{1}\n", user, password, email_user));
    write_file(root / "bearer.cgi",
               "#!/bin/sh\nprintf 'Status: 401 Unauthorized\\r\\nWWW-Authenticate: Bearer "
               "realm=\"test\"\\r\\nContent-Type: text/plain\\r\\n\\r\\n'\n");
    fs::permissions(root / "bearer.cgi", fs::perms::owner_all);
    make_template_repository(root / "template.git");

    // A port taken between choosing and binding makes lighttpd exit; choose again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto [http_port, https_port] = free_ports();
        write_file(root / "lighttpd.conf", config_text(root, http_port, https_port));
        const pid_t pid = spawn_lighttpd(root);
        if (pid < 0) {
            error = "cannot start lighttpd";
            return nullptr;
        }
        if (wait_until_listening(pid, http_port, https_port))
            return std::unique_ptr<HttpServer>(new HttpServer(root, pid, http_port, https_port));
        stop_process(pid);
    }
    std::ifstream log(root / "lighttpd.log");
    std::ostringstream text;
    text << log.rdbuf();
    error = "lighttpd did not start: " + text.str();
    return nullptr;
}

std::string HttpServer::http_url(const std::string& path) const {
    return fmt::format("http://127.0.0.1:{}/{}", http_port_, path);
}

std::string HttpServer::https_url(const std::string& path) const {
    return fmt::format("https://127.0.0.1:{}/{}", https_port_, path);
}

std::string HttpServer::create_repository() const {
    static int counter = 0;
    const std::string name = fmt::format("r{}.git", ++counter);
    fs::copy(root_ / "template.git", root_ / "repos" / name, fs::copy_options::recursive);
    return name;
}

TestRepo HttpServer::repository(const std::string& name) const {
    return TestRepo::at(root_ / "repos" / name);
}

} // namespace git_client::testing
