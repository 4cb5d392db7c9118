/*
 * Exercises SshSubtransport directly against the shared test server, using keys whose forced
 * commands run instead of Git. This lets stream reads, writes and closing, along with the opening,
 * read and write bounds, be checked byte for byte. SetUp writes the server's known_hosts entry,
 * and open() points SSH_AUTH_SOCK at an agent holding the chosen key before opening an upload-pack
 * listing whose path the forced command ignores. The last two tests need no sshd: one uses a
 * listener that never answers, the other a name lookup that is held open.
 */
#include "handle_owners/unique_fd.hpp"
#include "ssh_transport/ssh_server_fixture.hpp"
#include "ssh_transport/ssh_subtransport.hpp"
#include "ssh_transport/ssh_test_support.hpp"
#include "support/held_name_lookup.hpp"

#include <arpa/inet.h>
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace git_client {
namespace {

using namespace std::chrono_literals;
using testing::ScopedEnvironment;
using testing::SshServerTest;
using testing::TestKey;

// Sessions whose server side runs a forced command instead of Git: "cat" echoes what it gets,
// the other kills itself.
class SshSessionTest : public SshServerTest {
  protected:
    void SetUp() override {
        SshServerTest::SetUp();
        if (HasFatalFailure())
            return;
        testing::write_known_hosts(sshd->listed_name() + " " + sshd->host_key() + "\n");
    }

    Result<std::unique_ptr<SubtransportStream>> open(SshSubtransport& subtransport, TestKey key) {
        // The server reuses one agent per key across tests; the fixture's environment undoes the
        // variable afterwards.
        environment.set("SSH_AUTH_SOCK", sshd->agent({key}));
        return subtransport.action(sshd->url("/forced/command/runs/instead"),
                                   GIT_SERVICE_UPLOADPACK_LS);
    }

    static std::string read_text(SubtransportStream& stream, std::size_t size) {
        std::string buffer(size, '\0');
        const auto count = stream.read(buffer);
        EXPECT_TRUE(count) << count.error().message;
        // A failed read yields an empty string after recording the failure, so the test goes on
        // and reports any later mismatch too.
        buffer.resize(count ? *count : 0);
        return buffer;
    }

    static void write_text(SubtransportStream& stream, std::string_view text) {
        const auto written = stream.write(text);
        EXPECT_TRUE(written) << written.error().message;
    }

    ScopedEnvironment environment;
};

TEST_F(SshSessionTest, ServesReceivedDataInPiecesAndTheRestAfterClose) {
    SshSubtransport subtransport(std::nullopt);
    auto stream = open(subtransport, TestKey::Echo);
    ASSERT_TRUE(stream) << stream.error().text();

    write_text(**stream, "0123456789");
    EXPECT_EQ(read_text(**stream, 4), "0123");
    EXPECT_EQ(read_text(**stream, 4), "4567");
    // Closing ends the session, yet the two bytes already received stay readable, and the read
    // after them returns zero bytes.
    ASSERT_TRUE(subtransport.close());

    EXPECT_EQ(read_text(**stream, 4), "89");
    EXPECT_EQ(read_text(**stream, 4), "");
}

TEST_F(SshSessionTest, WritesFailOnceClosedExceptEmptyOnes) {
    SshSubtransport subtransport(std::nullopt);
    auto stream = open(subtransport, TestKey::Echo);
    ASSERT_TRUE(stream) << stream.error().text();
    ASSERT_TRUE(subtransport.close());

    const auto written = (*stream)->write(std::string_view("0000"));

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, IoErrorKind::BrokenPipe);
    EXPECT_EQ(written.error().message, "SSH session is closed");
    // An empty write succeeds even after close, since it has nothing to send.
    EXPECT_TRUE((*stream)->write(std::string_view()));
}

TEST_F(SshSessionTest, EmptyReadsAndWritesReturnAtOnceOnAnOpenSession) {
    SshSubtransport subtransport(std::nullopt);
    auto stream = open(subtransport, TestKey::Echo);
    ASSERT_TRUE(stream) << stream.error().text();

    // The server sends nothing: a read that waited for it would last the whole read bound.
    const auto read = (*stream)->read(std::span<char>());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, 0u);
    EXPECT_TRUE((*stream)->write(std::string_view()));
}

TEST_F(SshSessionTest, ClosingTwiceSaysGoodbyeToTheServer) {
    SshSubtransport subtransport(std::nullopt);
    // Counting accepted connections first lets wait_for_accepted_port pick out the one this test
    // opens; its port identifies this session's disconnect line in the log.
    const size_t seen = sshd->accepted_ports().size();
    auto stream = open(subtransport, TestKey::Echo);
    ASSERT_TRUE(stream) << stream.error().text();
    const std::optional<int> port = sshd->wait_for_accepted_port(seen);
    ASSERT_TRUE(port);
    // The stream is dropped before closing, so close runs with no stream left open.
    stream->reset();

    EXPECT_TRUE(subtransport.close());
    // The second close must succeed as well.
    EXPECT_TRUE(subtransport.close());

    // The line must carry this session's port and the transport's closing message.
    EXPECT_TRUE(sshd->wait_for_log(fmt::format(
        "Received disconnect from 127.0.0.1 port {}:11: Git operation finished", *port)));
}

TEST_F(SshSessionTest, ASecondSessionOnOneTransportIsRefused) {
    SshSubtransport subtransport(std::nullopt);
    auto first = open(subtransport, TestKey::Echo);
    ASSERT_TRUE(first) << first.error().text();

    const auto second = open(subtransport, TestKey::Echo);

    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().text(), "SSH session is already open");
    write_text(**first, "still open");
    // The refused second open leaves the first session working, as the echo shows.
    EXPECT_EQ(read_text(**first, 64), "still open");
}

TEST_F(SshSessionTest, ACommandEndedBySignalFailsTheRead) {
    SshSubtransport subtransport(std::nullopt);
    auto stream = open(subtransport, TestKey::Killed);
    ASSERT_TRUE(stream) << stream.error().text();

    std::array<char, 64> buffer;
    // The forced command kills its own shell, so the read ends in an error rather than as end of
    // data.
    const auto read = (*stream)->read(buffer);

    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "remote rejected or terminated the Git command");
}

TEST_F(SshSessionTest, ASilentServerEndsTheReadAtTheReadBound) {
    // Only the read bound is cut, to 200 ms; the echo command sends nothing until written to.
    SshSubtransport subtransport(std::nullopt, SshBounds{.read = 200ms});
    auto stream = open(subtransport, TestKey::Echo);
    ASSERT_TRUE(stream) << stream.error().text();

    std::array<char, 64> buffer;
    const auto read = (*stream)->read(buffer);

    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, IoErrorKind::TimedOut);
    EXPECT_EQ(read.error().message, "SSH read timed out");
}

// "cat" stops reading once its echo is not read back: the channel window closes and the rest of
// the data waits for space that never comes.
TEST_F(SshSessionTest, AServerThatStopsReadingEndsTheWriteAtTheWriteBound) {
    SshSubtransport subtransport(std::nullopt, SshBounds{.write = 200ms});
    auto stream = open(subtransport, TestKey::Echo);
    ASSERT_TRUE(stream) << stream.error().text();
    // 32 MiB is far more than the echo can send back unread, so the write stalls until the 200 ms
    // write bound ends it.
    const std::string data(32 * 1024 * 1024, 'x');

    const auto written = (*stream)->write(data);

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, IoErrorKind::TimedOut);
    EXPECT_EQ(written.error().message, "SSH write timed out");
}

// The kernel completes the TCP handshake for a listener that never accepts, so the client
// connects and then waits for an SSH greeting that never comes.
TEST_F(SshSessionTest, AServerThatNeverSpeaksEndsTheOpeningAtTheOpeningBound) {
    // The listener binds port 0 on loopback to get a free port, queues up to 4 connections, and
    // never accepts them.
    const handle_owners::UniqueFd listener(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener.get(), 4), 0);
    ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Only the opening bound is cut to 200 ms, so the silent listener ends the attempt quickly.
    SshSubtransport subtransport(std::nullopt, SshBounds{.opening = 200ms});

    const auto stream = subtransport.action(
        fmt::format("ssh://root@127.0.0.1:{}/repo.git", ntohs(address.sin_port)),
        GIT_SERVICE_UPLOADPACK_LS);

    ASSERT_FALSE(stream);
    EXPECT_EQ(stream.error().text(), "SSH connection or authentication timed out");
}

TEST_F(SshSessionTest, NameThatIsNeverResolvedTimesTheOpeningOut) {
    // Lookups of this name stay unanswered while `held` lives.
    const testing::HeldNameLookup held("unanswered.example");
    SshSubtransport subtransport(std::nullopt, SshBounds{.opening = 200ms});

    const auto stream =
        subtransport.action("ssh://git@unanswered.example/repo.git", GIT_SERVICE_UPLOADPACK_LS);

    ASSERT_FALSE(stream);
    EXPECT_EQ(stream.error().text(), "SSH connection or authentication timed out");
    // The opening ended at its deadline, not when the lookup gave up.
    EXPECT_EQ(held.waiting(), 1);
}

} // namespace
} // namespace git_client
