// The main sequence: one application object runs the popup, then the process
// ends with the exit status the popup left.
#include "app/main_sequence.h"

#include "app/exit_status.h"
#include "app/popup_application.h"
#include "platform/doscalls.h"

void runPopupApplication()
{
    auto* application = new PopupApplication("Merivox2");
    application->run();
    delete application;
}

void runMainSequence()
{
    runPopupApplication();
    DosExit(EXIT_PROCESS, exitStatus);
}
