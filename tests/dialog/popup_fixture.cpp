/*
 * Builds the surroundings a popup needs inside the test process and takes them down again. SetUp
 * puts the resources and the scripted display in place before it creates the anchor block and
 * queue, hands the anchor block to the framework, and clears the call log last, so that a test
 * sees its own calls only. loadPopup leaves the dialog to the caller to delete, while runPopup
 * deletes it itself.
 */
#include "tests/dialog/popup_fixture.h"

#include "app/exit_status.h"
#include "dialog/dialog_framework.h"
#include "dialog/heap/process_heap.h"
#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "resources/popup_ids.h"
#include "resources/program_resources.h"

namespace popuptest {

void PopupFixture::SetUp()
{
    // TearDown does not release the heap, so it is reserved by the first test and found in place
    // by the later ones.
    if (processHeapBase() == nullptr) reserveProcessHeap();
    platform::setProgramResources(resources::programResources());
    display.install();
    anchorBlock = WinInitialize(0);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    initDialogFramework(anchorBlock);
    exitStatus = 0;
    commandLine("\"Message\"");
    calllog::clear();
}

void PopupFixture::TearDown()
{
    WinDestroyMsgQueue(messageQueue);
    WinTerminate(anchorBlock);
    // Puts the full resource table back for the next test, as some tests swap in a smaller or
    // empty one.
    platform::setProgramResources(resources::programResources());
}

void PopupFixture::commandLine(std::string_view argumentText)
{
    platform::setArgumentText(argumentText);
}

PopupDialog* PopupFixture::loadPopup()
{
    return new PopupDialog(HWND_DESKTOP, NULLHANDLE, NULLHANDLE, DLG_POPUP, nullptr);
}

ULONG PopupFixture::runPopup()
{
    PopupDialog* dialog = loadPopup();
    const ULONG result = dialog->execute();
    delete dialog;
    return result;
}

}  // namespace popuptest
