// Writes little-endian fields into bytes, in constant evaluation too, so that
// a resource can be assembled from its fields at compile time. The bytes are
// a fixed std::array, or a std::vector that grows as it is written.
#pragma once

#include "platform/os2def.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace resources {

template <class Bytes>
struct LittleEndianWriter {
    Bytes bytes{};
    std::size_t at = 0;

    constexpr void u8(std::uint32_t value)
    {
        if constexpr (requires { bytes.push_back(0); }) {
            if (at == bytes.size())
                bytes.push_back(0);
        }
        bytes[at++] = static_cast<std::uint8_t>(value & 0xFF);
    }
    constexpr void u16(std::uint32_t value)
    {
        u8(value);
        u8(value >> 8);
    }
    constexpr void s16(std::int32_t value) { u16(static_cast<std::uint32_t>(value) & 0xFFFF); }
    constexpr void u32(std::uint32_t value)
    {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    // The characters and a terminating NUL.
    constexpr void text(std::string_view s)
    {
        for (char c : s) u8(static_cast<unsigned char>(c));
        u8(0);
    }
    // A stored record, field by field through its forEachField.
    template <class Record>
    constexpr void record(const Record& stored)
    {
        forEachField(stored, [this](auto field) {
            for (std::size_t byte = 0; byte < sizeof field; ++byte)
                u8(static_cast<std::uint32_t>(field) >> (8 * byte));
        });
    }
};

template <std::size_t N>
using ByteWriter = LittleEndianWriter<std::array<std::uint8_t, N>>;
using GrowingByteWriter = LittleEndianWriter<std::vector<std::uint8_t>>;

}  // namespace resources
