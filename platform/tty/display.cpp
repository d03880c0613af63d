#include "platform/tty/display.h"

#include "platform/display/clock.h"

#include "platform/tty/drawing.h"
#include "platform/tty/text.h"

#include <curses.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::tty {
namespace {

// How long the rest of a key's sequence may take to follow its beginning.
constexpr std::uint64_t sequenceRestMs = 50;

// The terminal hung up: the line is gone, not merely quiet.
bool hungUp(int fd)
{
    struct pollfd poller = {fd, POLLIN, 0};
    return ::poll(&poller, 1, 0) > 0 && (poller.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

TerminalDisplay::TerminalDisplay(std::unique_ptr<TerminalSignals> signals, std::unique_ptr<TerminalSession> session)
    : signals_(std::move(signals)), session_(std::move(session))
{
}

TerminalDisplay::~TerminalDisplay()
{
    session_->close();
    signals_->restore();
}

Rect TerminalDisplay::desktopRect() const
{
    if (lost_) return {0, 0, 80 * unitsPerColumn, 24 * unitsPerRow};
    return {0, 0, LONG(COLS) * unitsPerColumn, LONG(LINES) * unitsPerRow};
}

bool TerminalDisplay::createWindow(const WindowState& state)
{
    if (state.handle == NULLHANDLE || windows_.count(state.handle)) return false;
    windows_[state.handle] = state;
    creationOrder_.push_back(state.handle);
    if (state.parent == HWND_DESKTOP) frameOrder_.push_back(state.handle);
    dirty_ = true;
    return true;
}

void TerminalDisplay::updateWindow(const WindowState& state)
{
    const auto found = windows_.find(state.handle);
    if (found == windows_.end()) return;
    found->second = state;
    dirty_ = true;
}

void TerminalDisplay::destroyWindow(HWND window)
{
    if (!windows_.erase(window)) return;
    std::erase(creationOrder_, window);
    std::erase(frameOrder_, window);
    layouts_.erase(window);
    dirty_ = true;
}

LONG TerminalDisplay::textHeight(const WindowState& control)
{
    const auto lines = messageLines(control.text, controlColumns(control), (control.style & DT_WORDBREAK) != 0,
                                    !lost_ && session_->utf8());
    return static_cast<LONG>(lines.size()) * unitsPerRow;
}

std::vector<std::size_t> TerminalDisplay::textLineStarts(const WindowState& control)
{
    std::vector<std::size_t> starts = messageLineStarts(control.text, controlColumns(control),
                                                        (control.style & DT_WORDBREAK) != 0, !lost_ && session_->utf8());
    return starts.empty() ? std::vector<std::size_t>{0} : starts;
}

void TerminalDisplay::activateWindow(HWND window)
{
    const auto found = std::find(frameOrder_.begin(), frameOrder_.end(), window);
    if (found == frameOrder_.end()) return;
    frameOrder_.erase(found);
    frameOrder_.push_back(window);
    dirty_ = true;
}

std::vector<const WindowState*> TerminalDisplay::childrenOf(HWND frame) const
{
    std::vector<const WindowState*> children;
    for (HWND handle : creationOrder_) {
        const WindowState& state = windows_.at(handle);
        if (state.parent == frame) children.push_back(&state);
    }
    return children;
}

void TerminalDisplay::draw()
{
    dirty_ = false;
    if (lost_) return;
    erase();
    layouts_.clear();
    const DrawStyle style{session_->utf8(), session_->canUnderline()};
    for (HWND handle : frameOrder_) {
        const WindowState& frame = windows_.at(handle);
        if (!frame.visible) continue;
        const auto children = childrenOf(handle);
        const FrameLayout layout = layoutFrame(frame, children, COLS, LINES);
        drawFrame(frame, children, layout, style);
        layouts_[handle] = layout;
    }
    refresh();
    // Keys typed before the popup could be seen were meant for the shell or
    // another program: the first frame on the screen drops them unread.
    if (!layouts_.empty() && !framesDrawn_) {
        framesDrawn_ = true;
        flushinp();
    }
}

HWND TerminalDisplay::windowAt(int column, int row) const
{
    for (auto frame = frameOrder_.rbegin(); frame != frameOrder_.rend(); ++frame) {
        const auto layout = layouts_.find(*frame);
        if (layout == layouts_.end()) continue;
        for (const ChildCells& child : layout->second.children)
            if (child.cells.contains(column, row)) return child.handle;
        if (layout->second.box.contains(column, row)) return *frame;
    }
    return NULLHANDLE;
}

void TerminalDisplay::loseTerminal()
{
    lost_ = true;
    pending_.clear();
    session_->close();
}

// A termination signal restores the terminal and then takes its course. A
// SIGHUP that comes with the terminal gone is the loss of the terminal: the
// popup ends as a cancel. A SIGHUP sent by kill is like any other signal.
void TerminalDisplay::handleSignals()
{
    if (signals_->takeResize() && !lost_) {
        session_->updateSize();
        dirty_ = true;
    }
    const int signal = signals_->takeTermination();
    if (signal == 0) return;
    if (signal == SIGHUP && (lost_ || hungUp(session_->fd()))) {
        loseTerminal();
        return;
    }
    loseTerminal();
    signals_->restoreAndRaise(signal);
    // The program's own handler took the signal and returned: the display stays closed.
}

TerminalDisplay::Wake TerminalDisplay::wait(std::optional<std::uint64_t> deadlineMs, bool watchInput)
{
    while (true) {
        handleSignals();
        if (lost_ && watchInput) return Wake::other;
        if (dirty_ && watchInput) draw();

        struct timespec timeout = {};
        struct timespec* timeoutPointer = nullptr;
        if (deadlineMs) {
            const std::uint64_t now = monotonicMs();
            if (now >= *deadlineMs) return Wake::timeout;
            timeout = durationOf(*deadlineMs - now);
            timeoutPointer = &timeout;
        }
        struct pollfd poller = {session_->fd(), POLLIN, 0};
        const bool pollTerminal = watchInput && !lost_;
        const int ready = ppoll(&poller, pollTerminal ? 1 : 0, timeoutPointer, &signals_->waitMask());
        if (ready < 0 && errno != EINTR) {
            loseTerminal();
            return Wake::other;
        }
        if (ready > 0 && pollTerminal) {
            if (poller.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                loseTerminal();
                return Wake::other;
            }
            if (poller.revents & POLLIN) return Wake::input;
        }
        // A signal or a deadline not yet reached: look again.
    }
}

void TerminalDisplay::queue(const std::vector<TerminalInput>& inputs)
{
    for (const TerminalInput& input : inputs) {
        if (input.kind == TerminalInput::Kind::key) {
            pending_.push_back(input.key);
            continue;
        }
        const auto kind = input.kind == TerminalInput::Kind::pointerPress ? DisplayEvent::Kind::pointerPress
                                                                           : DisplayEvent::Kind::pointerRelease;
        pending_.push_back(DisplayEvent::ofWindow(kind, windowAt(input.column, input.row)));
    }
}

// One read of what the terminal has sent, decoded whole: its keys are
// handled before anything more is read, however fast they come.
void TerminalDisplay::readInput()
{
    char bytes[4096];
    const ssize_t count = ::read(session_->fd(), bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // Readable yet nothing to read, or an error: the line is dead.
    if (count <= 0) {
        loseTerminal();
        return;
    }
    queue(keys_.decode(std::string_view(bytes, static_cast<std::size_t>(count))));
    if (keys_.waitingForRest())
        restDeadlineMs_ = monotonicMs() + sequenceRestMs;
}

std::optional<DisplayEvent> TerminalDisplay::waitEvent(std::optional<std::uint64_t> deadlineMs)
{
    while (true) {
        if (!pending_.empty()) {
            const DisplayEvent event = pending_.front();
            pending_.pop_front();
            return event;
        }
        if (lost_) return DisplayEvent::lost();
        // A key's sequence begun at the end of the last read waits a little
        // for its rest, and no longer.
        const bool restDue = keys_.waitingForRest() && (!deadlineMs || restDeadlineMs_ < *deadlineMs);
        switch (wait(restDue ? std::optional<std::uint64_t>(restDeadlineMs_) : deadlineMs, true)) {
        case Wake::timeout:
            if (!restDue) return std::nullopt;
            queue(keys_.giveUpRest());
            break;
        case Wake::input: readInput(); break;
        case Wake::other: break;
        }
    }
}

std::uint64_t TerminalDisplay::nowMs() const
{
    return monotonicMs();
}

void TerminalDisplay::sleepMs(ULONG milliseconds)
{
    const std::uint64_t deadline = monotonicMs() + milliseconds;
    while (wait(deadline, false) != Wake::timeout) {
    }
}

void TerminalDisplay::beep(ULONG, ULONG durationMs)
{
    // A terminal bell has no pitch; the duration is kept so a tune keeps its time.
    if (!lost_) ::beep();
    sleepMs(durationMs);
}

std::unique_ptr<Display> openTerminalDisplay(const DisplayOpenData& /*data*/, std::string& whyNot)
{
    auto signals = std::make_unique<TerminalSignals>();
    auto session = TerminalSession::open(whyNot);
    if (!session) return nullptr;
    return std::make_unique<TerminalDisplay>(std::move(signals), std::move(session));
}

}  // namespace platform::tty
