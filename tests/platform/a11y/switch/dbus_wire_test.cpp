// The few D-Bus messages the accessibility check writes and reads by hand,
// checked against libdbus's own reading and writing of the same messages,
// plus the malformed input a hostile or broken bus could send.
#include "platform/a11y/libdbus.h"
#include "platform/a11y/switch/dbus_wire.h"
#include "platform/a11y/switch/session_bus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace platform::a11y;

std::string marshal(DBusMessage* message)
{
    char* bytes = nullptr;
    int length = 0;
    dbus_message_set_serial(message, 9);
    EXPECT_TRUE(dbus_message_marshal(message, &bytes, &length));
    std::string copy(bytes, static_cast<std::size_t>(length));
    dbus_free(bytes);
    dbus_message_unref(message);
    return copy;
}

// A reply to call serial 3, marshalled by libdbus, with fill's body.
template <typename Fill>
std::string reply(Fill fill, int type = DBUS_MESSAGE_TYPE_METHOD_RETURN)
{
    DBusMessage* message = dbus_message_new(type);
    dbus_message_set_reply_serial(message, 3);
    if (type == DBUS_MESSAGE_TYPE_ERROR)
        dbus_message_set_error_name(message, "org.freedesktop.DBus.Error.ServiceUnknown");
    DBusMessageIter it;
    dbus_message_iter_init_append(message, &it);
    fill(it);
    return marshal(message);
}

std::string booleanReply(bool value)
{
    return reply([value](DBusMessageIter& it) {
        DBusMessageIter variant;
        dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "b", &variant);
        dbus_bool_t v = value ? 1 : 0;
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &v);
        dbus_message_iter_close_container(&it, &variant);
    });
}

TEST(WireEncode, IsAMethodCallLibdbusReadsBack)
{
    wire::MethodCall call;
    call.serial = 7;
    call.destination = "org.a11y.Bus";
    call.path = "/org/a11y/bus";
    call.interface = "org.freedesktop.DBus.Properties";
    call.member = "Get";
    call.arguments = {"org.a11y.Status", "IsEnabled"};
    call.noAutoStart = true;
    const std::string bytes = wire::encode(call);

    DBusError error;
    dbus_error_init(&error);
    DBusMessage* read = dbus_message_demarshal(bytes.data(), static_cast<int>(bytes.size()), &error);
    ASSERT_NE(read, nullptr) << error.message;
    EXPECT_EQ(dbus_message_get_type(read), DBUS_MESSAGE_TYPE_METHOD_CALL);
    EXPECT_EQ(dbus_message_get_serial(read), 7u);
    EXPECT_STREQ(dbus_message_get_destination(read), "org.a11y.Bus");
    EXPECT_STREQ(dbus_message_get_path(read), "/org/a11y/bus");
    EXPECT_STREQ(dbus_message_get_interface(read), "org.freedesktop.DBus.Properties");
    EXPECT_STREQ(dbus_message_get_member(read), "Get");
    EXPECT_TRUE(dbus_message_get_auto_start(read) == FALSE);
    const char* interface = nullptr;
    const char* property = nullptr;
    ASSERT_TRUE(dbus_message_get_args(read, &error, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                      DBUS_TYPE_INVALID));
    EXPECT_STREQ(interface, "org.a11y.Status");
    EXPECT_STREQ(property, "IsEnabled");
    dbus_message_unref(read);

    bool invalid = true;
    EXPECT_EQ(wire::messageSize(bytes, invalid), bytes.size());
    EXPECT_FALSE(invalid);
}

TEST(WireEncode, ACallWithoutArgumentsHasNoBody)
{
    wire::MethodCall call;
    call.serial = 1;
    call.destination = "org.freedesktop.DBus";
    call.path = "/org/freedesktop/DBus";
    call.interface = "org.freedesktop.DBus";
    call.member = "Hello";
    const std::string bytes = wire::encode(call);
    DBusMessage* read = dbus_message_demarshal(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(dbus_message_get_signature(read), "");
    EXPECT_TRUE(dbus_message_get_auto_start(read) == TRUE);
    dbus_message_unref(read);
}

TEST(WireDecode, ReadsLibdbusReplies)
{
    for (bool value : {true, false}) {
        const auto message = wire::decode(booleanReply(value));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->type, wire::MessageType::methodReturn);
        EXPECT_EQ(message->replySerial, 3u);
        EXPECT_EQ(wire::variantBoolean(*message), value);
    }
    const auto address = wire::decode(reply([](DBusMessageIter& it) {
        const char* text = "unix:path=/run/user/1000/at-spi/bus_0,guid=0123";
        dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &text);
    }));
    ASSERT_TRUE(address);
    EXPECT_EQ(wire::firstString(*address), "unix:path=/run/user/1000/at-spi/bus_0,guid=0123");
    EXPECT_FALSE(wire::variantBoolean(*address));
}

TEST(WireDecode, AnErrorOrAnotherTypeIsNoAnswer)
{
    const auto error = wire::decode(reply([](DBusMessageIter& it) {
        const char* text = "The name org.a11y.Bus was not provided by any .service files";
        dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &text);
    }, DBUS_MESSAGE_TYPE_ERROR));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->type, wire::MessageType::error);
    EXPECT_FALSE(wire::variantBoolean(*error));
    EXPECT_FALSE(wire::firstString(*error));

    const auto number = wire::decode(reply([](DBusMessageIter& it) {
        DBusMessageIter variant;
        dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "u", &variant);
        dbus_uint32_t one = 1;
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &one);
        dbus_message_iter_close_container(&it, &variant);
    }));
    ASSERT_TRUE(number);
    EXPECT_FALSE(wire::variantBoolean(*number));
}

// The desktop portal's Settings.Read answers a number inside one variant
// more than ReadOne does: both are read, a boolean or a string is not a number.
TEST(WireDecode, ReadsANumberThroughItsVariants)
{
    const auto wrapped = [](int depth, dbus_uint32_t value) {
        return wire::decode(reply([depth, value](DBusMessageIter& it) {
            DBusMessageIter levels[4];
            DBusMessageIter* outer = &it;
            for (int i = 0; i < depth; ++i) {
                dbus_message_iter_open_container(outer, DBUS_TYPE_VARIANT, i + 1 < depth ? "v" : "u", &levels[i]);
                outer = &levels[i];
            }
            dbus_message_iter_append_basic(outer, DBUS_TYPE_UINT32, &value);
            for (int i = depth - 1; i >= 0; --i)
                dbus_message_iter_close_container(i > 0 ? &levels[i - 1] : &it, &levels[i]);
        }));
    };
    for (int depth : {1, 2, 3}) {
        const auto message = wrapped(depth, 2);
        ASSERT_TRUE(message) << depth;
        EXPECT_EQ(wire::variantUnsigned(*message), 2u) << depth;
        EXPECT_FALSE(wire::variantBoolean(*message)) << depth;
    }
    const auto truth = wire::decode(booleanReply(true));
    EXPECT_FALSE(wire::variantUnsigned(*truth));
}

// A big-endian reply (another machine's libdbus could send one): the true
// boolean variant, reply serial 3, written out byte by byte.
TEST(WireDecode, ReadsBigEndianMessages)
{
    const std::string bytes{
        'B', 2, 0, 1,  0, 0, 0, 8,  0, 0, 0, 9,  0, 0, 0, 15,  // body 8, serial 9, fields 15
        5, 1, 'u', 0,  0, 0, 0, 3,                             // REPLY_SERIAL 3
        8, 1, 'g', 0,  1, 'v', 0,                              // SIGNATURE "v"
        0,                                                     // to the body's 8-byte boundary
        1, 'b', 0, 0,  0, 0, 0, 1,                             // variant "b" true
    };
    bool invalid = true;
    ASSERT_EQ(wire::messageSize(bytes, invalid), bytes.size());
    const auto message = wire::decode(bytes);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->bigEndian);
    EXPECT_EQ(message->replySerial, 3u);
    EXPECT_EQ(wire::variantBoolean(*message), true);
}

TEST(WireFraming, WaitsForMoreAndRefusesWhatIsNoMessage)
{
    const std::string whole = booleanReply(true);
    bool invalid = true;
    EXPECT_FALSE(wire::messageSize(whole.substr(0, 10), invalid));
    EXPECT_FALSE(invalid);  // too short to tell yet
    EXPECT_EQ(wire::messageSize(whole + "more bytes", invalid), whole.size());

    std::string wrongOrder = whole;
    wrongOrder[0] = 'x';
    EXPECT_FALSE(wire::messageSize(wrongOrder, invalid));
    EXPECT_TRUE(invalid);

    std::string wrongVersion = whole;
    wrongVersion[3] = 2;
    EXPECT_FALSE(wire::messageSize(wrongVersion, invalid));
    EXPECT_TRUE(invalid);

    std::string huge = whole;
    huge[7] = 0x7f;  // a body of about two gigabytes
    EXPECT_FALSE(wire::messageSize(huge, invalid));
    EXPECT_TRUE(invalid);

    EXPECT_FALSE(wire::decode(whole.substr(0, whole.size() - 1)));
    EXPECT_FALSE(wire::decode(whole + "x"));
}

// The boolean in a variant that libdbus reads from bytes, with the reply
// serial it answers; nothing when libdbus refuses the bytes or they hold
// something else.
struct LibdbusAnswer {
    bool value;
    dbus_uint32_t replySerial;
};
std::optional<LibdbusAnswer> libdbusBoolean(std::string_view bytes)
{
    DBusMessage* message = dbus_message_demarshal(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    if (!message)
        return std::nullopt;
    std::optional<LibdbusAnswer> answer;
    DBusMessageIter it;
    DBusMessageIter variant;
    if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_RETURN && dbus_message_iter_init(message, &it) &&
        dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&it, &variant);
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t value = 0;
            dbus_message_iter_get_basic(&variant, &value);
            answer = LibdbusAnswer{value != 0, dbus_message_get_reply_serial(message)};
        }
    }
    dbus_message_unref(message);
    return answer;
}

// Every single-byte corruption of a reply ends cleanly: refused, waited on
// (a length that now reaches past the bytes), or read as a whole answer, the
// one libdbus reads from the same bytes. Never a value from a message cut
// short or garbled, never a read outside the bytes (the sanitizer build
// checks that).
TEST(WireDecode, SurvivesEveryByteChanged)
{
    const std::string whole = booleanReply(true);
    for (std::size_t at = 0; at < whole.size(); ++at)
        for (int value : {0x00, 0x01, 0x02, 0x7f, 0x80, 0xff}) {
            std::string changed = whole;
            changed[at] = static_cast<char>(value);
            SCOPED_TRACE(testing::Message() << "byte " << at << " set to " << value);
            bool invalid = false;
            const auto size = wire::messageSize(changed, invalid);
            if (!size)
                continue;  // refused, or too short to tell
            EXPECT_FALSE(invalid);
            if (*size > changed.size()) {
                // Waiting for bytes that never come; the bytes there are no message.
                EXPECT_FALSE(wire::decode(changed));
                continue;
            }
            const std::string_view framed = std::string_view(changed).substr(0, *size);
            const auto message = wire::decode(framed);
            const auto answer = message ? wire::variantBoolean(*message) : std::nullopt;
            if (!answer)
                continue;
            if (const auto expected = libdbusBoolean(framed)) {
                EXPECT_EQ(*answer, expected->value);
                EXPECT_EQ(message->replySerial, expected->replySerial);
            } else {
                // libdbus is stricter about what the answer does not depend on
                // (padding, the sender's serial, a header field skipped): the
                // value is the reply's own, its four bytes at the end as they
                // were, answering call 3 or no call (0).
                EXPECT_LT(at, whole.size() - 4) << "a changed boolean was read";
                EXPECT_TRUE(*answer);
                EXPECT_TRUE(message->replySerial == 3 || message->replySerial == 0) << message->replySerial;
            }
        }
}

struct AddressCase {
    const char* name;
    const char* address;
    const char* socket;  // null: none to speak to
    bool abstract;
};

const AddressCase addressCases[] = {
    {"path", "unix:path=/run/user/1000/bus", "/run/user/1000/bus", false},
    {"pathWithGuid", "unix:path=/tmp/dbus-ab12,guid=0123abcd", "/tmp/dbus-ab12", false},
    {"abstract", "unix:abstract=/tmp/dbus-Xy,guid=0123", "/tmp/dbus-Xy", true},
    {"escapedValue", "unix:path=/tmp/a%2cb%20c", "/tmp/a,b c", false},
    {"firstUnixOfSeveral", "tcp:host=localhost,port=1;unix:path=/run/bus", "/run/bus", false},
    {"tcpAlone", "tcp:host=localhost,port=1234", nullptr, false},
    {"autolaunch", "autolaunch:", nullptr, false},
    {"unixexec", "unixexec:path=/bin/sh", nullptr, false},
    {"listenOnlyForms", "unix:tmpdir=/tmp", nullptr, false},
    {"badEscape", "unix:path=/tmp/%zz", nullptr, false},
    {"cutEscape", "unix:path=/tmp/%2", nullptr, false},
    {"emptyPath", "unix:path=", nullptr, false},
    {"empty", "", nullptr, false},
    {"tooLong", "unix:path=/tmp/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     nullptr, false},
};

class BusAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BusAddresses, NameTheLocalSocketOrNone)
{
    const AddressCase& c = GetParam();
    const auto socket = unixSocketOf(c.address);
    if (!c.socket) {
        EXPECT_FALSE(socket) << *socket;
        return;
    }
    ASSERT_TRUE(socket);
    EXPECT_EQ(*socket, (c.abstract ? std::string(1, '\0') : std::string()) + c.socket);
}

INSTANTIATE_TEST_SUITE_P(Addresses, BusAddresses, ::testing::ValuesIn(addressCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
