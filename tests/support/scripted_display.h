// A display for in-process tests: it records everything the window layer
// asks of it, feeds scripted input to the modal loop, and runs a virtual
// clock that timers, DosSleep and DosBeep use, so a popup with a 30 s
// time-out runs in microseconds. Never shipped.
//
//   ScriptedDisplay display;      // lives for the whole test
//   display.install();            // the next WinInitialize uses it
//   display.clickId(0x300A);      // delivered when the modal loop waits
//   ... run the popup ...
//   EXPECT_EQ(display.tones.size(), 2u);
//
// When the script runs out, a wait with a deadline advances the clock to the
// deadline; a wait without one gets a `lost` event, so a test never hangs.
#pragma once

#include "platform/display.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ScriptedDisplay final : public platform::Display {
public:
    struct Tone {
        std::uint64_t atMs;
        ULONG frequencyHz;
        ULONG durationMs;
    };
    struct Sleep {
        std::uint64_t atMs;
        ULONG durationMs;
    };
    struct Wait {
        std::uint64_t atMs;
        std::optional<std::uint64_t> deadlineMs;
    };
    using WaitHook = std::function<void(ScriptedDisplay&)>;

    ScriptedDisplay();
    // Drops whatever the window layer still holds if this display is in use.
    ~ScriptedDisplay() override;
    ScriptedDisplay(const ScriptedDisplay&) = delete;
    ScriptedDisplay& operator=(const ScriptedDisplay&) = delete;

    // Makes this the display that the next WinInitialize opens.
    void install();
    // Makes the next WinInitialize find no display at all.
    static void installNoDisplay();
    // Whether the window layer has this display open now.
    bool isOpen() const;

    // --- configuration (set before the popup starts) -------------------------
    platform::FontMetrics metrics{8, 16};
    platform::Rect desktop{0, 0, 1024, 768};
    // Which font requests acceptsFont grants; every one when empty.
    std::function<bool(const platform::FontRequest&)> fontAcceptor;
    // How tall a control's text is (textHeight); when empty, each line
    // feed and every (cx / averageCharWidth) characters start a line of
    // charHeight, scaled by the font's points against the system font's 10.
    std::function<LONG(const platform::WindowState&)> textHeights;
    // createWindow fails from the window with this index on (0: the first).
    std::optional<std::size_t> failCreateFrom;
    bool refuseSystemModal = false;

    // Scripted keys and pointer presses come no sooner than this after a
    // top-level window was last shown, as from a user who reads before
    // answering; the window layer ignores those that come sooner. 0 sends
    // them at once (a test of what happens to keys typed for another window).
    std::uint64_t userWaitsMs = 300;

    // --- scripted input, delivered one per wait in the order given --------------
    // A virtual key (VK_*; VK_SPACE also types a blank) or a character, with
    // the shift-state flags given (KC_SHIFT, KC_CTRL, KC_ALT).
    void pressKey(USHORT virtualKey, USHORT shiftFlags = 0);
    void typeCharacter(char32_t character, USHORT shiftFlags = 0);
    // Press and release on a window: by handle, or on the live window with an
    // id, looked up when the event is delivered (so it can be queued before
    // the window exists).
    void click(HWND window);
    void clickId(ULONG id);
    void pointerPress(HWND window);
    void pointerPressId(ULONG id);
    void pointerRelease(HWND window);
    void pointerReleaseId(ULONG id);
    // The user closes the newest top-level window.
    void closeWindow();
    void loseDisplay();
    void queue(platform::DisplayEvent event);
    // The next queued event arrives no earlier than this time on the clock.
    void nextAt(std::uint64_t clockMs);
    std::size_t pendingEvents() const { return script.size(); }

    // Called at every wait, before the script is consulted; it may queue input.
    void onWait(WaitHook hook) { waitHooks.push_back(std::move(hook)); }
    // Called once, at the first wait only.
    void onFirstWait(WaitHook hook);

    // --- what was asked ------------------------------------------------------
    std::uint64_t clockMs = 1000;
    std::vector<platform::WindowState> created;
    std::vector<platform::WindowState> updates;
    std::map<HWND, platform::WindowState> windows;  // live windows, latest state
    std::vector<HWND> destroyed;
    std::vector<HWND> activations;
    std::vector<HWND> systemModalChanges;
    std::vector<Tone> tones;
    std::vector<Sleep> sleeps;
    std::vector<platform::FontRequest> fontRequests;
    std::vector<Wait> waits;
    bool ranDry = false;  // a wait found no script and no deadline

    // --- queries -------------------------------------------------------------
    const platform::WindowState* window(HWND handle) const;
    // The newest live window with this id.
    const platform::WindowState* windowWithId(ULONG id) const;
    HWND handleOf(ULONG id) const;
    // The newest live top-level window.
    const platform::WindowState* frame() const;
    // Visible on screen: it and its top-level window are visible.
    bool isShown(HWND handle) const;
    bool isShownId(ULONG id) const;
    HWND focused() const;
    HWND systemModalWindow() const { return systemModal; }

    // --- the Display calls --------------------------------------------------
    platform::FontMetrics systemFontMetrics() const override { return metrics; }
    platform::Rect desktopRect() const override { return desktop; }
    bool createWindow(const platform::WindowState& state) override;
    void updateWindow(const platform::WindowState& state) override;
    void destroyWindow(HWND handle) override;
    void activateWindow(HWND handle) override;
    bool setSystemModalWindow(HWND handle) override;
    bool acceptsFont(const platform::FontRequest& font) override;
    LONG textHeight(const platform::WindowState& control) override;
    std::optional<platform::DisplayEvent> waitEvent(std::optional<std::uint64_t> deadlineMs) override;
    std::uint64_t nowMs() const override { return clockMs; }
    void sleepMs(ULONG milliseconds) override;
    void beep(ULONG frequencyHz, ULONG durationMs) override;

private:
    struct Step {
        platform::DisplayEvent event;
        std::optional<ULONG> windowId;     // resolve the window by id on delivery
        bool newestTopLevel = false;       // resolve to the newest top-level window
        std::optional<std::uint64_t> dueMs;
    };
    void push(Step step);
    void noteShown(const platform::WindowState& state, bool wasVisible);
    std::optional<std::uint64_t> dueOf(const Step& step) const;
    HWND resolve(const Step& step) const;

    std::deque<Step> script;
    std::optional<std::uint64_t> nextDue;
    std::vector<WaitHook> waitHooks;
    std::vector<HWND> creationOrder;
    std::optional<std::uint64_t> frameShownAtMs;  // when a top-level window last became visible
    HWND systemModal = NULLHANDLE;
    static ScriptedDisplay* lent;  // the display installed for the next WinInitialize
    // A runaway loop ends as a lost display instead of hanging the test.
    static constexpr std::size_t waitLimit = 100000;
};

}  // namespace testsupport
