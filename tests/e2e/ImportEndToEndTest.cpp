// Imports a real drawing through the module's one-time importer, as the
// host's File Import command runs it, over the module loaded as the host
// program loads it: the scene keeps what an attach would make, and no link
// is left. Skipped, with the host's reason, while the module cannot load.
#include "ModuleSceneTest.h"
#include "SceneFigures.h"

#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/SceneImport.h"
#include "host/SuperClassIds.h"
#include "link/DwgImporter.h"
#include "link/LinkTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using ImportEndToEndTest = ModuleSceneTest;

} // namespace

TEST_F(ImportEndToEndTest, ImportKeepsTheObjectsAndLeavesNoLink)
{
    const fs::path site = fs::path(CARROW_EXAMPLES_DIR) / "site.dxf";
    // What the attach road makes with the importer's option word (prompts
    // suppressed): the import must keep all of it, unlinked.
    int linkId = -1;
    ASSERT_EQ(LinkTable::GetInstance()->DoNewAttach(site.string().c_str(), nullptr, 0, 25, linkId), 1);
    const SceneFigures attached = ComputeSceneFigures();
    const int attachedNodes = ip->AllNodes().Count();
    ASSERT_GT(attachedNodes, 0);
    ip->ResetScene();
    theHold.ClearUndoBuffer();
    ASSERT_EQ(LinkTable::GetInstance()->NumLinks(), 0);

    std::unique_ptr<SceneImport> importer(
        static_cast<SceneImport*>(GetCarrowAsDwgImporterDesc()->Create(FALSE)));
    ASSERT_NE(importer, nullptr);
    ASSERT_EQ(importer->DoImport(site.string().c_str(), nullptr, ip, TRUE), IMPEXP_SUCCESS);
    EXPECT_EQ(LinkTable::GetInstance()->NumLinks(), 0);
    EXPECT_EQ(ip->AllNodes().Count(), attachedNodes);
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    const SceneFigures imported = ComputeSceneFigures();
    ASSERT_NO_FATAL_FAILURE(ExpectSameLayerCounts(attached, imported));
    // The objects no longer follow the file: there is no link to reload.
    EXPECT_NE(Run("CarrowMgr.Reload 1"), "true");
    EXPECT_EQ(ip->AllNodes().Count(), attachedNodes);
}

TEST_F(ImportEndToEndTest, FailedImportLeavesTheSceneAsItWas)
{
    std::unique_ptr<SceneImport> importer(
        static_cast<SceneImport*>(GetCarrowAsDwgImporterDesc()->Create(FALSE)));
    ASSERT_NE(importer, nullptr);
    const fs::path missing = fs::path(CARROW_EXAMPLES_DIR) / "no-such-drawing.dxf";
    const int redraws = ip->CompleteRedrawCount();
    EXPECT_EQ(importer->DoImport(missing.string().c_str(), nullptr, ip, TRUE), IMPEXP_CANCEL);
    EXPECT_EQ(LinkTable::GetInstance()->NumLinks(), 0);
    EXPECT_EQ(ip->AllNodes().Count(), 0);
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    EXPECT_EQ(ip->CompleteRedrawCount(), redraws + 1);
}
