// A window layer on a scripted display, opened for each test and closed after.
#pragma once

#include "platform/pmwin.h"
#include "platform/pmwin/dialog_loader.h"
#include "tests/platform/pmwin/template_builder.h"
#include "tests/support/scripted_display.h"

#include <gtest/gtest.h>

namespace testsupport {

class PmwinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The display goes in before WinInitialize, which opens the display and returns NULLHANDLE
        // when it gets none.
        display.install();
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp: the queue was made on the anchor block.
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // By default this loads the three-button test dialog, already visible, with no window
    // procedure of the test's own.
    HWND load(const TemplateItem& frame = testDialog(), PFNWP procedure = nullptr, PVOID createParams = nullptr)
    {
        const std::vector<std::uint8_t> bytes = buildTemplate(frame);
        return platform::loadDialogFromTemplate(bytes, HWND_DESKTOP, NULLHANDLE, procedure, createParams);
    }
    HWND control(HWND dialog, ULONG id) { return WinWindowFromID(dialog, id); }

    ScriptedDisplay display;
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

}  // namespace testsupport
