// The Wayland display in-process, driven from outside: shows a frame with
// two push buttons through the Display interface and prints each event it
// gets as one line, so a test can press and click and read what the window
// layer would be told.
//
//   wayland_display_probe [--own-frame] [--modal] [--no-layer-shell]
//                         [--message TEXT] [TITLE]
//
//   --own-frame       behave as on a compositor without xdg-decoration: the
//                     popup draws its own title bar and close box
//   --modal           the frame is system-modal (an overlay where layer-shell is)
//   --no-layer-shell  behave as on a compositor without wlr-layer-shell
//   --message TEXT    the line of text along the top (word-wrapped, "~" breaks it)
//
// Lines: "key tab", "key backtab shift", "key character 97 alt",
// "press 101", "release 0",
// "close 100", "lost". The frame is window 100, its buttons 101 and 102,
// a line of text along its top 103. It ends after "close" or "lost", or when stdin closes.
#include "platform/display.h"
#include "platform/wayland/display.h"

#include <wayland/wlr-layer-shell-unstable-v1-client.h>
#include <wayland/xdg-decoration-unstable-v1-client.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using platform::DisplayEvent;
using platform::WindowKind;
using platform::WindowState;

constexpr HWND frameHandle = 100;
constexpr HWND goButton = 101;
constexpr HWND stopButton = 102;
constexpr HWND message = 103;

const char* keyName(USHORT virtualKey)
{
    switch (virtualKey) {
    case VK_TAB: return "tab";
    case VK_BACKTAB: return "backtab";
    case VK_LEFT: return "left";
    case VK_RIGHT: return "right";
    case VK_UP: return "up";
    case VK_DOWN: return "down";
    case VK_NEWLINE: return "enter";
    case VK_ENTER: return "keypad-enter";
    case VK_SPACE: return "space";
    case VK_ESC: return "escape";
    default: return "?";
    }
}

void printKey(const DisplayEvent& event)
{
    std::string line = "key ";
    if (event.keyFlags & KC_VIRTUALKEY)
        line += keyName(event.virtualKey);
    else if (event.keyFlags & KC_CHAR)
        line += "character " + std::to_string(static_cast<unsigned>(event.character));
    if (event.keyFlags & KC_SHIFT)
        line += " shift";
    if (event.keyFlags & KC_CTRL)
        line += " ctrl";
    if (event.keyFlags & KC_ALT)
        line += " alt";
    std::puts(line.c_str());
}

void print(const DisplayEvent& event)
{
    switch (event.kind) {
    case DisplayEvent::Kind::key: printKey(event); break;
    case DisplayEvent::Kind::pointerPress: std::printf("press %u\n", static_cast<unsigned>(event.window)); break;
    case DisplayEvent::Kind::pointerRelease: std::printf("release %u\n", static_cast<unsigned>(event.window)); break;
    case DisplayEvent::Kind::close: std::printf("close %u\n", static_cast<unsigned>(event.window)); break;
    case DisplayEvent::Kind::destroyed: std::printf("destroyed %u\n", static_cast<unsigned>(event.window)); break;
    case DisplayEvent::Kind::lost: std::puts("lost"); break;
    case DisplayEvent::Kind::activated:
    case DisplayEvent::Kind::deactivated: return;  // the keyboard focus: not what these cases follow
    }
    std::fflush(stdout);
}

WindowState control(HWND handle, const char* text, LONG x)
{
    WindowState state;
    state.handle = handle;
    state.parent = frameHandle;
    state.kind = WindowKind::pushButton;
    state.text = text;
    state.style = WS_TABSTOP | (handle == goButton ? BS_DEFAULT : 0);
    state.rect = {x, 10, 120, 30};
    state.visible = true;
    state.focused = handle == goButton;
    return state;
}

bool stdinClosed()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0)
        return false;
    char ignored[64];
    return read(STDIN_FILENO, ignored, sizeof ignored) <= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bool ownFrame = false, modal = false, layerShell = true;
    std::string title = "Probe";
    std::string messageText = "The quick brown fox jumps over the lazy dog";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--own-frame") == 0)
            ownFrame = true;
        else if (std::strcmp(argv[i], "--modal") == 0)
            modal = true;
        else if (std::strcmp(argv[i], "--no-layer-shell") == 0)
            layerShell = false;
        else if (std::strcmp(argv[i], "--message") == 0 && i + 1 < argc)
            messageText = argv[++i];
        else
            title = argv[i];
    }
    // The probe's frame takes nothing from the open-time data.
    auto connection = platform::wayland::Connection::connect();
    if (!connection || !connection->learnGlobals())
        return 1;
    if (ownFrame && connection->decorations) {
        zxdg_decoration_manager_v1_destroy(connection->decorations);
        connection->decorations = nullptr;
    }
    if (!layerShell && connection->layerShell) {
        zwlr_layer_shell_v1_destroy(connection->layerShell);
        connection->layerShell = nullptr;
    }
    platform::wayland::WaylandDisplay display(std::move(connection), std::make_unique<platform::FontConfigPreload>(platform::FontConfigPreload::CacheReading::atOnce));

    WindowState frame;
    frame.handle = frameHandle;
    frame.parent = HWND_DESKTOP;
    frame.kind = WindowKind::frame;
    frame.text = title;
    frame.rect = {0, 0, 300, 120};
    WindowState text;
    text.handle = message;
    text.parent = frameHandle;
    text.kind = WindowKind::staticText;
    text.style = SS_TEXT | DT_WORDBREAK;
    text.text = messageText;
    for (char& c : text.text)
        if (c == '~')
            c = '\n';
    text.rect = {6, 45, 288, 75};
    text.visible = true;
    if (!display.createWindow(frame) || !display.createWindow(control(goButton, "~Go", 20))
        || !display.createWindow(control(stopButton, "~Stop", 160)) || !display.createWindow(text))
        return 1;
    if (modal)
        display.setSystemModalWindow(frameHandle);
    frame.visible = true;
    display.updateWindow(frame);
    display.activateWindow(frameHandle);

    for (;;) {
        // Wakes up now and then only to notice that the test has gone.
        auto event = display.waitEvent(display.nowMs() + 250);
        if (stdinClosed())
            return 0;
        if (!event)
            continue;
        print(*event);
        if (event->kind == DisplayEvent::Kind::close || event->kind == DisplayEvent::Kind::lost)
            return 0;
    }
}
