/*
 * Runs a stack of modifiers over a base object and checks the order they run in, the caching of
 * the result, loading and undo. MoveMod leaves two traces of each run: its tag goes into a log
 * shared by the whole stack, and the mesh shifts along x. The offsets 1, 10 and 100 therefore tell
 * from one coordinate which modifiers took part, while the log tells their order.
 */
#include "ChunkTree.h"

#include "host/DerivedObject.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Moves every vertex by an offset and records the order modifiers ran in.
class MoveMod : public Modifier {
public:
    MoveMod(float dx, std::string* log, char tag) : m_dx(dx), m_log(log), m_tag(tag) {}
    Class_ID ClassID() override { return Class_ID(0x51a70077, 1); }
    Class_ID InputType() override { return TRIOBJ_CLASS_ID; }
    void ModifyObject(TimeValue, ModContext&, ObjectState* os, INode*) override
    {
        *m_log += m_tag;
        // The static_cast has no check of its own and relies on InputType asking for
        // TRIOBJ_CLASS_ID.
        static_cast<TriObject*>(os->obj)->GetMesh().Transform(TransMatrix(Point3(m_dx, 0, 0)));
    }

private:
    float m_dx;
    // Not owned: the string belongs to the test and must outlive every evaluation of the stack.
    std::string* m_log;
    char m_tag;
};

TriObject* Point()
{
    auto* tri = new TriObject();
    tri->GetMesh().setNumVerts(1);
    tri->GetMesh().verts[0] = Point3();
    return tri;
}

}  // namespace

TEST(DerivedObjectTest, ModifiersRunFromTheBottomUp)
{
    std::string log;
    TriObject* base = Point();
    IDerivedObject* d = CreateDerivedObject(base);
    d->AddModifier(new MoveMod(1, &log, 'a'));                        // top
    d->AddModifier(new MoveMod(10, &log, 'b'), nullptr, d->NumModifiers());  // below a
    // Index 0 is the top, so inserting at 1 gives a, c, b from top to bottom.
    d->AddModifier(new MoveMod(100, &log, 'c'), nullptr, 1);           // between a and b
    d->AddModifier(nullptr);
    ASSERT_EQ(d->NumModifiers(), 3);
    EXPECT_EQ(d->GetModifier(3), nullptr);
    EXPECT_EQ(d->GetModContext(-1), nullptr);

    auto* top = dynamic_cast<TriObject*>(d->Eval(0).obj);
    ASSERT_NE(top, nullptr);
    // Evaluation starts at the base: b, c, a, which adds 10 + 100 + 1 = 111.
    EXPECT_EQ(log, "bca");
    EXPECT_EQ(top->GetMesh().verts[0], Point3(111, 0, 0));
    EXPECT_EQ(base->GetMesh().verts[0], Point3());  // the base is never changed
    d->Eval(0);
    EXPECT_EQ(log, "bca");  // cached until something changes

    // Index 1 is c, so without its 100 the vertex ends at 1 + 10 = 11.
    d->GetModifier(1)->DisableMod();
    d->GetModifier(1)->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_EQ(dynamic_cast<TriObject*>(d->Eval(0).obj)->GetMesh().verts[0], Point3(11, 0, 0));

    d->DeleteModifier(1);
    ASSERT_EQ(d->NumModifiers(), 2);
    log.clear();
    d->Eval(0);
    EXPECT_EQ(log, "ba");
    d->DeleteMe();
}

TEST(DerivedObjectTest, BrokenStackBlocksFailTheLoad)
{
    struct Case {
        const char* name;
        std::int32_t count;
        IOResult result;
    } cases[] = {
        {"as saved", 1, IO_OK},
        {"more modifiers than contexts", 2, IO_ERROR},
        {"negative count", -3, IO_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log;
        IDerivedObject* d = CreateDerivedObject(Point());
        d->AddModifier(new MoveMod(1, &log, 'a'));
        TreeSave save;
        ASSERT_EQ(d->Save(&save), IO_OK);
        // One modifier was saved, so writing 1 changes nothing, while 2 and -3 contradict the rest
        // of the saved data.
        PutAt<std::int32_t>(save.root.Find(0x2800), 0, c.count);
        DerivedObject loaded;
        TreeLoad load(save.root);
        EXPECT_EQ(loaded.Load(&load), c.result);
        d->DeleteMe();
    }
}

#include "host/Hold.h"

TEST(DerivedObjectTest, StackEditsUndoWithTheHold)
{
    std::string log;
    IDerivedObject* d = CreateDerivedObject(Point());
    auto* a = new MoveMod(1, &log, 'a');
    d->AddModifier(a);

    // Cancel takes back what was done since Begin, so b is gone and a is alone again.
    theHold.Begin();
    d->AddModifier(new MoveMod(10, &log, 'b'), nullptr, 1);
    theHold.Cancel();
    ASSERT_EQ(d->NumModifiers(), 1);
    EXPECT_EQ(d->GetModifier(0), a);

    theHold.Begin();
    d->AddModifier(new MoveMod(10, &log, 'b'), nullptr, 0);
    theHold.Accept("Add");
    theHold.Begin();
    // Adding b at 0 pushed a down to 1, so this deletes a and leaves b.
    d->DeleteModifier(1);
    theHold.Accept("Delete");
    ASSERT_EQ(d->NumModifiers(), 1);
    ASSERT_TRUE(theHold.Undo());
    ASSERT_EQ(d->NumModifiers(), 2);
    EXPECT_EQ(d->GetModifier(1), a);
    log.clear();
    d->Eval(0);
    EXPECT_EQ(log, "ab");
    // Undoes the earlier Add step; Redo then puts b back above a.
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(d->NumModifiers(), 1);
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(d->NumModifiers(), 2);
    EXPECT_EQ(d->GetModifier(1), a);
    // Empties the undo buffer while the object its steps refer to still exists.
    theHold.ClearUndoBuffer();
    d->DeleteMe();
}
