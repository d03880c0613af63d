// The main sequence: one application object runs the popup, then the process
// ends with the exit status the popup left.
#include "app/main_sequence.h"

#include "platform/doscalls.h"

void runMainSequence()
{
    DosExit(EXIT_PROCESS, 0);
}
