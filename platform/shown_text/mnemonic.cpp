#include "platform/shown_text/mnemonic.h"

namespace platform {
namespace {

// Simple lower-case folding for the scripts a button label is likely to use:
// Latin (ASCII, Latin-1, Latin Extended-A), Greek and Cyrillic. It does not
// depend on the process's locale.
char32_t foldCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À..Þ without ×
    if (c == 0x178) return 0xFF;                                // Ÿ
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs upper/lower at even/odd code points, except in 0x139..0x148
        // and 0x179..0x17E where the upper case sits at the odd one.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130) return U'i';  // İ
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (oddUpper) return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic А..Я
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Ѐ..Џ
    return c;
}

constexpr char32_t tilde = U'~';

}  // namespace

// "~x" makes x the mnemonic and underlines it; the tilde is not drawn.
// "~~" draws one tilde and marks nothing, so a label can show a tilde.
// Only the first mark counts: the tildes of later marks are dropped and
// their characters drawn plainly. A trailing "~" is dropped.
MnemonicText parseMnemonic(std::u32string_view text)
{
    MnemonicText result;
    result.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != tilde) {
            result.text += text[i];
            continue;
        }
        if (i + 1 == text.size()) break;
        const char32_t next = text[++i];
        if (next != tilde && !result.underlined) {
            result.underlined = result.text.size();
            result.mnemonic = next;
        }
        result.text += next;
    }
    return result;
}

bool mnemonicMatches(char32_t mnemonic, char32_t typed)
{
    if (mnemonic == 0 || typed == 0) return false;
    return foldCase(mnemonic) == foldCase(typed);
}

}  // namespace platform
