// Inside the window layer: the table of every window of the process, the
// anchor blocks and message queues, and the helpers the Win calls share.
#pragma once

#include "platform/display.h"
#include "platform/os2def.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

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
    bool shownOnDisplay = false;  // the display has been told about it
    bool activateWhenShown = false;
    bool destroying = false;  // WinDestroyWindow is under way
    bool dismissed = false;   // WinDismissDlg has ended its dialog
    ULONG dismissResult = 0;
    bool inModalRun = false;
    std::vector<HWND> children;  // in creation order: the dialog's item order
};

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
bool hasAnchorBlock();

// Messages posted to windows, drained by the modal loop before it waits.
struct PostedMessage {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};
std::optional<PostedMessage> takePostedMessage();

// Timers: the nearest deadline, and delivering those that are due.
std::optional<std::uint64_t> nearestTimerDeadline();
// Sends WM_TIMER for every timer whose deadline has passed; returns how many.
int deliverDueTimers();
void dropTimersOf(HWND hwnd);

// Everything the layer holds, dropped: windows, timers, queued messages, the
// system-modal window; then the display is closed. Used by the last WinTerminate.
void shutdownWindowLayer();

// Parts of the layer that forget windows on shutdown.
void clearWindowTable();
void clearPostedMessages();
void clearTimers();
void clearModalState();
void forgetSysModalWindow();
void forgetPostedMessagesFor(HWND hwnd);

// The window procedures of the predefined classes.
MRESULT pushButtonProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT staticTextProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// A push button that is visible on screen, pressed: WM_COMMAND with its id to
// its owner. Returns false (nothing sent) for a hidden button. May end the dialog.
bool pressPushButton(HWND button, bool byPointer);

}  // namespace platform
