// Appending values to a D-Bus message without ever handing libdbus a value
// it would abort on: strings are checked as UTF-8 first. A writer that ran
// out of memory says so once at the end (ok()), so a caller sends nothing
// half-built.
#pragma once

#include "platform/a11y/libdbus.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::a11y {

// An object on the bus: the connection's name and the object's path.
struct ObjectReference {
    std::string bus;
    std::string path;
};

class DBusWriter {
public:
    // Appends to the end of a message's body.
    explicit DBusWriter(DBusMessage* message);
    // Appends inside a container opened on a parent writer; closed by close().
    DBusWriter(DBusWriter& parent, int type, const char* signature);
    // A container left open is abandoned, and the parent marked failed.
    ~DBusWriter();
    DBusWriter(const DBusWriter&) = delete;
    DBusWriter& operator=(const DBusWriter&) = delete;

    DBusWriter& string(std::string_view text);
    DBusWriter& int16(std::int16_t value);
    DBusWriter& int32(std::int32_t value);
    DBusWriter& uint32(std::uint32_t value);
    DBusWriter& boolean(bool value);
    DBusWriter& number(double value);
    DBusWriter& reference(const ObjectReference& object);  // (so)
    DBusWriter& strings(const std::vector<std::string>& texts);  // as
    DBusWriter& states(std::uint64_t bits);  // au: the state set as two words
    DBusWriter& emptyStringMap();  // a{ss}
    // Closes a container writer into its parent.
    void close();

    bool ok() const { return good; }

private:
    void basic(int type, const void* value);

    DBusMessageIter iter{};
    DBusWriter* parent = nullptr;
    bool good = true;
};

}  // namespace platform::a11y
