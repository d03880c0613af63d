// One font as a request asks for it, with the fallback fonts that
// fontconfig finds for characters the first font lacks.
#pragma once

#include "platform/display.h"

#include <X11/Xft/Xft.h>

#include <memory>
#include <string_view>
#include <vector>

namespace platform::x11 {

class FontSet {
public:
    // Null when fontconfig finds no font at all.
    static std::unique_ptr<FontSet> open(::Display* display, int screen, const FontRequest& request);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    int ascent() const { return primary->ascent; }
    int descent() const { return primary->descent; }
    int height() const { return primary->ascent + primary->descent; }

    // Width in pixels of a run of characters, and drawing it; both use the
    // same fallback choice per character, so what is measured is drawn.
    long measure(std::u32string_view text);
    void draw(XftDraw* target, const XftColor& colour, int x, int baseline, std::u32string_view text);

    // The connection died: its fonts stay with Xft, which still lists them
    // (nothing can be sent to close them), and the set is then only ours to
    // destroy.
    void leaveFontsToDeadConnection();

private:
    FontSet(::Display* display, int screen, FcPattern* request, XftFont* font);
    XftFont* fontFor(char32_t character);
    template <typename RunFunction>
    void forEachRun(std::u32string_view text, RunFunction&& run);

    ::Display* dpy = nullptr;
    int screenNumber = 0;
    FcPattern* requestPattern = nullptr;  // what was asked for, to match fallbacks against
    XftFont* primary = nullptr;
    std::vector<XftFont*> fallbacks;
    std::vector<char32_t> missing;  // characters no font has: not searched again
};

}  // namespace platform::x11
