/*
 * Holds two process-wide values behind plain setters and getters, without locking; a dialog
 * registers itself before its template loads and resets the entry to null afterwards.
 */
#include "dialog/dialog_framework.h"

namespace {

HAB anchorBlockOfFramework = NULLHANDLE;
ModalDialog* loadingDialog = nullptr;

}  // namespace

void initDialogFramework(HAB anchorBlock)
{
    anchorBlockOfFramework = anchorBlock;
    loadingDialog = nullptr;
}

HAB frameworkAnchorBlock()
{
    return anchorBlockOfFramework;
}

ModalDialog* dialogUnderConstruction()
{
    return loadingDialog;
}

void setDialogUnderConstruction(ModalDialog* dialog)
{
    loadingDialog = dialog;
}
