/*
 * Exercises BitmapManager against real files in a scratch directory. One test edits the list of
 * map directories and uses a second manager to see what reached the path file; the other looks up
 * image files through that list. Both get their directory from TempDir, which creates it when
 * needed.
 */
#include "host/Bitmaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string TempDir()
{
    const char* base = std::getenv("CARROW_TEST_TMP");
    std::string dir = std::string(base ? base : "/tmp") + "/bitmaps-test";
    // With -p, mkdir also succeeds when the directory exists, so both tests and repeated runs can
    // share it.
    std::string cmd = "mkdir -p '" + dir + "/maps'";
    // EXPECT is used because the ASSERT macros return without a value and don't compile in a
    // function that returns a string.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return dir;
}

}  // namespace

TEST(BitmapsTest, MapPathsAppendOnceAndUpdateTheirFile)
{
    const std::string dir = TempDir();
    const std::string pathFile = dir + "/paths.txt";
    // Removes the list left by an earlier run, so whatever is read back below was written by this
    // one.
    std::remove(pathFile.c_str());
    const std::string maps = dir + "/maps";
    BitmapManager bm;
    bm.SetPathFile(pathFile.c_str());
    // Letter case, slash direction and a trailing slash do not make a path different: "C:/Maps/"
    // counts as a repeat of "c:\maps". Two of the five cases are added.
    struct Case {
        const char* name;
        const char* path;
        BOOL added;
    } cases[] = {
        {"first", "c:\\maps", TRUE},
        {"same path, other case and slashes", "C:/Maps/", FALSE},
        {"empty path", "", FALSE},
        {"null path", nullptr, FALSE},
        {"second", maps.c_str(), TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bm.AddMapDir(c.path), c.added);
    }
    ASSERT_EQ(bm.GetMapDirCount(), 2);
    // The entry keeps the spelling it was first added with.
    EXPECT_STREQ(bm.GetMapDir(0), "c:\\maps");
    EXPECT_EQ(bm.GetMapDir(2), nullptr);

    // The update wrote the list; another manager reads it back.
    BitmapManager again;
    again.SetPathFile(pathFile.c_str());
    ASSERT_TRUE(again.LoadPaths());
    EXPECT_EQ(again.GetMapDirCount(), 2);

    // Without an update the file keeps the old list.
    EXPECT_TRUE(bm.DelMapDir(0, FALSE));
    EXPECT_FALSE(bm.DelMapDir(5));
    ASSERT_TRUE(again.LoadPaths());
    EXPECT_EQ(again.GetMapDirCount(), 2);
    EXPECT_TRUE(bm.UpdateMapDirs());
    ASSERT_TRUE(again.LoadPaths());
    // The count falls from 2 to 1, so loading replaces the list already held instead of adding to
    // it.
    EXPECT_EQ(again.GetMapDirCount(), 1);

    BitmapManager noFile;
    noFile.SetPathFile((dir + "/missing/none.txt").c_str());
    EXPECT_FALSE(noFile.LoadPaths());
}

TEST(BitmapsTest, FindsMapFilesThroughThePaths)
{
    const std::string dir = TempDir();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // lookup.
    std::ofstream(dir + "/maps/brick.png") << "x";
    BitmapManager bm;
    // The first directory does not exist, so the search has to carry on to the second.
    bm.AddMapDir("/nowhere", FALSE);
    bm.AddMapDir((dir + "/maps").c_str(), FALSE);
    CStr found;
    // The old directory is dropped and only brick.png is looked for in the listed directories.
    EXPECT_TRUE(bm.FindMapFile("c:\\old\\textures\\brick.png", found));
    EXPECT_EQ(found, CStr((dir + "/maps/brick.png").c_str()));
    EXPECT_FALSE(bm.FindMapFile("stone.png", found));
    EXPECT_FALSE(bm.FindMapFile("", found));
}
