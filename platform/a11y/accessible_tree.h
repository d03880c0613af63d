// The popup as an assistive technology sees it, derived from the window
// states the window layer sends its display: the application, one dialog per
// shown top-level window, a label per static text and a push button per
// shown button. Every change comes out as a list of what changed, in the
// order a screen reader wants to hear about it.
#pragma once

#include "platform/display.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::a11y {

// AT-SPI's numbers for the roles and states used here.
enum class Role : std::uint32_t { alert = 2, dialog = 16, label = 29, pushButton = 43, application = 75 };
enum class State : std::uint32_t {
    active = 1,
    enabled = 8,
    focusable = 11,
    focused = 12,
    modal = 16,
    multiLine = 17,
    sensitive = 24,
    showing = 25,
    visible = 30,
    isDefault = 39,
};
// One bit per State, numbered as above.
using StateSet = std::uint64_t;
constexpr StateSet bit(State state) { return StateSet{1} << static_cast<std::uint32_t>(state); }

// The application object has no window of its own.
inline constexpr HWND applicationObject = NULLHANDLE;

struct Accessible {
    HWND handle = applicationObject;
    HWND parent = applicationObject;
    Role role = Role::application;
    std::string name;         // UTF-8
    std::string description;  // UTF-8
    std::u32string text;      // a label's characters, line feeds included
    std::vector<std::size_t> lineStarts;  // where a label's drawn lines start in text
    std::string keyBinding;   // a push button's mnemonic as "Alt+Y"; empty when it has none
    StateSet states = 0;
    Rect extents;             // within its top-level window: origin top left, y downwards
    Rect placement;           // a dialog's rectangle as the window layer placed it (origin bottom left)
    std::vector<HWND> children;
    // A dialog is described by its labels (its description is their text),
    // and each label is the description of its dialog: so a screen reader
    // reads the message once, as the dialog's description.
    std::vector<HWND> describedBy;
    std::vector<HWND> descriptionFor;
};

// AT-SPI's numbers for the relations used here.
enum class Relation : std::uint32_t { descriptionFor = 17, describedBy = 18 };

struct TreeChange {
    enum class Kind : std::uint8_t {
        added,               // object appeared under parent at index
        removed,             // object left parent (its index there was index)
        windowCreated,       // a dialog was shown
        windowDestroyed,     // a dialog went away
        windowActivated,     // a dialog became the active window
        windowDeactivated,
        stateChanged,        // state turned on or off
        focused,             // object took the keyboard focus (after its stateChanged)
        nameChanged,
        descriptionChanged,
    };
    Kind kind = Kind::added;
    HWND object = applicationObject;
    HWND parent = applicationObject;
    int index = 0;
    State state = State::focused;
    bool on = false;
};

class AccessibleTree {
public:
    AccessibleTree();

    // What the window layer tells its display; for a static text, where the
    // display starts each line it draws (Display::textLineStarts).
    void windowChanged(const WindowState& state, std::vector<std::size_t> lineStarts = {});
    void windowDestroyed(HWND handle);
    void windowActivated(HWND handle);
    // The user switched to another program's window: no dialog is active.
    void windowDeactivated(HWND handle);

    const Accessible* find(HWND handle) const;
    const Accessible& application() const { return objects.at(applicationObject); }
    // Every object, the application first, then parents before their children.
    std::vector<const Accessible*> all() const;
    int indexInParent(const Accessible& object) const;

    // What changed since the last call, oldest first.
    std::vector<TreeChange> takeChanges();

private:
    std::map<HWND, Accessible> build() const;
    void rebuild();
    void describe(const std::map<HWND, Accessible>& before, const std::map<HWND, Accessible>& after);
    void addSubtree(const std::map<HWND, Accessible>& tree, HWND handle);
    void removeSubtree(const std::map<HWND, Accessible>& tree, HWND handle);

    std::map<HWND, WindowState> windows;  // handles grow with creation: the map is creation order
    std::map<HWND, std::vector<std::size_t>> drawnLines;
    HWND activeFrame = NULLHANDLE;        // the top-level window last activated
    std::map<HWND, Accessible> objects;
    std::vector<TreeChange> changes;
};

}  // namespace platform::a11y
