// The names AT-SPI gives its bus objects, interfaces and well-known paths.
#pragma once

namespace platform::a11y::atspi {

inline constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* objectPathPrefix = "/org/a11y/atspi/accessible/";
inline constexpr const char* objectPathBase = "/org/a11y/atspi/accessible";
inline constexpr const char* cachePath = "/org/a11y/atspi/cache";
inline constexpr const char* nullPath = "/org/a11y/atspi/null";
inline constexpr const char* registryName = "org.a11y.atspi.Registry";
inline constexpr const char* deviceEventControllerPath = "/org/a11y/atspi/registry/deviceeventcontroller";
inline constexpr const char* deviceEventControllerInterface = "org.a11y.atspi.DeviceEventController";

inline constexpr const char* accessibleInterface = "org.a11y.atspi.Accessible";
inline constexpr const char* applicationInterface = "org.a11y.atspi.Application";
inline constexpr const char* componentInterface = "org.a11y.atspi.Component";
inline constexpr const char* textInterface = "org.a11y.atspi.Text";
inline constexpr const char* actionInterface = "org.a11y.atspi.Action";
inline constexpr const char* cacheInterface = "org.a11y.atspi.Cache";
inline constexpr const char* socketInterface = "org.a11y.atspi.Socket";
inline constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";

inline constexpr const char* objectEvents = "org.a11y.atspi.Event.Object";
inline constexpr const char* windowEvents = "org.a11y.atspi.Event.Window";
inline constexpr const char* focusEvents = "org.a11y.atspi.Event.Focus";

// The signature of one object in GetItems and AddAccessible: the object, its
// application, its parent, index in parent, child count, interfaces, name,
// role, description, states.
inline constexpr const char* cacheItemSignature = "((so)(so)(so)iiassusau)";

}  // namespace platform::a11y::atspi
