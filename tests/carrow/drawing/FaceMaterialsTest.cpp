// The material values of a solid's faces and of other entities, resolved at
// the nesting of the graphics context.
#include "CaptureRecorder.h"

#include "drawing/inproc/UlvoContext.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoFaceMaterials.h"
#include "kvdb/KvBrSolidFaces.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"

#include <gtest/gtest.h>

using namespace capturetest;

namespace {

// append gets no object to write into, so the values land here; clear it before each call whose
// values are compared.
std::vector<std::uint64_t> g_appended;

void append(std::uint64_t value)
{
    g_appended.push_back(value);
}

// A solid (material M1, handle 30) and a line (material Brick, handle 2A)
// on layer L1 (material M1); the materials by layer and by block; a
// material whose handle does not fit 32 bits.
std::string fixture()
{
    // Handles are hexadecimal. The entities come back in this order, so index 0 is the solid, 1
    // the line with Brick and 2 a line whose material 21 is by layer. The far handle 10000002A
    // differs from Brick's 2A only in bit 32, so a value cut to 32 bits would show up as Brick.
    return groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"},
                   {0, "LAYER"}, {5, "10"}, {2, "0"}, {70, "0"}, {62, "7"},
                   {0, "LAYER"}, {5, "11"}, {2, "L1"}, {70, "0"}, {62, "1"}, {347, "30"},
                   {0, "ENDTAB"}, {0, "ENDSEC"},
                   {0, "SECTION"}, {2, "ENTITIES"},
                   {0, "3DSOLID"}, {5, "60"}, {8, "L1"}, {347, "30"}, {70, "1"},
                   {0, "LINE"}, {5, "61"}, {8, "L1"}, {347, "2A"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"},
                   {21, "0"}, {31, "0"},
                   {0, "LINE"}, {5, "62"}, {8, "L1"}, {347, "21"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"},
                   {21, "0"}, {31, "0"},
                   {0, "ENDSEC"},
                   {0, "SECTION"}, {2, "OBJECTS"},
                   {0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {3, "ACAD_MATERIAL"}, {350, "D"},
                   {0, "DICTIONARY"}, {5, "D"}, {330, "C"}, {100, "AcDbDictionary"}, {3, "ByBlock"}, {350, "22"},
                   {3, "ByLayer"}, {350, "21"}, {3, "M1"}, {350, "30"}, {3, "Brick"}, {350, "2A"},
                   {3, "Far"}, {350, "10000002A"},
                   {0, "MATERIAL"}, {5, "21"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "ByLayer"},
                   {0, "MATERIAL"}, {5, "22"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "ByBlock"},
                   {0, "MATERIAL"}, {5, "30"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "M1"},
                   {0, "MATERIAL"}, {5, "2A"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "Brick"},
                   {0, "MATERIAL"}, {5, "10000002A"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "Far"},
                   {0, "ENDSEC"}, {0, "EOF"}});
}

// Carries the value as an attribute of the kernel entity and sets no material.
KvBrSolidFace tagged(std::int32_t value)
{
    KvBrSolidFace f;
    f.kernelEntity = KvBrKernelEntity({{kUlvoFaceMaterialAttribute, value}});
    return f;
}

KvBrSolidFace withMaterial(KvDbObjectId material)
{
    KvBrSolidFace f;
    f.hasMaterial = true;
    f.material = material;
    return f;
}

class FaceMaterials : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drawing is opened by the member's constructor, before SetUp runs; a failed assertion
        // here keeps the test body from running on a missing database.
        ASSERT_EQ(drawing.status, 0);
        kdb = UlvoDatabase::fromDrawingDatabase(drawing.db())->kvDatabase();
        KvDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(kvdbOpenObject(ms, kdb->modelSpaceId()), Kv::eOk);
        // Taken while the record is open; the ids are used after it is closed, and each user opens
        // its entity anew.
        ids = ms->entityIds();
        (void)ms->close();
        ASSERT_EQ(ids.size(), 3u);
        KvDbDictionary* mats = nullptr;
        ASSERT_EQ(kdb->getMaterialDictionary(mats), Kv::eOk);
        for (const char16_t* name : {u"Brick", u"Far", u"ByBlock"}) {
            KvDbObjectId id;
            ASSERT_EQ(mats->getAt(name, id), Kv::eOk);
            materials.push_back(id);
        }
        (void)mats->close();
        g_appended.clear();
    }

    // Values leave by two ways, the vector returned here and the append callback, and the tests
    // expect the same list from both.
    std::vector<std::uint64_t> faceValues(std::size_t entity)
    {
        KvDbEntity* e = nullptr;
        EXPECT_EQ(kvdbOpenObject(e, ids[entity]), Kv::eOk);
        std::vector<std::uint64_t> out;
        UlvoFaceMaterialIds(UlvoContext::find(drawing.context())->graphicsContext(), *e, out, &append);
        (void)e->close();
        return out;
    }

    Drawing drawing{fixture(), "faces.dxf"};
    KvDbDatabase* kdb = nullptr;
    std::vector<KvDbObjectId> ids;
    std::vector<KvDbObjectId> materials; // Brick, Far, ByBlock
};

} // namespace

// An attribute value is reported as it is, a material by its handle. Faces of which none gives
// anything are reported as one value, the solid's own 0x30, not as one per face; by block with no
// reference around it gives 0. The attribute -2 becomes 0xFFFFFFFFFFFFFFFE, where widening without
// the sign would give 0xFFFFFFFE.
TEST_F(FaceMaterials, ValuesInFaceOrder)
{
    const KvDbObjectId brick = materials[0], far = materials[1], byBlock = materials[2];
    struct Case {
        const char* name;
        std::vector<KvBrSolidFace> faces;
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {"two tagged faces and one with a material", {tagged(5), tagged(5), withMaterial(brick)}, {5, 5, 0x2A}},
        // A face that answers nothing shows the solid's own material and
        // keeps the faces after it in their places.
        {"a face without attribute or material", {tagged(5), KvBrSolidFace(), withMaterial(brick)},
         {5, 0x30, 0x2A}},
        {"by block outside any reference", {withMaterial(byBlock)}, {0}},
        {"a handle beyond 32 bits", {withMaterial(far)}, {0x10000002AULL}},
        {"a negative attribute widened with its sign", {tagged(-2)}, {0xFFFFFFFFFFFFFFFEULL}},
        {"faces that give nothing", {KvBrSolidFace(), KvBrSolidFace()}, {0x30}},
        {"no faces known", {}, {0x30}},
    };
    // Stays open over all cases, while faceValues opens the same entity again and has to see the
    // faces set through this pointer.
    KvDbEntity* solid = nullptr;
    ASSERT_EQ(kvdbOpenObject(solid, ids[0]), Kv::eOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_appended.clear();
        // An empty list stands for a solid with no faces recorded, so whatever the case before had
        // set is removed instead of being replaced.
        if (c.faces.empty())
            kvbrRemoveSolidFaces(solid);
        else
            ASSERT_EQ(kvbrSetSolidFaces(solid, c.faces), Kv::eOk);
        EXPECT_EQ(faceValues(0), c.expected);
        EXPECT_EQ(g_appended, c.expected);
    }
    // Leaves no faces behind even if the last case of the table set some.
    kvbrRemoveSolidFaces(solid);
    (void)solid->close();
}

// Entity 2 has material 21, by layer, and lies on L1, whose material is 30, hence 0x30. Each of
// these entities gives exactly one value.
TEST_F(FaceMaterials, OtherEntitiesReportTheirOwnMaterial)
{
    struct Case {
        const char* name;
        std::size_t entity;
        std::uint64_t expected;
    } cases[] = {
        {"a line with its own material", 1, 0x2A},
        {"a line by layer takes its layer's", 2, 0x30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_appended.clear();
        EXPECT_EQ(faceValues(c.entity), std::vector<std::uint64_t>{c.expected});
        EXPECT_EQ(g_appended, std::vector<std::uint64_t>{c.expected});
    }
}

TEST_F(FaceMaterials, ByBlockAndByLayerResolveThroughTheReferences)
{
    UlvoKvGiContext& gc = UlvoContext::find(drawing.context())->graphicsContext();
    KvDbLayerTable* layers = nullptr;
    ASSERT_EQ(kdb->getSymbolTable(layers), Kv::eOk);
    KvDbObjectId l1;
    ASSERT_EQ(layers->getAt(u"L1", l1), Kv::eOk);
    (void)layers->close();
    KvDbEntity* line = nullptr;
    ASSERT_EQ(kvdbOpenObject(line, ids[1]), Kv::eOk);
    // The material to resolve is passed in separately, so the line's own Brick plays no part, as
    // the second result 0x30 shows.
    const KvDbObjectId byBlock = materials[2];

    // By block inside a reference by block inside one with Brick: Brick.
    UlvoKvGiContext::LayerState outer;
    outer.layer = l1;
    outer.material = materials[0];
    UlvoKvGiContext::LayerState inner;
    inner.layer = kdb->layerZero();
    inner.material = byBlock;
    // The outermost reference goes on first. By block is looked up from the top of the stack,
    // where inner is by block itself, and so passes on to outer.
    gc.pushLayerState(outer);
    gc.pushLayerState(inner);
    EXPECT_EQ(UlvoResolvedMaterialValue(gc, *line, byBlock), 0x2Au);
    // By block at a reference whose material is by layer: the layer's.
    gc.popLayerState();
    gc.popLayerState();
    // Changed while both states are off the stack; they then go back in the same order. By layer
    // now leads to L1, whose material is 30.
    outer.material = kdb->byLayerMaterial();
    gc.pushLayerState(outer);
    gc.pushLayerState(inner);
    EXPECT_EQ(UlvoResolvedMaterialValue(gc, *line, byBlock), 0x30u);
    // Every push is undone, as the context belongs to the drawing and outlives these states.
    gc.popLayerState();
    gc.popLayerState();
    (void)line->close();
}
