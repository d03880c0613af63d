// The resources of the program itself: the table installed at start-up,
// looked up by type and id. Other modules hold none.
#include "platform/doscalls/resource_table.h"

#include "platform/doscalls.h"

namespace platform {

namespace {

std::span<const ResourceEntry> programTable;

const ResourceEntry* findResource(HMODULE hmod, ULONG idType, ULONG idName)
{
    if (hmod != NULLHANDLE) return nullptr;
    for (const ResourceEntry& entry : programTable)
        if (entry.type == idType && entry.id == idName) return &entry;
    return nullptr;
}

}  // namespace

void setProgramResources(std::span<const ResourceEntry> entries)
{
    programTable = entries;
}

}  // namespace platform

APIRET DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb)
{
    if (ppb == nullptr) return ERROR_INVALID_PARAMETER;
    *ppb = nullptr;
    const platform::ResourceEntry* entry = platform::findResource(hmod, idType, idName);
    if (entry == nullptr) return ERROR_RESOURCE_NOT_FOUND;
    // The table is read-only; callers only read the bytes they are given.
    *ppb = const_cast<std::uint8_t*>(entry->bytes.data());
    return NO_ERROR;
}

APIRET DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, ULONG* pcb)
{
    if (pcb == nullptr) return ERROR_INVALID_PARAMETER;
    *pcb = 0;
    const platform::ResourceEntry* entry = platform::findResource(hmod, idType, idName);
    if (entry == nullptr) return ERROR_RESOURCE_NOT_FOUND;
    *pcb = static_cast<ULONG>(entry->bytes.size());
    return NO_ERROR;
}
