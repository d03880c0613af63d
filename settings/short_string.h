// A text of at most 255 bytes with a leading length byte, always followed by a
// NUL so that its characters can be handed on as a C string. Assignments and
// appends keep the first 255 bytes and drop the rest.
//
// All zero bytes are a valid empty string, so a zero-filled object holding
// short strings needs no construction to be in a defined state.
#pragma once

#include "platform/os2def.h"

#include <cstddef>
#include <string_view>

class ShortString {
public:
    static constexpr std::size_t maxLength = 255;

    ShortString() = default;
    ShortString(std::string_view text) { assign(text); }  // NOLINT: converts like a string
    ShortString& operator=(std::string_view text) { return assign(text); }

    ShortString& assign(std::string_view text);
    ShortString& append(std::string_view text);
    ShortString& append(char character);
    ShortString& operator+=(std::string_view text) { return append(text); }
    ShortString& operator+=(char character) { return append(character); }
    void clear();

    std::size_t length() const { return bytes[0]; }
    bool empty() const { return bytes[0] == 0; }
    const char* c_str() const { return reinterpret_cast<const char*>(bytes + 1); }
    std::string_view view() const { return {c_str(), length()}; }

    // Characters first to last, counted from 1; empty when last < first.
    // Positions beyond the end are left out.
    ShortString characters(std::size_t first, std::size_t last) const;
    // The character at a position counted from 1; NUL beyond the end.
    char at(std::size_t position) const;
    // Every occurrence of `from` becomes `to` (both non-NUL).
    void replaceAll(char from, char to);

    friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
    friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

private:
    // bytes[0] is the length; the characters follow, then a NUL.
    BYTE bytes[1 + maxLength + 1] = {};
};
