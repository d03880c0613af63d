/*
 * Lists the dialog template and the icon by type and id; the returned span views a static table,
 * so it stays valid throughout.
 */
#include "resources/program_resources.h"

#include "resources/popup_dialog_template.h"
#include "resources/popup_ids.h"
#include "resources/program_icon.h"

#include <array>

namespace resources {

namespace {

const std::array<platform::ResourceEntry, 2> table{{
    {RT_DIALOG, DLG_POPUP, popupDialogTemplate},
    {RT_POINTER, ID_PROGRAM_ICON, programIcon},
}};

}  // namespace

std::span<const platform::ResourceEntry> programResources()
{
    return table;
}

}  // namespace resources
