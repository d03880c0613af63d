// The program's application: its one hook runs the popup and maps how the
// popup ended to the exit status.
#pragma once

#include "app/application.h"

class PopupApplication : public Application {
public:
    using Application::Application;

    // Creates the popup from DLG_POPUP, runs it modally, destroys it, then
    // sets exitStatus from the result.
    void initMainWindow() override;
};

// The main sequence up to the process exit: the application object named
// "Merivox2" is created, run and destroyed; exitStatus holds the result.
void runPopupApplication();
