/*
 * Exercises the lookup of named attributes on kernel entities and the frames that surround such
 * calls. A frame opened with api_bb_begin holds an error mark and scratch memory, and api_bb_end
 * passes the outcome through while restoring the earlier mark. The last test takes the same lookup
 * through a solid in a database, walking its faces with a traverser.
 */
#include "services/SolidKernel.h"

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

TEST(SolidKernel, NamedAttributeQueryOnKernelEntities)
{
    const KvBrKernelEntity tagged({{"BRENZ MATERIAL ID", 5}, {"OTHER", 9}});
    const KvBrKernelEntity plain;
    struct Case {
        const char* name;
        const KvBrKernelEntity* entity;
        const char* attribute;
        bool ok;
        bool found;
        int value;
        KernelError error;
    } cases[] = {
        {"tagged face", &tagged, "BRENZ MATERIAL ID", true, true, 5, KernelError::kNone},
        {"second attribute", &tagged, "OTHER", true, true, 9, KernelError::kNone},
        {"face without it", &plain, "BRENZ MATERIAL ID", true, false, 0, KernelError::kNone},
        {"name differs in case", &tagged, "brenz material id", true, false, 0, KernelError::kNone},
        {"null entity", nullptr, "BRENZ MATERIAL ID", false, false, 0, KernelError::kNullEntity},
        {"null name", &tagged, nullptr, false, false, 0, KernelError::kNullName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api_bb_begin();
        // The pointer starts out non-null on purpose, so the cases that find nothing prove the
        // lookup resets it to null. It is dereferenced only when an attribute was found, never as
        // this placeholder.
        const KvBrNamedAttribute* attribute = reinterpret_cast<const KvBrNamedAttribute*>(&c);
        KernelOutcome result = api_find_named_attribute(c.entity, c.attribute, attribute);
        // A missing attribute is not an error: the outcome is ok and the pointer null. Only a null
        // entity or a null name fails.
        EXPECT_EQ(result.ok(), c.ok);
        EXPECT_EQ(result.error_number(), c.error);
        EXPECT_EQ(kernelErrorMark(), c.error);
        ASSERT_EQ(attribute != nullptr, c.found);
        if (c.found) {
            EXPECT_EQ(attribute->value, c.value);
        }
        result = api_bb_end(result);
        EXPECT_EQ(result.ok(), c.ok);
        // Leaving the frame restores the mark and clears the scratch heap.
        EXPECT_EQ(kernelErrorMark(), KernelError::kNone);
        EXPECT_EQ(kernelFrameDepth(), 0);
        EXPECT_EQ(kernelScratchBlocks(), 0u);
    }
}

TEST(SolidKernel, FramesNestAndOnlyTheOutermostClearsScratch)
{
    const KvBrKernelEntity e({{"A", 1}});
    const KvBrNamedAttribute* a = nullptr;
    api_bb_begin();
    (void)api_find_named_attribute(nullptr, "A", a);
    EXPECT_EQ(kernelErrorMark(), KernelError::kNullEntity);
    api_bb_begin();
    EXPECT_TRUE(api_find_named_attribute(&e, "A", a).ok());
    EXPECT_EQ(kernelFrameDepth(), 2);
    (void)api_bb_end(KernelOutcome());
    // The inner frame has closed but the block from the lookup stays until the outer one ends. The
    // mark returns to the outer frame's kNullEntity, although the inner lookup succeeded.
    EXPECT_EQ(kernelScratchBlocks(), 1u);
    EXPECT_EQ(kernelErrorMark(), KernelError::kNullEntity);
    (void)api_bb_end(KernelOutcome());
    EXPECT_EQ(kernelScratchBlocks(), 0u);
    EXPECT_EQ(kernelErrorMark(), KernelError::kNone);
    // Closing a frame that was never opened changes nothing.
    EXPECT_FALSE(api_bb_end(KernelOutcome(KernelError::kInterrupted)).ok());
    EXPECT_EQ(kernelFrameDepth(), 0);
    // A call outside any frame runs in one of its own.
    EXPECT_TRUE(api_find_named_attribute(&e, "A", a).ok());
    EXPECT_EQ(kernelScratchBlocks(), 0u);
}

TEST(SolidKernel, FaceAttributesOfASolidThroughItsTopology)
{
    kvdbInitLibrary();
    auto db = std::make_unique<KvDbDatabase>(false);
    // DXF text alternates a group code line with a value line. This is the smallest ENTITIES
    // section holding one solid, and it carries no body data, so the faces are attached separately
    // below.
    const std::string text = "0\nSECTION\n2\nENTITIES\n0\n3DSOLID\n8\n0\n70\n1\n0\nENDSEC\n0\nEOF\n";
    ASSERT_EQ(db->dxfInFromMemory(text.data(), text.size(), u"solid.dxf"), Kv::eOk);
    KvDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
    ASSERT_EQ(ms->entityIds().size(), 1u);
    KvDbEntity* solid = nullptr;
    ASSERT_EQ(kvdbOpenObject(solid, ms->entityIds()[0]), Kv::eOk);
    (void)ms->close();

    // The third face keeps a default entity without attributes, which is the source of the -1 in
    // the expected values.
    std::vector<KvBrSolidFace> faces(3);
    faces[0].kernelEntity = KvBrKernelEntity({{"BRENZ MATERIAL ID", 5}});
    faces[1].kernelEntity = KvBrKernelEntity({{"BRENZ MATERIAL ID", 5}});
    ASSERT_EQ(kvbrSetSolidFaces(solid, faces), Kv::eOk);

    KvBrBrep brep;
    ASSERT_EQ(brep.set(*solid), Kv::eOk);
    KvBrBrepFaceTraverser traverser;
    ASSERT_EQ(traverser.setBrep(brep), Kv::eOk);
    std::vector<int> values;
    for (; !traverser.done(); (void)traverser.next()) {
        KvBrFace face;
        ASSERT_EQ(traverser.getFace(face), Kv::eOk);
        api_bb_begin();
        const KvBrNamedAttribute* a = nullptr;
        KernelOutcome r = api_find_named_attribute(face.getEntity(), "BRENZ MATERIAL ID", a);
        // Both conditions are needed, because a successful lookup may still leave a null pointer.
        // The value is copied out before the frame closes.
        values.push_back(r.ok() && a ? a->value : -1);
        (void)api_bb_end(r);
    }
    EXPECT_EQ(values, (std::vector<int>{5, 5, -1}));
    // The attached faces are removed while the solid is still open.
    kvbrRemoveSolidFaces(solid);
    (void)solid->close();
}

} // namespace
