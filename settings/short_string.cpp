/*
 * Edits the text in place while keeping the length byte and the closing NUL in step. Assigning
 * goes through append, which does the cutting, and characters builds its result with assign.
 */
#include "settings/short_string.h"

#include <algorithm>
#include <cstring>

ShortString& ShortString::assign(std::string_view text)
{
    bytes[0] = 0;
    return append(text);
}

ShortString& ShortString::append(std::string_view text)
{
    const std::size_t kept = std::min(text.size(), maxLength - length());
    if (kept > 0)
        std::memmove(bytes + 1 + length(), text.data(), kept);  // text may lie inside this string
    bytes[0] = static_cast<BYTE>(length() + kept);
    // At full length this is index 256, the last byte of the array.
    bytes[1 + length()] = 0;
    return *this;
}

ShortString& ShortString::append(char character)
{
    return append(std::string_view(&character, 1));
}

void ShortString::clear()
{
    bytes[0] = 0;
    bytes[1] = 0;
}

ShortString ShortString::characters(std::size_t first, std::size_t last) const
{
    ShortString part;
    if (first == 0)
        first = 1;
    // Positions 2 to 9 of "abc" give "bc"; a last before first skips the subtraction below, which
    // would wrap.
    last = std::min(last, length());
    if (last >= first)
        part.assign(view().substr(first - 1, last - first + 1));
    return part;
}

char ShortString::at(std::size_t position) const
{
    if (position == 0 || position > length())
        return '\0';
    return static_cast<char>(bytes[position]);
}

void ShortString::replaceAll(char from, char to)
{
    for (std::size_t i = 1; i <= length(); ++i)
        if (bytes[i] == static_cast<BYTE>(from))
            bytes[i] = static_cast<BYTE>(to);
}
