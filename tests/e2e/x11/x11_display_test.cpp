// The X11 display in-process against a private Xvfb (no window manager):
// what other clients see of our windows, input through xdotool, the
// system-modal grab, the bell, and a connection that the server drops.
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/doscalls.h"
#include "platform/x11/display.h"
#include "resources/program_icon.h"
#include "tests/e2e/x11/x11_property_reader.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using platform::DisplayEvent;
using platform::WindowKind;
using platform::WindowState;

constexpr HWND frameHandle = 100;
constexpr HWND button1 = 101, button2 = 102, button3 = 103, message = 104;
constexpr std::uint64_t hangMs = 20000;  // a bound against hangs only

class X11DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under python3 -m harness.xsession";
        display = platform::openX11Display(platform::DisplayOpenData{resources::programIcon});
        ASSERT_NE(display, nullptr);
    }

    // A popup like the program's: 360 x 110 at (100, 200) from the bottom left.
    void showPopup(const std::string& title = "Disk \x81ver", bool showButton3 = false)
    {
        WindowState frame;
        frame.handle = frameHandle;
        frame.parent = HWND_DESKTOP;
        frame.kind = WindowKind::frame;
        frame.text = title;
        frame.rect = {100, 200, 360, 110};
        ASSERT_TRUE(display->createWindow(frame));
        const std::pair<HWND, const char*> buttons[] = {{button1, "~Yes"}, {button2, "N~o"}, {button3, "Hilfe"}};
        LONG x = 8;
        for (auto [handle, text] : buttons) {
            WindowState button;
            button.handle = handle;
            button.parent = frameHandle;
            button.kind = WindowKind::pushButton;
            button.text = text;
            button.style = WS_TABSTOP | (handle == button1 ? BS_DEFAULT : 0);
            button.rect = {x, 6, 110, 24};
            button.visible = handle != button3 || showButton3;
            button.focused = handle == button1;
            ASSERT_TRUE(display->createWindow(button));
            x += 120;
        }
        WindowState text;
        text.handle = message;
        text.parent = frameHandle;
        text.kind = WindowKind::staticText;
        text.style = SS_TEXT | DT_WORDBREAK;
        text.text = "A message long enough to be wrapped at its blanks~and a second line";
        text.rect = {6, 40, 348, 64};
        text.visible = true;
        ASSERT_TRUE(display->createWindow(text));
        frame.visible = true;
        display->updateWindow(frame);
        display->activateWindow(frameHandle);
        pumpUntil([&] { return frameWindow() && inspector.attributes(frameWindow()).map_state == IsViewable; },
                  "the frame to be viewable");
        pump(100);
    }

    // Runs the display's event handling until a condition holds.
    template <typename Condition>
    void pumpUntil(Condition condition, const char* what)
    {
        const std::uint64_t giveUp = display->nowMs() + hangMs;
        while (!condition()) {
            ASSERT_LT(display->nowMs(), giveUp) << "timed out waiting for " << what;
            display->waitEvent(display->nowMs() + 20);
        }
    }
    void pump(std::uint64_t forMs)
    {
        const std::uint64_t until = display->nowMs() + forMs;
        while (display->nowMs() < until)
            display->waitEvent(until);
    }
    // The next event the display reports (nothing else may come first).
    DisplayEvent nextEvent()
    {
        auto event = display->waitEvent(display->nowMs() + hangMs);
        EXPECT_TRUE(event.has_value()) << "no event";
        return event.value_or(DisplayEvent{});
    }

    Window frameWindow() { return inspector.topLevel("merivox2"); }
    // What a window manager sends when the user closes the frame.
    void askToClose()
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = frameWindow();
        event.xclient.message_type = inspector.atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(inspector.atom("WM_DELETE_WINDOW"));
        XSendEvent(inspector.display(), frameWindow(), False, NoEventMask, &event);
        XSync(inspector.display(), False);
    }
    Window childNamed(const std::string& name)
    {
        for (Window child : inspector.children(frameWindow()))
            if (inspector.property(child, "_NET_WM_NAME").text() == name)
                return child;
        return 0;
    }
    void xdotool(const std::string& arguments)
    {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
    }

    std::unique_ptr<platform::Display> display;
    x11_test::Inspector inspector;
};

TEST_F(X11DisplayTest, TheFrameCarriesWhatWindowManagersRead)
{
    showPopup();
    const Window frame = frameWindow();
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(inspector.className(frame, false), "Merivox2");
    EXPECT_EQ(inspector.property(frame, "_NET_WM_NAME").text(), "Disk \u00fcver");  // code page 850 byte
    EXPECT_EQ(inspector.property(frame, "_NET_WM_NAME").type, inspector.atom("UTF8_STRING"));
    EXPECT_EQ(inspector.property(frame, "WM_NAME").text(), "Disk \xfcver");  // Latin-1 STRING
    auto type = inspector.property(frame, "_NET_WM_WINDOW_TYPE");
    ASSERT_EQ(type.values.size(), 1u);
    EXPECT_EQ(static_cast<Atom>(type.values[0]), inspector.atom("_NET_WM_WINDOW_TYPE_DIALOG"));
    auto pid = inspector.property(frame, "_NET_WM_PID");
    ASSERT_EQ(pid.values.size(), 1u);
    EXPECT_EQ(pid.values[0], static_cast<long>(getpid()));
    auto protocols = inspector.property(frame, "WM_PROTOCOLS");
    ASSERT_EQ(protocols.values.size(), 2u);
    EXPECT_EQ(static_cast<Atom>(protocols.values[0]), inspector.atom("WM_DELETE_WINDOW"));
    EXPECT_EQ(static_cast<Atom>(protocols.values[1]), inspector.atom("_NET_WM_PING"));
    auto motif = inspector.property(frame, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.values.size(), 5u);
    EXPECT_EQ(motif.values[2], (1L << 1) | (1L << 3));  // border and title, nothing else
    // Every size of platform::x11::iconSides, each with its width and height.
    EXPECT_EQ(inspector.property(frame, "_NET_WM_ICON").values.size(),
              6 * 2u + 16 * 16 + 24 * 24 + 32 * 32 + 40 * 40 + 48 * 48 + 64 * 64);

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(inspector.display(), frame, &hints, &supplied));
    EXPECT_TRUE(hints.flags & USPosition);
    EXPECT_EQ(hints.min_width, 360);
    EXPECT_EQ(hints.max_width, 360);
    EXPECT_EQ(hints.min_height, 110);
    EXPECT_EQ(hints.max_height, 110);

    // Placed from the bottom left of the screen: X's y counts from the top.
    auto attributes = inspector.attributes(frame);
    EXPECT_EQ(attributes.width, 360);
    EXPECT_EQ(attributes.height, 110);
    EXPECT_EQ(attributes.x, 100);
    EXPECT_EQ(attributes.y, DisplayHeight(inspector.display(), 0) - (200 + 110));
}

TEST_F(X11DisplayTest, ControlsAreNamedAfterWhatTheyShow)
{
    showPopup();
    const Window yes = childNamed("Yes");  // the mnemonic mark is not part of the name
    const Window no = childNamed("No");
    ASSERT_NE(yes, 0u);
    ASSERT_NE(no, 0u);
    // A hidden control carries no name: tools find only what is shown.
    EXPECT_EQ(childNamed("Hilfe"), 0u);
    Window help = 0;
    for (Window child : inspector.children(frameWindow()))
        if (inspector.attributes(child).map_state == IsUnmapped)
            help = child;
    ASSERT_NE(help, 0u);
    EXPECT_FALSE(inspector.property(help, "WM_NAME").present());
    EXPECT_FALSE(inspector.property(help, "_NET_WM_NAME").present());
    EXPECT_EQ(inspector.property(yes, "WM_NAME").text(), "Yes");
    EXPECT_EQ(inspector.className(yes, true), "button");
    EXPECT_EQ(inspector.className(childNamed("A message long enough to be wrapped at its blanks~and a second line"), true),
              "static");
    EXPECT_EQ(inspector.attributes(yes).map_state, IsViewable);
    EXPECT_EQ(inspector.attributes(help).map_state, IsUnmapped);  // a hidden control is an unmapped window

    auto geometry = inspector.attributes(no);
    EXPECT_EQ(geometry.x, 128);
    EXPECT_EQ(geometry.y, 110 - (6 + 24));
    EXPECT_EQ(geometry.width, 110);
    EXPECT_EQ(geometry.height, 24);
}

TEST_F(X11DisplayTest, ChangesReachTheXWindows)
{
    showPopup("");
    const Window frame = frameWindow();
    auto name = inspector.property(frame, "_NET_WM_NAME");
    EXPECT_TRUE(name.present());  // an empty title is an empty name, not a missing one
    EXPECT_EQ(name.text(), "");

    WindowState help;
    help.handle = button3;
    help.parent = frameHandle;
    help.kind = WindowKind::pushButton;
    help.text = "\xe2\x9c\x93 ~Done";  // valid UTF-8 stays as it is
    help.rect = {248, 6, 110, 24};
    help.visible = true;
    display->updateWindow(help);
    pumpUntil([&] { return childNamed("\u2713 Done") != 0; }, "the new name");
    EXPECT_EQ(inspector.attributes(childNamed("\u2713 Done")).map_state, IsViewable);
    EXPECT_EQ(inspector.property(childNamed("\u2713 Done"), "WM_NAME").type, inspector.atom("UTF8_STRING"));

    display->destroyWindow(frameHandle);
    pumpUntil([&] { return frameWindow() == 0; }, "the frame to go");
    display->destroyWindow(button1);  // already gone with its frame: nothing happens
    display->updateWindow(help);
}

TEST_F(X11DisplayTest, PointerAndKeysBecomeDisplayEvents)
{
    showPopup();
    const Window frame = frameWindow();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(inspector.display(), &focus, &revert);
    EXPECT_EQ(focus, frame);  // with no window manager the popup takes the focus itself

    xdotool("mousemove --window " + std::to_string(childNamed("No")) + " 20 10 click 1");
    DisplayEvent press = nextEvent();
    EXPECT_EQ(press.kind, DisplayEvent::Kind::pointerPress);
    EXPECT_EQ(press.window, button2);
    DisplayEvent release = nextEvent();
    EXPECT_EQ(release.kind, DisplayEvent::Kind::pointerRelease);
    EXPECT_EQ(release.window, button2);

    // Pressed on a button, released over the frame's ground: the release names the frame.
    xdotool("mousemove --window " + std::to_string(childNamed("Yes")) + " 5 5 mousedown 1");
    EXPECT_EQ(nextEvent().window, button1);
    xdotool("mousemove --window " + std::to_string(frame) + " 355 3 mouseup 1");
    release = nextEvent();
    EXPECT_EQ(release.kind, DisplayEvent::Kind::pointerRelease);
    EXPECT_EQ(release.window, frameHandle);

    struct Typed {
        const char* keys;
        USHORT flags;  // as WM_CHAR carries them
        USHORT virtualKey;
        char32_t character;
    };
    const Typed typed[] = {
        {"Tab", KC_VIRTUALKEY, VK_TAB, 0},
        {"shift+Tab", KC_VIRTUALKEY | KC_SHIFT, VK_BACKTAB, 0},
        {"Right", KC_VIRTUALKEY, VK_RIGHT, 0},
        {"KP_Enter", KC_VIRTUALKEY, VK_ENTER, 0},
        {"Return", KC_VIRTUALKEY, VK_NEWLINE, 0},
        {"space", KC_VIRTUALKEY | KC_CHAR, VK_SPACE, U' '},
        {"Escape", KC_VIRTUALKEY, VK_ESC, 0},
        {"y", KC_CHAR, 0, U'y'},
        {"alt+o", KC_CHAR | KC_ALT, 0, U'o'},
        {"shift+y", KC_CHAR | KC_SHIFT, 0, U'Y'},
    };
    for (const Typed& t : typed) {
        xdotool(std::string("key ") + t.keys);
        DisplayEvent key = nextEvent();
        EXPECT_EQ(key.kind, DisplayEvent::Kind::key) << t.keys;
        EXPECT_EQ(key.keyFlags, t.flags) << t.keys;
        EXPECT_EQ(key.virtualKey, t.virtualKey) << t.keys;
        EXPECT_EQ(key.character, t.character) << t.keys;
        EXPECT_EQ(key.window, frameHandle) << t.keys;
    }
}

// A key already down when the frame takes the focus was meant for another
// window: neither its repeats nor its release are reported; pressed again,
// it is an ordinary key.
TEST_F(X11DisplayTest, AKeyHeldWhenTheFocusComesIsIgnoredUntilReleased)
{
    xdotool("keydown Return");
    showPopup();
    // Beyond the server's auto-repeat delay, then the release.
    for (const char* then : {"keyup Return", ""}) {
        const std::uint64_t until = display->nowMs() + 900;
        while (display->nowMs() < until)
            if (auto event = display->waitEvent(until))
                ADD_FAILURE() << "the held key was reported: event of kind " << int(event->kind);
        if (*then)
            xdotool(then);
    }
    xdotool("key Return");
    DisplayEvent enter = nextEvent();
    EXPECT_EQ(enter.kind, DisplayEvent::Kind::key);
    EXPECT_EQ(enter.virtualKey, VK_NEWLINE);
}

// Asked for every key (the accessibility bridge asks), the display also
// reports releases and the keys the popup does not answer, each with its
// stroke as X gives it; a key held when the focus came stays unheard,
// its release too.
TEST_F(X11DisplayTest, EveryKeyComesWithItsStrokeWhenAsked)
{
    ASSERT_TRUE(display->reportEveryKey(true));
    xdotool("keydown Return");
    showPopup();
    // Were the held key's release reported, it would come first.
    xdotool("keyup Return");
    xdotool("key ctrl+c y");
    ::Display* x = inspector.display();
    struct Heard {
        KeySym keysym;
        bool released;
        USHORT flags;  // what the popup is handed: nothing for a key it does not answer
        unsigned int modifiers;
    };
    const Heard heard[] = {
        {XK_Control_L, false, 0, 0},
        {XK_c, false, 0, ControlMask},  // a Ctrl chord presses nothing here
        {XK_Control_L, true, 0, ControlMask},  // xdotool lets go of Control first
        {XK_c, true, 0, 0},
        {XK_y, false, KC_CHAR, 0},
        {XK_y, true, 0, 0},
    };
    for (const Heard& h : heard) {
        DisplayEvent key = nextEvent();
        ASSERT_EQ(key.kind, DisplayEvent::Kind::key);
        ASSERT_TRUE(key.stroke.has_value()) << XKeysymToString(h.keysym);
        EXPECT_EQ(key.stroke->keysym, h.keysym) << XKeysymToString(h.keysym);
        EXPECT_EQ(key.stroke->keycode, XKeysymToKeycode(x, h.keysym)) << XKeysymToString(h.keysym);
        EXPECT_EQ(key.stroke->released, h.released) << XKeysymToString(h.keysym);
        EXPECT_EQ(key.stroke->modifiers & (ShiftMask | ControlMask | Mod1Mask), h.modifiers)
            << XKeysymToString(h.keysym);
        EXPECT_EQ(key.keyFlags, h.flags) << XKeysymToString(h.keysym);
        EXPECT_EQ(key.window, frameHandle);
    }
    EXPECT_FALSE(display->waitEvent(display->nowMs() + 200).has_value());
}

// The window layer grows a dialog by what textHeight says: the lines the
// painter draws, in the control's own font.
TEST_F(X11DisplayTest, TextHeightIsTheLinesAsDrawn)
{
    WindowState text;
    text.handle = message;
    text.parent = frameHandle;
    text.kind = WindowKind::staticText;
    text.style = SS_TEXT | DT_WORDBREAK;
    text.rect = {6, 40, 348, 64};
    text.text = "One line";
    const LONG line = display->textHeight(text);
    EXPECT_EQ(line, display->systemFontMetrics().charHeight);
    text.text = "Two\nlines";
    EXPECT_EQ(display->textHeight(text), 2 * line);
    text.text = "words enough to be wrapped";
    text.rect.cx = 1;
    const LONG narrow = display->textHeight(text);
    EXPECT_GT(narrow, 5 * line) << "broken between characters where no word fits";
    EXPECT_EQ(narrow % line, 0) << "whole lines";
    text.style = SS_TEXT;
    EXPECT_EQ(display->textHeight(text), line) << "without DT_WORDBREAK only line feeds break";
    text.style = SS_TEXT | DT_WORDBREAK;
    text.rect.cx = 348;
    text.font = platform::FontRequest{30, "Helv", false, false};
    ASSERT_TRUE(display->acceptsFont(*text.font));
    EXPECT_GE(display->textHeight(text), 3 * line) << "a font three times the size";
}

TEST_F(X11DisplayTest, WmDeleteWindowBecomesClose)
{
    showPopup();
    askToClose();
    DisplayEvent close = nextEvent();
    EXPECT_EQ(close.kind, DisplayEvent::Kind::close);
    EXPECT_EQ(close.window, frameHandle);
}

// Another client's window taking the focus and giving it back is reported
// once each way. A keyboard grab starting or ending (another client's here,
// the system-modal grab alike) leaves the focus where it is: not reported.
TEST_F(X11DisplayTest, TheFocusLeavingAndComingBackIsReported)
{
    showPopup();
    ::Display* other = inspector.display();
    const Window root = DefaultRootWindow(other);
    const Window otherWindow = XCreateSimpleWindow(other, root, 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(other, otherWindow);
    XSync(other, False);
    const auto focusOn = [&](Window window) {
        XSetInputFocus(other, window, RevertToPointerRoot, CurrentTime);
        XSync(other, False);
    };
    // Whatever the opening reported is behind the request to close.
    askToClose();
    for (DisplayEvent event = nextEvent(); event.kind != DisplayEvent::Kind::close;)
        event = nextEvent();

    for (bool grab : {true, false}) {
        if (grab)
            ASSERT_EQ(XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
        else
            XUngrabKeyboard(other, CurrentTime);
        askToClose();
        EXPECT_EQ(nextEvent().kind, DisplayEvent::Kind::close) << (grab ? "the grab" : "its end") << " was reported";
        const auto after = display->waitEvent(display->nowMs() + 50);
        EXPECT_FALSE(after.has_value()) << (grab ? "the grab" : "its end") << " reported as kind " << int(after->kind);
    }

    focusOn(otherWindow);
    DisplayEvent left = nextEvent();
    EXPECT_EQ(left.kind, DisplayEvent::Kind::deactivated);
    EXPECT_EQ(left.window, frameHandle);
    focusOn(frameWindow());
    DisplayEvent back = nextEvent();
    EXPECT_EQ(back.kind, DisplayEvent::Kind::activated);
    EXPECT_EQ(back.window, frameHandle);
    EXPECT_FALSE(display->waitEvent(display->nowMs() + 50).has_value()) << "reported once";
    XDestroyWindow(other, otherWindow);
    XSync(other, False);
}

// A system-modal popup that holds its grab keeps the keyboard wherever
// another client puts the focus: it has not been left until the grab ends.
TEST_F(X11DisplayTest, ASystemModalPopupIsNotLeftWhileItHoldsTheKeyboard)
{
    showPopup();
    ASSERT_TRUE(display->setSystemModalWindow(frameHandle));
    pumpUntil([&] { return !inspector.canGrabKeyboard(); }, "the popup to grab the keyboard");
    ::Display* other = inspector.display();
    const Window otherWindow = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(other, otherWindow);
    XSync(other, False);
    XSetInputFocus(other, otherWindow, RevertToPointerRoot, CurrentTime);
    XSync(other, False);
    const auto during = display->waitEvent(display->nowMs() + 100);
    EXPECT_FALSE(during.has_value()) << "reported as kind " << int(during->kind) << " while the grab holds";
    ASSERT_TRUE(display->setSystemModalWindow(NULLHANDLE));
    DisplayEvent left = nextEvent();
    EXPECT_EQ(left.kind, DisplayEvent::Kind::deactivated);
    EXPECT_EQ(left.window, frameHandle);
    XDestroyWindow(other, otherWindow);
    XSync(other, False);
}

// Another client destroys the frame (xdotool windowclose): the display says
// so once, and the window layer's later calls on it and its children are
// harmless.
TEST_F(X11DisplayTest, AFrameDestroyedByAnotherClientIsReported)
{
    showPopup();
    ASSERT_TRUE(display->setSystemModalWindow(frameHandle));
    xdotool("windowclose " + std::to_string(frameWindow()));
    DisplayEvent gone = nextEvent();
    EXPECT_EQ(gone.kind, DisplayEvent::Kind::destroyed);
    EXPECT_EQ(gone.window, frameHandle);
    EXPECT_FALSE(display->waitEvent(display->nowMs() + 50).has_value()) << "reported once";
    WindowState button;
    button.handle = button1;
    button.parent = frameHandle;
    button.kind = WindowKind::pushButton;
    button.text = "Again";
    button.visible = true;
    display->updateWindow(button);
    display->activateWindow(frameHandle);
    EXPECT_FALSE(display->setSystemModalWindow(frameHandle));
    EXPECT_TRUE(display->setSystemModalWindow(NULLHANDLE));
    display->destroyWindow(button1);
    display->destroyWindow(frameHandle);
    pump(20);
    EXPECT_TRUE(inspector.canGrabKeyboard());
}

TEST_F(X11DisplayTest, SystemModalHoldsTheKeyboardUntilReleased)
{
    EXPECT_TRUE(inspector.canGrabKeyboard());
    EXPECT_FALSE(display->setSystemModalWindow(button1));  // only a top-level window can be system-modal
    WindowState frame;
    frame.handle = frameHandle;
    frame.parent = HWND_DESKTOP;
    frame.rect = {10, 10, 200, 100};
    ASSERT_TRUE(display->createWindow(frame));
    ASSERT_TRUE(display->setSystemModalWindow(frameHandle));
    pump(20);
    auto state = inspector.property(frameWindow(), "_NET_WM_STATE");
    ASSERT_EQ(state.values.size(), 1u);
    EXPECT_EQ(static_cast<Atom>(state.values[0]), inspector.atom("_NET_WM_STATE_ABOVE"));

    frame.visible = true;
    display->updateWindow(frame);
    pumpUntil([&] { return !inspector.canGrabKeyboard(); }, "the popup to grab the keyboard");
    EXPECT_TRUE(display->setSystemModalWindow(NULLHANDLE));
    pump(50);
    EXPECT_TRUE(inspector.canGrabKeyboard());
}

// X drops a grab when its window stops being viewable. Another client unmaps
// the system-modal frame, or minimises it as a window manager does (WM_STATE
// Iconic, then unmapped): the frame is shown again where it was minimised,
// and holds the keyboard again once it is viewable.
TEST_F(X11DisplayTest, SystemModalTakesTheGrabBackWhenViewableAgain)
{
    showPopup();
    ASSERT_TRUE(display->setSystemModalWindow(frameHandle));
    pumpUntil([&] { return !inspector.canGrabKeyboard(); }, "the popup to grab the keyboard");
    ::Display* other = inspector.display();
    auto viewable = [&] { return inspector.attributes(frameWindow()).map_state == IsViewable; };

    XUnmapWindow(other, frameWindow());
    XSync(other, False);
    pumpUntil([&] { return inspector.canGrabKeyboard(); }, "X to drop the grab of the unmapped frame");
    pump(50);
    EXPECT_FALSE(viewable()) << "unmapped by another client, it stays so";
    XMapWindow(other, frameWindow());
    XSync(other, False);
    pumpUntil([&] { return !inspector.canGrabKeyboard(); }, "the popup to grab the keyboard again");

    const long iconic[2] = {3, 0};
    const Atom wmState = inspector.atom("WM_STATE");
    XChangeProperty(other, frameWindow(), wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconic), 2);
    XUnmapWindow(other, frameWindow());
    XSync(other, False);
    pumpUntil(viewable, "the minimised popup to map itself again");
    pumpUntil([&] { return !inspector.canGrabKeyboard(); }, "the popup to grab the keyboard once more");
    EXPECT_TRUE(display->setSystemModalWindow(NULLHANDLE));
    pump(50);
    EXPECT_TRUE(inspector.canGrabKeyboard());
}

// Another client holds the keyboard when the popup appears: the popup keeps
// trying and takes it once the other lets go.
TEST_F(X11DisplayTest, SystemModalWaitsForAnotherClientsGrab)
{
    ::Display* other = inspector.display();
    ASSERT_EQ(XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(other, False);
    WindowState frame;
    frame.handle = frameHandle;
    frame.parent = HWND_DESKTOP;
    frame.rect = {10, 10, 200, 100};
    frame.visible = true;
    ASSERT_TRUE(display->createWindow(frame));
    ASSERT_TRUE(display->setSystemModalWindow(frameHandle));
    pump(100);
    XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    pumpUntil([&] { return !inspector.canGrabKeyboard(); }, "the popup to take the keyboard");
}

TEST_F(X11DisplayTest, MetricsDesktopAndFonts)
{
    auto metrics = display->systemFontMetrics();
    EXPECT_GE(metrics.averageCharWidth, 4);  // sans-serif 10 pt at 96 dpi is about 7 x 15 pixels
    EXPECT_LE(metrics.averageCharWidth, 12);
    EXPECT_GE(metrics.charHeight, 10);
    EXPECT_LE(metrics.charHeight, 24);

    auto desktop = display->desktopRect();  // one monitor: the whole screen
    EXPECT_EQ(desktop.x, 0);
    EXPECT_EQ(desktop.y, 0);
    EXPECT_EQ(desktop.cx, DisplayWidth(inspector.display(), 0));
    EXPECT_EQ(desktop.cy, DisplayHeight(inspector.display(), 0));

    EXPECT_TRUE(display->acceptsFont({12, "System VIO", false, false}));
    EXPECT_TRUE(display->acceptsFont({8, "No Such Face At All", true, true}));  // fontconfig finds the nearest
}

TEST_F(X11DisplayTest, TheDeadlineEndsTheWait)
{
    const std::uint64_t start = display->nowMs();
    EXPECT_FALSE(display->waitEvent(start + 100).has_value());
    EXPECT_GE(display->nowMs(), start + 100);
}

TEST_F(X11DisplayTest, TheBellLeavesTheUsersSettings)
{
    XKeyboardState before{};
    XGetKeyboardControl(inspector.display(), &before);
    const std::uint64_t start = display->nowMs();
    display->beep(1500, 100);
    EXPECT_GE(display->nowMs(), start + 100);  // returns after the tone
    XKeyboardState after{};
    XGetKeyboardControl(inspector.display(), &after);
    EXPECT_EQ(after.bell_pitch, before.bell_pitch);
    EXPECT_EQ(after.bell_duration, before.bell_duration);
}

// The server drops our connection (as when it exits): the wait reports the
// loss instead of the process exiting, and every later call is harmless.
TEST_F(X11DisplayTest, ALostConnectionIsReportedNotFatal)
{
    showPopup();
    XKillClient(inspector.display(), frameWindow());
    XSync(inspector.display(), False);
    DisplayEvent lost = nextEvent();
    EXPECT_EQ(lost.kind, DisplayEvent::Kind::lost);
    EXPECT_EQ(nextEvent().kind, DisplayEvent::Kind::lost);
    WindowState another;
    another.handle = 200;
    another.parent = HWND_DESKTOP;
    EXPECT_FALSE(display->createWindow(another));
    display->updateWindow(another);
    display->activateWindow(frameHandle);
    EXPECT_FALSE(display->setSystemModalWindow(frameHandle));
    display->beep(1500, 1);
    display->destroyWindow(frameHandle);
    display.reset();
}

}  // namespace
