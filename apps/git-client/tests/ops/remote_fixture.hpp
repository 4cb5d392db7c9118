// A server and two clones of it for the remote operation tests: `writer` publishes commits to
// the server with the git command line, `local` is the repository the operations work on.
#pragma once

#include "support/sandbox.hpp"
#include "support/test_repo.hpp"

#include <string>

namespace git_client::testing {

inline std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

struct RemoteFixture {
    TestRepo server{"server", true};
    TestRepo writer = published_writer();
    TestRepo local = clone("local");

    // The id `rev` resolves to in `repo`.
    static std::string rev(const TestRepo& repo, const std::string& rev) {
        return trimmed(repo.git({"rev-parse", rev}));
    }

    // A commit on the server's main made by someone else; returns its id.
    std::string publish(const std::string& file, const std::string& content) const {
        const std::string id = writer.commit_file(file, content, "publish " + file);
        writer.git({"push", "-q", "origin", "main"});
        return id;
    }

    TestRepo clone(const std::string& hint) const {
        const auto dir = make_temp_dir(hint);
        TestRepo repo = TestRepo::at(dir);
        repo.git({"clone", "-q", server.path().string(), "."});
        return repo;
    }

  private:
    TestRepo published_writer() const {
        TestRepo repo("writer");
        repo.commit_file("a.txt", "one\n", "first");
        repo.git({"remote", "add", "origin", server.path().string()});
        repo.git({"push", "-q", "-u", "origin", "main"});
        return repo;
    }
};

} // namespace git_client::testing
