// The framework's application class: one object per process, run once.
// A derived class overrides initMainWindow to do the program's work.
#pragma once

#include "dialog/heap/heap_object.h"
#include "platform/os2def.h"
#include "settings/short_string.h"

#include <cstddef>
#include <string_view>

class Application : public HeapObject {
public:
    // Keeps the name (at most 255 characters) and records the object as the
    // process's current application.
    explicit Application(std::string_view name);
    // Removes the current-application record.
    virtual ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual void initMainWindow();
    // Calls initMainWindow; without a main window reports startFailed(1) and
    // returns, so no message loop runs.
    virtual void run();
    virtual void mainWindowReady();
    virtual void startFailed(ULONG code);

    std::string_view name() const { return applicationName.view(); }
    static Application* current();

protected:
    HWND mainWindow = NULLHANDLE;  // no derived class of this program sets one

private:
    ShortString applicationName;
};
