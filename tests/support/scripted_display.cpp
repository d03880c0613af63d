// The scripted display: lent to the window layer, which uses it as its display.
#include "tests/support/scripted_display.h"

#include "platform/display/registry.h"
#include "platform/pmwin/window_layer.h"

#include <algorithm>
#include <memory>

namespace testsupport {

// Remembers which display was lent last, so that a destructor withdraws only its own loan.
ScriptedDisplay* ScriptedDisplay::lent = nullptr;

namespace {

using platform::DisplayEvent;
using platform::WindowState;

std::unique_ptr<platform::Display> openNothing(const platform::DisplayOpenData&)
{
    return nullptr;
}

}  // namespace

ScriptedDisplay::ScriptedDisplay() = default;

ScriptedDisplay::~ScriptedDisplay()
{
    // The shutdown comes first, while this object's members still exist for any calls the window
    // layer makes on it.
    if (isOpen())
        platform::shutdownWindowLayer();
    // If another display has been installed since, its loan must survive the end of this one.
    if (lent == this) {
        lent = nullptr;
        platform::lendDisplay(nullptr);
    }
}

bool ScriptedDisplay::isOpen() const
{
    return platform::currentDisplay() == this;
}

void ScriptedDisplay::install()
{
    // A display left open by an earlier test would be reused: drop it.
    if (platform::currentDisplay())
        platform::shutdownWindowLayer();
    lent = this;
    platform::lendDisplay(this);
}

void ScriptedDisplay::installNoDisplay()
{
    if (platform::currentDisplay())
        platform::shutdownWindowLayer();
    // With this cleared, the destructor of a display installed earlier no longer takes itself for
    // the lent one.
    lent = nullptr;
    platform::lendDisplay(nullptr);
    platform::setDisplayOpener(&openNothing);
}

// --- script ------------------------------------------------------------------

void ScriptedDisplay::push(Step step)
{
    // A time given by nextAt goes to one step only. With clickId after it, the press carries the
    // time, and the release simply follows in the queue.
    step.dueMs = nextDue;
    nextDue.reset();
    script.push_back(std::move(step));
}

void ScriptedDisplay::queue(DisplayEvent event)
{
    push({event, std::nullopt, false, std::nullopt});
}

void ScriptedDisplay::nextAt(std::uint64_t at)
{
    nextDue = at;
}

void ScriptedDisplay::pressKey(USHORT virtualKey, USHORT shiftFlags)
{
    queue(DisplayEvent::keyPress(virtualKey, virtualKey == VK_SPACE ? U' ' : 0, shiftFlags));
}

void ScriptedDisplay::typeCharacter(char32_t character, USHORT shiftFlags)
{
    queue(DisplayEvent::keyPress(0, character, shiftFlags));
}

void ScriptedDisplay::click(HWND target)
{
    pointerPress(target);
    pointerRelease(target);
}

void ScriptedDisplay::clickId(ULONG id)
{
    pointerPressId(id);
    pointerReleaseId(id);
}

void ScriptedDisplay::pointerPress(HWND target)
{
    queue(DisplayEvent::ofWindow(DisplayEvent::Kind::pointerPress, target));
}

void ScriptedDisplay::pointerPressId(ULONG id)
{
    push({DisplayEvent::ofWindow(DisplayEvent::Kind::pointerPress, NULLHANDLE), id, false, std::nullopt});
}

void ScriptedDisplay::pointerRelease(HWND target)
{
    queue(DisplayEvent::ofWindow(DisplayEvent::Kind::pointerRelease, target));
}

void ScriptedDisplay::pointerReleaseId(ULONG id)
{
    push({DisplayEvent::ofWindow(DisplayEvent::Kind::pointerRelease, NULLHANDLE), id, false, std::nullopt});
}

void ScriptedDisplay::closeWindow()
{
    push({DisplayEvent::ofWindow(DisplayEvent::Kind::close, NULLHANDLE), std::nullopt, true, std::nullopt});
}

void ScriptedDisplay::loseDisplay()
{
    queue(DisplayEvent::lost());
}

void ScriptedDisplay::onFirstWait(WaitHook hook)
{
    // The flag is shared because waitEvent copies the hooks at each wait; a bool held in the
    // lambda would be set in the copy and the hook would run again.
    auto fired = std::make_shared<bool>(false);
    onWait([hook = std::move(hook), fired](ScriptedDisplay& display) {
        // The flag is set before the hook runs, so a hook that itself waits is not entered twice.
        if (*fired)
            return;
        *fired = true;
        hook(display);
    });
}

// An id wins over the newest top-level window, and that over the handle stored in the event. When
// no window matches, the event goes out with NULLHANDLE.
HWND ScriptedDisplay::resolve(const Step& step) const
{
    if (step.windowId)
        return handleOf(*step.windowId);
    if (step.newestTopLevel) {
        const WindowState* top = frame();
        return top ? top->handle : NULLHANDLE;
    }
    return step.event.window;
}

// --- queries -------------------------------------------------------------------

const WindowState* ScriptedDisplay::window(HWND handle) const
{
    auto found = windows.find(handle);
    return found == windows.end() ? nullptr : &found->second;
}

const WindowState* ScriptedDisplay::windowWithId(ULONG id) const
{
    // Ids may repeat among live windows, so the search runs from the newest back.
    for (auto at = creationOrder.rbegin(); at != creationOrder.rend(); ++at)
        if (const WindowState* state = window(*at); state && state->id == id)
            return state;
    return nullptr;
}

HWND ScriptedDisplay::handleOf(ULONG id) const
{
    const WindowState* state = windowWithId(id);
    return state ? state->handle : NULLHANDLE;
}

const WindowState* ScriptedDisplay::frame() const
{
    for (auto at = creationOrder.rbegin(); at != creationOrder.rend(); ++at)
        if (const WindowState* state = window(*at); state && state->parent == HWND_DESKTOP)
            return state;
    return nullptr;
}

bool ScriptedDisplay::isShown(HWND handle) const
{
    const WindowState* state = window(handle);
    // Climbs from parent to parent up to the desktop. One hidden ancestor, or a handle that is not
    // live, makes the answer false.
    while (state) {
        if (!state->visible)
            return false;
        if (state->parent == HWND_DESKTOP)
            return true;
        state = window(state->parent);
    }
    return false;
}

bool ScriptedDisplay::isShownId(ULONG id) const
{
    return isShown(handleOf(id));
}

HWND ScriptedDisplay::focused() const
{
    for (const auto& [handle, state] : windows)
        if (state.focused)
            return handle;
    return NULLHANDLE;
}

// --- the Display calls -----------------------------------------------------------

bool ScriptedDisplay::createWindow(const WindowState& state)
{
    // Counts the windows created so far, including those since destroyed. With 2, two creations
    // succeed and the third fails; as a failure is not recorded, later ones fail too.
    if (failCreateFrom && created.size() >= *failCreateFrom)
        return false;
    created.push_back(state);
    noteShown(state, false);
    windows[state.handle] = state;
    creationOrder.push_back(state.handle);
    return true;
}

void ScriptedDisplay::updateWindow(const WindowState& state)
{
    updates.push_back(state);
    if (auto known = windows.find(state.handle); known != windows.end()) {
        // Must come before the new state is stored, since it compares against the old visibility.
        noteShown(state, known->second.visible);
        known->second = state;
    }
}

void ScriptedDisplay::noteShown(const WindowState& state, bool wasVisible)
{
    // Only a change from hidden to shown restarts the reading pause; an update to a visible frame
    // does not.
    if (state.parent == HWND_DESKTOP && state.visible && !wasVisible)
        frameShownAtMs = clockMs;
}

// A key or a press waits for the user to have read the window shown last.
std::optional<std::uint64_t> ScriptedDisplay::dueOf(const Step& step) const
{
    // Releases, closing and loss of the display are not held back by the reading pause.
    const bool answers = step.event.kind == DisplayEvent::Kind::key
                         || step.event.kind == DisplayEvent::Kind::pointerPress;
    if (!answers || !frameShownAtMs || userWaitsMs == 0)
        return step.dueMs;
    // A frame shown at 1000 with a pause of 300 makes a key due at 1300; a scripted time of 5000
    // would stay 5000.
    return std::max(step.dueMs.value_or(0), *frameShownAtMs + userWaitsMs);
}

void ScriptedDisplay::destroyWindow(HWND handle)
{
    destroyed.push_back(handle);
    windows.erase(handle);
    // The creation order must hold live handles only, as the searches for the newest window walk
    // it.
    std::erase(creationOrder, handle);
    if (systemModal == handle)
        systemModal = NULLHANDLE;
}

void ScriptedDisplay::activateWindow(HWND handle)
{
    activations.push_back(handle);
}

bool ScriptedDisplay::setSystemModalWindow(HWND handle)
{
    // Giving up system-modal state with NULLHANDLE works even when taking it is refused. A refused
    // request leaves no entry in systemModalChanges.
    if (refuseSystemModal && handle != NULLHANDLE)
        return false;
    systemModalChanges.push_back(handle);
    systemModal = handle;
    return true;
}

LONG ScriptedDisplay::textHeight(const WindowState& control)
{
    if (textHeights)
        return textHeights(control);
    const LONG points = control.font ? static_cast<LONG>(control.font->points) : 10;
    const LONG lineHeight = metrics.charHeight * points / 10;
    // At 10 points and an average width of 8, a control 200 wide takes 25 characters per line.
    // Both inner limits of 1 keep a tiny font or a narrow control from causing a division by zero.
    const std::size_t perLine = static_cast<std::size_t>(
        std::max<LONG>(1, control.rect.cx / std::max<LONG>(1, metrics.averageCharWidth * points / 10)));
    LONG lines = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(control.text.find('\n', start), control.text.size());
        // Rounds up: 60 characters at 25 per line take (60 + 24) / 25 = 3 lines. An empty line
        // still counts as one, including the one after a final line feed.
        lines += static_cast<LONG>(std::max<std::size_t>(1, (end - start + perLine - 1) / perLine));
        if (end == control.text.size())
            break;
        start = end + 1;
    }
    return lines * lineHeight;
}

bool ScriptedDisplay::acceptsFont(const platform::FontRequest& font)
{
    fontRequests.push_back(font);
    return !fontAcceptor || fontAcceptor(font);
}

std::optional<DisplayEvent> ScriptedDisplay::waitEvent(std::optional<std::uint64_t> deadlineMs)
{
    waits.push_back({clockMs, deadlineMs});
    // Copy: a hook may add hooks.
    const std::vector<WaitHook> hooks = waitHooks;
    for (const WaitHook& hook : hooks)
        hook(*this);

    // Tested after the hooks and before the script, so a loop whose hooks keep queueing input ends
    // as well.
    if (waits.size() > waitLimit) {
        ranDry = true;
        return DisplayEvent::lost();
    }
    if (!script.empty()) {
        Step& step = script.front();
        if (const auto due = dueOf(step); due && *due > clockMs) {
            // If the deadline comes first, the wait times out and the step stays queued. With the
            // clock at 1000, a step due at 1300 and a deadline of 1200, this wait ends at 1200 and
            // a later one can deliver the step. On a tie the event wins.
            if (deadlineMs && *deadlineMs < *due) {
                clockMs = std::max(clockMs, *deadlineMs);
                return std::nullopt;
            }
            clockMs = *due;
        }
        DisplayEvent event = step.event;
        // The window is looked up now, not when queued, and before pop_front, which ends the life
        // of the step referred to.
        event.window = resolve(step);
        script.pop_front();
        return event;
    }
    if (deadlineMs) {
        // A deadline already past must not turn the clock back.
        clockMs = std::max(clockMs, *deadlineMs);
        return std::nullopt;
    }
    ranDry = true;
    return DisplayEvent::lost();
}

void ScriptedDisplay::sleepMs(ULONG milliseconds)
{
    // Records the time at which the sleep starts, then moves the clock on, so that deadlines draw
    // nearer without real waiting.
    sleeps.push_back({clockMs, milliseconds});
    clockMs += milliseconds;
}

void ScriptedDisplay::beep(ULONG frequencyHz, ULONG durationMs)
{
    tones.push_back({clockMs, frequencyHz, durationMs});
    // A tone takes up its whole duration: one of 100 ms begun at 1000 leaves the clock at 1100.
    clockMs += durationMs;
}

}  // namespace testsupport
