/*
 * Builds small drawing texts out of group codes and values, saves them to disk and opens them as
 * databases that the test owns. Text grows from pairs through section to drawing, goes to disk in
 * writeFixture and comes back through open, with openText joining the last two steps.
 * RecordingObjects notes what a traversal hands it, and KindsOf checks the casts of one object.
 * Declare an OpenCountGuard before whatever must be closed by its end, since locals are destroyed
 * in reverse order.
 */
#pragma once
// Fixtures of the drawing tests: tiny DXF texts written to the test's
// scratch folder and opened through the in-process host, and callbacks that
// record what a walk hands them.

#include "drawing/DrawingCallbacks.h"
#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingDrawable.h"
#include "drawing/inproc/UlvoHost.h"
#include "kvdb/KvDbObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace drawingtest {

// Each pair becomes two lines, so {0, "EOF"} gives "0\nEOF\n"; a line break within a value would
// shift every pair after it.
inline std::string pairs(std::initializer_list<std::pair<int, const char*>> groups)
{
    std::string out;
    for (auto& [code, value] : groups)
        out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

inline std::string section(const char* name, const std::string& body)
{
    return pairs({{0, "SECTION"}, {2, name}}) + body + pairs({{0, "ENDSEC"}});
}

inline std::string drawing(const std::string& tables, const std::string& blocks, const std::string& entities,
                           const std::string& objects = "", const std::string& classes = "")
{
    std::string out = section("HEADER", pairs({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$INSUNITS"}, {70, "6"}}));
    if (!classes.empty())
        out += section("CLASSES", classes);
    out += section("TABLES", tables);
    out += section("BLOCKS", blocks);
    out += section("ENTITIES", entities);
    if (!objects.empty())
        out += section("OBJECTS", objects);
    return out + pairs({{0, "EOF"}});
}

inline std::string scratch(const std::string& name)
{
    const char* dir = std::getenv("CARROW_TEST_TMP");
    std::string base = std::string(dir ? dir : "/tmp") + "/drawing";
    std::system(("mkdir -p '" + base + "'").c_str());
    return base + "/" + name;
}

inline std::string writeFixture(const std::string& name, const std::string& text)
{
    const std::string path = scratch(name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed out. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

inline std::unique_ptr<DrawingDatabase> open(const std::string& path, int* status = nullptr)
{
    // Starts null, so a read that sets nothing gives an empty pointer; callers look at the status
    // or the pointer before using it.
    DrawingDatabase* db = nullptr;
    const int es = UlvoHost::instance().readDwgFile(db, path.c_str(), 0, true, true);
    if (status != nullptr)
        *status = es;
    return std::unique_ptr<DrawingDatabase>(db);
}

inline std::unique_ptr<DrawingDatabase> openText(const std::string& name, const std::string& text)
{
    int status = -1;
    auto db = open(writeFixture(name, text), &status);
    EXPECT_EQ(status, 0);
    return db;
}

// Characters from 0x80 up become one '?' for each 16-bit unit, so a surrogate pair gives two; null
// gives an empty string.
inline std::string u8(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s)
        out.push_back(*s < 0x80 ? static_cast<char>(*s) : '?');
    return out;
}

// The kinds a wrapper answers yes to; every cast answers the object itself
// exactly when its test says yes.
inline std::vector<std::string> KindsOf(DrawingDrawable* d)
{
    std::vector<std::string> kinds;
    auto check = [&kinds](const char* name, bool is, const void* as, const void* constAs) {
        EXPECT_EQ(as != nullptr, is) << name;
        EXPECT_EQ(constAs, as) << name;
        if (is)
            kinds.push_back(name);
    };
    const DrawingDrawable* c = d;
// Pasting makes is3dSolid out of 3dSolid, which is no identifier by itself. The order of the lines
// below is the order of the answer.
#define KIND(K) check(#K, d->is##K(), d->as##K(), c->as##K())
    KIND(Object);
    KIND(Entity);
    KIND(BlockReference);
    KIND(Curve);
    KIND(ProxyEntity);
    KIND(Point);
    KIND(3dSolid);
    KIND(RasterImage);
    KIND(Material);
    KIND(DictionaryEntry);
    KIND(SymbolTableRecord);
    KIND(BlockTableRecord);
    KIND(LayerTableRecord);
    KIND(UCSTableRecord);
    KIND(ViewTableRecord);
    KIND(ViewportTableRecord);
#undef KIND
    return kinds;
}

using Kinds = std::vector<std::string>;

// Records every object it is handed, keeps nothing: heap wrappers are
// closed at once. Stops after `stopAfter` objects when that is not 0.
struct RecordingObjects : DrawingCallbackObject {
    std::vector<std::string> classNames;
    std::vector<std::string> names; // dictionary entries
    std::vector<int> errors;
    unsigned stopAfter = 0;
    bool closeEach = true;
    // Filled only when closeEach is false; the test then has to close these itself.
    std::vector<DrawingObject*> kept;

    bool process(DrawingObject* object) override
    {
        // The names are read first because the object may be gone after close.
        classNames.push_back(u8(object->className()));
        if (object->isDictionaryEntry())
            names.push_back(u8(object->asDictionaryEntry()->name()));
        if (closeEach)
            object->close();
        else
            kept.push_back(object);
        // With stopAfter 2 the first object gives 1 < 2 and goes on, the second 2 < 2 and stops,
        // so exactly two are recorded.
        return stopAfter == 0 || classNames.size() < stopAfter;
    }
    bool error(int status) override
    {
        errors.push_back(status);
        return true;
    }
};

// Checks that everything opened while it lived was closed again.
class OpenCountGuard {
public:
    OpenCountGuard() : m_before(KvDbObject::openObjectCount()) {}
    ~OpenCountGuard() { EXPECT_EQ(KvDbObject::openObjectCount(), m_before) << "objects left open"; }

private:
    long m_before;
};

} // namespace drawingtest
