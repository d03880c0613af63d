// The Wayland display: one surface per top-level window, its controls drawn
// into it from the state the window layer sends (retained mode), input from
// every seat turned into DisplayEvents. The program loads it as a module
// (module_entry.cpp); tests open it in-process.
#pragma once

#include "platform/display.h"
#include "platform/fonts/matching/fontconfig_preload.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/cursor.h"
#include "platform/wayland/popup_surface.h"
#include "platform/wayland/seat.h"
#include "platform/wayland/text_drawing.h"

#include <xkbcommon/xkbcommon.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace platform {

// Null, after one line on stderr, when no compositor answers or it lacks
// what a popup needs.
std::unique_ptr<Display> openWaylandDisplay(const DisplayOpenData& data);

}  // namespace platform

namespace platform::wayland {

class WaylandDisplay final : public Display, private SeatListener {
public:
    // loading: fontconfig being made ready, waited for before the first font.
    WaylandDisplay(std::unique_ptr<Connection> connection, std::unique_ptr<FontConfigPreload> loading);
    ~WaylandDisplay() override;

    void setPalette(const Palette& colours) override;
    FontMetrics systemFontMetrics() const override;
    Rect desktopRect() const override;

    bool createWindow(const WindowState& state) override;
    void updateWindow(const WindowState& state) override;
    void destroyWindow(HWND window) override;
    void activateWindow(HWND window) override;
    bool setSystemModalWindow(HWND window) override;
    bool acceptsFont(const FontRequest& font) override;
    LONG textHeight(const WindowState& control) override;
    std::vector<std::size_t> textLineStarts(const WindowState& control) override;

    std::optional<DisplayEvent> waitEvent(std::optional<std::uint64_t> deadlineMs) override;
    bool setWaitSource(WaitSource* source) override;
    bool reportEveryKey(bool on) override;

    std::uint64_t nowMs() const override;
    void sleepMs(ULONG milliseconds) override;
    void beep(ULONG frequencyHz, ULONG durationMs) override;

    // Whether a popup can be drawn at all: the system font was found.
    bool ready() const { return fontFor(std::nullopt, 1.0) != nullptr; }

private:
    struct WindowRecord {
        WindowState state;
        // A top-level window's surface while it is shown.
        std::unique_ptr<PopupSurface> surface;
        bool dirty = true;
        bool closeBoxHeld = false;     // the pointer went down on our own close box
        bool activationWanted = false;  // asked before the first picture
        bool shown = false;             // its first picture has been committed
        bool bufferPrepared = false;    // made while the first configure came
        int keyboardsFocused = 0;       // seats whose keyboard focus is on its surface
    };

    // Windows
    WindowRecord* find(HWND handle);
    WindowRecord* frameOf(wl_surface* surface);
    WindowRecord* frameOf(const WindowRecord& record);
    void showFrame(WindowRecord& frame);
    void hideFrame(WindowRecord& frame);
    PopupSurface::Role roleFor(const WindowRecord& frame) const;
    HWND childAt(const WindowRecord& frame, double x, double y);

    // Fonts at a scale (buffer pixels per logical pixel): a control's own,
    // else the system font; null when the text engine has no font at all.
    text::Font* fontFor(const std::optional<FontRequest>& request, double scale) const;
    // The text engine, started the first time a font is needed; null when it cannot start.
    TextDrawing* text() const;

    // Drawing
    void repaintDirty();
    // While a frame waits for its first configure, the buffer for its
    // picture is made (at the size and scale known so far, its memory
    // allocated), so that the compositor's answer and the allocation pass
    // together.
    void prepareFirstBuffers();
    void repaint(WindowRecord& frame);

    // Events
    void collectCloseRequests();
    bool flushRequests(std::optional<std::uint64_t> deadlineMs);
    void keyboardEntered(Seat& seat, wl_surface* surface) override;
    void keyboardLeft(Seat& seat, wl_surface* surface) override;
    void keyPressed(Seat& seat, wl_surface* surface, const KeyStroke& stroke) override;
    void keyReleased(Seat& seat, wl_surface* surface, const KeyStroke& stroke) override;
    void pointerEntered(Seat& seat, wl_surface* surface) override;
    void pointerLeft(Seat& seat, wl_surface* surface) override;
    void pointerButton(Seat& seat, wl_surface* surface, bool pressed) override;

    std::unique_ptr<Connection> connection;
    std::unique_ptr<FontConfigPreload> fontConfig;  // waited for before the text engine starts
    Palette palette = palettes::light;              // the desktop's appearance
    mutable std::unique_ptr<TextDrawing> textDrawing;
    mutable bool textTried = false;
    xkb_context* keyContext = nullptr;
    std::vector<std::unique_ptr<Seat>> seats;
    Cursor cursor;
    std::map<HWND, WindowRecord> windows;
    std::deque<DisplayEvent> pending;
    bool everyKey = false;  // releases and unanswered keys too, with their strokes
    HWND modalWindow = NULLHANDLE;
    WaitSource* waitSource = nullptr;  // the accessibility bus, when it is served
};

}  // namespace platform::wayland
