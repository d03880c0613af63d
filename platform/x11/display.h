// The X11 display: one X window per platform window, drawn from the state
// the window layer sends (retained mode), input turned into DisplayEvents.
// The program loads it as a module (module_entry.cpp); tests open it in-process.
#pragma once

#include "platform/display.h"
#include "platform/fonts/matching/fontconfig_preload.h"
#include "platform/x11/connection.h"
#include "platform/x11/desktop.h"
#include "platform/x11/held_keys.h"
#include "platform/x11/modal_grab.h"
#include "platform/x11/painter.h"
#include "platform/x11/session_client.h"
#include "platform/x11/text_drawing.h"

#include <X11/extensions/Xrender.h>

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// Null when DISPLAY is unset or empty (silently) or when the server does not
// answer or refuses us (after one line on stderr).
std::unique_ptr<Display> openX11Display(const DisplayOpenData& data);

}  // namespace platform

namespace platform::x11 {

class X11Display final : public Display {
public:
    X11Display(std::unique_ptr<Connection> connection, std::unique_ptr<FontConfigPreload> fonts,
               const DisplayOpenData& data);
    ~X11Display() override;

    void setPalette(const platform::Palette& colours) override;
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

    bool ready() const { return paletteAllocated; }

private:
    struct WindowRecord {
        WindowState state;
        Window xwindow = 0;  // 0 once another client has destroyed it
        Pixmap buffer = 0;  // the control's picture, also its background: exposures need no redraw
        Picture picture = 0;  // the buffer's, where the server has RENDER
        int bufferWidth = 0;
        int bufferHeight = 0;
        bool dirty = true;
        bool enterPresses = false;  // a push button: the one Enter presses, drawn with the heavier outline
        bool mapped = false;  // the frame: MapNotify seen
        bool holdsFocus = false;     // the frame: the server's focus is on it (grabs aside)
        bool focusReported = false;  // the frame: what the last activated/deactivated said
    };

    // Windows
    WindowRecord* find(HWND handle);
    WindowRecord* frameOf(const WindowRecord& record);
    // Where X puts a window: its top-left corner in its X parent (the root
    // for a frame, whose place counts from the desktop's monitor).
    std::pair<int, int> xPosition(const WindowState& state);
    void placeWindow(WindowRecord& record, const WindowState& previous);
    void applyNames(WindowRecord& record);
    void releaseBuffer(WindowRecord& record);
    void whenMapped(WindowRecord& frame);
    void whenUnmapped(WindowRecord& frame);
    void whenViewable(WindowRecord& frame);
    void reappearIfMinimised(WindowRecord& frame);
    // Another client destroyed this frame (and with it its children): their
    // records stay for the window layer, without X windows behind them.
    void forgetDestroyed(WindowRecord& frame);
    void giveFocus(WindowRecord& frame);
    void watchActiveWindow(bool on);
    void keepModalInFront();
    void noteUserAction(WindowRecord& record, Time time);
    void completeStartup(Window from);
    HWND firstFrame() const;
    // A frame that took or lost the keyboard since it was last reported,
    // once the events read so far are handled: a focus that leaves and comes
    // back within them (a window manager's juggling) is no change at all.
    std::optional<DisplayEvent> takeFocusChange();

    // Fonts: the request's, else the system font; null when there is no font at all.
    TextDrawing* text() const;
    text::Font* systemFont() const;
    text::Font* fontFor(const std::optional<FontRequest>& request);

    // Drawing
    void repaintDirty();
    // Gives the frames made since the last idle moment their icon; false
    // when there was none to give.
    bool setPendingIcons();
    // The heavier outline follows the button Enter presses: a button that
    // gains or loses it is drawn again, though its own state is unchanged.
    void markEnterButtons();
    void repaint(WindowRecord& record);

    // Events
    std::optional<DisplayEvent> translate(XEvent& event);
    std::optional<DisplayEvent> translateKey(XKeyEvent& event, WindowRecord& record);
    std::optional<DisplayEvent> strokeOnly(XKeyEvent& event, WindowRecord& record);
    // A release that the server sends with the next press of a repeating key.
    bool isRepeat(const XKeyEvent& release);
    HWND windowAt(WindowRecord& eventWindow, int x, int y);

    std::unique_ptr<Connection> connection;
    std::unique_ptr<FontConfigPreload> fontConfig;  // waited for before the first font is opened
    Palette palette{};
    bool paletteAllocated = false;
    mutable std::unique_ptr<TextDrawing> textDrawing;
    mutable bool textTried = false;
    std::map<HWND, WindowRecord> windows;
    std::unordered_map<Window, HWND> handles;
    // The monitor that stands for the desktop, chosen once (under the
    // pointer) so that every place given relative to it means the same.
    mutable std::optional<Rect> desktop;
    std::unique_ptr<DesktopQuery> desktopQuery;  // answered into desktop
    ModalGrab modalGrab;
    HeldKeys heldKeys;
    bool repeatsWithoutReleases = false;
    bool everyKey = false;  // releases and unanswered keys too, with their strokes
    HWND modalWindow = NULLHANDLE;
    HWND activationPending = NULLHANDLE;
    // Decoded, scaled and set when the display is first idle: the window
    // manager takes an icon that comes after the map, and making its sizes
    // takes a quarter of a millisecond that the first frame need not wait.
    std::span<const std::uint8_t> iconResource;
    std::vector<std::uint32_t> icon;
    bool iconDecoded = false;
    std::vector<Window> iconPending;  // frames still without it
    bool windowManager = false;
    Window clientLeader = 0;
    std::unique_ptr<SessionClient> session;  // when a session manager runs
    std::optional<std::string> startupId;  // until the launcher has been told the popup is up
    std::optional<Time> launchedAt;        // the launching event's time, from the startup id
    Time lastServerTime = 0;               // the latest server time an event of ours carried
    WaitSource* waitSource = nullptr;      // the accessibility bus, when it is served
};

}  // namespace platform::x11
