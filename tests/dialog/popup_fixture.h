// A popup on the scripted display, in-process: the heap, the program's
// resources, an anchor block and message queue, the framework initialised,
// and the command line a test gives.
#pragma once

#include "dialog/popup_dialog.h"
#include "platform/os2def.h"
#include "tests/dialog/call_log.h"
#include "tests/support/scripted_display.h"

#include <gtest/gtest.h>

#include <string_view>

namespace popuptest {

inline constexpr std::string_view templateTexts[] = {"Merivox/2", "OK", "Abbruch", "Hilfe"};

class PopupFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The argument text as the start-up leaves it (already cut).
    static void commandLine(std::string_view argumentText);
    // new, execute, delete: the dialog's result.
    ULONG runPopup();
    // The dialog loaded (and set up), not yet run.
    PopupDialog* loadPopup();

    HWND handleOf(ULONG id) const { return display.handleOf(id); }

    testsupport::ScriptedDisplay display;
    HAB anchorBlock = NULLHANDLE;
    HMQ messageQueue = NULLHANDLE;
};

}  // namespace popuptest
