/*
 * Tests DrawMappedShells, which walks shell records in a block of shared memory and passes them to
 * a sink. Each test lays out records and arrays by offset, runs the walk and compares the sink's
 * recorded calls with the expected sequence. The arguments are the view and its size, the size of
 * the run, the mapper, material and color to leave in force at the end, and the sink. Covered are
 * state changes sent only when needed, restoring at the end, the ways a walk stops, and the range
 * and alignment checks on offsets.
 */
#include "server/MappedShells.h"

#include "RecordingSink.h"
#include "server/IPCMapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace remote_fakes;

using Calls = std::vector<std::string>;

// A stand-in for the client's side of the shared memory: 8-aligned storage
// and helpers that lay out records and arrays at given offsets.
class ShellMemory {
public:
    // Rounds up to whole 64-bit words, which gives the 8-byte alignment that the vertex doubles
    // need; size() still reports the bytes asked for. The storage starts as zeros, and a zero
    // length read as a record ends a walk.
    explicit ShellMemory(std::size_t bytes) : m_words((bytes + 7) / 8, 0), m_size(bytes) {}
    unsigned char* data() { return reinterpret_cast<unsigned char*>(m_words.data()); }
    std::size_t size() const { return m_size; }

    void Put32(std::uint32_t at, std::uint32_t v) { std::memcpy(data() + at, &v, 4); }
    void Put64(std::uint32_t at, std::uint64_t v) { std::memcpy(data() + at, &v, 8); }

    // The values that PutRecord writes as a 48-byte header. Offsets count from the start of the
    // memory, and 0 for the mapper or an optional array means there is none. faceListSize counts
    // 32-bit entries, not bytes: a triangle takes 4, the corner count and three indices.
    struct Record {
        std::uint32_t length = kShellRecordHeaderSize;
        std::uint32_t mapper = 0;
        std::uint64_t material = 0;
        std::uint32_t color = 0;
        std::uint32_t vertexCount = 3;
        std::uint32_t vertices = 0;
        std::uint32_t faceListSize = 4;
        std::uint32_t faceList = 0;
        std::uint32_t edgeVisibility = 0;
        std::uint32_t faceNormals = 0;
        std::uint32_t faceVisibility = 0;
    };
    // Writes field by field at explicit offsets, so the layout under test does not depend on how
    // the compiler arranges Record. The material is the one 64-bit field, at offset 8.
    void PutRecord(std::uint32_t at, const Record& r)
    {
        Put32(at, r.length);
        Put32(at + 4, r.mapper);
        Put64(at + 8, r.material);
        Put32(at + 16, r.color);
        Put32(at + 20, r.vertexCount);
        Put32(at + 24, r.vertices);
        Put32(at + 28, r.faceListSize);
        Put32(at + 32, r.faceList);
        Put32(at + 36, r.edgeVisibility);
        Put32(at + 40, r.faceNormals);
        Put32(at + 44, r.faceVisibility);
    }
    // A mapper record whose projection names it.
    void PutMapper(std::uint32_t at, int projection)
    {
        std::memcpy(data() + at, &projection, 4);
        const int tiling = 2;
        std::memcpy(data() + at + 4, &tiling, 4);
    }

private:
    std::vector<std::uint64_t> m_words;
    std::size_t m_size;
};

// Three records at 0, 48 and 96, sharing one triangle's vertices at 144 and
// its face list at 216 (the run is 232 bytes); mapper records at 700 and 900.
constexpr std::uint32_t kVerts = 144;
// Three vertices of 24 bytes take 72, so the list starts at 144 + 72 = 216; its four entries take
// 16 more, which makes the run 232.
constexpr std::uint32_t kFaces = 216;
constexpr std::uint32_t kRun = 232;

ShellMemory::Record Triangle()
{
    ShellMemory::Record r;
    r.vertices = kVerts;
    r.faceList = kFaces;
    return r;
}

// The face list entries stay zero. That is enough here, as the records carry no per-face arrays
// whose size would depend on the list.
ShellMemory ThreeShells(std::uint64_t material, std::uint32_t color)
{
    ShellMemory mem(1200);
    for (std::uint32_t i = 0; i < 3; ++i) {
        ShellMemory::Record r = Triangle();
        r.material = material;
        r.color = color;
        mem.PutRecord(i * 48, r);
    }
    return mem;
}

TEST(MappedShells, NoViewAnswersFalseWithoutSinkCall)
{
    RecordingSink sink;
    // The run of 100 is also larger than the view of 0, so S_FALSE rather than E_INVALIDARG shows
    // that the missing view is what decides.
    EXPECT_EQ(DrawMappedShells(nullptr, 0, 100, 0, 0, 0, sink), S_FALSE);
    EXPECT_TRUE(sink.calls.empty());
}

TEST(MappedShells, RunShorterThanHeaderDrawsNothing)
{
    ShellMemory mem(64);
    RecordingSink sink;
    // 47 is one byte less than a header. The final values 5, 6 and 7 are not sent either, since no
    // state was changed.
    EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), 47, 5, 6, 7, sink), S_OK);
    EXPECT_TRUE(sink.calls.empty());
}

TEST(MappedShells, SizeBeyondTheViewIsRefusedBeforeAnySinkCall)
{
    ShellMemory mem = ThreeShells(1, 1);
    RecordingSink sink;
    // The storage holds 1200 bytes, but the view is declared as 144, so a run of 145 is one byte
    // too long. The check goes by the declared size.
    EXPECT_EQ(DrawMappedShells(mem.data(), 144, 145, 0, 0, 0, sink), E_INVALIDARG);
    EXPECT_TRUE(sink.calls.empty());
}

TEST(MappedShells, OneRecordSetsStateDrawsAndRestores)
{
    ShellMemory mem(1200);
    ShellMemory::Record r = Triangle();
    r.material = 11;
    r.color = 0x10003; // compared in full, the sink sees the low 16 bits
    mem.PutRecord(0, r);
    RecordingSink sink;
    // The run spans the whole memory, yet one shell is drawn: the zeros at 48 read as a record of
    // length 0. At the end material 11 is already in force, so only the color is restored.
    EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), 1200, 0, 11, 4, sink), S_OK);
    EXPECT_EQ(sink.calls, (Calls{"mapper null", "material 11", "color 3", "shell 3 4", "color 4"}));
    ASSERT_EQ(sink.shellArgs.size(), 1u);
    const auto& s = sink.shellArgs[0];
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(s.points), mem.data() + kVerts);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(s.faceList), mem.data() + kFaces);
    EXPECT_EQ(s.edgeVisibility, nullptr);
    EXPECT_EQ(s.faceNormals, nullptr);
    EXPECT_EQ(s.faceVisibility, nullptr);
}

TEST(MappedShells, UnchangedPropertiesAreSetOnce)
{
    ShellMemory mem = ThreeShells(9, 2);
    RecordingSink sink;
    EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), kRun, 0, 9, 2, sink), S_OK);
    // The first record sends all three properties, even the null mapper. The final values equal
    // the current ones, so no restoring calls follow.
    EXPECT_EQ(sink.calls, (Calls{"mapper null", "material 9", "color 2", "shell 3 4", "shell 3 4", "shell 3 4"}));
}

TEST(MappedShells, ChangesGoToTheSinkOnlyWhenTheyHappen)
{
    ShellMemory mem(1200);
    mem.PutMapper(700, 3);
    mem.PutMapper(900, 4);
    ShellMemory::Record r = Triangle();
    r.mapper = 700;
    r.material = 1;
    r.color = 1;
    mem.PutRecord(0, r);
    r.material = 2;
    mem.PutRecord(48, r);
    r.mapper = 900;
    r.color = 5;
    mem.PutRecord(96, r);
    RecordingSink sink;
    EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), 1200, 700, 1, 1, sink), S_OK);
    // Per record the order is mapper, material, color, shell. The walk ends with 900, 2 and 5 in
    // force against the final 700, 1 and 1, so all three are sent again.
    EXPECT_EQ(sink.calls, (Calls{"mapper 3", "material 1", "color 1", "shell 3 4", "material 2", "shell 3 4",
                                 "mapper 4", "color 5", "shell 3 4", "mapper 3", "material 1", "color 1"}));
    // Two mappers from the records and one from restoring.
    ASSERT_EQ(sink.mappers.size(), 3u);
    EXPECT_EQ(sink.mappers[0]->uTiling(), 2);
    EXPECT_EQ(sink.mappers[0]->vTiling(), 2);
}

TEST(MappedShells, WalkEndsAtBadLengths)
{
    // Only the second record's length varies. 0xFFFFFFF0 added to 48 in 32 bits would wrap to 32,
    // which looks in range; 232 added to 48 gives 280, past the run of 232.
    struct Case {
        const char* name;
        std::uint32_t secondLength;
        std::uint32_t size;
        int shells;
    } cases[] = {
        {"length 0 stops before drawing", 0, kRun, 1},
        {"length wrapping past 2^32 stops", 0xFFFFFFF0u, kRun, 1},
        {"length beyond size stops", kRun, kRun, 1},
        {"all three drawn", 48, kRun, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellMemory mem = ThreeShells(1, 1);
        ShellMemory::Record r = Triangle();
        r.material = 1;
        r.color = 1;
        r.length = c.secondLength;
        mem.PutRecord(48, r);
        RecordingSink sink;
        // A length that ends the walk is no error, unlike an array that does not fit: the result
        // stays S_OK.
        EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), c.size, 0, 8, 1, sink), S_OK);
        EXPECT_EQ(sink.shells, c.shells);
        // The final material is restored whatever ended the walk.
        EXPECT_EQ(sink.calls.back(), "material 8");
    }
}

TEST(MappedShells, SinkStopEndsTheWalkWithFalse)
{
    ShellMemory mem = ThreeShells(1, 1);
    RecordingSink sink;
    sink.stopAtShell = 2;
    EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), kRun, 0, 1, 1, sink), S_FALSE);
    // The shell at which the sink stops is counted, so the third is the one never offered.
    EXPECT_EQ(sink.shells, 2);
}

TEST(MappedShells, FinalMapperEqualToCurrentOffsetMakesNoCall)
{
    // The record's mapper does not fit and is never applied; the final
    // value equals the offset all the same, so nothing is restored.
    ShellMemory mem(1200);
    ShellMemory::Record r = Triangle();
    // A mapper takes 144 bytes, and 1190 + 144 = 1334 is past 1200.
    r.mapper = 1190;
    mem.PutRecord(0, r);
    RecordingSink sink;
    EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), 1200, 1190, 0, 0, sink), S_OK);
    EXPECT_EQ(sink.calls, (Calls{"material 0", "color 0", "shell 3 4"}));
}

TEST(MappedShells, MapperMustFitInSize)
{
    // 1056 + 144 is exactly 1200 and 1057 gives 1201. The last offset would wrap in 32 bits to
    // 136, which seems to fit, so the sum must not be formed that way.
    struct Case {
        const char* name;
        std::uint32_t offset;
        bool applied;
    } cases[] = {
        {"ends exactly at size", 1200 - 144, true},
        {"one byte over", 1200 - 143, false},
        {"offset near 2^32", 0xFFFFFFF8u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellMemory mem(1200);
        // Written only where it fits; at the other offsets the helper itself would write outside
        // the storage.
        if (c.applied)
            mem.PutMapper(c.offset, 6);
        ShellMemory::Record r = Triangle();
        r.mapper = c.offset;
        mem.PutRecord(0, r);
        RecordingSink sink;
        EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), 1200, c.offset, 0, 0, sink), S_OK);
        // A mapper that does not fit is skipped and the shell is still drawn, so the first call is
        // then the material.
        EXPECT_EQ(sink.calls.front(), c.applied ? "mapper 6" : "material 0");
    }
}

TEST(MappedShells, HostileArraysEndTheWalkWithAnError)
{
    // Each edit breaks one property of an otherwise good record. Two counts aim at 32-bit
    // products: 0xAAAAAAAB times 24 wraps to 8, and 0x40000000 times 4 wraps to 0, both of which
    // would pass a size check. Flags at 1198 need three bytes and end at 1201; normals at 804
    // would fit but are not 8-aligned.
    struct Case {
        const char* name;
        void (*edit)(ShellMemory::Record&, ShellMemory&);
    } cases[] = {
        {"vertex count beyond size", [](ShellMemory::Record& r, ShellMemory&) { r.vertexCount = 100; }},
        {"vertex count times 24 wrapping", [](ShellMemory::Record& r, ShellMemory&) { r.vertexCount = 0xAAAAAAABu; }},
        {"vertex offset beyond size", [](ShellMemory::Record& r, ShellMemory&) { r.vertices = 5000; }},
        {"misaligned vertices", [](ShellMemory::Record& r, ShellMemory&) { r.vertices = kVerts + 4; }},
        {"face list beyond size", [](ShellMemory::Record& r, ShellMemory&) { r.faceListSize = 0x40000000u; }},
        {"misaligned face list", [](ShellMemory::Record& r, ShellMemory&) { r.faceList = kFaces + 2; }},
        {"edge flags past the end",
         [](ShellMemory::Record& r, ShellMemory&) { r.edgeVisibility = 1198; }},
        {"face normals past the end", [](ShellMemory::Record& r, ShellMemory&) { r.faceNormals = 1184; }},
        {"misaligned face normals", [](ShellMemory::Record& r, ShellMemory&) { r.faceNormals = 804; }},
        {"face list count beyond the list with flags",
         [](ShellMemory::Record& r, ShellMemory& m) {
             // Claims seven corners where the list has three entries left. The first record shares
             // this list and still draws, because without per-face or edge arrays its faces are
             // not counted.
             m.Put32(kFaces, 7);
             r.faceVisibility = 800;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellMemory mem(1200);
        // A valid triangle, so that the cases with edge or face arrays fail for their own reason.
        // It must be written before the edit, which may change the count.
        mem.Put32(kFaces, 3);
        mem.Put32(kFaces + 4, 0);
        mem.Put32(kFaces + 8, 1);
        mem.Put32(kFaces + 12, 2);
        ShellMemory::Record good = Triangle();
        mem.PutRecord(0, good);
        ShellMemory::Record bad = Triangle();
        c.edit(bad, mem);
        mem.PutRecord(48, bad);
        RecordingSink sink;
        EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), 1200, 0, 3, 0, sink), E_INVALIDARG);
        // The first shell stays drawn, the hostile one never reaches the sink
        // and the caller's state is restored.
        EXPECT_EQ(sink.shells, 1);
        EXPECT_EQ(sink.calls.back(), "material 3");
    }
}

TEST(MappedShells, OptionalArraysThatFitArePassed)
{
    ShellMemory mem(1200);
    // One triangle: three edge flags, one face normal, one face flag, each
    // ending exactly at the end of the run.
    mem.Put32(kFaces, 3);
    mem.Put32(kFaces + 4, 0);
    mem.Put32(kFaces + 8, 1);
    mem.Put32(kFaces + 12, 2);
    ShellMemory::Record r = Triangle();
    // Three flags of one byte each fill 1197 to 1199.
    r.edgeVisibility = 1200 - 3;
    // The normal's 24 bytes run from 1168, a multiple of 8, up to 1192, where the face flag
    // begins.
    r.faceNormals = 1200 - 24 - 8;
    r.faceVisibility = 1200 - 8;
    mem.PutRecord(0, r);
    RecordingSink sink;
    EXPECT_EQ(DrawMappedShells(mem.data(), mem.size(), 1200, 0, 0, 0, sink), S_OK);
    ASSERT_EQ(sink.shellArgs.size(), 1u);
    EXPECT_EQ(sink.shellArgs[0].edgeVisibility, mem.data() + 1197);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(sink.shellArgs[0].faceNormals), mem.data() + 1168);
    EXPECT_EQ(sink.shellArgs[0].faceVisibility, mem.data() + 1192);
}

} // namespace
