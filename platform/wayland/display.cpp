// Opening and closing the Wayland display, its windows and their fonts.
#include "platform/wayland/display.h"
#include "platform/display/clock.h"
#include "platform/fonts/matching/fontconfig_preload.h"
#include "platform/shown_text/shown_text.h"
#include "platform/shown_text/text_decoding.h"
#include "platform/text/control_text.h"
#include "platform/text/font_metrics.h"
#include "platform/messages/messages.h"

#include <wayland/xdg-shell-client.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace platform {

// The display needs nothing of the open-time data: a Wayland toplevel has
// no icon of its own (the compositor finds one through the app_id).
std::unique_ptr<Display> openWaylandDisplay(const DisplayOpenData&)
{
    // The compositor answers while the fonts load: neither waits for the other.
    auto connection = wayland::Connection::connect();
    if (!connection)
        return nullptr;
    auto fonts = std::make_unique<FontConfigPreload>(FontConfigPreload::CacheReading::atOnce);
    if (!connection->learnGlobals())
        return nullptr;
    auto display = std::make_unique<wayland::WaylandDisplay>(std::move(connection), std::move(fonts));
    if (!display->ready()) {
        std::fputs(translated("merivox2: no font found to draw the popup with\n"), stderr);
        return nullptr;
    }
    return display;
}

}  // namespace platform

namespace platform::wayland {
namespace {

// The title as the compositor and its tools see it: UTF-8, controls visible.
std::string titleOf(const WindowState& state)
{
    return toUtf8(lineText(state.text));
}

constexpr Rect unknownDesktop{0, 0, 1280, 1024};

}  // namespace

WaylandDisplay::WaylandDisplay(std::unique_ptr<Connection> opened, std::unique_ptr<FontConfigPreload> loading)
    : connection(std::move(opened)), fontConfig(std::move(loading)), cursor(*connection)
{
    keyContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The keymap's own diagnostics are for its authors; a keymap we cannot
    // use is said in one line of ours (keymap.cpp).
    if (keyContext)
        xkb_context_set_log_level(keyContext, XKB_LOG_LEVEL_CRITICAL);
    connection->onSeats(
        [this](std::uint32_t name, wl_seat* seat) {
            SeatListener& listener = *this;
            seats.push_back(std::make_unique<Seat>(name, seat, keyContext, connection->cursorShapes, listener));
        },
        [this](std::uint32_t name) {
            std::erase_if(seats, [name](const auto& seat) { return seat->globalName() == name; });
        });
    connection->outputsChanged = [this] {
        for (auto& [handle, record] : windows)
            if (record.surface)
                record.surface->outputsChanged();
    };
}

void WaylandDisplay::setPalette(const Palette& colours)
{
    palette = colours;
    for (auto& [handle, record] : windows)
        record.dirty = true;
}

WaylandDisplay::~WaylandDisplay()
{
    for (auto& [handle, record] : windows)
        record.surface.reset();
    windows.clear();
    seats.clear();
    connection->outputsChanged = nullptr;
    if (keyContext)
        xkb_context_unref(keyContext);
}

// --- fonts ------------------------------------------------------------------

TextDrawing* WaylandDisplay::text() const
{
    if (!textTried) {
        textTried = true;
        fontConfig->wait();
        textDrawing = TextDrawing::open();
    }
    return textDrawing.get();
}

text::Font* WaylandDisplay::fontFor(const std::optional<FontRequest>& request, double scale) const
{
    TextDrawing* drawing = text();
    if (!drawing)
        return nullptr;
    text::Font* font = request ? drawing->font(*request, scale) : nullptr;
    return font ? font : drawing->systemFont(scale);
}

FontMetrics WaylandDisplay::systemFontMetrics() const
{
    text::Font* font = fontFor(std::nullopt, 1.0);
    return text::averageCharacterMetrics(font ? &text()->engine() : nullptr, font);
}

// Device units are logical pixels. The text is drawn at the scale of the
// output it shows on, where lines are whole pixels of their own: it is
// measured at each scale it may be drawn at, and needs the most of them.
LONG WaylandDisplay::textHeight(const WindowState& control)
{
    connection->learnOutputs();
    std::vector<double> scales{1.0};
    for (const auto& output : connection->outputs)
        if (std::ranges::find(scales, double(output->scale)) == scales.end())
            scales.push_back(output->scale);
    LONG needed = 0;
    for (double scale : scales) {
        text::Font* font = fontFor(control.font, scale);
        if (!font)
            continue;
        const int width = static_cast<int>(std::lround(std::max<LONG>(control.rect.cx, 1) * scale));
        const int height = text::layoutStaticText(text()->engine(), *font, control, width).height;
        needed = std::max(needed, static_cast<LONG>(std::ceil(height / scale)));
    }
    return needed;
}

// The lines as repaint draws them: at the scale of the surface the control
// is on, at its size, whole lines only.
std::vector<std::size_t> WaylandDisplay::textLineStarts(const WindowState& control)
{
    const WindowRecord* frame = find(control.parent);
    const double scale = frame && frame->surface ? frame->surface->scale() : 1.0;
    text::Font* font = fontFor(control.font, scale);
    if (!font)
        return Display::textLineStarts(control);
    const int width = static_cast<int>(std::lround(std::max<LONG>(control.rect.cx, 1) * scale));
    const int height = static_cast<int>(std::lround(std::max<LONG>(control.rect.cy, 1) * scale));
    std::vector<std::size_t> starts;
    for (const text::LayoutLine& line : text::layoutStaticText(text()->engine(), *font, control, width, height).lines)
        starts.push_back(line.begin);
    return starts.empty() ? std::vector<std::size_t>{0} : starts;
}

bool WaylandDisplay::acceptsFont(const FontRequest& font)
{
    if (connection->lost() || !text())
        return false;
    return text()->font(font, 1.0) != nullptr;
}

// Where a popup can go: the smallest output, so that it fits on whichever
// one the compositor puts it.
Rect WaylandDisplay::desktopRect() const
{
    connection->learnOutputs();
    Rect smallest{};
    for (const auto& output : connection->outputs) {
        const Rect area{0, 0, output->width(), output->height()};
        if (area.cx <= 0 || area.cy <= 0)
            continue;
        if (smallest.cx == 0 || area.cx * area.cy < smallest.cx * smallest.cy)
            smallest = area;
    }
    return smallest.cx > 0 ? smallest : unknownDesktop;
}

// --- windows ----------------------------------------------------------------

WaylandDisplay::WindowRecord* WaylandDisplay::find(HWND handle)
{
    auto found = windows.find(handle);
    return found == windows.end() ? nullptr : &found->second;
}

WaylandDisplay::WindowRecord* WaylandDisplay::frameOf(wl_surface* surface)
{
    if (!surface)
        return nullptr;
    for (auto& [handle, record] : windows)
        if (record.surface && record.surface->handle() == surface)
            return &record;
    return nullptr;
}

WaylandDisplay::WindowRecord* WaylandDisplay::frameOf(const WindowRecord& record)
{
    return record.state.parent == HWND_DESKTOP ? const_cast<WindowRecord*>(&record) : find(record.state.parent);
}

PopupSurface::Role WaylandDisplay::roleFor(const WindowRecord& frame) const
{
    const bool overlay = frame.state.handle == modalWindow && connection->layerShell;
    return overlay ? PopupSurface::Role::overlay : PopupSurface::Role::toplevel;
}

bool WaylandDisplay::createWindow(const WindowState& state)
{
    if (connection->lost() || state.handle == NULLHANDLE || find(state.handle))
        return false;
    if (!ready())
        return false;
    if (state.parent != HWND_DESKTOP && !find(state.parent))
        return false;
    WindowRecord& record = windows[state.handle];
    record.state = state;
    if (state.parent == HWND_DESKTOP && state.visible)
        showFrame(record);
    return true;
}

void WaylandDisplay::showFrame(WindowRecord& frame)
{
    connection->learnOutputs();  // the first picture is drawn at their scale
    text::Font* title = fontFor(std::nullopt, 1.0);
    frame.surface = std::make_unique<PopupSurface>(*connection, roleFor(frame), titleOf(frame.state),
                                                   std::max<LONG>(frame.state.rect.cx, 1),
                                                   std::max<LONG>(frame.state.rect.cy, 1), title ? title->height() : 16);
    frame.dirty = true;
    frame.shown = false;
}

void WaylandDisplay::hideFrame(WindowRecord& frame)
{
    if (!frame.surface)
        return;
    for (auto& seat : seats)
        seat->forget(frame.surface->handle());
    frame.surface.reset();
    frame.closeBoxHeld = false;
    frame.shown = false;
    frame.keyboardsFocused = 0;  // a hidden window is no longer a dialog to leave
}

void WaylandDisplay::updateWindow(const WindowState& state)
{
    WindowRecord* record = find(state.handle);
    if (!record || connection->lost())
        return;
    const WindowState previous = record->state;
    record->state = state;
    record->state.parent = previous.parent;  // a window does not change its parent here
    WindowRecord* frame = frameOf(*record);
    if (frame)
        frame->dirty = true;
    if (previous.parent != HWND_DESKTOP)
        return;
    if (state.visible != previous.visible) {
        if (state.visible)
            showFrame(*record);
        else
            hideFrame(*record);
    }
    if (!record->surface)
        return;
    if (state.text != previous.text)
        record->surface->setTitle(titleOf(state));
    record->surface->setContentSize(std::max<LONG>(state.rect.cx, 1), std::max<LONG>(state.rect.cy, 1));
}

void WaylandDisplay::destroyWindow(HWND window)
{
    WindowRecord* record = find(window);
    if (!record)
        return;
    if (window == modalWindow)
        modalWindow = NULLHANDLE;
    hideFrame(*record);
    std::vector<HWND> gone{window};
    for (auto& [handle, child] : windows)
        if (child.state.parent == window)
            gone.push_back(handle);
    for (HWND handle : gone)
        windows.erase(handle);
    if (!connection->lost())
        wl_display_flush(connection->display());
}

// --- focus, system-modal state ----------------------------------------------------

void WaylandDisplay::activateWindow(HWND window)
{
    WindowRecord* record = find(window);
    if (!record || record->state.parent != HWND_DESKTOP || connection->lost())
        return;
    // A compositor gives the focus to a new window itself; a launcher's
    // token asks for it where the compositor would not.
    record->activationWanted = true;
}

bool WaylandDisplay::setSystemModalWindow(HWND window)
{
    if (connection->lost())
        return false;
    WindowRecord* record = window ? find(window) : nullptr;
    if (window && (!record || record->state.parent != HWND_DESKTOP))
        return false;
    const HWND previous = modalWindow;
    modalWindow = window;
    // The role of a shown surface cannot change: it is shown anew in the other one.
    for (HWND affected : {previous, window}) {
        WindowRecord* frame = find(affected);
        if (frame && frame->surface && frame->surface->role() != roleFor(*frame)) {
            hideFrame(*frame);
            showFrame(*frame);
        }
    }
    return true;
}

// --- clock and bell ---------------------------------------------------------------

std::uint64_t WaylandDisplay::nowMs() const
{
    return monotonicMs();
}

void WaylandDisplay::sleepMs(ULONG milliseconds)
{
    sleepOnSystemClock(milliseconds);
}

// Wayland has no bell of its own: the terminal the popup was started from
// rings, if there is one. The pitch is the terminal's.
void WaylandDisplay::beep(ULONG, ULONG durationMs)
{
    const int terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0) {
        const ssize_t written = write(terminal, "\a", 1);
        (void)written;  // a terminal that takes no bell stays silent
        close(terminal);
    }
    sleepMs(durationMs);
}

}  // namespace platform::wayland
