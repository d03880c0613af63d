// The rendering defaults the user's Xft resources give an X11 display's
// faces (Xft.antialias, Xft.hinting, Xft.hintstyle, Xft.rgba, ...), read as
// Xft reads them for its own fonts and with Xft's own defaults, so that the
// engine's faces are rendered as any Xft font on the same display. No
// fontconfig is needed to read them.
#pragma once

#include "platform/fonts/face_request.h"

#include <X11/Xlib.h>

#include <optional>

namespace platform::x11 {

// Each setting as Xft reads a resource's text; nullopt when Xft would
// ignore it (and take its default).
std::optional<bool> xftBoolean(const char* text);
std::optional<int> xftInteger(const char* text);  // a fontconfig constant's name or a number

// The defaults from the Xft resources a lookup gives by name ("antialias"
// for Xft.antialias; null where none is set), for a display with or
// without RENDER and with the subpixel order fontconfig names its own.
using XftResourceLookup = const char* (*)(void* context, const char* name);
text::RenderingDefaults xftRenderingDefaults(XftResourceLookup lookup, void* context, bool render,
                                             int subpixelOrder);

// A display's Xft resources as XGetDefault gives them. XGetDefault keeps the
// database it builds from the server's resources and the user's files only
// when there is one: where there is none at all it reads the files again on
// every call (two opens and a uname each, a dozen times before the first
// frame). The first lookup that leaves no database ends the lookups.
class XftResources {
public:
    explicit XftResources(::Display* display) : server(display) {}

    // The text of Xft.name; null where none is set.
    const char* find(const char* name);

private:
    ::Display* server;
    bool none = false;
};

// The same for an X11 display's screen: its resources, its RENDER and its
// screen's subpixel order.
text::RenderingDefaults xftRenderingDefaults(::Display* display, int screen, XftResources& resources);
text::RenderingDefaults xftRenderingDefaults(::Display* display, int screen);

}  // namespace platform::x11
