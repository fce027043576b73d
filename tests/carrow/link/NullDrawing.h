/*
 * Gives tests a base to derive from, so that they override just the calls they care about. The
 * database reports no contents and refuses its operations, and the host yields no database,
 * context or layer record. Output arguments are nulled in the two calls that return a status and
 * left untouched elsewhere.
 */
#pragma once
// Drawing host and database doubles that answer every operation with its
// neutral value, for tests that fake only what they look at.

#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingHost.h"
#include "kvdb/KvGeMatrix3d.h"

// The counts are zero and the matching traversals return false without calling back, so the two
// views of an empty drawing agree.
class NullDrawingDatabase : public DrawingDatabase {
public:
    int insunits() override { return 0; }
    DrawingObjectId layerZero() override { return 0; }
    // Null rather than an empty string, so code under test has to cope with a missing name.
    const char* coordinateSystem() override { return nullptr; }
    bool initContext(DrawingContext*) override { return false; }
    bool pushIntoContext(DrawingContext*) override { return false; }
    bool save() override { return false; }
    bool saveAs(const char*) override { return false; }
    KvDbDate createDate() override { return {}; }
    KvDbDate updateDate() override { return {}; }
    bool fingerprintGuid(std::string&) override { return false; }
    bool versionGuid(std::string&) override { return false; }
    bool hasNamedObject(const char*) override { return false; }
    bool traverseBlockTableRecord(const char16_t*, DrawingCallbackObject&) override { return false; }
    unsigned layerCount() override { return 0; }
    bool traverseLayers(DrawingCallbackLayerRecord&) override { return false; }
    unsigned ucsCount() override { return 0; }
    bool traverseUCSs(DrawingCallbackUCSRecord&) override { return false; }
    unsigned viewCount() override { return 0; }
    bool traverseViews(DrawingCallbackViewRecord&) override { return false; }
    unsigned viewportCount() override { return 0; }
    bool traverseViewports(DrawingCallbackViewportRecord&) override { return false; }
    unsigned materialCount() override { return 0; }
    bool traverseMaterials(DrawingCallbackObject&) override { return false; }
    // Both corners are the same value-initialised point, so the extents have no size.
    KvGePoint3d extMin() override { return {}; }
    KvGePoint3d extMax() override { return {}; }
    void setXrefInsertTransform(const KvGeMatrix3d&) override {}
    std::int16_t lunits() override { return 0; }
    std::int16_t luprec() override { return 0; }
    unsigned namedDictionaryCount(const char16_t*) override { return 0; }
    bool traverseNamedDictionary(const char16_t*, DrawingCallbackObject&) override { return false; }
    // Neither string is written; a caller must go by the count of 0.
    unsigned proxyClassNames(std::u16string*, std::u16string*) override { return 0; }
    DrawingObjectId globalMaterial() override { return 0; }
    DrawingObjectId byLayerMaterial() override { return 0; }
    DrawingObjectId byBlockMaterial() override { return 0; }
    bool pushXrefInsertLayerState(DrawingContext*) override { return false; }
    void setXrefInsertLayerState(std::uint16_t, DrawingObjectId) override {}
};

class NullDrawingHost : public DrawingHost {
public:
    DrawingDatabase* workingDatabase() override { return nullptr; }
    void setWorkingDatabase(DrawingDatabase*) override {}
    // Clears the caller's pointer before answering a non-zero status, so a stale database cannot
    // be mistaken for the result of the failed read.
    int readDwgFile(DrawingDatabase*& db, const char*, int, bool, bool) override
    {
        db = nullptr;
        return 20;
    }
    // A real comparison, unlike the fixed answers around it: ids stay distinguishable here,
    // although handle gives 0 for all of them.
    bool idEqual(const DrawingObjectId& a, const DrawingObjectId& b) override { return a == b; }
    std::uint64_t handle(const DrawingObjectId&) override { return 0; }
    // Fails in the same way as readDwgFile: a null record together with a non-zero status.
    int getLayerTableRecord(DrawingLayerTableRecord*& record, const DrawingObjectId&) override
    {
        record = nullptr;
        return 9;
    }
    DrawingContext* newContext() override { return nullptr; }
    // The value is not set, so it may be read only after a true answer.
    bool getEnv(const char*, const char*&) override { return false; }
    bool isRemote() override { return false; }
};
