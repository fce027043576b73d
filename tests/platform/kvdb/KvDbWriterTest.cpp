// Writing DXF and reading it back gives the same drawing.
#include "KvdbTestUtil.h"

#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvResBuf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace kvdbtest;

namespace {

// Makes the folder on each call, since a write into a missing one fails, as WriteFailureIsAStatus
// below expects. The name is joined as given, so two calls with the same name share one file and
// the later write replaces the earlier; the round trip therefore uses two names.
std::string tempPath(const std::string& name)
{
    const char* dir = std::getenv("CARROW_TEST_TMP");
    std::string base = dir ? dir : "/tmp";
    std::system(("mkdir -p '" + base + "'").c_str());
    return base + "/" + name;
}

// Binary mode keeps line ends as they are on disk, which the byte-for-byte comparison needs. A
// file that cannot be opened comes back as an empty string, so callers assert the status of the
// write first.
std::string slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// One line per entity of a space: kind, handle, layer and colour.
std::string spaceSummary(KvDbDatabase&, KvDbObjectId space)
{
    std::string out;
    KvDbBlockTableRecord* rec = nullptr;
    // A space that cannot be opened gives an empty summary, not a failure.
    if (kvdbOpenObject(rec, space) != Kv::eOk)
        return out;
    for (KvDbObjectId id : rec->entityIds()) {
        KvDbEntity* e = nullptr;
        if (kvdbOpenObject(e, id) != Kv::eOk)
            continue;
        char16_t* layer = e->layer();
        // The handle is part of the line and the lines keep the block's order, so renumbered or
        // reordered entities show up as a difference.
        out += u8(e->isA()->name()) + " " + std::to_string(id.handle().value()) + " " + u8(layer) + " " +
               std::to_string(e->colorIndex()) + "\n";
        // The caller frees the layer name, and only after u8() has turned it into the line above.
        kvutDelBuffer(layer);
        e->close();
    }
    rec->close();
    return out;
}

} // namespace

TEST(KvDbWriter, RoundTripReadsBackTheSameDrawing)
{
    const char* files[] = {
        "versions-and-blocks/sample_AC1032_ascii.dxf", "versions-and-blocks/sample_AC1009_binary.dxf",
        "versions-and-blocks/sample_AC1015_binary.dxf", "netdxf/sample.dxf", "dxf-parser/extendeddata.dxf",
        "versions-and-blocks/dynblock_visibility.dxf", "ezdxf-integration/dxf_unicode.dxf",
        "dxf-parser/mleader.dxf", "ezdxf-integration/POLI-ALL210_12.DXF",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        Kv::ErrorStatus es;
        auto original = readFile(corpus(file), es);
        ASSERT_EQ(es, Kv::eOk);
        std::string first = tempPath("roundtrip-1.dxf"), second = tempPath("roundtrip-2.dxf");
        ASSERT_EQ(original->dxfOut(u16(first).c_str()), Kv::eOk);
        auto again = readFile(first, es);
        ASSERT_EQ(es, Kv::eOk) << u8(again->readMessage());
        EXPECT_EQ(spaceSummary(*original, original->modelSpaceId()), spaceSummary(*again, again->modelSpaceId()));
        EXPECT_EQ(spaceSummary(*original, original->paperSpaceId()), spaceSummary(*again, again->paperSpaceId()));
        // The copy must still name the version of the file first read, not one of its own.
        EXPECT_EQ(u8(original->originalFileVersionName()), u8(again->originalFileVersionName()));
        EXPECT_EQ(original->numObjects(), again->numObjects());
        EXPECT_EQ(original->tdcreate(), again->tdcreate());
        // Writing what was read back gives the same file: nothing was lost or changed on the way.
        ASSERT_EQ(again->saveAs(u16(second).c_str()), Kv::eOk);
        std::string a = slurp(first), b = slurp(second);
        EXPECT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b);
        if (a != b) {
            // If one file is the start of the other, the scan stops at the shorter one's end. The
            // excerpt begins 80 bytes before the difference: at 500 it shows bytes 420 to 619, at
            // 30 it starts at 0. The start never passes the end of either string, so substr cannot
            // throw.
            std::size_t at = 0;
            while (at < a.size() && at < b.size() && a[at] == b[at])
                ++at;
            ADD_FAILURE() << "first difference at byte " << at << ":\n"
                          << a.substr(at > 80 ? at - 80 : 0, 200) << "\n----\n"
                          << b.substr(at > 80 ? at - 80 : 0, 200);
        }
    }
    // An absolute count, so an object left open by an earlier test in the same process fails here
    // too.
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}

TEST(KvDbWriter, WriteFailureIsAStatus)
{
    KvDbDatabase db;
    EXPECT_EQ(db.dxfOut(u"/no/such/folder/out.dxf"), Kv::eFileWriteError);
    EXPECT_EQ(db.dxfOut(u""), Kv::eInvalidInput);
}
