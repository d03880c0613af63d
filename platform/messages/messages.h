// The program's messages in the user's language: --help, --version and every
// line on stderr. The popup's own texts (the usage text, OK, the title
// banner) are not messages of this kind and stay as the program defines them.
//
// The catalogue is looked up only when a message is about to be printed: a
// popup that prints nothing never opens it. It lies in share/locale beside
// the program's own folder (msgfmt builds it there in the build tree too).
#pragma once

namespace platform {

// message in the language LC_ALL, LC_MESSAGES or LANG (and LANGUAGE) names,
// or message itself when there is no translation. A printf format stays one
// with the same conversions.
const char* translated(const char* message) __attribute__((format_arg(1)));
// The form for count of a message with a singular and a plural.
const char* translatedCount(const char* singular, const char* plural, unsigned long count)
    __attribute__((format_arg(1), format_arg(2)));

// Marks a message for the catalogue where it is written down, to be
// translated where it is printed: the catalogue is not opened before then.
constexpr const char* forTranslation(const char* message)
{
    return message;
}

}  // namespace platform
