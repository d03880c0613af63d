// A resource string as an X server holds it (RESOURCE_MANAGER, as xrdb
// leaves it), read into a database as Xlib reads it and looked up as
// XGetDefault looks up Xft.name: what the fuzz target drives through to the
// rendering defaults, without a server.
#pragma once

#include "platform/fonts/face_request.h"

#include <string>

namespace platform::x11 {

class XftResourceString {
public:
    explicit XftResourceString(const std::string& resources);
    ~XftResourceString();
    XftResourceString(const XftResourceString&) = delete;
    XftResourceString& operator=(const XftResourceString&) = delete;

    // The text of Xft.name; null where none is set.
    const char* find(const char* name) const;

    // The defaults these resources give a display with or without RENDER
    // and the subpixel order fontconfig names its own.
    text::RenderingDefaults renderingDefaults(bool render, int subpixelOrder) const;

private:
    void* database = nullptr;  // an XrmDatabase
};

}  // namespace platform::x11
