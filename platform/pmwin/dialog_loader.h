// Inside the window layer: making a dialog's windows from template bytes.
#pragma once

#include "platform/display.h"
#include "platform/os2def.h"

#include <cstdint>
#include <span>

namespace platform {

// Dialog units to device units with the system font's metrics: x by a
// quarter of the average character width, y by an eighth of the height,
// rounded to the nearest unit.
Rect dialogUnitsToDevice(SHORT x, SHORT y, SHORT cx, SHORT cy, const FontMetrics& metrics);

// What WinLoadDlg does once it has the template's bytes: parse, create the
// windows hidden, send WM_INITDLG, show the frame if its template says so.
// NULLHANDLE, with nothing left behind, when any step fails.
HWND loadDialogFromTemplate(std::span<const std::uint8_t> bytes, HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                            PVOID pCreateParams);

}  // namespace platform
