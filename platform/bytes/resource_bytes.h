// Reading little-endian fields out of a resource's bytes: every read is
// checked against the end, so a malformed resource gives nullopt, never a
// read outside it. A stored record (see storedSize) is checked once and then
// read field by field.
#pragma once

#include "platform/os2def.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace platform {

class ResourceBytes {
public:
    explicit ResourceBytes(std::span<const std::uint8_t> resource) : bytes(resource) {}

    std::size_t size() const { return bytes.size(); }
    // Whether count bytes from offset lie inside the resource.
    bool holds(std::size_t offset, std::size_t count) const
    {
        return offset <= bytes.size() && bytes.size() - offset >= count;
    }
    // Only after holds(offset, 1).
    std::uint8_t at(std::size_t offset) const { return bytes[offset]; }

    std::optional<USHORT> word(std::size_t offset) const
    {
        if (!holds(offset, 2))
            return std::nullopt;
        return static_cast<USHORT>(bytes[offset] | (bytes[offset + 1] << 8));
    }
    std::optional<ULONG> dword(std::size_t offset) const
    {
        auto low = word(offset);
        auto high = word(offset + 2);
        if (!low || !high)
            return std::nullopt;
        return ULONG(*low) | (ULONG(*high) << 16);
    }
    // A record read at offset through its forEachField, when all of it lies inside.
    template <class Record>
    std::optional<Record> record(std::size_t offset) const
    {
        if (!holds(offset, storedSize<Record>()))
            return std::nullopt;
        Record read{};
        std::size_t at = offset;
        forEachField(read, [this, &at](auto& field) {
            std::uint32_t value = 0;
            for (std::size_t byte = 0; byte < sizeof field; ++byte)
                value |= std::uint32_t(bytes[at + byte]) << (8 * byte);
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
            at += sizeof field;
        });
        return read;
    }

    std::optional<std::string> text(std::size_t offset, std::size_t length) const
    {
        if (length == 0)
            return std::string();
        if (!holds(offset, length))
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes.data() + offset), length);
    }

private:
    std::span<const std::uint8_t> bytes;
};

}  // namespace platform
