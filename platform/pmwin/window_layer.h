// Inside the window layer: its one record of state (every window of the
// process, the focus, posted messages, timers, the system-modal window, the
// pointer capture, anchor blocks and queues) and the helpers the Win calls share.
#pragma once

#include "platform/display.h"
#include "platform/os2def.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One run of WinProcessDlg, on its stack; the frame points to it while it
// runs and WinDismissDlg writes the result through it. It outlives the
// window, so a dialog dismissed and then destroyed still returns its result.
struct ModalRun {
    std::optional<ULONG> result;  // set by WinDismissDlg: the run ends
};

// How much a frame has grown to show a static text whole (text_fit.cpp).
struct TextGrowth {
    HWND control = NULLHANDLE;  // the text that grew
    LONG amount = 0;            // how much taller it and the frame became
    LONG raised = 0;            // how far the frame moved up to stay on the desktop
};

struct Window {
    HWND handle = NULLHANDLE;
    WindowKind kind = WindowKind::frame;
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    ULONG id = 0;
    ULONG style = 0;  // WS_VISIBLE lives here too
    std::string text;
    Rect rect;
    PFNWP procedure = nullptr;
    PVOID userWord = nullptr;
    std::optional<FontRequest> font;
    bool pressed = false;
    bool activateWhenShown = false;
    bool destroying = false;  // WinDestroyWindow is under way
    ModalRun* modalRun = nullptr;                // WinProcessDlg's run of this frame, while it runs
    std::optional<ULONG> dismissedBeforeRun;     // WinDismissDlg before any run: the next run ends at once
    std::vector<HWND> children;  // in creation order: the dialog's item order
    TextGrowth textGrowth;       // a frame's, while it is grown
    std::optional<std::uint64_t> shownAtMs;  // a frame's: when it was last shown, on the display's clock
};

struct PostedMessage {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};

// A periodic deadline on the display's clock.
struct Timer {
    HWND hwnd;
    ULONG id;
    ULONG intervalMs;
    std::uint64_t deadlineMs;
};

struct MessageQueue {
    HMQ handle;
    HAB owner;
};

// Everything the window layer holds, with its defaults in place. The display
// itself is the display registry's: the control-program calls use it too.
struct WindowLayerState {
    // Handles start well above the reserved values (HWND_DESKTOP, HWND_TOP, ...).
    LHANDLE nextHandle = 0x100;
    std::map<HWND, Window> windows;
    HWND focus = NULLHANDLE;
    std::deque<PostedMessage> posted;
    std::vector<Timer> timers;
    HWND systemModalWindow = NULLHANDLE;
    HWND pointerCapture = NULLHANDLE;  // the window the pointer went down on, until it comes up
    std::vector<HAB> anchorBlocks;
    std::vector<MessageQueue> queues;
};

WindowLayerState& windowLayer();

// Handles are issued from one counter and never reused, so a stale handle
// of any kind is never mistaken for a live one.
LHANDLE issueHandle();

// The window with this handle, or null when there is none (stale, unknown,
// HWND_DESKTOP).
Window* findWindow(HWND hwnd);

// Adds a window (hidden) to the table and asks the display to create it.
// Returns null, with nothing left behind, when the display refuses.
Window* addWindow(Window window);

// Removes one window (no children, no messages) and tells the display.
void removeWindow(HWND hwnd);

// Pushes the whole state of a window to the display.
void pushWindow(const Window& window);
WindowState windowState(const Window& window);

bool isVisible(const Window& window);
// The frame (top-level window) that holds this window, itself for a frame.
Window* frameOf(Window& window);

// The top-level windows (children of the desktop), oldest first.
std::vector<HWND> topLevelWindows();

// The window with the keyboard focus (NULLHANDLE: none).
HWND focusWindow();
void setFocusWindow(HWND hwnd);

// Anchor blocks and queues.
bool isAnchorBlock(HAB hab);

// Messages posted to windows, drained by the modal loop before it waits.
std::optional<PostedMessage> takePostedMessage();

// Timers: the nearest deadline, and delivering those that are due.
std::optional<std::uint64_t> nearestTimerDeadline();
// Sends WM_TIMER for every timer whose deadline has passed; returns how many.
int deliverDueTimers();
void dropTimersOf(HWND hwnd);

// The record reset to its defaults (only the handle counter goes on, so no
// handle is ever reused), then the display closed. Used by the last WinTerminate.
void shutdownWindowLayer();

void forgetPostedMessagesFor(HWND hwnd);

// A frame whose word-breaking static text needs more room than it has grows
// downward just enough, up to 80% of the desktop's height; called when the
// frame is about to be shown. Each fit starts again from the frame's size
// before any growth, so a shorter text shrinks it back.
void fitFrameToText(Window& frame);
// A static text's text, font or style changed: its frame, if shown, fits again.
void textMayNeedRoom(Window& control);

// For this long after a dialog is shown, keys and clicks that could answer
// it are ignored (answer_guard.cpp): they were meant for another window.
inline constexpr std::uint64_t answerGuardMs = 300;
// Whether this input for a dialog is held back so: every key but Esc, and
// pressing the pointer. Closing the window, Esc, and a lost display always count.
bool answerHeldBack(const Window& dialog, const DisplayEvent& event);

// The window procedures of the predefined classes.
MRESULT pushButtonProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT staticTextProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// A push button that is visible on screen, pressed: WM_COMMAND with its id to
// its owner. Returns false (nothing sent) for a hidden button. May end the dialog.
bool pressPushButton(HWND button, bool byPointer);

}  // namespace platform
