// Test scene objects: a plain object and a material with descriptors, and a
// fixture that starts every test on an empty scene.
#pragma once

#include "host/ClassDirectory.h"
#include "host/HostClassDesc.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/Mtl.h"
#include "host/Object.h"

#include <gtest/gtest.h>

inline const Class_ID kBoxClassID(0x7e570001, 0x1);
inline const Class_ID kTestMtlClassID(0x7e570002, 0x2);

// An object with one saved number.
class BoxObject : public Object {
public:
    Class_ID ClassID() override { return kBoxClassID; }
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Box"; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    ReferenceTarget* Clone(RemapDir& remap) override
    {
        // Fields of BoxObject itself have to be copied by hand, so a new field needs a line here
        // as well as in Save and Load.
        auto* copy = new BoxObject();
        copy->size = size;
        BaseClone(this, copy, remap);
        return copy;
    }

    IOResult Save(ISave* isave) override
    {
        isave->BeginChunk(0x10);
        IOResult res = isave->Write(&size, sizeof size, nullptr);
        // Closed even when the write failed, so the chunk is not left open; the result of the
        // write is returned afterwards.
        isave->EndChunk();
        return res;
    }
    IOResult Load(ILoad* iload) override
    {
        IOResult res;
        // OpenChunk answers IO_END when the block has no chunks left, which is the normal way out
        // and is turned into IO_OK. Chunks with other ids go straight to CloseChunk and are
        // skipped, and without a chunk 0x10 size keeps its default of 1.
        while ((res = iload->OpenChunk()) == IO_OK) {
            if (iload->CurChunkID() == 0x10 && iload->Read(&size, sizeof size, nullptr) != IO_OK)
                return IO_ERROR;
            iload->CloseChunk();
        }
        return res == IO_END ? IO_OK : res;
    }

    float size = 1.0f;
};

class TestMtl : public Mtl {
public:
    Class_ID ClassID() override { return kTestMtlClassID; }
    void GetClassName(CStr& s) override { s = "TestMtl"; }
};

inline ClassDesc* BoxDesc()
{
    // A static local, so the descriptor outlives the single test that registers it, and being in
    // an inline function it is the same object in each source file that includes this header.
    static HostClassDesc<BoxObject> desc("Box", GEOMOBJECT_CLASS_ID, kBoxClassID);
    return &desc;
}

inline ClassDesc* TestMtlDesc()
{
    static HostClassDesc<TestMtl> desc("TestMtl", MATERIAL_CLASS_ID, kTestMtlClassID);
    return &desc;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetClassDirectory().AddClass(BoxDesc(), "test");
        GetClassDirectory().AddClass(TestMtlDesc(), "test");
        // Reset before the test as well as after it, so objects left in the scene by other code do
        // not reach the test.
        ip->ResetScene();
    }
    void TearDown() override { ip->ResetScene(); }

    INode* MakeNode(const char* name, INode* parent = nullptr)
    {
        INode* node = ip->CreateObjectNode(new BoxObject(), name);
        if (parent)
            parent->AttachChild(node, 0);
        return node;
    }

    Interface* ip = GetCOREInterface();
};

inline void ExpectMatrixNear(const Matrix3& a, const Matrix3& b, float eps = 1e-4f)
{
    // Compares four rows of three columns one by one, so a failure names the cell that differs.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], eps) << "row " << r << " column " << c;
}
