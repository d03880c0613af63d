#include "app/application.h"

#include "app/process_heap.h"

#include <cstring>

namespace {

Application* currentApplication = nullptr;

}  // namespace

Application::Application(std::string_view name) : applicationName(name)
{
    currentApplication = this;
}

Application::~Application()
{
    if (currentApplication == this) currentApplication = nullptr;
}

void* Application::operator new(std::size_t size)
{
    void* storage = allocateFromProcessHeap(size);
    std::memset(storage, 0, size);
    return storage;
}

void Application::operator delete(void* storage, std::size_t size)
{
    releaseToProcessHeap(storage, size);
}

void Application::initMainWindow() {}

void Application::run()
{
    initMainWindow();
    if (mainWindow == NULLHANDLE) {
        startFailed(1);
        return;
    }
    // A main window would be prepared here and served by a message loop;
    // this program's application sets up none.
    mainWindowReady();
}

void Application::mainWindowReady() {}

void Application::startFailed(ULONG) {}

Application* Application::current()
{
    return currentApplication;
}
