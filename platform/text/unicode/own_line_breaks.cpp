// The rules as UAX #14 numbers them, with the numeric tailoring that ICU and
// the conformance data use (LB25 over whole numbers: "$(12.5)" stays whole),
// and where ICU's default rules go further, as ICU does, so that a text
// breaks alike whichever rules decide: no break after a hyphen that starts a
// word ("-a"), nor between a full stop or comma and a digit (".5").
#include "platform/text/unicode/own_line_breaks.h"
#include "platform/text/character_class.h"

#include <algorithm>

namespace platform::text {
namespace {

// The line break classes these characters have.
// XX: none the rules know (ICU decides).
enum class Class : unsigned char { AL, BA, BK, CL, CM, CP, EX, HL, HY, ID, IS, NU, OP, PO, PR, QU, SP, SY, XX };

// Latin letters beyond ASCII, the combining diacritics, Greek, Cyrillic and
// Hebrew: letters but for a few marks and signs.
Class letterClassOf(char32_t c)
{
    if (c >= 0x00C0 && c <= 0x024F)
        return Class::AL;
    if (c >= 0x0300 && c <= 0x036F)
        return c == 0x034F || (c >= 0x035C && c <= 0x0362) ? Class::XX : Class::CM;  // not the glue marks
    if (c >= 0x0370 && c <= 0x052F)
        return c == 0x037E ? Class::IS : c >= 0x0483 && c <= 0x0489 ? Class::CM : Class::AL;
    if ((c >= 0x05D0 && c <= 0x05EA) || (c >= 0x05EF && c <= 0x05F2))
        return Class::HL;
    switch (c) {
    case 0x05BE: return Class::BA;  // maqaf
    case 0x05C0: case 0x05C3: case 0x05F3: case 0x05F4: return Class::AL;
    case 0x05C6: return Class::EX;
    default: break;
    }
    if ((c >= 0x0591 && c <= 0x05BD) || c == 0x05BF || c == 0x05C1 || c == 0x05C2 || c == 0x05C4 || c == 0x05C5
        || c == 0x05C7)
        return Class::CM;
    return Class::XX;
}

Class classOf(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return Class::NU;
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return Class::AL;
    switch (c) {
    case U'\t': case U'|': return Class::BA;
    case U'\n': case U'\v': case U'\f': case U'\r': return Class::BK;
    case U' ': return Class::SP;
    case U'!': case U'?': return Class::EX;
    case U'"': case U'\'': return Class::QU;
    case U'$': case U'+': case U'\\': return Class::PR;
    case U'%': return Class::PO;
    case U'(': case U'[': case U'{': return Class::OP;
    case U')': case U']': return Class::CP;
    case U'}': return Class::CL;
    case U',': case U'.': case U':': case U';': return Class::IS;
    case U'-': return Class::HY;
    case U'/': return Class::SY;
    default: break;
    }
    if (c < 0x20 || c == 0x7F)
        return Class::CM;
    if (c < 0x80)
        return Class::AL;  // # & * < = > @ ^ _ ` ~
    if (const Class letter = letterClassOf(c); letter != Class::XX)
        return letter;
    return isIdeographic(c) ? Class::ID : Class::AL;
}

bool isLetter(Class c) { return c == Class::AL || c == Class::HL; }

bool isAny(Class c, std::initializer_list<Class> classes) { return std::ranges::find(classes, c) != classes.end(); }

// The state the rules look back on: the class before the break, the one
// before a run of blanks, and how far a number has come.
struct Context {
    Class before = Class::BK;
    Class beforeBlanks = Class::BK;
    bool inNumber = false;     // after NU (NU | SY | IS)*
    bool closedNumber = false; // after NU (NU | SY | IS)* (CL | CP)
    bool wordHyphen = false;   // after a hyphen at the start or after a blank
    bool hebrewHyphen = false; // after a hyphen or break after a Hebrew letter
};

// Whether a line may break between a character of class a (b, after it)
// and its neighbour; next is the class after b.
bool mayBreak(const Context& context, Class b, Class next)
{
    const Class a = context.before;
    const Class s = a == Class::SP ? context.beforeBlanks : a;
    if (a == Class::BK)
        return true;                                                                   // LB4, LB5
    if (b == Class::BK || b == Class::SP)
        return false;                                                                  // LB6, LB7
    if (isAny(b, {Class::CL, Class::CP, Class::EX, Class::IS, Class::SY}))
        return false;                                                                  // LB13
    if (s == Class::OP)
        return false;                                                                  // LB14
    if (s == Class::QU && b == Class::OP)
        return false;                                                                  // LB15
    if (a == Class::SP)
        return true;                                                                   // LB18
    if (a == Class::QU || b == Class::QU)
        return false;                                                                  // LB19
    if (a == Class::HY && context.wordHyphen && b == Class::AL)
        return false;                                                                  // ICU: (sot | SP) HY × AL
    if (b == Class::BA || b == Class::HY)
        return false;                                                                  // LB21
    if (context.hebrewHyphen)
        return false;                                                                  // LB21a
    if (a == Class::SY && b == Class::HL)
        return false;                                                                  // LB21b
    if ((isLetter(a) && b == Class::NU) || (a == Class::NU && isLetter(b)))
        return false;                                                                  // LB23
    if ((a == Class::PR && b == Class::ID) || (a == Class::ID && b == Class::PO))
        return false;                                                                  // LB23a
    if ((isAny(a, {Class::PR, Class::PO}) && isLetter(b)) || (isLetter(a) && isAny(b, {Class::PR, Class::PO})))
        return false;                                                                  // LB24
    if (isAny(a, {Class::PR, Class::PO})
        && (b == Class::NU || (isAny(b, {Class::OP, Class::HY}) && next == Class::NU)))
        return false;                                                                  // LB25
    if (isAny(a, {Class::OP, Class::HY, Class::IS}) && b == Class::NU)
        return false;                                                                  // ICU: IS × NU too
    if (context.inNumber && isAny(b, {Class::NU, Class::SY, Class::IS, Class::CL, Class::CP}))
        return false;
    if ((context.inNumber || context.closedNumber) && isAny(b, {Class::PO, Class::PR}))
        return false;
    if (isLetter(a) && isLetter(b))
        return false;                                                                  // LB28
    if (a == Class::IS && isLetter(b))
        return false;                                                                  // LB29
    if (((isLetter(a) || a == Class::NU) && b == Class::OP) || (a == Class::CP && (isLetter(b) || b == Class::NU)))
        return false;                                                                  // LB30
    return true;                                                                       // LB31
}

void advance(Context& context, Class c)
{
    context.wordHyphen = c == Class::HY && (context.before == Class::BK || context.before == Class::SP);
    context.hebrewHyphen = isAny(c, {Class::HY, Class::BA}) && context.before == Class::HL;
    context.closedNumber = context.inNumber && isAny(c, {Class::CL, Class::CP});
    context.inNumber = c == Class::NU || (context.inNumber && isAny(c, {Class::SY, Class::IS}));
    if (c != Class::SP)
        context.beforeBlanks = c;
    context.before = c;
}

}  // namespace

bool ownRulesSuffice(std::u32string_view text)
{
    return std::ranges::all_of(text, [](char32_t c) { return c < 0x80 || letterClassOf(c) != Class::XX; });
}

std::vector<bool> ownLineBreaks(std::u32string_view text)
{
    std::vector<bool> breaks(text.size(), false);
    Context context;
    for (std::size_t i = 0; i < text.size(); ++i) {
        Class c = classOf(text[i]);
        if (c == Class::CM) {
            // LB9: a mark belongs to the character before it, unless that is
            // a blank or a break; LB10: else it is a letter.
            if (i > 0 && context.before != Class::BK && context.before != Class::SP)
                continue;
            c = Class::AL;
        }
        const Class next = i + 1 < text.size() ? classOf(text[i + 1]) : Class::BK;
        if (i > 0)
            breaks[i] = mayBreak(context, c, next);
        advance(context, c);
    }
    return breaks;
}

}  // namespace platform::text
