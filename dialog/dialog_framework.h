// The process-wide state of the window-object framework: the anchor block it
// was initialised with and the dialog whose template is being loaded.
#pragma once

#include "platform/os2def.h"

class ModalDialog;

// Start-up: the framework keeps the process's anchor block and starts with
// no dialog under construction.
void initDialogFramework(HAB anchorBlock);
HAB frameworkAnchorBlock();

// Set only while a dialog's WinLoadDlg runs: the messages sent during the
// load reach this object. One dialog is loaded at a time.
ModalDialog* dialogUnderConstruction();
void setDialogUnderConstruction(ModalDialog* dialog);
