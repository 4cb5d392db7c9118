// The common ground of the transport tests that talk to the shared HTTP server: the transport
// installed with chosen bounds, local repositories whose origin is served over HTTP, and the
// transport's own message inside an operation's error.
#pragma once

#include "core/error.hpp"
#include "http_transport/http_server_fixture.hpp"
#include "http_transport/http_transport.hpp"
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"
#include "transport/transport_bridge.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace git_client::testing {

class HttpTransportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server = HttpServer::shared();
        ASSERT_NE(server, nullptr) << HttpServer::start_error();
        use_bounds({});
    }

    static void use_bounds(const HttpBounds& bounds) {
        install_subtransport_factory(TransportFamily::Http, http_subtransport_factory(bounds));
    }

    // A clone of the served repository `name` whose origin is then set to `url`.
    TestRepo local_with_origin(const std::string& name, const std::string& url) const {
        TestRepo local = TestRepo::at(make_temp_dir("local"));
        local.git({"clone", "-q", server->repository(name).path().string(), "."});
        local.git({"remote", "set-url", "origin", url});
        return local;
    }

    // The id `rev` resolves to in `repo`, by the git command line.
    static std::string rev(const TestRepo& repo, const std::string& rev) {
        std::string id = repo.git({"rev-parse", rev});
        while (!id.empty() && id.back() == '\n')
            id.pop_back();
        return id;
    }

    // The transport's message: the innermost description of an operation's error.
    static std::string transport_message(const Error& error) { return error.chain().front(); }

    // An executable shell script at a fresh path.
    static std::string script(const std::string& body) {
        const auto path = make_temp_dir("script") / "helper.sh";
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    HttpServer* server = nullptr;
};

} // namespace git_client::testing
