#include "app/popup_application.h"

#include "app/exit_status.h"
#include "dialog/popup_dialog.h"
#include "platform/pmwin.h"
#include "resources/popup_ids.h"

void PopupApplication::initMainWindow()
{
    auto* dialog = new PopupDialog(HWND_DESKTOP, NULLHANDLE, NULLHANDLE, DLG_POPUP, nullptr);
    const ULONG result = dialog->execute();
    // The dialog object goes before its result is looked at.
    delete dialog;
    if (const ExitStatusRow* row = findExitStatusRow(result)) exitStatus = row->code;
}
