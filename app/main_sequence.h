// The main sequence: the application object runs the popup, then the process
// ends with the exit status. Runs after the start-up; never returns.
#pragma once

[[noreturn]] void runMainSequence();
