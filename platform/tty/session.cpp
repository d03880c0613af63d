#include "platform/tty/session.h"
#include "platform/tty/crash_restore.h"
#include "platform/messages/messages.h"

#include <curses.h>
#include <term.h>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::tty {
namespace {

TerminalSession* openSession = nullptr;

extern "C" void closeAtExit()
{
    if (openSession) openSession->close();
}

bool hasCapability(const char* name)
{
    char* value = tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

std::string capability(const char* name)
{
    return hasCapability(name) ? std::string(tigetstr(const_cast<char*>(name))) : std::string();
}

// What takes the terminal out of curses' modes when there is no time for
// curses itself: attributes off, cursor shown, keypad and mouse reporting
// off, the alternate screen left.
std::string leaveSequence()
{
    std::string leave = capability("sgr0") + capability("cnorm") + capability("rmkx");
    if (hasCapability("kmous")) leave += "\033[?1006l\033[?1000l";
    return leave + capability("rmcup");
}

// The terminal type as it may be named on stderr: only a name of the usual
// characters is repeated.
std::string shownType(const char* term)
{
    for (const char* c = term; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
              std::strchr("._+-", *c)))
            return translated("in TERM");
    return term;
}

// A reason naming the terminal type, in the user's language: it is printed next.
std::string typeReason(const char* format, const char* term)
{
    char reason[256];
    std::snprintf(reason, sizeof reason, format, shownType(term).c_str());
    return reason;
}

// Whether TERM names a terminal that can address the screen; why not if not.
bool usableTerminal(const char* term, int fd, std::string& whyNot)
{
    int error = 0;
    if (setupterm(term, fd, &error) != OK) {
        whyNot = error == -1 ? translated("no terminfo database is installed")
                             : typeReason(translated("the terminal type %s is unknown to terminfo"), term);
        return false;
    }
    const bool usable = hasCapability("cup");
    del_curterm(cur_term);
    if (!usable)
        whyNot = typeReason(translated("the terminal type %s cannot place the cursor"), term);
    return usable;
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(std::string& whyNot)
{
    whyNot.clear();
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;

    std::unique_ptr<TerminalSession> session(new TerminalSession);
    session->fd_ = fd;
    whyNot = forTranslation("the terminal cannot be set up");
    if (!isatty(fd) || tcgetattr(fd, &session->savedModes_) != 0) return nullptr;
    session->modesSaved_ = true;
    const char* term = std::getenv("TERM");
    if (!term || !*term) {
        whyNot = translated("TERM does not name the terminal's type");
        return nullptr;
    }
    if (!usableTerminal(term, fd, whyNot)) return nullptr;
    whyNot = forTranslation("the terminal cannot be set up");

    // Wide characters need the user's character type; the rest of the
    // locale stays as the program had it.
    std::setlocale(LC_CTYPE, "");
    session->utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    const int outputFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    const int inputFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    session->output_ = outputFd >= 0 ? fdopen(outputFd, "w") : nullptr;
    session->input_ = inputFd >= 0 ? fdopen(inputFd, "r") : nullptr;
    if (!session->output_ || !session->input_) {
        if (!session->output_ && outputFd >= 0) ::close(outputFd);
        if (!session->input_ && inputFd >= 0) ::close(inputFd);
        return nullptr;
    }
    session->screen_ = newterm(term, session->output_, session->input_);
    if (!session->screen_) return nullptr;

    // Raw: Ctrl+C arrives as a key (a cancel), not as SIGINT; flow control off.
    raw();
    noecho();
    nonl();
    // Keys are read and decoded by the display itself; curses only draws.
    // The keypad mode is still asked for: the keypad's Enter then arrives.
    keypad(stdscr, TRUE);
    curs_set(0);
    mouseinterval(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED, nullptr);
    session->canUnderline_ = hasCapability("smul");
    armCrashRestore(fd, session->savedModes_, leaveSequence());
    whyNot.clear();

    if (!openSession) {
        static bool registered = false;
        if (!registered) registered = std::atexit(closeAtExit) == 0;
    }
    openSession = session.get();
    return session;
}

TerminalSession::~TerminalSession()
{
    close();
    if (fd_ >= 0) ::close(fd_);
}

void TerminalSession::close()
{
    if (openSession == this) openSession = nullptr;
    disarmCrashRestore();
    if (screen_) {
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
    }
    if (output_) std::fclose(output_);
    if (input_) std::fclose(input_);
    output_ = nullptr;
    input_ = nullptr;
    if (fd_ >= 0 && modesSaved_) tcsetattr(fd_, TCSADRAIN, &savedModes_);
}

void TerminalSession::updateSize()
{
    struct winsize size = {};
    if (screen_ && ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
}

}  // namespace platform::tty
