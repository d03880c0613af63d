// The options of the program's command line by name, upper-case (they are
// typed in any case). The parser reads a token as the first option whose name
// it begins with; the argument rebuild tells option pieces from texts by the
// same names.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

enum class CommandOption : std::uint8_t { button1, button2, button3, font, timeout, systemModal, bell, alignment };

// What follows an option's name in its token.
enum class OptionValue : std::uint8_t {
    text,  // a text enclosed in double quotes ("/B1:", "/F:")
    word,  // a word as typed ("/T:", "/A:")
    none,  // nothing: the name is the whole option ("/SM", "/BELL")
};

struct OptionName {
    std::string_view name;
    CommandOption option;
    OptionValue value;
};

// In the order the parser tests them; the first name a token begins with
// decides ("/SMALL" is "/SM").
inline constexpr OptionName optionNames[] = {
    {"/B1:", CommandOption::button1, OptionValue::text},
    {"/B2:", CommandOption::button2, OptionValue::text},
    {"/B3:", CommandOption::button3, OptionValue::text},
    {"/F:", CommandOption::font, OptionValue::text},
    {"/T:", CommandOption::timeout, OptionValue::word},
    {"/SM", CommandOption::systemModal, OptionValue::none},
    {"/BELL", CommandOption::bell, OptionValue::none},
    {"/A:", CommandOption::alignment, OptionValue::word},
};

}  // namespace platform
