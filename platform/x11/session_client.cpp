#include "platform/x11/session_client.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform::x11 {

// The few libSM and libICE calls, looked up in libSM (which brings libICE).
struct SessionClient::Library {
    void* handle = nullptr;
    decltype(&SmcOpenConnection) openConnection = nullptr;
    decltype(&SmcCloseConnection) closeConnection = nullptr;
    decltype(&SmcSetProperties) setProperties = nullptr;
    decltype(&SmcSaveYourselfDone) saveYourselfDone = nullptr;
    decltype(&SmcGetIceConnection) iceConnection = nullptr;
    decltype(&SmcSetErrorHandler) setSmErrorHandler = nullptr;
    decltype(&IceConnectionNumber) connectionNumber = nullptr;
    decltype(&IceProcessMessages) processMessages = nullptr;
    decltype(&IceSetIOErrorHandler) setIoErrorHandler = nullptr;
    decltype(&IceSetErrorHandler) setIceErrorHandler = nullptr;

    // Never unloaded: libICE keeps our error handlers, and a session's
    // connection lives in its memory until the process ends.
    template <typename Function>
    bool find(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(handle, name));
        return function != nullptr;
    }

    bool load()
    {
        handle = dlopen("libSM.so.6", RTLD_NOW | RTLD_LOCAL);
        return handle && find(openConnection, "SmcOpenConnection") && find(closeConnection, "SmcCloseConnection")
               && find(setProperties, "SmcSetProperties") && find(saveYourselfDone, "SmcSaveYourselfDone")
               && find(iceConnection, "SmcGetIceConnection") && find(setSmErrorHandler, "SmcSetErrorHandler")
               && find(connectionNumber, "IceConnectionNumber") && find(processMessages, "IceProcessMessages")
               && find(setIoErrorHandler, "IceSetIOErrorHandler") && find(setIceErrorHandler, "IceSetErrorHandler");
    }
};

namespace {

// The libraries' own handlers print and exit; a broken session connection
// only ends the popup's membership (process() notices it).
void ignoreIoError(IceConn) {}
void ignoreIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}
void ignoreSmError(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

struct Callbacks {
    SessionClient::Library* library;
    bool* dieRequested;
};

// Nothing to save: the popup's answer is its exit code.
void saveYourself(SmcConn connection, SmPointer data, int, Bool, int, Bool)
{
    static_cast<Callbacks*>(data)->library->saveYourselfDone(connection, True);
}

void die(SmcConn, SmPointer data)
{
    *static_cast<Callbacks*>(data)->dieRequested = true;
}

void nothingToDo(SmcConn, SmPointer) {}

// Whether a session manager's unix socket is there: a stale
// SESSION_MANAGER (a terminal that outlived its session) names a socket that
// is gone, and libICE would retry it for a second or more at every popup.
// (The socket itself is not tried: session managers do not expect a
// connection that says nothing.)
bool socketExists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The session managers on this machine's unix sockets
// ("unix/host:/tmp/.ICE-unix/pid"), never a network address.
std::string localManagers(std::string_view list)
{
    std::string local;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view entry = list.substr(0, comma);
        const std::size_t path = entry.find(":/");
        if (entry.starts_with("unix/") && path != std::string_view::npos
            && socketExists(std::string(entry.substr(path + 1))))
            local.append(local.empty() ? "" : ",").append(entry);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return local;
}

SmPropValue textValue(const char* text)
{
    return SmPropValue{static_cast<int>(std::strlen(text)), const_cast<char*>(text)};
}

}  // namespace

std::unique_ptr<SessionClient> SessionClient::join()
{
    const char* manager = std::getenv("SESSION_MANAGER");
    std::string managers = manager ? localManagers(manager) : std::string();
    if (managers.empty())
        return nullptr;
    std::unique_ptr<SessionClient> client(new SessionClient);
    client->library = std::make_unique<Library>();
    Library& sm = *client->library;
    if (!sm.load())
        return nullptr;
    sm.setIoErrorHandler(&ignoreIoError);
    sm.setIceErrorHandler(&ignoreIceError);
    sm.setSmErrorHandler(&ignoreSmError);

    // Lives as long as the process: libSM keeps the pointer for its callbacks.
    static Callbacks callbacks;
    callbacks = Callbacks{&sm, &client->dieRequested};
    SmcCallbacks handlers{};
    handlers.save_yourself = {&saveYourself, &callbacks};
    handlers.die = {&die, &callbacks};
    handlers.save_complete = {&nothingToDo, &callbacks};
    handlers.shutdown_cancelled = {&nothingToDo, &callbacks};
    char* id = nullptr;
    char error[256] = {};
    SmcConn connection = sm.openConnection(managers.data(), nullptr, SmProtoMajor, SmProtoMinor,
                                           SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask
                                               | SmcShutdownCancelledProcMask,
                                           &handlers, nullptr, &id, sizeof error, error);
    if (!connection)
        return nullptr;
    client->connection = connection;
    if (id) {
        client->id = id;
        std::free(id);
    }

    // What the session manager requires of every client; a popup is never
    // started again with the session.
    char program[4096] = {};
    if (readlink("/proc/self/exe", program, sizeof program - 1) <= 0)
        std::strcpy(program, "merivox2");
    const passwd* user = getpwuid(getuid());
    char restartNever = SmRestartNever;
    SmPropValue programValue = textValue(program);
    SmPropValue userValue = textValue(user && user->pw_name ? user->pw_name : "");
    SmPropValue styleValue{1, &restartNever};
    SmProp programProp{const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1, &programValue};
    SmProp restartProp{const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), 1, &programValue};
    SmProp cloneProp{const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), 1, &programValue};
    SmProp userProp{const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &userValue};
    SmProp styleProp{const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1, &styleValue};
    SmProp* properties[] = {&programProp, &restartProp, &cloneProp, &userProp, &styleProp};
    sm.setProperties(connection, 5, properties);
    return client;
}

SessionClient::~SessionClient()
{
    leave();
}

void SessionClient::leave()
{
    if (connection)
        library->closeConnection(static_cast<SmcConn>(connection), 0, nullptr);
    connection = nullptr;
}

int SessionClient::fd() const
{
    if (!connection)
        return -1;
    return library->connectionNumber(library->iceConnection(static_cast<SmcConn>(connection)));
}

void SessionClient::process()
{
    if (!connection)
        return;
    IceConn ice = library->iceConnection(static_cast<SmcConn>(connection));
    if (library->processMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError)
        leave();
}

}  // namespace platform::x11
