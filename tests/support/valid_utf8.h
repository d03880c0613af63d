// Whether bytes are well-formed UTF-8 as RFC 3629 defines it: no byte C0, C1
// or F5..FF, no overlong form, no surrogate, nothing beyond U+10FFFF, no
// sequence cut short.
#pragma once

#include <cstddef>
#include <string_view>

namespace testsupport {

inline bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        // The second byte's range narrows after E0, ED, F0 and F4.
        const auto second = static_cast<unsigned char>(length > 1 ? bytes[i + 1] : 0x80);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second > 0x8F))
            return false;
        i += length;
    }
    return true;
}

}  // namespace testsupport
