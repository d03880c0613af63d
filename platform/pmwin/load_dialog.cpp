// WinLoadDlg: the template from the resources, then the dialog from it.
#include "platform/doscalls.h"
#include "platform/pmwin.h"
#include "platform/pmwin/dialog_loader.h"

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams)
{
    PVOID bytes = nullptr;
    ULONG size = 0;
    // The size is asked for separately because DosGetResource yields only an address, and the
    // parser needs the length to check the template's offsets. A failed call or a null address
    // gives NULLHANDLE.
    if (DosQueryResourceSize(hmod, RT_DIALOG, idDlg, &size) != NO_ERROR ||
        DosGetResource(hmod, RT_DIALOG, idDlg, &bytes) != NO_ERROR || !bytes)
        return NULLHANDLE;
    return platform::loadDialogFromTemplate(std::span(static_cast<const std::uint8_t*>(bytes), size), hwndParent,
                                            hwndOwner, pfnDlgProc, pCreateParams);
}
