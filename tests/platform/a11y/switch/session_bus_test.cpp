// The hand-made session bus client against a real dbus-daemon of the test's
// own: authentication, Hello and the questions in one write, the answers
// matched to their questions, and a bounded wait when nobody answers.
#include "platform/a11y/switch/session_bus.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Each PrivateBus test starts its own dbus-daemon as a child process, and the address read from
// the daemon's standard output is what the SessionBus under test connects to. Questions go out
// through ask, or through queue followed by collect, and come back by position, an entry being
// empty where no reply arrived. SilentBus runs no daemon: a bare Unix socket that never answers
// leads it to the deadline.
extern char** environ;

namespace {

using platform::a11y::SessionBus;
using platform::a11y::wire::MessageType;
using platform::a11y::wire::MethodCall;

// A private session bus, stopped by its process id.
class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, which is where
        // --print-address=1 sends the address.
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
        const int spawned = posix_spawnp(&daemon, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own write end: while it stays open, a daemon that dies before
        // printing would leave fgets below waiting forever instead of reading end of file.
        close(pipe[1]);
        ASSERT_EQ(spawned, 0) << "dbus-daemon is needed (scripts/install-deps.sh --test)";
        char line[512] = {};
        FILE* output = fdopen(pipe[0], "r");
        // Blocks until the daemon has printed its line, so no test begins before there is an
        // address to connect to.
        ASSERT_NE(std::fgets(line, sizeof line, output), nullptr);
        std::fclose(output);
        address = line;
        // fgets keeps the line end, which would otherwise become part of the address.
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r'))
            address.pop_back();
    }

    void TearDown() override
    {
        // The pid is still -1 when SetUp stopped before the spawn, and kill(-1) would signal every
        // process this user may signal.
        if (daemon > 0) {
            kill(daemon, SIGTERM);
            // Reaps the child, so that no zombie is left behind for each test.
            waitpid(daemon, nullptr, 0);
        }
    }

    static MethodCall busCall(const char* member, std::vector<std::string> arguments, bool noAutoStart = false)
    {
        MethodCall call;
        call.destination = "org.freedesktop.DBus";
        call.path = "/org/freedesktop/DBus";
        call.interface = "org.freedesktop.DBus";
        call.member = member;
        call.arguments = std::move(arguments);
        call.noAutoStart = noAutoStart;
        return call;
    }

    // The deadline is a point in time, not a duration. Twenty seconds only bound a failing run, as
    // a collect ends once its replies are in.
    static SessionBus::Clock::time_point soon() { return SessionBus::Clock::now() + std::chrono::seconds(20); }

    pid_t daemon = -1;
    std::string address;
};

TEST_F(PrivateBus, AnswersEachQuestionInItsPlace)
{
    SessionBus bus(address);
    ASSERT_TRUE(bus.connected()) << address;
    const auto replies = bus.ask({busCall("GetId", {}), busCall("GetNameOwner", {"org.freedesktop.DBus"}),
                                  busCall("GetNameOwner", {"org.example.Nobody"})},
                                 soon());
    ASSERT_EQ(replies.size(), 3u);
    ASSERT_TRUE(replies[0] && replies[1] && replies[2]);
    EXPECT_EQ(platform::a11y::wire::firstString(*replies[0]).value_or("").size(), 32u);  // the bus's id in hex
    EXPECT_EQ(platform::a11y::wire::firstString(*replies[1]), "org.freedesktop.DBus");
    // An error reply is still an answer: it fills its place, unlike a question nobody answered.
    EXPECT_EQ(replies[2]->type, MessageType::error);

    // The same connection answers again.
    const auto again = bus.ask({busCall("GetId", {})}, soon());
    ASSERT_TRUE(again[0]);
    EXPECT_EQ(platform::a11y::wire::firstString(*again[0]), platform::a11y::wire::firstString(*replies[0]));
}

// Two askers queue their questions for one write and collect in either
// order: a reply read while the other collects is kept for its own asker.
TEST_F(PrivateBus, QueuedQuestionsGoOutTogetherAndEachAskerGetsItsReplies)
{
    SessionBus bus(address);
    const auto first = bus.queue({busCall("GetNameOwner", {"org.freedesktop.DBus"})});
    const auto second = bus.queue({busCall("GetId", {}), busCall("NameHasOwner", {"org.example.Nobody"})});
    // Collecting the later questions first makes the client read past the reply that belongs to
    // the first asker.
    const auto secondReplies = bus.collect(second, soon());
    ASSERT_TRUE(secondReplies[0] && secondReplies[1]);
    EXPECT_EQ(platform::a11y::wire::firstString(*secondReplies[0]).value_or("").size(), 32u);
    EXPECT_EQ(secondReplies[1]->signature, "b");
    // The first asker's reply came before the second's: it was kept.
    const auto firstReplies = bus.collect(first, SessionBus::Clock::now());
    ASSERT_TRUE(firstReplies[0]);
    EXPECT_EQ(platform::a11y::wire::firstString(*firstReplies[0]), "org.freedesktop.DBus");
}

TEST_F(PrivateBus, AServiceNotRunningIsNotStartedToAnswer)
{
    SessionBus bus(address);
    MethodCall status;
    status.destination = "org.a11y.Bus";
    status.path = "/org/a11y/bus";
    status.interface = "org.freedesktop.DBus.Properties";
    status.member = "Get";
    status.arguments = {"org.a11y.Status", "IsEnabled"};
    // Without this flag the daemon may start the service that owns the name, if one is installed,
    // just to answer the question.
    status.noAutoStart = true;
    const auto replies = bus.ask({status, busCall("NameHasOwner", {"org.a11y.Bus"})}, soon());
    ASSERT_TRUE(replies[0]);
    EXPECT_EQ(replies[0]->type, MessageType::error);
    EXPECT_FALSE(platform::a11y::wire::variantBoolean(*replies[0]));
    ASSERT_TRUE(replies[1]);
    EXPECT_EQ(replies[1]->signature, "b");
    // A D-Bus boolean is four bytes on the wire. The length is given because a string built from
    // the bare literal would end at its first NUL and be empty.
    EXPECT_EQ(replies[1]->body, std::string("\0\0\0\0", 4));  // false: nothing was started
}

TEST_F(PrivateBus, NoBusAtTheAddressIsNoConnection)
{
    SessionBus nowhere("unix:path=/nonexistent/merivox2-test-bus");
    EXPECT_FALSE(nowhere.connected());
    // Even without a connection the result has one entry for each question, so indexing it is
    // valid; the entry is just empty.
    EXPECT_FALSE(nowhere.ask({busCall("GetId", {})}, soon())[0]);
    SessionBus remote("tcp:host=127.0.0.1,port=9");
    EXPECT_FALSE(remote.connected());
}

// A socket that accepts and never answers: the questions end at the deadline.
TEST(SilentBus, WaitsNoLongerThanTheDeadline)
{
    testsupport::ScratchFolder directory("merivox2-silent");
    ASSERT_TRUE(directory.made());
    const std::string path = directory / "bus";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::snprintf(where.sun_path, sizeof where.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    // Nothing here calls accept: the kernel completes the connection from the listen queue, so the
    // client connects and can write but never reads a byte.
    ASSERT_EQ(listen(listener, 1), 0);

    SessionBus bus("unix:path=" + path);
    // Holds before any authentication answer could arrive, so connected() at this point says only
    // that the socket is open.
    ASSERT_TRUE(bus.connected());
    MethodCall call;
    call.destination = "org.freedesktop.DBus";
    call.path = "/org/freedesktop/DBus";
    call.interface = "org.freedesktop.DBus";
    call.member = "GetId";
    const auto replies = bus.ask({call}, SessionBus::Clock::now() + std::chrono::milliseconds(50));
    EXPECT_FALSE(replies[0]);
    // A missed deadline also gives up the connection, so later questions cannot wait on the same
    // silent peer.
    EXPECT_FALSE(bus.connected());
    close(listener);
}

}  // namespace
