#include "platform/x11/rendering_defaults.h"

#include <X11/Xresource.h>
#include <X11/extensions/Xrender.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace platform::x11 {
namespace {

struct Constant {
    std::string_view name;
    int value;
};

// The names fontconfig knows for its integer constants. Xft takes any of
// them for any integer resource, whatever object it names.
constexpr Constant constants[] = {
    {"thin", 0},           {"extralight", 40},     {"ultralight", 40},     {"demilight", 55},
    {"semilight", 55},     {"light", 50},          {"book", 75},           {"regular", 80},
    {"medium", 100},       {"demibold", 180},      {"semibold", 180},      {"bold", 200},
    {"extrabold", 205},    {"ultrabold", 205},     {"black", 210},         {"heavy", 210},
    {"roman", 0},          {"italic", 100},        {"oblique", 110},       {"ultracondensed", 50},
    {"extracondensed", 63}, {"condensed", 75},     {"semicondensed", 87},  {"normal", 100},
    {"semiexpanded", 113}, {"expanded", 125},      {"extraexpanded", 150}, {"ultraexpanded", 200},
    {"proportional", 0},   {"dual", 90},           {"mono", 100},          {"charcell", 110},
    {"unknown", 0},        {"rgb", 1},             {"bgr", 2},             {"vrgb", 3},
    {"vbgr", 4},           {"none", 5},            {"hintnone", 0},        {"hintslight", 1},
    {"hintmedium", 2},     {"hintfull", 3},        {"antialias", 1},       {"hinting", 1},
    {"verticallayout", 1}, {"autohint", 1},        {"globaladvance", 1},   {"outline", 1},
    {"scalable", 1},       {"minspace", 1},        {"embolden", 1},        {"embeddedbitmap", 1},
    {"decorative", 1},     {"lcdnone", 0},         {"lcddefault", 1},      {"lcdlight", 2},
    {"lcdlegacy", 3},
};

// fontconfig compares constant names ignoring ASCII case.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// fontconfig's subpixel orders for XRender's.
int subpixelOrder(int render)
{
    switch (render) {
    case SubPixelHorizontalRGB: return 1;
    case SubPixelHorizontalBGR: return 2;
    case SubPixelVerticalRGB: return 3;
    case SubPixelVerticalBGR: return 4;
    case SubPixelNone: return 5;
    default: return 0;
    }
}

constexpr int xftMaxGlyphMemory = 1024 * 1024;  // Xft's default per font

bool hasRender(::Display* display)
{
    int event = 0, error = 0;
    return XRenderQueryExtension(display, &event, &error)
           && XRenderFindVisualFormat(display, DefaultVisual(display, DefaultScreen(display))) != nullptr;
}

const char* displayResource(void* resources, const char* name)
{
    return static_cast<XftResources*>(resources)->find(name);
}

}  // namespace

std::optional<bool> xftBoolean(const char* text)
{
    if (!text)
        return std::nullopt;
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (first == 't' || first == 'y' || first == '1')
        return true;
    if (first == 'f' || first == 'n' || first == '0')
        return false;
    if (first == 'o') {
        const char second = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
        if (second == 'n')
            return true;
        if (second == 'f')
            return false;
    }
    return std::nullopt;
}

std::optional<int> xftInteger(const char* text)
{
    if (!text)
        return std::nullopt;
    for (const Constant& constant : constants)
        if (sameName(constant.name, text))
            return constant.value;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 0);
    if (end == text)
        return std::nullopt;
    return static_cast<int>(value);  // as Xft keeps it
}

text::RenderingDefaults xftRenderingDefaults(XftResourceLookup lookup, void* context, bool render, int subpixelOrder)
{
    const auto boolean = [&](const char* name, bool fallback) { return xftBoolean(lookup(context, name)).value_or(fallback); };
    const auto integer = [&](const char* name, int fallback) { return xftInteger(lookup(context, name)).value_or(fallback); };
    // What XftDefaultSubstitute gives a pattern, in its order: each resource
    // where the user set one, else Xft's default. (The engine sets the
    // resolution and scale of every request itself.)
    text::RenderingDefaults defaults;
    defaults.render = boolean("render", render);
    defaults.antialias = boolean("antialias", true);
    defaults.embolden = boolean("embolden", false);
    defaults.hinting = boolean("hinting", true);
    defaults.hintStyle = integer("hintstyle", text::hintFull);
    defaults.autohint = boolean("autohint", false);
    defaults.rgba = integer("rgba", render ? subpixelOrder : 0);
    defaults.lcdFilter = integer("lcdfilter", 1);
    defaults.minspace = boolean("minspace", false);
    defaults.maxGlyphMemory = integer("maxglyphmemory", xftMaxGlyphMemory);
    return defaults;
}

const char* XftResources::find(const char* name)
{
    if (none)
        return nullptr;
    const char* value = XGetDefault(server, "Xft", name);
    if (!value && !XrmGetDatabase(server))
        none = true;
    return value;
}

text::RenderingDefaults xftRenderingDefaults(::Display* display, int screen, XftResources& resources)
{
    const bool render = hasRender(display);
    return xftRenderingDefaults(displayResource, &resources, render,
                                render ? subpixelOrder(XRenderQuerySubpixelOrder(display, screen)) : 0);
}

text::RenderingDefaults xftRenderingDefaults(::Display* display, int screen)
{
    XftResources resources(display);
    return xftRenderingDefaults(display, screen, resources);
}

}  // namespace platform::x11
