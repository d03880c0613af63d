#include "app/application.h"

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
