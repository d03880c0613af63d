// Writes little-endian fields into a fixed byte array, in constant evaluation
// too, so that a resource can be assembled from its fields at compile time.
#pragma once

#include "platform/os2def.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace resources {

template <std::size_t N>
struct ByteWriter {
    std::array<std::uint8_t, N> bytes{};
    std::size_t at = 0;

    constexpr void u8(std::uint32_t value) { bytes[at++] = static_cast<std::uint8_t>(value & 0xFF); }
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
};

}  // namespace resources
