/*
 * Checks how file paths are tested for existence, searched for and normalised, against a small
 * folder tree made afresh for each test. The session and the path manager are shared objects that
 * outlast a test, so the fixture resets both before and after. Inputs mix slashes and backslashes,
 * while the resolved paths are expected with forward slashes.
 */
#include "host/Interface.h"
#include "host/PathConfigMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class PathConfigMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("CARROW_TEST_TMP");
        root = std::string(tmp ? tmp : "/tmp") + "/path-config";
        // Leftovers of an earlier run are removed before the folders are made, so a stale file
        // cannot satisfy a search.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/xrefs");
        std::filesystem::create_directories(root + "/plans");
        std::ofstream(root + "/xrefs/grid.dxf") << "0\nEOF\n";
        std::ofstream(root + "/plans/site.dxf") << "0\nEOF\n";
        ip->ResetSession();
        ip->SetDirRoot(root + "/host");
        mgr->ClearExternalSearchPaths();
    }
    void TearDown() override
    {
        mgr->ClearExternalSearchPaths();
        ip->ResetSession();
    }

    Interface* ip = GetCOREInterface();
    IPathConfigMgr* mgr = IPathConfigMgr::GetPathConfigMgr();
    std::string root;
};

TEST_F(PathConfigMgrTest, ExistenceTakesEitherSeparator)
{
    EXPECT_TRUE(mgr->DoesFileExist(CStr(root + "/plans/site.dxf")));
    EXPECT_TRUE(mgr->DoesFileExist(CStr(root + "\\plans\\site.dxf")));
    // A folder exists on disk but does not count as a file.
    EXPECT_FALSE(mgr->DoesFileExist(CStr(root + "/plans")));
    EXPECT_FALSE(mgr->DoesFileExist(CStr(root + "/plans/none.dxf")));
    EXPECT_FALSE(mgr->DoesFileExist(""));
}

TEST_F(PathConfigMgrTest, ExternalFilesAreFoundThroughTheSearchPaths)
{
    CStr path = "C:\\old\\place\\grid.dxf";
    EXPECT_FALSE(mgr->SearchForExternalFiles(path));
    // A failed search leaves the caller's path as it was.
    EXPECT_EQ(path, "C:\\old\\place\\grid.dxf");

    mgr->AddExternalSearchPath(CStr(root + "/plans"));
    // The first search path has no grid.dxf, so the search must go on to this one, which also has
    // backslashes and a trailing separator to tidy up.
    mgr->AddExternalSearchPath(CStr(root + "\\xrefs\\"));
    ASSERT_EQ(mgr->NumExternalSearchPaths(), 2);
    ASSERT_TRUE(mgr->SearchForExternalFiles(path));
    EXPECT_EQ(path, CStr(root + "/xrefs/grid.dxf"));

    // The folder of the current scene file is searched too.
    mgr->ClearExternalSearchPaths();
    // The search list is empty here, so a hit can only come from the scene's folder. The scene
    // file itself does not exist; its folder is enough.
    ip->SetCurFilePath(root + "/plans/house.scene");
    CStr site = "D:/elsewhere/site.dxf";
    ASSERT_TRUE(mgr->SearchForExternalFiles(site));
    EXPECT_EQ(site, CStr(root + "/plans/site.dxf"));

    CStr folderOnly = "D:/elsewhere/";
    EXPECT_FALSE(mgr->SearchForExternalFiles(folderOnly));
}

TEST_F(PathConfigMgrTest, NormalizeResolvesDotsAndKeepsTheRoot)
{
    // A ".." cancels the name before it. With no name to cancel it stays in a relative path and is
    // dropped at the root, so "/../x" gives "/x". A path that cancels out entirely becomes ".",
    // but an empty one stays empty.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a/./b/../c.dxf", "a/c.dxf"},
        {"C:\\dwg\\..\\plans\\\\site.dxf", "C:/plans/site.dxf"},
        {"../up/x.dxf", "../up/x.dxf"},
        {"/../x", "/x"},
        {"a/..", "."},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        CStr path = c.in;
        mgr->NormalizePath(path);
        EXPECT_EQ(path, c.out);
    }
}

} // namespace
