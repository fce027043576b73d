/*
 * Checks named shared memory through the Win32 file-mapping calls on a host that starts processes
 * with posix_spawn. The tests create a mapping by name, map views of it, and compare what a second
 * handle, a second view or a second process finds there. The process test runs this same binary
 * again with a filter and passes the mapping name in an environment variable, and parent and child
 * each leave text for the other in the shared bytes. Handles and views are released separately,
 * and a name lives until the last of both is gone, so the order of closing matters.
 */
#include "win/WinMapping.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The process id keeps simultaneous runs apart. The same stem gives the same name within one
// process, so each test takes its own stem: "shells" in process 42 becomes
// Local\CarrowTest.shells.42.
std::string UniqueName(const char* stem)
{
    return std::string("Local\\CarrowTest.") + stem + "." + std::to_string(::getpid());
}

TEST(WinMapping, WrittenByOneMappingReadByAnother)
{
    const std::string name = UniqueName("shells");
    // 1000 is no multiple of a page, so the size checks below show that the requested size is
    // reported, not a rounded one.
    HANDLE writer = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1000, name.c_str());
    ASSERT_NE(writer, nullptr);
    // A create returns a handle whether the name was new or not. The last error is what tells the
    // two apart, as the second create below shows.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // A byte count of 0 maps from the offset to the end of the mapping.
    auto* out = static_cast<char*>(MapViewOfFile(writer, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(out, nullptr);
    std::strcpy(out, "shell records");
    // Index 999 is the last byte of the 1000 requested.
    out[999] = 'z';

    HANDLE reader = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(reader, nullptr);
    const auto* in = static_cast<const char*>(MapViewOfFile(reader, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(in, nullptr);
    // Different addresses prove that there are two views, so the equal contents below come from
    // shared memory and not from one pointer returned twice.
    EXPECT_NE(static_cast<const void*>(in), static_cast<const void*>(out));
    EXPECT_STREQ(in, "shell records");
    EXPECT_EQ(in[999], 'z');
    EXPECT_EQ(GetMappedViewSize(in), 1000u);
    ULONGLONG size = 0;
    ASSERT_TRUE(GetFileMappingSize(reader, &size));
    EXPECT_EQ(size, 1000u);

    // A second create of the name opens the same memory, with its own size.
    HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 5000, name.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(GetFileMappingSize(again, &size));
    EXPECT_EQ(size, 1000u);

    // A read-only handle gives no writable view.
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // Views outlive their handles.
    EXPECT_TRUE(CloseHandle(writer));
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_TRUE(CloseHandle(reader));
    EXPECT_STREQ(in, "shell records");
    // With all three handles closed, a write through one view must still reach the other.
    out[0] = 'S';
    EXPECT_EQ(in[0], 'S');
    EXPECT_TRUE(UnmapViewOfFile(out));
    EXPECT_TRUE(UnmapViewOfFile(in));

    // Gone with its last handle and view.
    SetLastError(0);
    // The name disappears only because both views are unmapped as well; one left mapped would keep
    // it alive.
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Runs only as the child of SeenByAnotherProcess: opens the mapping that the
// parent named and checks what the parent wrote.
TEST(WinMappingChild, ReadsTheParentsMapping)
{
    // The variable is set only in the environment that SeenByAnotherProcess builds, so an ordinary
    // run of the whole binary skips here.
    const char* name = std::getenv("CARROW_WIN_MAPPING_CHILD");
    if (name == nullptr) {
        GTEST_SKIP() << "runs as the child of WinMapping.SeenByAnotherProcess";
    }
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    ASSERT_NE(mapping, nullptr);
    const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // One page and seven bytes, 4103 in all: the exact size has to reach the other process too.
    EXPECT_EQ(GetMappedViewSize(view), 4096u + 7u);
    EXPECT_STREQ(view, "from the parent");
    UnmapViewOfFile(view);
    CloseHandle(mapping);

    // The first handle was opened for reading, so the answer needs a second one opened for
    // writing.
    HANDLE writable = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    ASSERT_NE(writable, nullptr);
    char* answer = static_cast<char*>(MapViewOfFile(writable, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(answer, nullptr);
    // Five letters and the zero fill offsets 4096 to 4101, inside the 4103 bytes. They lie past
    // the first page and clear of the parent's text.
    std::strcpy(answer + 4096, "child");
    UnmapViewOfFile(answer);
    CloseHandle(writable);
}

TEST(WinMapping, SeenByAnotherProcess)
{
    // The added backslash and space check that a name with unusual characters still means the same
    // mapping in both processes.
    const std::string name = UniqueName("process") + "\\odd name";
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096 + 7, name.c_str());
    ASSERT_NE(mapping, nullptr);
    char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::strcpy(view, "from the parent");

    // The environment list holds a bare pointer into this string, so it must stay alive and
    // unchanged until the spawn has returned.
    const std::string env = "CARROW_WIN_MAPPING_CHILD=" + name;
    std::vector<char*> envp;
    // The child gets the parent's whole environment plus one entry. The list must end with a null
    // pointer, as environ does.
    for (char** e = environ; *e != nullptr; ++e) {
        envp.push_back(*e);
    }
    envp.push_back(const_cast<char*>(env.c_str()));
    envp.push_back(nullptr);
    char filter[] = "--gtest_filter=WinMappingChild.*";
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter, nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself, so 0 is success. The path /proc/self/exe starts
    // this same test binary.
    ASSERT_EQ(::posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A skipped test also exits with 0, so the text checked next is the proof that the child
    // really opened the mapping.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_STREQ(view + 4096, "child");

    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST(WinMapping, RefusesBadRequests)
{
    const std::string name = UniqueName("limits");
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 3 * WIN_ALLOCATION_GRANULARITY,
                                        name.c_str());
    ASSERT_NE(mapping, nullptr);
    // A valid handle of the wrong kind, for the row that must fail on the type and not on the
    // handle's existence.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    // Each row breaks one rule. With a granule G and a mapping of 3G, offset 2G plus G + 1 bytes
    // ends at 3G + 1, one byte too far. Offset 3G with 0 bytes would leave nothing to map. Offset
    // 4096 lies inside the mapping but is not aligned to G.
    struct Case
    {
        const char* name;
        HANDLE handle;
        DWORD offset;
        SIZE_T bytes;
        DWORD error;
    } cases[] = {
        {"longer than the mapping", mapping, 0, 3 * WIN_ALLOCATION_GRANULARITY + 1, ERROR_ACCESS_DENIED},
        {"reaching past the end", mapping, 2 * WIN_ALLOCATION_GRANULARITY, WIN_ALLOCATION_GRANULARITY + 1,
         ERROR_ACCESS_DENIED},
        {"starting at the end", mapping, 3 * WIN_ALLOCATION_GRANULARITY, 0, ERROR_ACCESS_DENIED},
        {"unaligned offset", mapping, 4096, 16, ERROR_MAPPED_ALIGNMENT},
        {"not a mapping", event, 0, 0, ERROR_INVALID_HANDLE},
        {"no handle", nullptr, 0, 0, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(MapViewOfFile(c.handle, FILE_MAP_READ, 0, c.offset, c.bytes), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }

    // The last whole part of the mapping can be viewed.
    void* tail = MapViewOfFile(mapping, FILE_MAP_READ, 0, 2 * WIN_ALLOCATION_GRANULARITY, 0);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(GetMappedViewSize(tail), WIN_ALLOCATION_GRANULARITY);
    SetLastError(0);
    // Unmapping takes the base address of a view only. An address one byte inside is refused and
    // leaves the view mapped, so the real unmap below still succeeds.
    EXPECT_FALSE(UnmapViewOfFile(static_cast<char*>(tail) + 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    EXPECT_EQ(GetMappedViewSize(static_cast<char*>(tail) + 1), 0u);
    EXPECT_TRUE(UnmapViewOfFile(tail));

    SetLastError(0);
    // INVALID_HANDLE_VALUE means there is no file behind the mapping to take a size from, so a
    // size of 0 is an error.
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, UniqueName("empty").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, UniqueName("never made").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    CloseHandle(event);
    CloseHandle(mapping);
}

TEST(WinMapping, NamesStayDistinct)
{
    const std::string base = "CarrowTest.n." + std::to_string(::getpid());
    struct Case
    {
        std::string create;
        std::string open;
        bool same;
    } cases[] = {
        {base + "/a", base + "/a", true},
        {base + "/b", base + "_b", false},
        {base + "*c", base + "_2Ac", false},
        {"Local\\" + base + ".d", base + ".d", true},
        {base + ".e", base + ".E", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create + " / " + c.open);
        // This handle has to stay open during the lookup, since the name would vanish with it and
        // every row would then fail to open.
        HANDLE made = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, c.create.c_str());
        ASSERT_NE(made, nullptr);
        HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, c.open.c_str());
        EXPECT_EQ(opened != nullptr, c.same);
        if (opened != nullptr) {
            CloseHandle(opened);
        }
        CloseHandle(made);
    }
}

} // namespace
