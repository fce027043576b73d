// Paths of external references: whole-component relative paths, the forced
// extension, the stored path relative to the parent and the folder search.
#include "LinkTestSupport.h"

#include "link/DwgTableRecord.h"
#include "link/DwgXrefPaths.h"
#include "link/PathParts.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The same file, whichever separators the path was written with.
bool SameFile(const CStr& path, const std::string& expected)
{
    // Paths built with backslashes are turned to forward slashes, because the file system library
    // does not take a backslash as a separator on every platform.
    std::string text = path.data();
    for (char& c : text)
        if (c == '\\')
            c = '/';
    std::error_code ec;
    // With an error code, a missing file gives false and not an exception.
    return std::filesystem::equivalent(text, expected, ec);
}

// A component is a step only if it is exactly "." or "..", so "a..b.dwg" and "x.." are kept as
// names. Parent steps stop at the root, which for a share is server and share together. The
// separators of the result follow the folder's own.
TEST(DwgXrefPathsTest, CombineRelativePathWorksOnWholeComponents)
{
    struct Case {
        const char* name;
        const char* folder;
        const char* relative;
        const char* result;
    } cases[] = {
        {"parent step", "C:\\p\\q\\", "..\\xrefs\\a.dwg", "C:\\p\\xrefs\\a.dwg"},
        {"two parent steps", "C:\\p\\q\\", "..\\..\\a.dwg", "C:\\a.dwg"},
        {"parent step stops at the drive root", "C:\\", "..\\x.dwg", "C:\\x.dwg"},
        {"many parent steps stop at the root", "C:\\p\\", "..\\..\\..\\x.dwg", "C:\\x.dwg"},
        {"parent step stops at a share", "\\\\srv\\share\\d\\", "..\\..\\a.dwg", "\\\\srv\\share\\a.dwg"},
        {"dots inside a name are the name", "C:\\p\\", "a..b.dwg", "C:\\p\\a..b.dwg"},
        {"a folder ending in dots is a folder", "C:\\p\\", "x..\\y.dwg", "C:\\p\\x..\\y.dwg"},
        {"step back inside the relative path", "C:\\p\\", "sub\\..\\a.dwg", "C:\\p\\a.dwg"},
        {"same-folder steps", "C:\\p\\", ".\\sub/./a.dwg", "C:\\p\\sub\\a.dwg"},
        {"a dot ending a name stays", "C:\\p\\", "a./b.dwg", "C:\\p\\a.\\b.dwg"},
        {"leading separator joins", "C:\\p\\", "\\sub\\a.dwg", "C:\\p\\sub\\a.dwg"},
        {"forward slashes", "/home/u/p/", "../x/a.dwg", "/home/u/x/a.dwg"},
        {"relative folder keeps its steps", "", "..\\a.dwg", "..\\a.dwg"},
        {"plain name", "C:\\p\\", "a.dwg", "C:\\p\\a.dwg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStr folder(c.folder);
        CombineRelativePath(folder, CStr(c.relative));
        EXPECT_STREQ(folder.data(), c.result);
    }
}

// A folder loses its closing separator, except at a root: C:\a.dwg gives C:\, because C: alone
// would mean the current folder of that drive. A path ending in a separator has an empty file
// name.
TEST(DwgXrefPathsTest, FoldersKeepTheirRoot)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
    } cases[] = {
        {"C:\\p\\a.dwg", "C:\\p", "a.dwg"},
        {"C:\\a.dwg", "C:\\", "a.dwg"},
        {"\\a.dwg", "\\", "a.dwg"},
        {"/home/u/a.dwg", "/home/u", "a.dwg"},
        {"a.dwg", "", "a.dwg"},
        {"C:\\p\\", "C:\\p", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(PathFolder(CStr(c.path)).data(), c.folder);
        EXPECT_STREQ(PathFileName(CStr(c.path)).data(), c.file);
    }
}

TEST(DwgXrefPathsTest, ForceDwgExtensionAndPrefixes)
{
    struct Case {
        const char* path;
        const char* result;
        bool changed;
    } cases[] = {
        {"a", "a.dwg", true},
        {"a.DWG", "a.DWG", false},
        {"C:\\p\\a.dxf", "C:\\p\\a.dwg", true},
        {"C:\\p.q\\a", "C:\\p.q\\a.dwg", true},
        {"..\\xrefs\\a", "..\\xrefs\\a.dwg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CStr path(c.path);
        EXPECT_EQ(ForceDwgExtension(path), c.changed);
        EXPECT_STREQ(path.data(), c.result);
    }

    // Everything up to the last bar is cut, so A|B|C gives C, and a name that ends in a bar gives
    // an empty one.
    EXPECT_EQ(StripXrefPrefix(WStr(u"A|B|C")).str(), u"C");
    EXPECT_EQ(StripXrefPrefix(WStr(u"plain")).str(), u"plain");
    EXPECT_EQ(StripXrefPrefix(WStr(u"A|")).str(), u"");

    // A drive or two leading separators make a path absolute. One leading separator does not: such
    // a path is joined to the parent's folder, as CombineRelativePath does with \sub\a.dwg.
    for (const char* absolute : {"C:\\x.dwg", "\\\\srv\\x.dwg", "//srv/x.dwg"})
        EXPECT_TRUE(IsAbsoluteXrefPath(CStr(absolute))) << absolute;
    for (const char* relative : {"x.dwg", "..\\x.dwg", "\\x.dwg", "/x.dwg"})
        EXPECT_FALSE(IsAbsoluteXrefPath(CStr(relative))) << relative;
}

// A stack of entries over files in a test folder: entry 0 the host drawing
// in p/q, its children after it.
class XrefStackTest : public ::testing::Test {
protected:
    DatabaseStackEntry* Add(int parent, const std::string& file)
    {
        // The entries belong to m_entries and the stack holds plain pointers. Each entry is
        // allocated on its own, so its address stays the same when the vector grows.
        m_entries.push_back(std::make_unique<DatabaseStackEntry>());
        DatabaseStackEntry* entry = m_entries.back().get();
        // The parent is an index into the stack, with -1 for none.
        entry->m_parent = static_cast<std::int16_t>(parent);
        entry->m_file = CStr(file.c_str());
        stack.Append(1, &entry);
        return entry;
    }
    std::string Make(const std::string& leaf)
    {
        const std::string path = m_folder.Path(leaf);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TestFolder::Write(path, "drawing");
        return path;
    }

    TestFolder m_folder;
    Tab<DatabaseStackEntry*> stack;
    std::vector<std::unique_ptr<DatabaseStackEntry>> m_entries;
};

TEST_F(XrefStackTest, StoredPathRelativeToTheParent)
{
    const std::string host = Make("p/q/host.dwg");
    const std::string xref = Make("p/xrefs/a.dwg");
    Add(-1, host);
    DatabaseStackEntry* entry = Add(0, "");

    // "..\xrefs\a" is found only through its candidate with the extension.
    CStr file;
    // The function looks for the path as given and adds no extension; trying the forced one is
    // left to the caller, as done below.
    EXPECT_FALSE(ResolveStoredPath(stack, entry, CStr("..\\xrefs\\a"), file));
    CStr candidate("..\\xrefs\\a");
    ASSERT_TRUE(ForceDwgExtension(candidate));
    ASSERT_TRUE(ResolveStoredPath(stack, entry, candidate, file));
    EXPECT_TRUE(SameFile(file, xref));

    // The slash put before the absolute cases makes a path that starts with one slash start with
    // two, which IsAbsoluteXrefPath counts as absolute.
    struct Case {
        const char* name;
        std::string path;
        int parent;
        bool found;
    } cases[] = {
        {"absolute and there", "/" + xref, 0, true},
        {"absolute and missing", "/" + m_folder.Path("p/xrefs/none.dwg"), 0, false},
        {"no parent", "..\\xrefs\\a.dwg", -1, false},
        {"parent out of the stack", "..\\xrefs\\a.dwg", 7, false},
        {"parent without a file", "a.dwg", 1, false},
        {"missing relative file", "..\\xrefs\\b.dwg", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stack has two entries here, so parent 7 is out of range, and parent 1 is the entry
        // itself, which has no file yet.
        entry->m_parent = static_cast<std::int16_t>(c.parent);
        // On failure the output must be left alone, so a caller can try one candidate after
        // another with the same variable.
        CStr got("unchanged");
        EXPECT_EQ(ResolveStoredPath(stack, entry, CStr(c.path.c_str()), got), c.found);
        if (!c.found) {
            EXPECT_STREQ(got.data(), "unchanged");
        }
    }
}

TEST_F(XrefStackTest, SearchWalksUpTheParentsThenTheHostFolders)
{
    const std::string host = Make("host/host.dwg");
    const std::string middle = Make("mid/b.dwg");
    Add(-1, host);
    Add(0, middle);
    // The chain is entry 2 to middle 1 to host 0, so the search looks in mid before host, and in
    // the import folder after both.
    DatabaseStackEntry* entry = Add(1, "");

    struct Case {
        const char* name;
        std::vector<std::string> files;  // made before the search
        const char* expected;           // leaf, or null: not found
    } cases[] = {
        {"nowhere", {}, nullptr},
        {"the host drawing's folder", {"host/c.dwg"}, "host/c.dwg"},
        {"the nearer parent first", {"host/c.dwg", "mid/c.dwg"}, "mid/c.dwg"},
        {"the import folder last", {"import/c.dwg"}, "import/c.dwg"},
    };
    Interface* ip = GetCOREInterface();
    const std::string oldImport = ip->GetDir(APP_IMPORT_DIR);
    std::filesystem::create_directories(m_folder.Path("import"));
    ASSERT_TRUE(ip->SetDir(APP_IMPORT_DIR, m_folder.Path("import")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files from the case before are removed, or a nearer one would hide the file that this
        // case expects.
        for (const char* leaf : {"host/c.dwg", "mid/c.dwg", "import/c.dwg"})
            std::filesystem::remove(m_folder.Path(leaf));
        for (const std::string& leaf : c.files)
            Make(leaf);
        CStr file;
        // Only the file name is searched for: the elsewhere folder in the stored path does not
        // exist, yet c.dwg is found.
        const bool found = SearchXrefFile(stack, entry, CStr("..\\elsewhere\\c.dwg"), file);
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_TRUE(SameFile(file, m_folder.Path(c.expected)));
        }
    }

    // Parents that lead round in a circle end the walk.
    stack[0]->m_parent = 1;
    CStr file;
    EXPECT_FALSE(SearchXrefFile(stack, entry, CStr("nothing.dwg"), file));
    // The import folder is a setting of the shared interface, so it is put back for later tests.
    ip->SetDir(APP_IMPORT_DIR, oldImport);
}

}  // namespace
