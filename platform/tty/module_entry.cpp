// The one symbol the terminal module exports: the program looks it up by
// name after loading the module, and owns the display it returns. Null
// after one line on stderr, whose words the program gives (in the
// catalogue's words for them): noTerminal when the process has no
// controlling terminal, else unusable followed by why the terminal cannot
// show the popup.
#include "platform/tty/display.h"
#include "platform/messages/messages.h"

#include <cstdio>
#include <string>

extern "C" __attribute__((visibility("default"))) platform::Display*
merivox2_open_terminal_display(const platform::DisplayOpenData* data, const char* noTerminal, const char* unusable)
{
    if (!data || !noTerminal || !unusable)
        return nullptr;
    std::string whyNot;
    auto display = platform::tty::openTerminalDisplay(*data, whyNot);
    if (!display) {
        if (whyNot.empty())
            std::fprintf(stderr, platform::translated("merivox2: %s\n"), platform::translated(noTerminal));
        else
            std::fprintf(stderr, platform::translated("merivox2: %s %s\n"), platform::translated(unusable),
                         platform::translated(whyNot.c_str()));
    }
    return display.release();
}
