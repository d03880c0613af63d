// The replies a screen reader gets from the popup's objects, checked with
// libdbus itself: the signatures clients rely on, the values, and errors for
// calls that do not fit. No bus is needed: calls are built as messages and
// answered in-process.
#include "platform/a11y/libdbus.h"

#include "platform/a11y/atspi_names.h"
#include "platform/a11y/event_signals.h"
#include "platform/a11y/object_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::WindowKind;
using platform::WindowState;
using namespace platform::a11y;

// libdbus messages are reference counted, so the owner gives its reference back instead of freeing
// the memory. A unique_ptr does not call the deleter for a null pointer, so an absent reply is
// fine here.
struct MessageDeleter {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageDeleter>;

// The object paths are made from these numbers. CallsOnObjectsThatAreNotThereAreErrors spells out
// variants of 21 by hand, so okHandle cannot be renumbered without changing that test.
constexpr HWND frameHandle = 20;
constexpr HWND okHandle = 21;
constexpr HWND cancelHandle = 22;
constexpr HWND messageHandle = 23;

// Holds a shown dialog in a real tree with a server on top of it. Tests send calls through ask()
// and read the replies with the static helpers below.
class ObjectServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame comes first because the other windows name it as their parent.
        add(frameHandle, HWND_DESKTOP, WindowKind::frame, "Setup", {100, 200, 400, 100}, 0);
        add(okHandle, frameHandle, WindowKind::pushButton, "~OK", {10, 10, 80, 20}, WS_TABSTOP | BS_DEFAULT, true);
        add(cancelHandle, frameHandle, WindowKind::pushButton, "~Cancel", {100, 10, 80, 20}, WS_TABSTOP);
        add(messageHandle, frameHandle, WindowKind::staticText, "Install now?\nIt takes a minute.",
            {10, 40, 380, 50}, 0);
        tree.windowActivated(frameHandle);
        // No connection exists to assign a unique name, so the server is given a fixed one.
        server.setBusName(":1.42");
        // Screen positions count down from the top while windows count up from the bottom, so the
        // server needs the desktop's height to convert them.
        server.setDesktopTop(768);
        tree.takeChanges();
    }

    // Reports one window to the tree as already visible, so the dialog is complete after SetUp and
    // no separate step shows it.
    void add(HWND handle, HWND parent, WindowKind kind, const char* text, platform::Rect rect, ULONG style,
             bool focused = false)
    {
        WindowState state;
        state.handle = handle;
        state.parent = parent;
        state.kind = kind;
        state.text = text;
        state.rect = rect;
        state.style = style;
        state.visible = true;
        state.focused = focused;
        tree.windowChanged(state);
    }

    // A call on one of our objects, with arguments appended by fill.
    Message ask(const std::string& path, const char* interface, const char* member,
                const std::function<void(DBusWriter&)>& fill = {})
    {
        // The caller owns the new message and releases it below, once the answer has been made.
        DBusMessage* call = dbus_message_new_method_call(":1.7", path.c_str(), interface, member);
        // A connection would number the call when sending it. Here it is done by hand, because a
        // reply refers to its call by serial and libdbus does not accept zero for that.
        dbus_message_set_serial(call, 5);
        // Without fill the call goes out with no arguments, which is what the signature table
        // needs.
        if (fill) {
            // The writer's scope ends before the call is answered, so nothing is still appending
            // when the server reads the arguments.
            DBusWriter writer(call);
            fill(writer);
        }
        // Takes ownership of the reply. Strings read from it point into its memory, so the helpers
        // below copy them before returning.
        Message reply(server.answer(call));
        dbus_message_unref(call);
        return reply;
    }

    // Also gives a path for a handle without an object, which the test for missing objects uses
    // with 999.
    std::string path(HWND handle) const { return server.pathOf(handle); }

    static std::string signature(const Message& reply) { return dbus_message_get_signature(reply.get()); }
    // Checks the type first: a reply that is not an error has no error name, and building a
    // std::string from that null pointer would be undefined.
    static bool isError(const Message& reply, const char* name)
    {
        return dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR
               && std::string(dbus_message_get_error_name(reply.get())) == name;
    }
    // Gives an empty string when the reply has no arguments or does not begin with a string. An
    // error reply carries its message as the first string, so this also serves to print why a call
    // failed.
    static std::string firstString(const Message& reply)
    {
        DBusMessageIter it;
        const char* value = "";
        if (dbus_message_iter_init(reply.get(), &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING)
            dbus_message_iter_get_basic(&it, &value);
        return value;
    }
    // Collects the int32 values of a reply in order, going into structs and variants but not into
    // arrays. A reply "sii" with a line of text, 13 and 31 gives {13, 31}, and a property's
    // variant gives the one value in it.
    static std::vector<dbus_int32_t> ints(const Message& reply)
    {
        std::vector<dbus_int32_t> found;
        DBusMessageIter it;
        if (!dbus_message_iter_init(reply.get(), &it))
            return found;
        // A lambda cannot name itself, so it is passed to itself as a parameter. The return type
        // has to be written out, because the recursive call comes before it could be deduced.
        auto collect = [&found](DBusMessageIter* level, auto& self) -> void {
            // On entry the iterator is already on a value, as iter_init succeeded or the container
            // has at least one element. The type is therefore read before moving on.
            do {
                const int type = dbus_message_iter_get_arg_type(level);
                if (type == DBUS_TYPE_INT32) {
                    dbus_int32_t value = 0;
                    dbus_message_iter_get_basic(level, &value);
                    found.push_back(value);
                } else if (type == DBUS_TYPE_STRUCT || type == DBUS_TYPE_VARIANT) {
                    DBusMessageIter inner;
                    dbus_message_iter_recurse(level, &inner);
                    self(&inner, self);
                }
            } while (dbus_message_iter_next(level));
        };
        collect(&it, collect);
        return found;
    }

    // The tree and the list come before the server, since the server is built with the tree and
    // its callback writes to the list. Members are destroyed in reverse order, so the server goes
    // first.
    AccessibleTree tree;
    std::vector<HWND> pressed;
    // Stands in for pressing a real button: it records the handle and reports success, so tests
    // can check which button was pressed and how often.
    ObjectServer server{tree, [this](HWND button) {
                            pressed.push_back(button);
                            return true;
                        }};
};

// The signatures libatspi reads; a wrong one leaves the screen reader blind.
struct SignatureCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use just
    // letters, digits and underscores.
    const char* name;
    HWND object;
    const char* interface;
    const char* member;
    const char* expected;
};

// These calls take no arguments, so one test body can run them all. The brackets matter: "(so)" is
// one struct, while "ii" is two separate values.
const SignatureCase signatureCases[] = {
    {"GetChildren", frameHandle, atspi::accessibleInterface, "GetChildren", "a(so)"},
    {"GetState", okHandle, atspi::accessibleInterface, "GetState", "au"},
    {"GetRole", okHandle, atspi::accessibleInterface, "GetRole", "u"},
    {"GetInterfaces", messageHandle, atspi::accessibleInterface, "GetInterfaces", "as"},
    {"GetRelationSet", okHandle, atspi::accessibleInterface, "GetRelationSet", "a(ua(so))"},
    {"GetAttributes", okHandle, atspi::accessibleInterface, "GetAttributes", "a{ss}"},
    {"GetApplication", okHandle, atspi::accessibleInterface, "GetApplication", "(so)"},
    {"GetIndexInParent", okHandle, atspi::accessibleInterface, "GetIndexInParent", "i"},
    {"GetActions", okHandle, atspi::actionInterface, "GetActions", "a(sss)"},
    {"GetSize", okHandle, atspi::componentInterface, "GetSize", "ii"},
    {"GetLayer", frameHandle, atspi::componentInterface, "GetLayer", "u"},
    {"GetMDIZOrder", frameHandle, atspi::componentInterface, "GetMDIZOrder", "n"},
    {"GetAlpha", frameHandle, atspi::componentInterface, "GetAlpha", "d"},
    {"GetDefaultAttributes", messageHandle, atspi::textInterface, "GetDefaultAttributes", "a{ss}"},
    {"GetNSelections", messageHandle, atspi::textInterface, "GetNSelections", "i"},
    {"GetApplicationBusAddress", platform::a11y::applicationObject, atspi::applicationInterface,
     "GetApplicationBusAddress", "s"},
};

// Joins the fixture with the parameter, so each table row runs against a newly built dialog.
class ReplySignatures : public ObjectServerTest, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(ReplySignatures, AreTheOnesClientsRead)
{
    const SignatureCase& c = GetParam();
    const Message reply = ask(path(c.object), c.interface, c.member);
    // A null reply has to end the test here, because the libdbus functions below need a message.
    ASSERT_TRUE(reply);
    // Checked before the signature, since an error reply has a signature too. On failure the
    // error's text is printed.
    ASSERT_EQ(dbus_message_get_type(reply.get()), DBUS_MESSAGE_TYPE_METHOD_RETURN) << firstString(reply);
    EXPECT_EQ(signature(reply), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Calls, ReplySignatures, ::testing::ValuesIn(signatureCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ObjectServerTest, CacheHoldsEveryObjectInOneCall)
{
    const Message reply = ask(atspi::cachePath, atspi::cacheInterface, "GetItems");
    ASSERT_TRUE(reply);
    EXPECT_EQ(signature(reply), std::string("a") + atspi::cacheItemSignature);
    // The first iterator stands on the array and the second walks its elements.
    DBusMessageIter it, items;
    ASSERT_TRUE(dbus_message_iter_init(reply.get(), &it));
    dbus_message_iter_recurse(&it, &items);
    int count = 0;
    // At the end of the array, or in an empty one, the type is DBUS_TYPE_INVALID, which ends the
    // loop.
    while (dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRUCT) {
        ++count;
        dbus_message_iter_next(&items);
    }
    EXPECT_EQ(count, 5);  // the application, the dialog, its label and two buttons
}

TEST_F(ObjectServerTest, PropertiesGiveNamesDescriptionParentAndCounts)
{
    // Asks for one property through the standard properties interface. Capturing by reference is
    // fine because ask() runs the lambda before it returns.
    auto get = [this](HWND object, const char* interface, const char* property) {
        return ask(path(object), atspi::propertiesInterface, "Get",
                   [&](DBusWriter& w) { w.string(interface).string(property); });
    };
    // Unwraps a variant that holds a string. An error or a value of another type gives an empty
    // string, so the comparisons below fail instead of reading a wrong type.
    auto variantString = [](const Message& reply) {
        DBusMessageIter it, variant;
        const char* value = "";
        if (dbus_message_iter_init(reply.get(), &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&it, &variant);
            if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING)
                dbus_message_iter_get_basic(&variant, &value);
        }
        return std::string(value);
    };
    EXPECT_EQ(variantString(get(frameHandle, atspi::accessibleInterface, "Name")), "Setup");
    EXPECT_EQ(variantString(get(frameHandle, atspi::accessibleInterface, "Description")),
              "Install now?\nIt takes a minute.");
    EXPECT_EQ(variantString(get(cancelHandle, atspi::accessibleInterface, "Name")), "Cancel");
    EXPECT_EQ(variantString(get(applicationObject, atspi::applicationInterface, "ToolkitName")), "merivox2");
    // The children are the two buttons and the message.
    EXPECT_EQ(ints(get(frameHandle, atspi::accessibleInterface, "ChildCount")), std::vector<dbus_int32_t>{3});
    // The first line has 12 characters, the line break is one and the second line has 18, which
    // makes 31.
    EXPECT_EQ(ints(get(messageHandle, atspi::textInterface, "CharacterCount")), std::vector<dbus_int32_t>{31});
    EXPECT_EQ(ints(get(okHandle, atspi::actionInterface, "NActions")), std::vector<dbus_int32_t>{1});
    // The signature of a property reply is "v" whatever the variant holds, so this checks that the
    // property exists but not its inner type.
    EXPECT_EQ(signature(get(okHandle, atspi::accessibleInterface, "Parent")), "v");
    EXPECT_TRUE(isError(get(okHandle, atspi::accessibleInterface, "NoSuchThing"), DBUS_ERROR_UNKNOWN_PROPERTY));
    // The label has no actions: a button's property asked of it is unknown.
    EXPECT_TRUE(isError(get(messageHandle, atspi::actionInterface, "NActions"), DBUS_ERROR_UNKNOWN_PROPERTY));

    const Message all = ask(path(okHandle), atspi::propertiesInterface, "GetAll",
                            [](DBusWriter& w) { w.string(atspi::accessibleInterface); });
    EXPECT_EQ(signature(all), "a{sv}");
}

TEST_F(ObjectServerTest, TheRegistryMayNumberTheApplication)
{
    const Message set = ask(atspi::rootPath, atspi::propertiesInterface, "Set", [](DBusWriter& w) {
        w.string(atspi::applicationInterface).string("Id");
        // The value travels inside a variant, which must be closed before the message is complete.
        // Its signature says what goes in, here one int32.
        DBusWriter variant(w, DBUS_TYPE_VARIANT, "i");
        variant.int32(7);
        variant.close();
    });
    EXPECT_EQ(dbus_message_get_type(set.get()), DBUS_MESSAGE_TYPE_METHOD_RETURN);
    // Read back in a second call, which shows that the number was stored and not merely accepted.
    const Message id = ask(atspi::rootPath, atspi::propertiesInterface, "Get",
                           [](DBusWriter& w) { w.string(atspi::applicationInterface).string("Id"); });
    EXPECT_EQ(ints(id), std::vector<dbus_int32_t>{7});
    // Nothing else can be set.
    const Message name = ask(path(okHandle), atspi::propertiesInterface, "Set", [](DBusWriter& w) {
        w.string(atspi::accessibleInterface).string("Name");
        DBusWriter v(w, DBUS_TYPE_VARIANT, "s");
        v.string("Pwned");
        v.close();
    });
    EXPECT_TRUE(isError(name, DBUS_ERROR_PROPERTY_READ_ONLY));
    // The refusal must also leave the object's name as it was.
    EXPECT_EQ(tree.find(okHandle)->name, "OK");
}

TEST_F(ObjectServerTest, TextGivesTheMessageAndItsLines)
{
    // An end offset of -1 stands for the end of the text, so 0 and -1 ask for all of it.
    const std::string label = path(messageHandle);
    EXPECT_EQ(firstString(ask(label, atspi::textInterface, "GetText",
                              [](DBusWriter& w) { w.int32(0).int32(-1); })),
              "Install now?\nIt takes a minute.");
    // Offset 15 is inside the second line, which begins at 13, after 12 characters and the line
    // break.
    const Message line = ask(label, atspi::textInterface, "GetTextAtOffset",
                             [](DBusWriter& w) { w.int32(15).uint32(5); });  // line start
    EXPECT_EQ(signature(line), "sii");
    EXPECT_EQ(firstString(line), "It takes a minute.");
    // The range is 13 up to but not including 31, so its length of 18 is that of the returned
    // line.
    EXPECT_EQ(ints(line), (std::vector<dbus_int32_t>{13, 31}));
    const Message first = ask(label, atspi::textInterface, "GetStringAtOffset",
                              [](DBusWriter& w) { w.int32(0).uint32(3); });  // line granularity
    // The line break belongs to the line it ends, so lines put together give the whole text again.
    EXPECT_EQ(firstString(first), "Install now?\n");
    // The character is returned as its code in an int32. Offset 1 is the "n" of "Install", as
    // offsets start at zero.
    EXPECT_EQ(ints(ask(label, atspi::textInterface, "GetCharacterAtOffset", [](DBusWriter& w) { w.int32(1); })),
              std::vector<dbus_int32_t>{'n'});
    // A boundary type outside the known values is refused instead of being treated as some
    // default.
    EXPECT_TRUE(isError(ask(label, atspi::textInterface, "GetTextAtOffset",
                            [](DBusWriter& w) { w.int32(0).uint32(99); }),
                        DBUS_ERROR_INVALID_ARGS));
    // A string where an offset is expected is an argument error, even though its content looks
    // like a number.
    EXPECT_TRUE(isError(ask(label, atspi::textInterface, "GetText", [](DBusWriter& w) { w.string("0"); }),
                        DBUS_ERROR_INVALID_ARGS));
}

TEST_F(ObjectServerTest, ActionClickPressesTheButtonAndNamesItsMnemonic)
{
    const std::string cancel = path(cancelHandle);
    EXPECT_EQ(firstString(ask(cancel, atspi::actionInterface, "GetName", [](DBusWriter& w) { w.int32(0); })),
              "click");
    EXPECT_EQ(firstString(ask(cancel, atspi::actionInterface, "GetKeyBinding", [](DBusWriter& w) { w.int32(0); })),
              "Alt+C");
    // Action 0 is the button's single action, the "click" named above. The reply is a boolean, and
    // the press itself shows in the list.
    const Message done = ask(cancel, atspi::actionInterface, "DoAction", [](DBusWriter& w) { w.int32(0); });
    EXPECT_EQ(signature(done), "b");
    EXPECT_EQ(pressed, std::vector<HWND>{cancelHandle});
    // An action the button does not have presses nothing.
    ask(cancel, atspi::actionInterface, "DoAction", [](DBusWriter& w) { w.int32(1); });
    EXPECT_EQ(pressed.size(), 1u);
    // A label has no Action interface at all.
    EXPECT_TRUE(isError(ask(path(messageHandle), atspi::actionInterface, "DoAction",
                            [](DBusWriter& w) { w.int32(0); }),
                        DBUS_ERROR_UNKNOWN_METHOD));
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(ObjectServerTest, ExtentsAreOnTheScreenWithinTheWindowAndWithinTheParent)
{
    // The coordinate type is 0 for the screen, 1 for the window and 2 for the parent. The four
    // numbers come back in one struct, which ints() flattens.
    auto extents = [this](HWND object, std::uint32_t coordinates) {
        return ints(ask(path(object), atspi::componentInterface, "GetExtents",
                        [coordinates](DBusWriter& w) { w.uint32(coordinates); }));
    };
    // The frame at x 100, its top at 768 - (200 + 100) = 468 on the screen.
    EXPECT_EQ(extents(frameHandle, 0), (std::vector<dbus_int32_t>{100, 468, 400, 100}));
    // The button's upper edge is 10 + 20 = 30 above the bottom of a frame 100 high, so it is 70
    // below the top.
    EXPECT_EQ(extents(okHandle, 1), (std::vector<dbus_int32_t>{10, 70, 80, 20}));
    // The frame's position is added to the one in the window: 100 + 10 = 110 and 468 + 70 = 538.
    EXPECT_EQ(extents(okHandle, 0), (std::vector<dbus_int32_t>{110, 538, 80, 20}));
    // The button's parent is the frame itself, so this equals the position within the window.
    EXPECT_EQ(extents(okHandle, 2), (std::vector<dbus_int32_t>{10, 70, 80, 20}));
    // In window coordinates the Cancel button covers x from 100 to 180 and y from 70 to 90, so the
    // point 120, 80 lies in it and not on the frame alone.
    const Message at = ask(path(frameHandle), atspi::componentInterface, "GetAccessibleAtPoint",
                           [](DBusWriter& w) { w.int32(120).int32(80).uint32(1); });
    DBusMessageIter it, pair;
    ASSERT_TRUE(dbus_message_iter_init(at.get(), &it));
    // The reply is a pair of bus name and object path; the step below skips the name to reach the
    // path.
    dbus_message_iter_recurse(&it, &pair);
    dbus_message_iter_next(&pair);
    const char* found = nullptr;
    dbus_message_iter_get_basic(&pair, &found);
    EXPECT_EQ(std::string(found), path(cancelHandle));
}

// The message is the dialog's description and its label's text: the two are
// related, so a screen reader reads it once (as GTK's message dialogs do).
TEST_F(ObjectServerTest, TheLabelIsTheDialogsDescription)
{
    // Turns the reply "a(ua(so))" into pairs of relation type and target paths, with one iterator
    // for each level of nesting. The bus names are left out, as the objects belong to one
    // application.
    auto relations = [this](HWND object) {
        std::vector<std::pair<dbus_uint32_t, std::vector<std::string>>> found;
        const Message reply = ask(path(object), atspi::accessibleInterface, "GetRelationSet");
        DBusMessageIter it, set, relation, targets, target;
        dbus_message_iter_init(reply.get(), &it);
        dbus_message_iter_recurse(&it, &set);
        // An object without relations gives an empty array, so the loop is not entered and the
        // result is empty.
        for (; dbus_message_iter_get_arg_type(&set) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&set)) {
            dbus_message_iter_recurse(&set, &relation);
            dbus_uint32_t type = 0;
            dbus_message_iter_get_basic(&relation, &type);
            // Moves from the relation's type to the array of its targets, which must happen before
            // going into that array.
            dbus_message_iter_next(&relation);
            dbus_message_iter_recurse(&relation, &targets);
            std::vector<std::string> paths;
            for (; dbus_message_iter_get_arg_type(&targets) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&targets)) {
                dbus_message_iter_recurse(&targets, &target);
                dbus_message_iter_next(&target);
                // The pointer refers to memory of the reply, so the path is copied into the vector
                // while the reply is still alive.
                const char* objectPath = nullptr;
                dbus_message_iter_get_basic(&target, &objectPath);
                paths.emplace_back(objectPath);
            }
            found.emplace_back(type, paths);
        }
        return found;
    };
    using Relations = std::vector<std::pair<dbus_uint32_t, std::vector<std::string>>>;
    // Comparing the whole list also shows that there is no second relation and no second target.
    EXPECT_EQ(relations(frameHandle), (Relations{{18, {path(messageHandle)}}}));  // described by
    EXPECT_EQ(relations(messageHandle), (Relations{{17, {path(frameHandle)}}}));  // description for
    EXPECT_EQ(relations(okHandle), Relations{});
}

TEST_F(ObjectServerTest, CallsOnObjectsThatAreNotThereAreErrors)
{
    EXPECT_TRUE(isError(ask(path(999), atspi::accessibleInterface, "GetRole"), DBUS_ERROR_UNKNOWN_OBJECT));
    // Read as a number, "021" would be 21, the OK button. It must be refused, so that an object
    // answers to one spelling of its path.
    EXPECT_TRUE(isError(ask("/org/a11y/atspi/accessible/021", atspi::accessibleInterface, "GetRole"),
                        DBUS_ERROR_UNKNOWN_OBJECT));
    // Digits followed by something else must not be cut down to the number before it.
    EXPECT_TRUE(isError(ask("/org/a11y/atspi/accessible/21x", atspi::accessibleInterface, "GetRole"),
                        DBUS_ERROR_UNKNOWN_OBJECT));
    // Here the object exists, so the error is about the method. The same holds for the Text
    // interface on a button in the next check.
    EXPECT_TRUE(isError(ask(path(okHandle), "org.example.Nothing", "Frob"), DBUS_ERROR_UNKNOWN_METHOD));
    EXPECT_TRUE(isError(ask(path(okHandle), atspi::textInterface, "GetText"), DBUS_ERROR_UNKNOWN_METHOD));
}

// Each change becomes the AT-SPI signal a screen reader listens for.
TEST_F(ObjectServerTest, ChangesBecomeTheirSignals)
{
    // Keeps copies of what the checks need, because the signal is released before they run.
    struct Seen {
        std::string interface, member, path, signature, detail;
        dbus_int32_t detail1;
    };
    // Runs one change through emitSignals and returns what came out, in order. The callback takes
    // over each signal and has to release it.
    auto signalsOf = [this](const TreeChange& change) {
        std::vector<Seen> seen;
        emitSignals(change, server, [&seen](DBusMessage* signal) {
            Seen one{dbus_message_get_interface(signal), dbus_message_get_member(signal),
                     dbus_message_get_path(signal), dbus_message_get_signature(signal), "", 0};
            // Reading fails for signals that do not begin with a string and an int32. Detail then
            // stays an empty string and not a null pointer, which could not be copied into a
            // std::string.
            const char* detail = "";
            dbus_message_get_args(signal, nullptr, DBUS_TYPE_STRING, &detail, DBUS_TYPE_INT32, &one.detail1,
                                  DBUS_TYPE_INVALID);
            one.detail = detail;
            seen.push_back(one);
            dbus_message_unref(signal);
        });
        return seen;
    };
    // The changes are made by hand and not taken from the tree, so this test covers just the step
    // from change to signal.
    TreeChange focus{TreeChange::Kind::stateChanged, cancelHandle};
    focus.state = State::focused;
    focus.on = true;
    auto seen = signalsOf(focus);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].interface, atspi::objectEvents);
    EXPECT_EQ(seen[0].member, "StateChanged");
    EXPECT_EQ(seen[0].path, path(cancelHandle));
    EXPECT_EQ(seen[0].signature, "siiva{sv}");
    EXPECT_EQ(seen[0].detail, "focused");
    // The new value of the state travels as a number, 1 for a state that was switched on.
    EXPECT_EQ(seen[0].detail1, 1);

    seen = signalsOf({TreeChange::Kind::windowActivated, frameHandle});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].interface, atspi::windowEvents);
    EXPECT_EQ(seen[0].member, "Activate");

    // An addition gives two signals: one from the parent, with the child's index as the number,
    // and one that hands the new object's data to the client's cache.
    seen = signalsOf({TreeChange::Kind::added, okHandle, frameHandle, 1});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].member, "ChildrenChanged");
    // The path is the parent's, since it is the parent whose children changed.
    EXPECT_EQ(seen[0].path, path(frameHandle));
    EXPECT_EQ(seen[0].detail, "add");
    EXPECT_EQ(seen[0].detail1, 1);
    EXPECT_EQ(seen[1].interface, atspi::cacheInterface);
    EXPECT_EQ(seen[1].member, "AddAccessible");
    EXPECT_EQ(seen[1].signature, atspi::cacheItemSignature);

    // The focus event is a signal apart from the state change above, so a focus gain, which the
    // tree reports as two changes, reaches clients in both forms.
    seen = signalsOf({TreeChange::Kind::focused, okHandle});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].interface, atspi::focusEvents);
}

}  // namespace
