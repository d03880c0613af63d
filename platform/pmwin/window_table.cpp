// The table of every window of the process. Each change is pushed to the
// display whole; the display only shows what the table holds.
#include "platform/pmwin/window_layer.h"

namespace platform {

// The pointer stays good while other windows are added or removed, since map entries do not move,
// but it dies with its own window. Look the handle up again after sending a message.
Window* findWindow(HWND hwnd)
{
    std::map<HWND, Window>& windows = windowLayer().windows;
    auto found = windows.find(hwnd);
    return found == windows.end() ? nullptr : &found->second;
}

WindowState windowState(const Window& window)
{
    WindowState state;
    state.handle = window.handle;
    state.parent = window.parent;
    state.kind = window.kind;
    state.id = window.id;
    state.style = window.style;
    state.text = window.text;
    state.rect = window.rect;
    state.visible = (window.style & WS_VISIBLE) != 0;
    // Worked out from the layer's one focus handle and not stored per window, so two windows
    // cannot both claim the focus.
    state.focused = window.handle == windowLayer().focus;
    state.pressed = window.pressed;
    state.font = window.font;
    return state;
}

Window* addWindow(Window window)
{
    Display* display = currentDisplay();
    if (!display)
        return nullptr;
    window.handle = issueHandle();
    // Asked before the table is touched, so a refusal leaves nothing to undo; only the issued
    // handle is used up.
    if (!display->createWindow(windowState(window)))
        return nullptr;
    auto [entry, inserted] = windowLayer().windows.emplace(window.handle, std::move(window));
    Window& added = entry->second;
    // A top-level window has the desktop as parent, which is not in the table, so it joins no
    // list; topLevelWindows finds it by scanning.
    if (Window* parent = findWindow(added.parent))
        parent->children.push_back(added.handle);
    return &added;
}

void removeWindow(HWND hwnd)
{
    Window* window = findWindow(hwnd);
    if (!window)
        return;
    if (Window* parent = findWindow(window->parent))
        std::erase(parent->children, hwnd);
    WindowLayerState& state = windowLayer();
    // Cleared directly and not through setFocusWindow, which would push the window that is about
    // to go.
    if (state.focus == hwnd)
        state.focus = NULLHANDLE;
    state.windows.erase(hwnd);
    if (Display* display = currentDisplay())
        display->destroyWindow(hwnd);
}

void pushWindow(const Window& window)
{
    if (Display* display = currentDisplay())
        display->updateWindow(windowState(window));
}

bool isVisible(const Window& window)
{
    return (window.style & WS_VISIBLE) != 0;
}

// Climbs through the parents to the nearest frame; null when a parent is missing on the way.
Window* frameOf(Window& window)
{
    Window* current = &window;
    while (current->kind != WindowKind::frame) {
        current = findWindow(current->parent);
        if (!current)
            return nullptr;
    }
    return current;
}

HWND focusWindow()
{
    return windowLayer().focus;
}

void setFocusWindow(HWND hwnd)
{
    HWND old = windowLayer().focus;
    // Recorded before the pushes, because windowState reads it: the old window then goes out
    // unfocused and the new one focused.
    windowLayer().focus = hwnd;
    if (old == hwnd)
        return;
    if (Window* previous = findWindow(old))
        pushWindow(*previous);
    if (Window* next = findWindow(hwnd))
        pushWindow(*next);
}

std::vector<HWND> topLevelWindows()
{
    std::vector<HWND> result;
    // The map is sorted by handle and handles only count up, which makes this order oldest first.
    for (const auto& [handle, window] : windowLayer().windows)
        if (window.parent == HWND_DESKTOP)
            result.push_back(handle);
    return result;
}

}  // namespace platform
