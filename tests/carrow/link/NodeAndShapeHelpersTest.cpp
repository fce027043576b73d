/*
 * Exercises the helpers that convert matrices, append and collect shapes, wrap node transforms and
 * read list-box selections. The fixture registers the host's object classes once for the suite and
 * resets the scene before each test. Small shapes built at known x positions let the checks follow
 * order as well as count. Much of the rest concerns ownership: what is copied, what is taken over,
 * and who deletes a collector's object before and after its release.
 */
#include "host/BezierShape.h"
#include "host/BitArray.h"
#include "host/Control.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LinearShape.h"
#include "host/Matrix3.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/Spline3D.h"
#include "host/SplineShape.h"
#include "host/TriObject.h"
#include "kvdb/KvGeMatrix3d.h"
#include "link/GeometryHelpers.h"
#include "link/ListBoxSelection.h"
#include "link/NodeHelpers.h"
#include "link/ShapeCollector.h"
#include "win/WinControls.h"
#include "win/WinWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Line i runs from (i, 0, 0) to (i, 1, 0), so the x of a point tells which line it came from.
PolyShape Lines(int n)
{
    PolyShape shape;
    for (int i = 0; i < n; ++i) {
        PolyLine line;
        line.Append(PolyPt(Point3(static_cast<float>(i), 0, 0)));
        line.Append(PolyPt(Point3(static_cast<float>(i), 1, 0)));
        shape.Append(line);
    }
    return shape;
}

// The caller owns the result until it hands it to a shape or collector. In and out vectors equal
// the knot's own point, which makes the segment between the two corner knots straight.
Spline3D* NewSpline(float x)
{
    auto* s = new Spline3D;
    s->AddKnot(SplineKnot(KTYPE_CORNER, 0, Point3(x, 0, 0), Point3(x, 0, 0), Point3(x, 0, 0)));
    s->AddKnot(SplineKnot(KTYPE_CORNER, 0, Point3(x, 1, 0), Point3(x, 1, 0), Point3(x, 1, 0)));
    return s;
}

class HelpersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterHostObjectClasses(); }
    void SetUp() override { GetCOREInterface()->ResetScene(); }
};

// The drawing matrix multiplies column vectors and the host's multiplies row vectors, so the
// conversion transposes. entry[0][1] = 2 becomes the x of host row 1, and the translation becomes
// row 3. For (1, 1, 1), x is 1 + 2 + 10 = 13, while y and z are 21 and 31.
TEST_F(HelpersTest, DrawingMatrixBecomesHostRows)
{
    KvGeMatrix3d m = KvGeMatrix3d::translation(KvGeVector3d(10, 20, 30));
    m.entry[0][1] = 2.0;  // x picks up y
    Matrix3 out;
    GeMatrixToMatrix3(m, out);
    EXPECT_EQ(out.GetRow(3), Point3(10, 20, 30));
    EXPECT_EQ(out.GetRow(1), Point3(2, 1, 0));
    EXPECT_EQ(Point3(1, 1, 1) * out, Point3(13, 21, 31));
}

TEST_F(HelpersTest, AppendsKeepTargetFirst)
{
    PolyShape target;
    PolyShape three = Lines(3);
    AppendPolyShape(target, three, true);
    EXPECT_EQ(target.numLines(), 3);
    PolyShape two = Lines(2);
    AppendPolyShape(target, two, false);
    ASSERT_EQ(target.numLines(), 5);
    // Index 3 is the first line of the second source, at x = 0; the three earlier lines keep
    // indices 0 to 2.
    EXPECT_EQ(target[3][0].p, Point3(0, 0, 0));

    BezierShape splines;
    BezierShape source;
    source.AddSpline(NewSpline(4));
    AppendBezierShape(splines, source, true);
    // Appending the same source twice must give two separate splines; a shared pointer would leave
    // one spline belonging to two entries.
    AppendBezierShape(splines, source, true);
    ASSERT_EQ(splines.SplineCount(), 2);
    EXPECT_NE(splines.GetSpline(0), splines.GetSpline(1));
    EXPECT_EQ(splines.GetSpline(1)->KnotCount(), 2);

    Mesh a;
    a.setNumVerts(3);
    a.setNumFaces(1);
    a.faces[0].setVerts(0, 1, 2);
    // A copy, so the source is a mesh apart from the target: 3 + 3 vertices and 1 + 1 faces.
    Mesh b = a;
    AppendMesh(a, b);
    EXPECT_EQ(a.getNumVerts(), 6);
    EXPECT_EQ(a.getNumFaces(), 2);
}

// Capacity grows only when the needed count exceeds it, and then to twice that count. Three lines
// give 6; four more need 7, which does not fit, so it becomes 14. Release(true) trims the shape to
// its 7 lines.
TEST_F(HelpersTest, LinearCollectorGrowsToTwiceTheNeededCountAndTrimsOnRelease)
{
    LinearShapeCollector collector;
    PolyShape three = Lines(3);
    PolyShape four = Lines(4);
    collector.AddShape(&three, false);
    EXPECT_EQ(collector.Capacity(), 6);
    collector.AddShape(&four, false);
    EXPECT_EQ(collector.Capacity(), 14);
    EXPECT_EQ(collector.Count(), 7);
    // A null shape is accepted and adds nothing; the count is still 7 afterwards.
    collector.AddShape(nullptr, false);
    LinearShape* shape = collector.Release(true);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetShape().numLines(), 7);
    EXPECT_EQ(shape->GetShape().Capacity(), 7);
    // The collector has let go of the shape, so a late add must not reach an object that now
    // belongs to the caller.
    collector.AddShape(&three, false);  // after Release: nothing
    EXPECT_EQ(shape->GetShape().numLines(), 7);
    // After a successful release the caller has to delete the shape.
    shape->DeleteMe();
}

// The inner blocks make each collector's destructor run before the checks that follow. A collector
// built over an existing object must leave that object alive even when nothing was added and
// Release gave null.
TEST_F(HelpersTest, ReleaseWithoutItemsGivesNothing)
{
    {
        LinearShapeCollector empty;
        EXPECT_EQ(empty.Release(false), nullptr);
        EXPECT_EQ(empty.GetObject(), nullptr);
        SplineShapeCollector emptySplines;
        EXPECT_EQ(emptySplines.Release(false), nullptr);
    }
    auto* existing = new LinearShape;
    {
        LinearShapeCollector over(existing);
        EXPECT_EQ(over.Release(false), nullptr);
    }
    // Not owned: the collector left it alone.
    EXPECT_EQ(existing->GetShape().numLines(), 0);
    {
        LinearShapeCollector over(existing);
        PolyLine line = Lines(1)[0];
        over.AddLine(&line, true);
        // With one line added, the release hands back the very object the collector was given, not
        // a new one.
        EXPECT_EQ(over.Release(false), existing);
    }
    EXPECT_EQ(existing->GetShape().numLines(), 1);
    existing->DeleteMe();
}

// AddSpline takes over the pointer, while AddShape copies and leaves its source whole. Capacity
// follows the same doubling: one spline gives 2, then two more need 3 and give 6.
TEST_F(HelpersTest, SplineCollectorTakesSplinesAndCopiesShapes)
{
    SplineShapeCollector collector;
    collector.AddSpline(NewSpline(0), false);
    EXPECT_EQ(collector.Capacity(), 2);
    BezierShape source;
    source.AddSpline(NewSpline(1));
    source.AddSpline(NewSpline(2));
    collector.AddShape(&source, false);
    EXPECT_EQ(collector.Count(), 3);
    EXPECT_EQ(collector.Capacity(), 6);
    EXPECT_EQ(source.SplineCount(), 2);  // copied, not taken
    SplineShape* shape = collector.Release(true);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetShape().SplineCount(), 3);
    // Index 2 is the second spline of the source, built at x = 2, so the order of the additions is
    // kept.
    EXPECT_EQ(shape->GetShape().GetSpline(2)->GetKnot(0).Knot(), Point3(2, 0, 0));
    shape->DeleteMe();
    {
        // Never released: the collector deletes its own object.
        SplineShapeCollector dropped;
        dropped.AddSpline(NewSpline(5), false);
        EXPECT_NE(dropped.GetObject(), nullptr);
    }
}

// Source and target are different shape classes, so the settings must pass through what both
// share. The values differ from one another, so a mixed-up pair of settings would show.
TEST_F(HelpersTest, RenderSettingsCopyOnlyBetweenShapes)
{
    LinearShape from;
    SplineShape to;
    from.SetThickness(0, 2.5f);
    from.SetRenderable(TRUE);
    from.SetVPTWidth(9.0f);
    from.SetAutosmoothThreshold(12.0f);
    CopyShapeRenderSettings(&to, &from);
    EXPECT_FLOAT_EQ(to.GetThickness(0), 2.5f);
    EXPECT_TRUE(to.GetRenderable());
    EXPECT_FLOAT_EQ(to.GetVPTWidth(), 9.0f);
    EXPECT_FLOAT_EQ(to.GetAutosmoothThreshold(), 12.0f);
    CopyShapeRenderSettings(nullptr, &from);  // nothing happens
}

TEST_F(HelpersTest, WrappedNodesTakeTransformsAndUnwrapOnce)
{
    Interface* ip = GetCOREInterface();
    INode* node = CreateWrappedNode(new TriObject, "Linked");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetName(), "Linked");
    auto* wrapper = static_cast<IWrapperTMControl*>(node->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL));
    ASSERT_NE(wrapper, nullptr);
    // Kept to compare with after unwrapping, when the wrapper itself must no longer be used.
    Control* inner = wrapper->GetInnerController();
    ASSERT_NE(inner, nullptr);

    const Matrix3 moved = TransMatrix(Point3(5, 6, 7));
    // While the node is wrapped, the transform goes into the wrapper's matrix, and the node's own
    // transform follows from it.
    SetNodeTransform(node, moved);
    EXPECT_EQ(wrapper->GetMatrix().GetTrans(), Point3(5, 6, 7));
    EXPECT_EQ(node->GetNodeTM(0).GetTrans(), Point3(5, 6, 7));

    // The inner controller comes back in place and the node must not move: its position is still
    // (5, 6, 7). A second call finds no wrapper and changes nothing, and a null node is accepted.
    UnwrapNodeTransformController(node);
    EXPECT_EQ(node->GetTMController(), inner);
    EXPECT_EQ(node->GetNodeTM(0).GetTrans(), Point3(5, 6, 7));
    UnwrapNodeTransformController(node);  // no longer wrapped
    EXPECT_EQ(node->GetTMController(), inner);
    UnwrapNodeTransformController(nullptr);

    // Not wrapped: the node's own transform is set.
    SetNodeTransform(node, TransMatrix(Point3(1, 2, 3)));
    EXPECT_EQ(node->GetNodeTM(0).GetTrans(), Point3(1, 2, 3));
    EXPECT_EQ(GetNodeBaseObject(node), node->GetObjectRef());
    EXPECT_EQ(FindNodeOfObject(node->GetObjectRef()), node);

    INode* target = ip->CreateObjectNode(new TriObject, "Target");
    INode* light = ip->CreateObjectNode(new TriObject, "Spot");
    // Taken before the attachment, to show that the light's original controller ends up inside the
    // wrapper and is not replaced.
    Control* own = light->GetTMController();
    AttachChildNodeWrapped(ip, light, target);
    EXPECT_EQ(light->GetTarget(), target);
    auto* lightWrapper = static_cast<IWrapperTMControl*>(light->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL));
    ASSERT_NE(lightWrapper, nullptr);
    EXPECT_EQ(lightWrapper->GetInnerController(), own);
}

TEST_F(HelpersTest, ObjectWithoutNodeHasNone)
{
    auto* loose = new TriObject;
    EXPECT_EQ(FindNodeOfObject(loose), nullptr);
    EXPECT_EQ(FindNodeOfObject(nullptr), nullptr);
    EXPECT_EQ(GetNodeBaseObject(nullptr), nullptr);
    // No node refers to this object, so the test deletes it itself.
    loose->DeleteMe();
}

TEST_F(HelpersTest, ListBoxSelection)
{
    struct Case {
        const char* name;
        DWORD style;
        std::vector<int> selected;
        // The row when exactly one is selected, otherwise -1; none and several therefore give the
        // same answer and differ only in the bits.
        int answer;
    } cases[] = {
        {"two rows", LBS_EXTENDEDSEL, {2, 5}, -1},
        {"one row", LBS_EXTENDEDSEL, {3}, 3},
        {"none", LBS_EXTENDEDSEL, {}, -1},
        {"single-selection list", 0, {4}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND list = CreateWindowExA(0, "ListBox", "", c.style, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < 6; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
        for (int row : c.selected) {
            // The two kinds of list take different messages: LB_SETSEL has the row in its last
            // argument, LB_SETCURSEL in the one before.
            if (c.style & LBS_EXTENDEDSEL)
                SendMessageA(list, LB_SETSEL, TRUE, row);
            else
                SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        }
        // Starts with the wrong size and a stale bit. The helper has to resize it to the six rows
        // and clear bit 0, which no case selects.
        BitArray bits(2);
        bits.Set(0);
        EXPECT_EQ(ListBoxSelectionToBitArray(bits, list), c.answer);
        ASSERT_EQ(bits.GetSize(), 6);
        for (int i = 0; i < 6; ++i) {
            const bool want = std::find(c.selected.begin(), c.selected.end(), i) != c.selected.end();
            EXPECT_EQ(bits[i] != 0, want) << "row " << i;
        }
        DestroyWindow(list);
    }
}

}  // namespace
