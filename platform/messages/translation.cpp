// The message catalogue "merivox2", bound on the first message: the user's
// LC_MESSAGES taken from the environment then (the program's other
// categories stay "C"), the catalogue read as UTF-8 whatever LC_CTYPE says,
// since every line on stderr is UTF-8.
#include "platform/messages/messages.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <string>

namespace platform {
namespace {

constexpr const char* domain = "merivox2";

// share/locale beside the folder of the program's own file.
std::string localeDirectory()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string program(path, static_cast<std::size_t>(length));
    const std::string folder = program.substr(0, program.rfind('/'));
    return folder.substr(0, folder.rfind('/')) + "/share/locale";
}

void bindOnce()
{
    static const bool bound = [] {
        std::setlocale(LC_MESSAGES, "");
        if (const std::string directory = localeDirectory(); !directory.empty())
            bindtextdomain(domain, directory.c_str());
        bind_textdomain_codeset(domain, "UTF-8");
        return true;
    }();
    (void)bound;
}

}  // namespace

const char* translated(const char* message)
{
    bindOnce();
    return dgettext(domain, message);
}

const char* translatedCount(const char* singular, const char* plural, unsigned long count)
{
    bindOnce();
    return dngettext(domain, singular, plural, count);
}

}  // namespace platform
