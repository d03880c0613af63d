// Reading little-endian fields from stored resource bytes, for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace resources_test {

// Widening before the shift keeps the result unsigned: 34 12 reads as 0x1234. Both bytes must lie
// inside the span, which operator[] does not promise to check.
inline std::uint32_t u16At(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}

inline std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at)
{
    return u16At(b, at) | u16At(b, at + 2) << 16;
}

inline std::int32_t s16At(std::span<const std::uint8_t> b, std::size_t at)
{
    // Narrowing to 16 bits first lets the sign extend: FF FF gives -1, not 65535.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16At(b, at)));
}

inline std::string charsAt(std::span<const std::uint8_t> b, std::size_t at, std::size_t count)
{
    return std::string(reinterpret_cast<const char*>(b.data() + at), count);
}

}  // namespace resources_test
