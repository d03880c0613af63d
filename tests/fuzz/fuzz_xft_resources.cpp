// Arbitrary bytes as an X server's resource string (RESOURCE_MANAGER, as
// xrdb leaves it): read into a resource database as Xlib reads it, then
// every Xft resource taken from it through to the rendering defaults and
// the values a face request is given. The first byte chooses whether the
// display has RENDER and its subpixel order. Every '#' is made '!' (a
// comment): Xlib reads an #include directive's file, and a fuzzer naming
// /dev/stdin or a FIFO would only wait on Xlib.
#include "platform/x11/rendering_defaults.h"
#include "platform/x11/xft_resource_string.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool render = (data[0] & 0x80) != 0;
    const int subpixelOrder = data[0] & 0x07;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);  // NUL-terminated
    for (char& c : text)
        if (c == '#')
            c = '!';
    const platform::x11::XftResourceString resources(text);
    const auto defaults = resources.renderingDefaults(render, subpixelOrder);
    if (!resources.find("rgba"))
        require(defaults.rgba == (render ? subpixelOrder : 0), "the screen's subpixel order without Xft.rgba");
    for (const char* name : {"antialias", "hinting", "autohint", "minspace", "embolden", "render"})
        if (const char* value = resources.find(name))
            platform::x11::xftBoolean(value);
    const auto values = platform::text::defaultValues(defaults);
    require(!values.empty(), "the defaults give a request values");
    return 0;
}
