// The accessible tree from the window states a popup's life sends its
// display, and what changes it reports: the objects a screen reader finds
// and the events it hears, in order.
#include "platform/a11y/accessible_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::Rect;
using platform::WindowKind;
using platform::WindowState;
using namespace platform::a11y;
using Kind = TreeChange::Kind;

// The handles need to differ, because the tree finds its objects by handle and the expected lists
// name windows by it.
constexpr HWND frameHandle = 10;
constexpr HWND yesHandle = 11;
constexpr HWND noHandle = 12;
constexpr HWND laterHandle = 13;
constexpr HWND messageHandle = 14;

// Builds a full window state as a value. The rect is x, y, width, height with y counted up from
// the parent's bottom edge, as the extents check in StatesTellFocusDefaultModalAndActive shows.
WindowState window(HWND handle, HWND parent, WindowKind kind, std::string text, Rect rect, ULONG style = 0)
{
    WindowState state;
    state.handle = handle;
    state.parent = parent;
    state.kind = kind;
    state.text = std::move(text);
    state.rect = rect;
    state.style = style;
    // The frame starts hidden while its children carry their own visible flag. Showing or hiding
    // the popup is then a change to the frame's state alone.
    state.visible = parent != HWND_DESKTOP;
    return state;
}

// The popup as the template makes it: a frame, three buttons in a row at the
// bottom and the message above them (created last), all hidden with the frame.
class PopupTree : public ::testing::Test {
protected:
    // Sends the states frame first, so the children's parent is known when they arrive. The
    // message comes last although it is read first, so a tree that kept creation order would fail
    // the reading order test.
    void SetUp() override
    {
        frame = window(frameHandle, HWND_DESKTOP, WindowKind::frame, "Backup", {300, 400, 440, 120});
        yes = window(yesHandle, frameHandle, WindowKind::pushButton, "~Yes", {10, 10, 80, 24},
                     WS_TABSTOP | BS_DEFAULT);
        no = window(noHandle, frameHandle, WindowKind::pushButton, "~No", {100, 10, 80, 24}, WS_TABSTOP);
        later = window(laterHandle, frameHandle, WindowKind::pushButton, "", {190, 10, 80, 24}, WS_TABSTOP);
        later.visible = false;  // no text: hidden
        message = window(messageHandle, frameHandle, WindowKind::staticText, "Disk full\nContinue?",
                         {10, 50, 420, 60});
        for (const WindowState* state : {&frame, &yes, &no, &later, &message})
            tree.windowChanged(*state);
        // Empties the list of changes, so that a test sees just what its own steps cause.
        tree.takeChanges();
    }

    // Focus is set while the frame is still hidden, then the frame is shown and activated.
    // OpeningAnnouncesTheWindowThenWhereTheFocusIs relies on this order: the focus must be
    // remembered while hidden and reported after the activation.
    void show()
    {
        yes.focused = true;
        tree.windowChanged(yes);
        frame.visible = true;
        tree.windowChanged(frame);
        tree.windowActivated(frameHandle);
    }

    // Looks an object up without ending the test when it is missing. ASSERT_NE cannot be used in a
    // function that returns a value, so a miss is recorded as a failure and an empty static object
    // is returned, which keeps the reference valid.
    const Accessible& object(HWND handle)
    {
        const Accessible* found = tree.find(handle);
        EXPECT_NE(found, nullptr) << "no object for window " << handle;
        static const Accessible none;
        return found ? *found : none;
    }

    // The states are a bit mask. Any nonzero result of the test converts to true, whichever bit it
    // is.
    static bool has(const Accessible& object, State state) { return object.states & bit(state); }

    // The window states below are the fixture's own copies: editing one has no effect on the tree
    // until it is passed to windowChanged again.
    AccessibleTree tree;
    WindowState frame, yes, no, later, message;
};

TEST_F(PopupTree, IsOnlyTheApplicationWhileThePopupIsHidden)
{
    EXPECT_EQ(tree.application().role, Role::application);
    EXPECT_EQ(tree.application().name, "merivox2");
    EXPECT_TRUE(tree.application().children.empty());
    // The button's own visible flag is set, yet it has no object, because its frame is hidden.
    EXPECT_EQ(tree.find(yesHandle), nullptr);
}

TEST_F(PopupTree, ShowsTheDialogWithItsLabelAndTheShownButtonsInReadingOrder)
{
    show();
    // The application is the root, and its children are the shown top-level windows.
    ASSERT_EQ(tree.application().children, std::vector<HWND>{frameHandle});
    const Accessible& dialog = object(frameHandle);
    EXPECT_EQ(dialog.role, Role::dialog);
    EXPECT_EQ(dialog.name, "Backup");
    // The dialog has no description of its own: it takes the text of its static child, line break
    // included.
    EXPECT_EQ(dialog.description, "Disk full\nContinue?");
    // The message first (it is on top), then the buttons left to right; the
    // hidden third button is not there at all.
    EXPECT_EQ(dialog.children, (std::vector<HWND>{messageHandle, yesHandle, noHandle}));
    EXPECT_EQ(tree.find(laterHandle), nullptr);
    EXPECT_EQ(dialog.describedBy, std::vector<HWND>{messageHandle});

    const Accessible& label = object(messageHandle);
    EXPECT_EQ(label.descriptionFor, std::vector<HWND>{frameHandle});
    EXPECT_EQ(label.role, Role::label);
    // The label's text is compared in UTF-32, one element per character, while names and
    // descriptions are UTF-8.
    EXPECT_EQ(label.text, U"Disk full\nContinue?");
    EXPECT_TRUE(has(label, State::multiLine));

    const Accessible& button = object(yesHandle);
    EXPECT_EQ(button.role, Role::pushButton);
    // The tilde in "~Yes" marks the mnemonic. It is taken out of the name, and the letter after it
    // becomes the key binding.
    EXPECT_EQ(button.name, "Yes");
    EXPECT_EQ(button.keyBinding, "Alt+Y");
    EXPECT_EQ(object(noHandle).keyBinding, "Alt+N");
    // The index counts shown children from zero: message 0, Yes 1, No 2.
    EXPECT_EQ(tree.indexInParent(object(noHandle)), 2);
}

TEST_F(PopupTree, StatesTellFocusDefaultModalAndActive)
{
    // The focus comes from show(), default from BS_DEFAULT and focusable from WS_TABSTOP. The No
    // button has the tab stop but neither of the other two, so it serves as the counterexample.
    show();
    const Accessible& dialog = object(frameHandle);
    EXPECT_TRUE(has(dialog, State::modal));
    EXPECT_TRUE(has(dialog, State::active));
    EXPECT_TRUE(has(dialog, State::showing));
    const Accessible& button = object(yesHandle);
    EXPECT_TRUE(has(button, State::focused));
    EXPECT_TRUE(has(button, State::isDefault));
    EXPECT_TRUE(has(button, State::focusable));
    EXPECT_TRUE(has(button, State::enabled));
    EXPECT_FALSE(has(object(noHandle), State::focused));
    EXPECT_FALSE(has(object(noHandle), State::isDefault));
    // Extents within the window, from its top left corner.
    EXPECT_EQ(button.extents.x, 10);
    // The window's y counts up from the bottom and the object's y counts down from the top. The
    // button's upper edge is at 10 + 24 = 34, so in a frame 120 high it lies 86 below the top.
    EXPECT_EQ(button.extents.y, 120 - (10 + 24));
}

// What a screen reader hears when the popup opens: the window appears with
// its parts, becomes active, and the focused button is announced.
TEST_F(PopupTree, OpeningAnnouncesTheWindowThenWhereTheFocusIs)
{
    show();
    const std::vector<TreeChange> changes = tree.takeChanges();
    std::vector<std::pair<Kind, HWND>> seen;
    // Keeps state changes for focus and activation and drops the others, so the expected list does
    // not depend on which further states are reported or where.
    for (const TreeChange& change : changes)
        if (change.kind != Kind::stateChanged || change.state == State::focused || change.state == State::active)
            seen.emplace_back(change.kind, change.object);
    const std::vector<std::pair<Kind, HWND>> expected{
        {Kind::added, frameHandle},        {Kind::added, messageHandle},     {Kind::added, yesHandle},
        {Kind::added, noHandle},           {Kind::windowCreated, frameHandle}, {Kind::windowActivated, frameHandle},
        {Kind::stateChanged, frameHandle}, {Kind::stateChanged, yesHandle},  {Kind::focused, yesHandle},
    };
    EXPECT_EQ(seen, expected);
    // These positions are in the unfiltered list, so the first three entries have to be the
    // additions of the frame, the message and the Yes button. Yes has index 1 because the message
    // is before it.
    EXPECT_EQ(changes.front().parent, applicationObject);
    EXPECT_EQ(changes[1].parent, frameHandle);
    EXPECT_EQ(changes[2].index, 1);
}

TEST_F(PopupTree, FocusMovingIsLossThenGain)
{
    show();
    tree.takeChanges();
    yes.focused = false;
    tree.windowChanged(yes);
    no.focused = true;
    tree.windowChanged(no);
    const std::vector<TreeChange> changes = tree.takeChanges();
    // The default moves with the focus, heard before the focus lands.
    const std::vector<std::tuple<Kind, HWND, State, bool>> expected = {
        {Kind::stateChanged, yesHandle, State::focused, false},
        {Kind::stateChanged, yesHandle, State::isDefault, false},
        {Kind::stateChanged, noHandle, State::isDefault, true},
        {Kind::stateChanged, noHandle, State::focused, true},
        {Kind::focused, noHandle, State::focused, false},
    };
    std::vector<std::tuple<Kind, HWND, State, bool>> seen;
    for (const TreeChange& change : changes)
        seen.emplace_back(change.kind, change.object,
                          change.kind == Kind::stateChanged ? change.state : State::focused,
                          change.kind == Kind::stateChanged && change.on);
    EXPECT_EQ(seen, expected);
}

// The button Enter presses is the default one: the focused push button, else
// the template's default, whose style bit stays.
TEST_F(PopupTree, IsDefaultFollowsTheFocus)
{
    show();
    EXPECT_TRUE(has(object(yesHandle), State::isDefault));
    EXPECT_FALSE(has(object(noHandle), State::isDefault));
    yes.focused = false;
    tree.windowChanged(yes);
    EXPECT_TRUE(has(object(yesHandle), State::isDefault)) << "no button focused: the template's default";
    no.focused = true;
    tree.windowChanged(no);
    EXPECT_FALSE(has(object(yesHandle), State::isDefault));
    EXPECT_TRUE(has(object(noHandle), State::isDefault));
}

TEST_F(PopupTree, ClosingTakesTheWindowAwayDeactivatedAndDestroyed)
{
    show();
    tree.takeChanges();
    // Just the frame is reported hidden. The tree has to remove the children by itself, although
    // their own visible flags are still set.
    frame.visible = false;
    tree.windowChanged(frame);
    const std::vector<TreeChange> changes = tree.takeChanges();
    // Must stop the test when it fails: with fewer than three changes the unsigned size() - 3
    // below would wrap around and index far outside the vector.
    ASSERT_GE(changes.size(), 3u);
    // The children leave before their window.
    EXPECT_EQ(changes[0].kind, Kind::removed);
    EXPECT_EQ(changes[0].parent, frameHandle);
    // Counted from the end, since the number of entries before these three depends on the
    // children.
    EXPECT_EQ(changes[changes.size() - 3].kind, Kind::windowDeactivated);
    EXPECT_EQ(changes[changes.size() - 2].kind, Kind::removed);
    EXPECT_EQ(changes[changes.size() - 2].object, frameHandle);
    EXPECT_EQ(changes.back().kind, Kind::windowDestroyed);
    EXPECT_TRUE(tree.application().children.empty());
}

TEST_F(PopupTree, AButtonShownOrHiddenLaterComesAndGoes)
{
    show();
    tree.takeChanges();
    later.text = "~Later";
    later.visible = true;
    tree.windowChanged(later);
    std::vector<TreeChange> changes = tree.takeChanges();
    // The new button arrives with its text and state in a single addition; its siblings report
    // nothing.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, Kind::added);
    EXPECT_EQ(changes[0].object, laterHandle);
    // It lies to the right of the others, after message 0, Yes 1 and No 2.
    EXPECT_EQ(changes[0].index, 3);
    EXPECT_EQ(object(laterHandle).keyBinding, "Alt+L");

    later.visible = false;
    tree.windowChanged(later);
    changes = tree.takeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, Kind::removed);
    EXPECT_EQ(tree.find(laterHandle), nullptr);
}

TEST_F(PopupTree, ANewTitleOrMessageIsANameChange)
{
    show();
    tree.takeChanges();
    // The two edits give four changes: one for the title, then three for the message, which is the
    // dialog's description, the label's name and the source of its multi-line state.
    frame.text = "Backup done";
    tree.windowChanged(frame);
    message.text = "Finished";
    tree.windowChanged(message);
    std::vector<std::pair<Kind, HWND>> seen;
    for (const TreeChange& change : tree.takeChanges())
        seen.emplace_back(change.kind, change.object);
    const std::vector<std::pair<Kind, HWND>> expected{{Kind::nameChanged, frameHandle},
                                                      {Kind::descriptionChanged, frameHandle},
                                                      {Kind::nameChanged, messageHandle},
                                                      {Kind::stateChanged, messageHandle}};  // no longer multi-line
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(object(frameHandle).description, "Finished");
    EXPECT_FALSE(has(object(messageHandle), State::multiLine));
}

// Texts reach the bus as valid UTF-8 with control characters made visible,
// as every other display shows them; bytes that are not UTF-8 are code page 850.
TEST_F(PopupTree, TextsAreVisibleCharactersInUtf8)
{
    frame.text = "Esc\x1b bell\x07";
    // The literal is split after \xe1 because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it. The "b" in the next line needs the same split.
    message.text = "Gr\x94\xe1" "e\nline two";  // "Größe" in code page 850
    no.text = "~\x81" "ber";                        // "Über" with its mnemonic
    // Sent while the popup is hidden, so the texts must be kept until show() makes the objects.
    for (const WindowState* state : {&frame, &message, &no})
        tree.windowChanged(*state);
    show();
    // A control character becomes the Unicode control picture at 0x2400 plus its code: 0x1b gives
    // U+241B and 0x07 gives U+2407. The line break in the message stays as it is.
    EXPECT_EQ(object(frameHandle).name, "Esc\u241b bell\u2407");
    EXPECT_EQ(object(messageHandle).text, U"Größe\nline two");
    EXPECT_EQ(object(noHandle).name, "\u00fcber");
    // The name keeps the small letter, and the key binding has its capital, so changing case has
    // to work beyond ASCII.
    EXPECT_EQ(object(noHandle).keyBinding, "Alt+\u00dc");
}

TEST_F(PopupTree, ADisabledButtonIsNeitherEnabledNorSensitive)
{
    // Adds the bit to the existing style, so the button keeps WS_TABSTOP and differs from before
    // just in being disabled.
    no.style |= WS_DISABLED;
    tree.windowChanged(no);
    show();
    EXPECT_FALSE(has(object(noHandle), State::enabled));
    EXPECT_FALSE(has(object(noHandle), State::sensitive));
    EXPECT_TRUE(has(object(yesHandle), State::enabled));
}

TEST_F(PopupTree, ADestroyedWindowLeavesNoObjectBehind)
{
    show();
    tree.takeChanges();
    // Children go before their frame. The hidden third button has no object at this point, and
    // destroying it must still be accepted.
    for (HWND handle : {messageHandle, laterHandle, noHandle, yesHandle, frameHandle})
        tree.windowDestroyed(handle);
    EXPECT_TRUE(tree.application().children.empty());
    // The one object left is the application itself.
    EXPECT_EQ(tree.all().size(), 1u);
    bool destroyed = false;
    for (const TreeChange& change : tree.takeChanges())
        destroyed = destroyed || (change.kind == Kind::windowDestroyed && change.object == frameHandle);
    EXPECT_TRUE(destroyed);
}

// The user switching to another program and back, as the display reports
// it: each real change is heard once, in the order a screen reader reads it;
// a report that changes nothing says nothing.
struct ActivationCase {
    const char* name;
    bool shownFirst;                 // the popup shown and activating itself before the steps
    std::vector<std::string> steps;  // "activate H", "deactivate H", "destroy H"
    std::vector<std::string> heard;  // the changes after the steps
};

std::string said(const TreeChange& change)
{
    const std::string object = std::to_string(change.object);
    switch (change.kind) {
    case Kind::windowActivated: return "activated " + object;
    case Kind::windowDeactivated: return "deactivated " + object;
    case Kind::focused: return "focus " + object;
    case Kind::stateChanged: {
        const char* state = change.state == State::active    ? " active"
                            : change.state == State::focused ? " focused"
                                                             : " other";
        return "state " + object + state + (change.on ? " on" : " off");
    }
    default: return "other " + object;
    }
}

class SwitchingAway : public PopupTree, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(SwitchingAway, IsHeardOncePerRealChange)
{
    const ActivationCase& c = GetParam();
    if (c.shownFirst)
        show();
    tree.takeChanges();
    for (const std::string& step : c.steps) {
        const auto blank = step.find(' ');
        const std::string what = step.substr(0, blank);
        const HWND handle = static_cast<HWND>(std::stoul(step.substr(blank + 1)));
        if (what == "activate")
            tree.windowActivated(handle);
        else if (what == "deactivate")
            tree.windowDeactivated(handle);
        else if (what == "destroy")
            tree.windowDestroyed(handle);
        else
            FAIL() << "unknown step " << step;
        if (what == "destroy")
            tree.takeChanges();  // what a window's end says is told elsewhere
    }
    std::vector<std::string> heard;
    for (const TreeChange& change : tree.takeChanges())
        heard.push_back(said(change));
    EXPECT_EQ(heard, c.heard);
}

// frameHandle is 10, yesHandle (focused) 11, noHandle 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchingAway,
    ::testing::Values(
        ActivationCase{"LeavingDeactivates", true, {"deactivate 10"}, {"deactivated 10", "state 10 active off"}},
        ActivationCase{"ComingBackActivatesThenSaysWhereTheFocusIs",
                       true,
                       {"deactivate 10", "activate 10"},
                       {"deactivated 10", "state 10 active off", "activated 10", "state 10 active on",
                        "state 11 focused on", "focus 11"}},
        // The display's first report of the focus after the popup's own activation.
        ActivationCase{"ActivatingTheActiveDialogSaysNothing", true, {"activate 10"}, {}},
        ActivationCase{"LeavingTwiceIsOneDeactivation",
                       true,
                       {"deactivate 10", "deactivate 10"},
                       {"deactivated 10", "state 10 active off"}},
        ActivationCase{"ComingBackTwiceIsOneActivation",
                       true,
                       {"deactivate 10", "activate 10", "activate 10"},
                       {"deactivated 10", "state 10 active off", "activated 10", "state 10 active on",
                        "state 11 focused on", "focus 11"}},
        ActivationCase{"AControlIsNoWindowToLeaveOrActivate", true, {"deactivate 11", "activate 12"}, {}},
        ActivationCase{"AnUnknownWindowSaysNothing", true, {"deactivate 99", "activate 99"}, {}},
        ActivationCase{"AGoneWindowSaysNothing", true, {"destroy 10", "deactivate 10", "activate 10"}, {}},
        ActivationCase{"AHiddenDialogSaysNothing", false, {"activate 10", "deactivate 10"}, {}}),
    [](const ::testing::TestParamInfo<ActivationCase>& param) { return std::string(param.param.name); });

// The display may report the focus before the popup activates itself: the
// dialog is still announced active once, with its focus after it.
TEST_F(PopupTree, TheFocusReportedBeforeThePopupsOwnActivationIsOneActivation)
{
    yes.focused = true;
    tree.windowChanged(yes);
    frame.visible = true;
    tree.windowActivated(frameHandle);  // the display's report
    tree.windowChanged(frame);
    tree.windowActivated(frameHandle);  // the popup's own
    int activations = 0, focusEvents = 0;
    for (const TreeChange& change : tree.takeChanges()) {
        activations += change.kind == Kind::windowActivated;
        focusEvents += change.kind == Kind::focused;
    }
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(focusEvents, 1);
    EXPECT_TRUE(has(object(frameHandle), State::active));
}

}  // namespace
