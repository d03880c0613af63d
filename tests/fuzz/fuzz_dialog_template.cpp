// Arbitrary bytes as the program's dialog template, loaded with WinLoadDlg
// from the resource table and, when the load succeeds, run modally for a few
// keys. The bytes are either the template itself or changes to the program's
// own template (offset and value pairs), so that templates which are nearly
// right, the ones that reach deepest, are met from the first run on. The template lies in a buffer of exactly its size, so a read outside
// it is an AddressSanitizer report; a load that loops is a libFuzzer
// time-out. A failed load must leave no window behind, a successful one must
// make no more windows than the template has items, and destroying the
// dialog must take every one of its windows with it.
#include "platform/display.h"
#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "platform/pmwin/dialog_template.h"
#include "resources/popup_dialog_template.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

// What the window layer asks of the screen, counted; input from a short script.
struct Counts {
    std::size_t live = 0;
    std::size_t created = 0;
    std::vector<platform::DisplayEvent> script;
    std::size_t nextEvent = 0;
};
Counts counts;

class CountingDisplay final : public platform::Display {
public:
    platform::FontMetrics systemFontMetrics() const override { return {7, 15}; }
    platform::Rect desktopRect() const override { return {0, 0, 1280, 1024}; }
    bool createWindow(const platform::WindowState&) override
    {
        ++counts.live;
        ++counts.created;
        return true;
    }
    void updateWindow(const platform::WindowState&) override {}
    void destroyWindow(HWND) override
    {
        require(counts.live > 0);  // never destroys what it did not create
        --counts.live;
    }
    void activateWindow(HWND) override {}
    bool setSystemModalWindow(HWND) override { return true; }
    bool acceptsFont(const platform::FontRequest&) override { return true; }
    LONG textHeight(const platform::WindowState& control) override { return static_cast<LONG>(control.text.size()); }
    std::optional<platform::DisplayEvent> waitEvent(std::optional<std::uint64_t>) override
    {
        // After the script the display goes away, which ends any modal run.
        if (counts.nextEvent < counts.script.size()) return counts.script[counts.nextEvent++];
        return platform::DisplayEvent::lost();
    }
    std::uint64_t nowMs() const override { return clock; }
    void sleepMs(ULONG milliseconds) override { clock += milliseconds; }
    void beep(ULONG, ULONG durationMs) override { clock += durationMs; }

private:
    std::uint64_t clock = 0;
};

std::unique_ptr<platform::Display> openCountingDisplay(const platform::DisplayOpenData&)
{
    return std::make_unique<CountingDisplay>();
}

bool initDialogAnswersTrue = true;

MRESULT dialogProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG) return MRFROMLONG(initDialogAnswersTrue ? TRUE : FALSE);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Keys a user could press in any dialog: focus moves, presses, cancel, mnemonics.
platform::DisplayEvent keyEvent(std::uint8_t choice)
{
    using platform::DisplayEvent;
    static constexpr DisplayEvent keys[] = {
        DisplayEvent::keyPress(VK_TAB, 0),      DisplayEvent::keyPress(VK_BACKTAB, 0, KC_SHIFT),
        DisplayEvent::keyPress(VK_LEFT, 0),     DisplayEvent::keyPress(VK_RIGHT, 0),
        DisplayEvent::keyPress(VK_UP, 0),       DisplayEvent::keyPress(VK_DOWN, 0),
        DisplayEvent::keyPress(VK_NEWLINE, 0),  DisplayEvent::keyPress(VK_SPACE, U' '),
        DisplayEvent::keyPress(VK_ESC, 0),
    };
    if (choice % 10 < 9)
        return keys[choice % 10];
    return DisplayEvent::keyPress(0, U'a' + choice / 10 % 26, choice >= 128 ? KC_ALT : 0);
}

std::size_t itemsIn(const platform::DialogItem& item)
{
    std::size_t n = 1;
    for (const auto& child : item.children) n += itemsIn(child);
    return n;
}

HAB anchorBlock = NULLHANDLE;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::setDisplayOpener(&openCountingDisplay);
    anchorBlock = WinInitialize(0);
    require(anchorBlock != NULLHANDLE);
    require(WinCreateMsgQueue(anchorBlock, 0) != NULLHANDLE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Two leading bytes: how WM_INITDLG is answered, the keys of the modal
    // run and which form the rest has.
    if (size < 2) return 0;
    initDialogAnswersTrue = (data[0] & 1) != 0;
    const bool changesToProgramTemplate = (data[0] & 0x10) != 0;
    counts.script.clear();
    counts.nextEvent = 0;
    for (unsigned i = 0; i < (data[0] >> 1) % 8u; ++i)
        counts.script.push_back(keyEvent(static_cast<std::uint8_t>(data[1] + 37 * i)));
    const std::uint8_t* payload = data + 2;
    const std::size_t payloadSize = size - 2;

    const std::size_t templateSize = changesToProgramTemplate ? resources::popupDialogTemplateSize : payloadSize;
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[templateSize]);
    if (changesToProgramTemplate) {
        std::memcpy(bytes.get(), resources::popupDialogTemplate.data(), templateSize);
        for (std::size_t i = 0; i + 1 < payloadSize; i += 2) bytes[payload[i] % templateSize] = payload[i + 1];
    } else if (templateSize > 0) {
        std::memcpy(bytes.get(), payload, templateSize);
    }
    const platform::ResourceEntry entry{RT_DIALOG, 1, {bytes.get(), templateSize}};
    platform::setProgramResources({&entry, 1});

    const std::size_t createdBefore = counts.created;
    require(counts.live == 0);
    const auto parsed = platform::parseDialogTemplate({bytes.get(), templateSize});
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, &dialogProcedure, NULLHANDLE, 1, nullptr);

    if (dialog == NULLHANDLE) {
        require(counts.live == 0);  // a failed load leaves nothing behind
    } else {
        require(parsed.has_value());  // the loader never accepts what the parser refuses
        require(WinIsWindow(anchorBlock, dialog));
        require(counts.created - createdBefore <= itemsIn(parsed->frame));
        const ULONG result = WinProcessDlg(dialog);
        (void)result;
        require(WinDestroyWindow(dialog));
        require(!WinIsWindow(anchorBlock, dialog));
        require(counts.live == 0);
        require(WinProcessDlg(dialog) == DID_ERROR);  // stale handle
    }
    platform::setProgramResources({});
    return 0;
}
