// Arbitrary bytes as an X server's resource string (RESOURCE_MANAGER, as
// xrdb leaves it): read into a resource database as Xlib reads it, then
// every Xft resource taken from it through to the rendering defaults and
// the values a face request is given. The first byte chooses whether the
// display has RENDER and its subpixel order. Every '#' is made '!' (a
// comment): Xlib reads an #include directive's file, and a fuzzer naming
// /dev/stdin or a FIFO would only wait on Xlib.
#include "platform/x11/rendering_defaults.h"

#include <X11/Xresource.h>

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

// As XGetDefault looks a resource up: Xft.name, of class Program.Name.
const char* lookUp(void* context, const char* name)
{
    const std::string fullName = std::string("Xft.") + name;
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(static_cast<XrmDatabase>(context), fullName.c_str(), "Program.Name", &type, &value)
        || !value.addr)
        return nullptr;
    return value.addr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = (XrmInitialize(), true);
    (void)initialised;
    if (size == 0)
        return 0;
    const bool render = (data[0] & 0x80) != 0;
    const int subpixelOrder = data[0] & 0x07;
    std::string resources(reinterpret_cast<const char*>(data) + 1, size - 1);  // NUL-terminated
    for (char& c : resources)
        if (c == '#')
            c = '!';
    XrmDatabase database = XrmGetStringDatabase(resources.c_str());
    const auto defaults = platform::x11::xftRenderingDefaults(lookUp, database, render, subpixelOrder);
    if (!lookUp(database, "rgba"))
        require(defaults.rgba == (render ? subpixelOrder : 0), "the screen's subpixel order without Xft.rgba");
    for (const char* name : {"antialias", "hinting", "autohint", "minspace", "embolden", "render"})
        if (const char* text = lookUp(database, name))
            platform::x11::xftBoolean(text);
    const auto values = platform::text::defaultValues(defaults);
    require(!values.empty(), "the defaults give a request values");
    if (database)
        XrmDestroyDatabase(database);
    return 0;
}
