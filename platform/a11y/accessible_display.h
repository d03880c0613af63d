// A display seen by assistive technology too: it passes everything on to
// the display that shows the popup, keeps the accessible tree in step with
// the window states it passes on, serves that tree on the accessibility bus
// and turns a screen reader's "click" into the same press and release a
// pointer makes, so the window layer handles it exactly as a real click.
// Every key is offered to the screen reader's keystroke listeners before
// the popup sees it; a key one of them consumed never reaches the popup.
#pragma once

#include "platform/a11y/accessible_tree.h"
#include "platform/a11y/bus_connection.h"
#include "platform/a11y/object_server.h"
#include "platform/display.h"

#include <deque>
#include <memory>
#include <string>

namespace platform::a11y {

class AccessibleDisplay final : public Display, private WaitSource {
public:
    // Connects to the accessibility bus at busAddress and registers the
    // application there. Null, with shown left to the caller, when the bus
    // cannot be reached or shown cannot wait on it.
    static std::unique_ptr<AccessibleDisplay> open(std::unique_ptr<Display>& shown, const std::string& busAddress);
    ~AccessibleDisplay() override;

    void setPalette(const Palette& palette) override { shown->setPalette(palette); }
    FontMetrics systemFontMetrics() const override { return shown->systemFontMetrics(); }
    Rect desktopRect() const override { return shown->desktopRect(); }

    bool createWindow(const WindowState& state) override;
    void updateWindow(const WindowState& state) override;
    void destroyWindow(HWND window) override;
    void activateWindow(HWND window) override;
    bool setSystemModalWindow(HWND window) override { return shown->setSystemModalWindow(window); }
    bool acceptsFont(const FontRequest& font) override { return shown->acceptsFont(font); }
    LONG textHeight(const WindowState& control) override { return shown->textHeight(control); }
    std::vector<std::size_t> textLineStarts(const WindowState& control) override
    {
        return shown->textLineStarts(control);
    }

    std::optional<DisplayEvent> waitEvent(std::optional<std::uint64_t> deadlineMs) override;

    std::uint64_t nowMs() const override { return shown->nowMs(); }
    void sleepMs(ULONG milliseconds) override { shown->sleepMs(milliseconds); }
    void beep(ULONG frequencyHz, ULONG durationMs) override { shown->beep(frequencyHz, durationMs); }

private:
    explicit AccessibleDisplay(std::unique_ptr<Display> shownDisplay);

    // The bus, through the shown display's wait.
    Watch watch() override;
    std::optional<DisplayEvent> serve(bool readable, bool writable) override;

    void embed();
    // The window's state, a static text's with the lines the shown display draws.
    void follow(const WindowState& state);
    void followFocus(const DisplayEvent& event);
    bool answersKey(const DisplayEvent& key);
    bool press(HWND button);
    void publishChanges();

    std::unique_ptr<Display> shown;
    AccessibleTree tree;
    ObjectServer server;
    std::unique_ptr<BusConnection> bus;
    std::deque<DisplayEvent> clicks;  // the pointer events of presses asked for
};

}  // namespace platform::a11y
