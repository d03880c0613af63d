// merivox2: one popup message box described by the command line; the exit
// code says how it ended.
#include "app/conventional_options.h"
#include "app/main_sequence.h"
#include "app/start_up.h"
#include "platform/display.h"
#include "platform/doscalls.h"
#include "resources/program_resources.h"

int main(int argc, char** argv)
{
    if (const auto answered = answerConventionalOptions(argc, argv))
        return *answered;

    platform::setProgramResources(resources::programResources());
    platform::useSystemDisplays();
    startUp(argc, argv);
    runMainSequence();
}
