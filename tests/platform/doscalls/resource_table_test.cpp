// Looking up resources in the installed table.
#include "platform/doscalls.h"
#include "platform/doscalls/resource_table.h"
#include "resources/popup_dialog_template.h"
#include "resources/popup_ids.h"
#include "resources/program_icon.h"
#include "resources/program_resources.h"

#include <gtest/gtest.h>

namespace {

// Looks up dialog templates and icons through DosGetResource and DosQueryResourceSize and compares
// the address, size and error code that come back. The fixture installs the program's resources
// before each of its tests and an empty set afterwards, because the table is shared by the whole
// process. The test outside the fixture installs the empty set itself.
class ResourceTable : public testing::Test {
protected:
    void SetUp() override { platform::setProgramResources(resources::programResources()); }
    void TearDown() override { platform::setProgramResources({}); }
};

TEST_F(ResourceTable, FindsTemplateAndIconByTypeAndId)
{
    struct Row {
        ULONG type, id;
        const std::uint8_t* data;
        ULONG size;
    } rows[] = {
        {RT_DIALOG, DLG_POPUP, resources::popupDialogTemplate.data(), 196},
        {RT_POINTER, ID_PROGRAM_ICON, resources::programIcon.data(), 3968},
    };
    for (const Row& r : rows) {
        PVOID p = nullptr;
        ULONG size = 0;
        EXPECT_EQ(DosGetResource(NULLHANDLE, r.type, r.id, &p), NO_ERROR);
        // Compared by address: the lookup must hand out the installed bytes themselves, not a copy
        // of them.
        EXPECT_EQ(p, r.data);
        EXPECT_EQ(DosQueryResourceSize(NULLHANDLE, r.type, r.id, &size), NO_ERROR);
        EXPECT_EQ(size, r.size);
    }
}

TEST_F(ResourceTable, UnknownTypeIdOrModuleIsNotFound)
{
    struct Row {
        HMODULE module;
        ULONG type, id;
    } rows[] = {
        {NULLHANDLE, RT_DIALOG, 2},        // no such id
        {NULLHANDLE, RT_POINTER, DLG_POPUP + 7},
        {NULLHANDLE, 99, DLG_POPUP},        // no such type
        {NULLHANDLE, RT_POINTER + RT_DIALOG, 1},
        {42, RT_DIALOG, DLG_POPUP},         // another module
    };
    for (const Row& r : rows) {
        // Both outputs start with values that a failed lookup must overwrite. If a call returned
        // the error without clearing its output, 1 or 77 would still be there and the checks for
        // null and 0 would fail.
        PVOID p = reinterpret_cast<PVOID>(1);
        ULONG size = 77;
        EXPECT_EQ(DosGetResource(r.module, r.type, r.id, &p), ERROR_RESOURCE_NOT_FOUND);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(DosQueryResourceSize(r.module, r.type, r.id, &size), ERROR_RESOURCE_NOT_FOUND);
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(ResourceTable, NullOutputIsRejected)
{
    EXPECT_EQ(DosGetResource(NULLHANDLE, RT_DIALOG, DLG_POPUP, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosQueryResourceSize(NULLHANDLE, RT_DIALOG, DLG_POPUP, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(ResourceTableEmpty, NothingInstalledFindsNothing)
{
    // Set here so that the result does not depend on which test ran before.
    platform::setProgramResources({});
    PVOID p = nullptr;
    EXPECT_EQ(DosGetResource(NULLHANDLE, RT_DIALOG, DLG_POPUP, &p), ERROR_RESOURCE_NOT_FOUND);
}

}  // namespace
