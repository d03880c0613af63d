// What the window layer needs of a screen: nothing more.
//
// The window layer (pmwin) owns every window's state; a display only shows it
// (retained mode) and turns the user's input into DisplayEvents. All
// coordinates are device units of the display: origin at the lower left of
// the parent, y growing upwards. A top-level window's parent is the desktop.
#pragma once

#include "platform/display/palette.h"
#include "platform/os2def.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct Rect {
    LONG x = 0;
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
};

// The system font's metrics in device units; dialog units derive from them
// (x: averageCharWidth / 4, y: charHeight / 8).
struct FontMetrics {
    LONG averageCharWidth = 0;
    LONG charHeight = 0;
};

// A font as a font text "points.Face[.Bold][.Italic]" asks for it, already
// split into fields (see font_request.h). Displays map the face themselves.
struct FontRequest {
    ULONG points = 0;
    std::string face;
    bool bold = false;
    bool italic = false;
};

enum class WindowKind : std::uint8_t { frame, pushButton, staticText };

// Everything a display shows of one window. Sent whole on every change.
struct WindowState {
    HWND handle = NULLHANDLE;
    HWND parent = NULLHANDLE;  // HWND_DESKTOP for the frame
    WindowKind kind = WindowKind::frame;
    ULONG id = 0;
    ULONG style = 0;          // WS_*, BS_*, DT_*: BS_DEFAULT marks the default button
    std::string text;         // raw bytes; a push button's "~" marks its mnemonic
    Rect rect;                // relative to the parent
    bool visible = false;     // WS_VISIBLE of this window (a child shows when it and its frame are visible)
    bool focused = false;     // holds the keyboard focus
    bool pressed = false;     // push button held down by the pointer
    std::optional<FontRequest> font;  // PP_FONTNAMESIZE; none: the system font
};

// Input as the window layer receives it. A key press carries WM_CHAR's own
// fields (KC_* flags, the VK_* virtual key, the character), so that each
// display maps its keys with one table and nothing translates them again.
struct DisplayEvent {
    enum class Kind : std::uint8_t {
        key,             // keyFlags, virtualKey, character
        pointerPress,    // window: the window under the pointer (NULLHANDLE: none of ours)
        pointerRelease,  // window: the window under the pointer at release
        close,           // window: the user asked to close this top-level window
        destroyed,       // window: this top-level window is gone for good (another program destroyed it)
        lost,            // the display went away; nothing more can be shown
        activated,       // window: this top-level window took the keyboard focus from another program
        deactivated,     // window: this top-level window lost the keyboard focus to another program
    };
    Kind kind = Kind::key;
    HWND window = NULLHANDLE;
    USHORT keyFlags = 0;     // KC_VIRTUALKEY, KC_CHAR, KC_SHIFT, KC_CTRL, KC_ALT
    USHORT virtualKey = 0;   // VK_* when KC_VIRTUALKEY is set
    char32_t character = 0;  // the character typed when KC_CHAR is set

    // A key as the keyboard gave it, for assistive technology that hears
    // every key before the popup does. Set on key events from a display that
    // was asked to report every key (reportEveryKey); such a display also
    // reports releases and keys the popup does not answer, as key events
    // whose keyFlags hold neither KC_CHAR nor KC_VIRTUALKEY.
    struct KeyStroke {
        std::uint32_t keysym = 0;     // X/XKB keysym, Shift and Caps Lock applied
        std::uint32_t keycode = 0;    // the key's code as X numbers keys
        std::uint32_t modifiers = 0;  // X's modifier mask while it was pressed (ShiftMask, ControlMask, ...)
        std::uint32_t timeMs = 0;     // the server's time stamp of the key
        bool released = false;
    };
    std::optional<KeyStroke> stroke;

    // A key: KC_VIRTUALKEY when virtualKey is not 0, KC_CHAR when character
    // is not 0, and the shift-state flags (KC_SHIFT, KC_CTRL, KC_ALT) given.
    static constexpr DisplayEvent keyPress(USHORT virtualKey, char32_t character, USHORT shiftFlags = 0)
    {
        DisplayEvent event;
        event.keyFlags = static_cast<USHORT>(shiftFlags | (virtualKey ? KC_VIRTUALKEY : 0) | (character ? KC_CHAR : 0));
        event.virtualKey = virtualKey;
        event.character = character;
        return event;
    }
    static constexpr DisplayEvent ofWindow(Kind kind, HWND window)
    {
        DisplayEvent event;
        event.kind = kind;
        event.window = window;
        return event;
    }
    static constexpr DisplayEvent lost() { return ofWindow(Kind::lost, NULLHANDLE); }
};

// What a display is handed when it is opened, so that it never has to call
// up into the window layer or the control-program calls.
struct DisplayOpenData {
    // The program's icon as stored: a bitmap array of colour icons (the
    // RT_POINTER resource 1). Empty when the program has none. The bytes are
    // the program's own and outlive the display.
    std::span<const std::uint8_t> icon;
};

// Input besides a display's own that the process waits for in the display's
// one wait: a file descriptor (the accessibility bus). The display watches it
// with its own input and lets the source work; an event the source hands back
// is returned from waitEvent like the display's own.
class WaitSource {
public:
    struct Watch {
        int fd = -1;  // -1: nothing to watch now
        bool input = false;
        bool output = false;
    };
    virtual ~WaitSource() = default;
    // What to watch for the coming wait.
    virtual Watch watch() = 0;
    // Called before every wait (both false) and when the descriptor is ready
    // (a hang-up or error counts as readable).
    virtual std::optional<DisplayEvent> serve(bool readable, bool writable) = 0;
};

// The accessibility bridge wraps a display and passes every call on
// (platform/a11y/accessible_display.h): a call added here is added there too.
class Display {
public:
    virtual ~Display() = default;

    // Waits on this source too from now on (null: no longer). A graphical
    // display honours it; one that cannot returns false.
    virtual bool setWaitSource(WaitSource* source)
    {
        (void)source;
        return false;
    }

    // From now on reports every key press and release with its KeyStroke
    // (see DisplayEvent::stroke). A display that cannot returns false and
    // goes on reporting only the keys the popup answers.
    virtual bool reportEveryKey(bool on)
    {
        (void)on;
        return false;
    }

    // Draws in these colours from now on: the desktop's appearance, whose
    // answer comes while the display opens. Given before the first window
    // is created; until then a graphical display has the light palette. The
    // terminal keeps the terminal's colours.
    virtual void setPalette(const Palette& palette) { (void)palette; }

    // Metrics of the system font, in device units.
    virtual FontMetrics systemFontMetrics() const = 0;
    // The desktop's rectangle: where HWND_DESKTOP's children are placed.
    virtual Rect desktopRect() const = 0;

    // Windows. createWindow returns false when the display cannot make it.
    virtual bool createWindow(const WindowState& state) = 0;
    virtual void updateWindow(const WindowState& state) = 0;
    virtual void destroyWindow(HWND window) = 0;
    // Bring a top-level window to the front with the input focus (when shown).
    virtual void activateWindow(HWND window) = 0;
    // Confine all input to this top-level window; NULLHANDLE releases it.
    virtual bool setSystemModalWindow(HWND window) = 0;
    // Whether a font request can be honoured at all; false keeps the control's font.
    virtual bool acceptsFont(const FontRequest& font) = 0;
    // How tall a control's text is, in device units, drawn as the control
    // draws it at its width (its font, its line breaking): the height it
    // needs to be shown whole. The window layer grows a dialog by it; it
    // never measures text itself.
    virtual LONG textHeight(const WindowState& control) = 0;
    // Where each line of a static text starts as the control draws it, as
    // offsets into the message's characters (messageText, shown_text.h),
    // the first 0: what assistive technology reads line by line. A display
    // that draws no lines of its own gives the message's own lines.
    virtual std::vector<std::size_t> textLineStarts(const WindowState& control);

    // Shows what changed, then waits for the next event until deadlineMs on
    // this display's clock (nullopt: no deadline). Returns nullopt at the deadline.
    // Input meant for another window is not reported: a key that is already
    // down when a top-level window takes the keyboard focus (nor its repeats)
    // until it has been released, and on a terminal what was typed before
    // the first window was drawn.
    virtual std::optional<DisplayEvent> waitEvent(std::optional<std::uint64_t> deadlineMs) = 0;

    // The display's monotonic clock in milliseconds, and waiting on it.
    virtual std::uint64_t nowMs() const = 0;
    virtual void sleepMs(ULONG milliseconds) = 0;
    // A tone; returns after the duration.
    virtual void beep(ULONG frequencyHz, ULONG durationMs) = 0;
};

// How WinInitialize obtains a display. Returns null when none can be opened
// (after saying why on stderr). The program installs the system's chooser;
// tests install a scripted display.
using DisplayOpener = std::unique_ptr<Display> (*)(const DisplayOpenData& data);
void setDisplayOpener(DisplayOpener opener);

// Installs the system's chooser: each display module beside the program
// whose server the environment names (X11 for DISPLAY), else the terminal
// display's module, else none with one line on stderr.
void useSystemDisplays();

// The display in use between WinInitialize and WinTerminate, or null.
Display* currentDisplay();

// Closes the display in use, restoring whatever it changed (terminal modes,
// grabs). DosExit calls it before the process ends; safe to call twice.
void closeCurrentDisplay();

}  // namespace platform
