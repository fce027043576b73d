/*
 * Walks the faces of a solid through the boundary representation classes. A small drawing with one
 * solid and one line is read from memory and its entities are held open. The traverser first finds
 * no faces; after kvbrSetSolidFaces has supplied three, the same brep yields them in order. Wrong
 * entities, face numbers out of range and a traverser at its end must each answer their own
 * status.
 */
#include "kvdb/KvBrBrep.h"
#include "kvdb/KvBrBrepFaceTraverser.h"
#include "kvdb/KvBrFace.h"
#include "kvdb/KvBrSolidFaces.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Keeps both entities open for the life of the test, as the tests use the raw pointers. The
// destructor body runs before the members are destroyed, so the entities are closed while the
// database still exists.
struct SolidDrawing {
    std::unique_ptr<KvDbDatabase> db = std::make_unique<KvDbDatabase>(false);
    std::vector<KvDbEntity*> open;
    SolidDrawing()
    {
        kvdbInitLibrary();
        const std::string text = "0\nSECTION\n2\nENTITIES\n0\n3DSOLID\n8\n0\n70\n1\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n"
                                 "11\n1\n21\n0\n31\n0\n0\nENDSEC\n0\nEOF\n";
        EXPECT_EQ(db->dxfInFromMemory(text.data(), text.size(), u"solid.dxf"), Kv::eOk);
        KvDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
        for (const KvDbObjectId& id : ms->entityIds()) {
            KvDbEntity* e = nullptr;
            EXPECT_EQ(kvdbOpenObject(e, id), Kv::eOk);
            open.push_back(e);
        }
        (void)ms->close();
    }
    ~SolidDrawing()
    {
        for (KvDbEntity* e : open) {
            // The face list is attached to the entity from outside, so it is taken away before the
            // pointer is given up.
            kvbrRemoveSolidFaces(e);
            (void)e->close();
        }
    }
};

TEST(KvBr, FacesOfASolidInFaceOrder)
{
    SolidDrawing d;
    ASSERT_EQ(d.open.size(), 2u);
    const KvDbEntity* solid = d.open[0];
    const KvDbEntity* line = d.open[1];

    KvBrBrep brep;
    KvBrBrepFaceTraverser faces;
    // A solid read from a file: the library knows none of its faces.
    ASSERT_EQ(brep.set(*solid), Kv::eOk);
    EXPECT_EQ(faces.setBrep(brep), Kv::eNotApplicable);
    EXPECT_TRUE(faces.done());

    // Any valid id will do here, as the test only checks that the same id comes back; the layer's
    // id is at hand.
    KvDbObjectId someMaterial = d.db->layerZero();
    std::vector<KvBrSolidFace> known(3);
    known[0].kernelEntity = KvBrKernelEntity({{"FIRST", 1}, {"SECOND", 2}});
    known[1].hasMaterial = true;
    known[1].material = someMaterial;
    ASSERT_EQ(kvbrSetSolidFaces(solid, known), Kv::eOk);
    EXPECT_EQ(kvbrSetSolidFaces(line, known), Kv::eNotThatKindOfClass);
    EXPECT_EQ(kvbrSetSolidFaces(nullptr, known), Kv::eNullObjectPointer);

    ASSERT_EQ(faces.setBrep(brep), Kv::eOk);
    std::vector<int> numbers;
    std::vector<std::size_t> attributeCounts;
    for (; !faces.done(); (void)faces.next()) {
        KvBrFace face;
        ASSERT_EQ(faces.getFace(face), Kv::eOk);
        numbers.push_back(face.faceNumber());
        ASSERT_NE(face.getEntity(), nullptr);
        attributeCounts.push_back(face.getEntity()->namedAttributes().size());
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(attributeCounts, (std::vector<std::size_t>{2, 0, 0}));
    KvBrFace past;
    EXPECT_EQ(faces.getFace(past), Kv::eIteratorDone);
    EXPECT_EQ(faces.next(), Kv::eIteratorDone);

    // Face numbers start at 1, so known[1] is face 2. Face 1 exists but has no material, which is
    // a different answer from 0 and 4, which lie outside the three faces.
    struct Case {
        int face;
        Kv::ErrorStatus status;
    } materials[] = {{1, Kv::eKeyNotFound}, {2, Kv::eOk}, {0, Kv::eInvalidInput}, {4, Kv::eInvalidInput}};
    for (const Case& c : materials) {
        SCOPED_TRACE(c.face);
        KvDbObjectId m;
        EXPECT_EQ(kvbrFaceMaterial(solid, c.face, m), c.status);
        if (c.status == Kv::eOk) {
            EXPECT_EQ(m, someMaterial);
        }
    }

    // Not a modeller entity: no representation.
    KvBrBrep other;
    EXPECT_EQ(other.set(*line), Kv::eNotThatKindOfClass);
    // The traverser has just run over three good faces; a refused brep must leave it done.
    EXPECT_EQ(faces.setBrep(other), Kv::eInvalidInput);
    EXPECT_TRUE(faces.done());
}

} // namespace
