/*
 * Loads a resource string into an Xrm database and answers from it. Single values and the
 * rendering defaults use the same lookup, so they cannot disagree.
 */
#include "platform/x11/xft_resource_string.h"
#include "platform/x11/rendering_defaults.h"

#include <X11/Xresource.h>

namespace platform::x11 {
namespace {

const char* lookUp(void* context, const char* name)
{
    const std::string fullName = std::string("Xft.") + name;
    char* type = nullptr;
    XrmValue value{};
    // Name and class must have equally many parts, here two. No database counts as nothing set.
    if (!context || !XrmGetResource(static_cast<XrmDatabase>(context), fullName.c_str(), "Program.Name", &type, &value)
        || !value.addr)
        return nullptr;
    // The text lies in the database and is gone with it.
    return value.addr;
}

}  // namespace

XftResourceString::XftResourceString(const std::string& resources)
{
    // Xrm must be initialised before use; the static does so once.
    static const bool initialised = (XrmInitialize(), true);
    (void)initialised;
    database = XrmGetStringDatabase(resources.c_str());
}

XftResourceString::~XftResourceString()
{
    if (database)
        XrmDestroyDatabase(static_cast<XrmDatabase>(database));
}

const char* XftResourceString::find(const char* name) const
{
    return lookUp(database, name);
}

text::RenderingDefaults XftResourceString::renderingDefaults(bool render, int subpixelOrder) const
{
    return xftRenderingDefaults(lookUp, database, render, subpixelOrder);
}

}  // namespace platform::x11
