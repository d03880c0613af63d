// The Display on a terminal: keeps the window states, draws them when they
// changed and waits on the terminal and the signals in one ppoll.
#pragma once

#include "platform/display.h"
#include "platform/tty/keys.h"
#include "platform/tty/layout.h"
#include "platform/tty/session.h"
#include "platform/tty/signals.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::tty {

class TerminalDisplay final : public Display {
public:
    TerminalDisplay(std::unique_ptr<TerminalSignals> signals, std::unique_ptr<TerminalSession> session);
    ~TerminalDisplay() override;

    FontMetrics systemFontMetrics() const override { return {unitsPerColumn, unitsPerRow}; }
    Rect desktopRect() const override;

    bool createWindow(const WindowState& state) override;
    void updateWindow(const WindowState& state) override;
    void destroyWindow(HWND window) override;
    void activateWindow(HWND window) override;
    bool setSystemModalWindow(HWND) override { return true; }
    bool acceptsFont(const FontRequest&) override { return true; }  // shown in the terminal's one font
    LONG textHeight(const WindowState& control) override;
    std::vector<std::size_t> textLineStarts(const WindowState& control) override;

    std::optional<DisplayEvent> waitEvent(std::optional<std::uint64_t> deadlineMs) override;

    std::uint64_t nowMs() const override;
    void sleepMs(ULONG milliseconds) override;
    void beep(ULONG frequencyHz, ULONG durationMs) override;

private:
    enum class Wake { timeout, input, other };

    // Waits until input, a signal or the deadline; handles signals and hang-up.
    Wake wait(std::optional<std::uint64_t> deadlineMs, bool watchInput);
    void handleSignals();
    void loseTerminal();
    void readInput();
    void queue(const std::vector<TerminalInput>& inputs);
    void draw();
    HWND windowAt(int column, int row) const;
    std::vector<const WindowState*> childrenOf(HWND frame) const;

    std::unique_ptr<TerminalSignals> signals_;
    std::unique_ptr<TerminalSession> session_;
    std::map<HWND, WindowState> windows_;
    std::vector<HWND> creationOrder_;
    std::vector<HWND> frameOrder_;  // top-level windows, the front one last
    std::map<HWND, FrameLayout> layouts_;
    std::deque<DisplayEvent> pending_;
    KeyDecoder keys_;
    std::uint64_t restDeadlineMs_ = 0;
    bool dirty_ = true;
    bool framesDrawn_ = false;  // a frame has been on the screen: later keys are meant for it
    bool lost_ = false;
};

// The popup drawn with ncursesw on the controlling terminal. Null when the
// process has no controlling terminal (whyNot empty) or its TERM cannot
// address the screen (whyNot says so in a few words that follow "no display
// to show the popup on, and"). Says nothing on stderr.
std::unique_ptr<Display> openTerminalDisplay(const DisplayOpenData& data, std::string& whyNot);

}  // namespace platform::tty
