// Kind tests and casts of the in-process wrappers, the class mapper, and the
// wrappers' own answers.
#include "DrawingTestSupport.h"

#include "drawing/DrawingResBuffer.h"
#include "drawing/inproc/UlvoClassMapper.h"
#include "drawing/inproc/UlvoContext.h"
#include "drawing/inproc/UlvoResBuffer.h"
#include "drawing/inproc/UlvoWrappers.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvRxDictionary.h"

#include <map>

using namespace drawingtest;

namespace {


// The order is a contract: the tests pick entities by position, from 0 for the line to 7 for the
// face, so a new entity belongs at the end and the asserted count of eight grows with it. Group
// code 39 is the thickness: 2 on the line, 1.5 on the point and 4 on the polyline.
const std::string kEntities =
    pairs({{0, "LINE"}, {8, "0"}, {39, "2"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "5"}, {21, "0"}, {31, "0"},
           {0, "INSERT"}, {8, "0"}, {2, "Door"}, {10, "3"}, {20, "4"}, {30, "0"},
           {0, "POINT"}, {8, "0"}, {39, "1.5"}, {10, "1"}, {20, "2"}, {30, "3"},
           {0, "ELLIPSE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "2"}, {21, "0"}, {31, "0"}, {40, "0.5"},
           {0, "3DSOLID"}, {8, "0"}, {70, "1"},
           {0, "ZWIDGET"}, {8, "0"},
           {0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {70, "0"}, {39, "4"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"},
           {0, "3DFACE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
           {12, "1"}, {22, "1"}, {32, "0"}, {13, "1"}, {23, "1"}, {33, "0"}});
// The INSERT at index 1 finds this block by its name, Door. The block has no entities of its own,
// and flag 70 at 0 makes it an ordinary one.
const std::string kBlocks = pairs({{0, "BLOCK"}, {2, "Door"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
                                   {0, "ENDBLK"}, {8, "0"}});
// Ties the entity name ZWIDGET to the class name AcmeWidget. The entity arrives as a proxy, and
// this name is what it reports as its original class.
const std::string kClasses =
    pairs({{0, "CLASS"}, {1, "ZWIDGET"}, {2, "AcmeWidget"}, {3, "Acme"}, {90, "0"}, {280, "1"}, {281, "1"}});

std::string Drawing()
{
    return drawing("", kBlocks, kEntities, "", kClasses);
}

// The model-space entities of a drawing, kept open until the test ends.
struct Kept : DrawingCallbackObject {
    std::vector<DrawingObject*> objects;
    bool process(DrawingObject* o) override
    {
        objects.push_back(o);
        return true;
    }
    bool error(int) override { return true; }
    ~Kept()
    {
        // The tests declare Kept after the database and the guard, so it is destroyed before both:
        // the objects close first, then the guard goes, and the database last.
        for (DrawingObject* o : objects)
            o->close();
    }
};

} // namespace

TEST(UlvoWrappers, KindTestsAndCastsOfEveryWrapper)
{
    auto db = openText("kinds.dxf", Drawing());
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;
    Kept kept;
    ASSERT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", kept));
    ASSERT_EQ(kept.objects.size(), 8u);
    // Row i describes objects[i]. The kinds are compared for equality, so a wrapper that answers
    // to one kind too many fails just like one that answers to too few.
    struct Case {
        const char* className;
        Kinds kinds;
    } cases[] = {
        {"KvDbLine", {"Object", "Entity", "Curve"}},
        {"KvDbBlockReference", {"Object", "Entity", "BlockReference"}},
        {"KvDbPoint", {"Object", "Entity", "Point"}},
        {"KvDbEllipse", {"Object", "Entity", "Curve"}},
        {"KvDb3dSolid", {"Object", "Entity", "3dSolid"}},
        {"KvDbProxyEntity", {"Object", "Entity", "ProxyEntity"}},
        {"KvDbPolyline", {"Object", "Entity", "Curve"}},
        {"KvDbFace", {"Object", "Entity"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].className);
        DrawingObject* o = kept.objects[i];
        EXPECT_EQ(u8(o->className()), cases[i].className);
        EXPECT_EQ(KindsOf(o), cases[i].kinds);
        EXPECT_EQ(o->asObject(), o);
        // Entity and object pointers have different static types, so both are brought to the
        // drawable base before their identity is compared.
        EXPECT_EQ(static_cast<DrawingDrawable*>(o->asEntity()), static_cast<DrawingDrawable*>(o));
        EXPECT_TRUE(o->isKindOf(u"KvDbEntity"));
        EXPECT_TRUE(o->isKindOf(KvDbEntity::desc()));
        EXPECT_FALSE(o->isKindOf(u"NoSuchClassAnywhere"));
    }
    // A proxy carries two names: className() gives KvDbProxyEntity, while the original name comes
    // from the CLASS record. For the line both are KvDbLine.
    EXPECT_EQ(u8(kept.objects[5]->originalClassName()), "AcmeWidget");
    EXPECT_TRUE(kept.objects[5]->isAProxy());
    EXPECT_EQ(u8(kept.objects[0]->originalClassName()), "KvDbLine");

    // A bare library drawable is no object.
    KvGiDrawable bare;
    // The caller owns the wrapper that wrap() returns. The drawable is declared before it and so
    // outlives it.
    std::unique_ptr<DrawingDrawable> drawable(UlvoClassMapper::wrap(&bare));
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(KindsOf(drawable.get()), Kinds{});
}

TEST(UlvoWrappers, ThicknessAndNormal)
{
    auto db = openText("thickness.dxf", Drawing());
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;
    Kept kept;
    ASSERT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", kept));
    struct Case {
        std::size_t index;
        bool answers;
        double thickness;
    } cases[] = {{0, true, 2.0}, {2, true, 1.5}, {3, false, -1.0}, {6, true, 4.0}, {7, false, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Start values that no entity here produces. Where the answer is false, as for the ellipse
        // at index 3, both outputs must come back untouched as -1 and (9, 9, 9); the line at index
        // 0 overwrites them with 2.0 and (0, 0, 1).
        double t = -1.0;
        KvGeVector3d n(9, 9, 9);
        EXPECT_EQ(kept.objects[c.index]->asEntity()->thicknessAndNormal(t, n), c.answers);
        EXPECT_DOUBLE_EQ(t, c.thickness);
        EXPECT_EQ(n, c.answers ? KvGeVector3d(0, 0, 1) : KvGeVector3d(9, 9, 9));
    }
}

TEST(UlvoWrappers, BlockReferenceOpensItsRecordAsAHeapWrapper)
{
    auto db = openText("insert.dxf", Drawing());
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;
    Kept kept;
    ASSERT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", kept));
    DrawingBlockReference* ref = kept.objects[1]->asBlockReference();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->position(), KvGePoint3d(3, 4, 0));
    DrawingBlockTableRecord* record = nullptr;
    // Zero means success. The record comes back through the reference parameter, already open, so
    // a close() has to follow.
    ASSERT_EQ(ref->blockTableRecord(record), 0);
    ASSERT_NE(record, nullptr);
    const char16_t* name = nullptr;
    EXPECT_EQ(record->getEffectiveName(name), 0);
    EXPECT_EQ(u8(name), "Door");
    EXPECT_FALSE(record->isDynamicBlock());
    EXPECT_FALSE(record->isLayout());
    // The first reference of an ordinary block shows the block itself.
    EXPECT_TRUE(record->isDynamicBlockOfFirstReference());
    EXPECT_EQ(record->database(), db.get());
    // Kept closes just the entities it collected, so the record needs its own close before the
    // guard is destroyed.
    record->close();
    EXPECT_EQ(kept.objects[1]->database(), db.get());
}

namespace {

// A custom entity of another application: its runtime class derives from
// the library's curve class.
class AcmeCurve : public KvDbCurve {
public:
    // Null until the mapper test registers the class. isA() hands out this pointer, so the class
    // must be registered before a curve is wrapped.
    static KvRxClass* s_desc;
    KvRxClass* isA() const override { return s_desc; }
};
KvRxClass* AcmeCurve::s_desc = nullptr;

} // namespace

TEST(UlvoClassMapperTest, LearnsACustomClassThroughItsParents)
{
    // The order counts: the library is initialised first because the new class names KvDbCurve as
    // its parent, then the class is added and the hierarchy built, and only then is a curve
    // wrapped.
    kvdbInitLibrary();
    AcmeCurve::s_desc = newKvRxClass(u"AcmeCurveForMapper", u"KvDbCurve");
    kvrxBuildClassHierarchy();
    AcmeCurve curve;
    // The counter is static and other tests move it too, so the checks use the difference from
    // this value: the first wrap adds one lookup, the second none.
    const std::size_t before = UlvoClassMapper::dictionaryLookups();
    std::unique_ptr<DrawingDrawable> first(UlvoClassMapper::wrap(&curve));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isCurve());
    EXPECT_FALSE(first->isBlockReference());
    EXPECT_EQ(UlvoClassMapper::dictionaryLookups(), before + 1);
    std::unique_ptr<DrawingDrawable> second(UlvoClassMapper::wrap(&curve));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(UlvoClassMapper::dictionaryLookups(), before + 1) << "learned once";
    EXPECT_TRUE(UlvoClassMapper::isKindOf(&curve, u"AcmeCurveForMapper"));
    EXPECT_TRUE(UlvoClassMapper::isKindOf(&curve, u"KvDbCurve"));
    // The wrappers hold no open of this object: release them without closing.
    static_cast<UlvoCurve*>(first->asCurve())->release();
    first.reset();
    static_cast<UlvoCurve*>(second->asCurve())->release();
    second.reset();
    UlvoClassMapper::purgeNegativeEntries();
    EXPECT_FALSE(UlvoClassMapper::isNegative(UlvoClassMapper::lookup(u"AcmeCurveForMapper")))
        << "learned entries outlive the purge";
    // Deleted after the last wrap() and isKindOf() call on the curve, since isA() returns this
    // very pointer.
    deleteKvRxClass(AcmeCurve::s_desc);
}

TEST(UlvoClassMapperTest, NegativeEntriesAreForgottenAtTheNextOpen)
{
    const char16_t* unknown = u"ClassNobodyRegistered";
    // An unknown name yields an entry marked negative, not null, so a caller has to ask
    // isNegative() and cannot rely on the pointer alone.
    const UlvoClassMapperEntry* entry = UlvoClassMapper::lookup(unknown);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(UlvoClassMapper::isNegative(entry));
    KvDbObject object;
    EXPECT_FALSE(UlvoClassMapper::isKindOf(&object, unknown));
    const std::size_t lookups = UlvoClassMapper::dictionaryLookups();
    UlvoClassMapper::lookup(u"ClassNobodyRegistered");
    EXPECT_EQ(UlvoClassMapper::dictionaryLookups(), lookups) << "remembered until the next open";

    auto db = openText("purge.dxf", Drawing());
    ASSERT_NE(db, nullptr);
    UlvoClassMapper::lookup(unknown);
    // The count is exact: opening the drawing drops the remembered miss and adds no lookups of its
    // own to the counter.
    EXPECT_EQ(UlvoClassMapper::dictionaryLookups(), lookups + 1) << "looked up again after an open";
}

TEST(UlvoClassMapperTest, TheLastLookupIsCheckedByContent)
{
    // A reused buffer keeps its address while its text changes. A shortcut that compared pointers
    // alone would still answer KvDbCurve after the copy below.
    char16_t buffer[32] = u"KvDbCurve";
    const UlvoClassMapperEntry* curve = UlvoClassMapper::lookup(buffer);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(UlvoClassMapper::lookup(buffer), curve);
    std::u16string point = u"KvDbPoint";
    // The extra one copies the terminator. Both names have nine characters, so comparing lengths
    // could not tell them apart either.
    std::copy(point.c_str(), point.c_str() + point.size() + 1, buffer);
    const UlvoClassMapperEntry* again = UlvoClassMapper::lookup(buffer);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::u16string(again->name), u"KvDbPoint");
}

TEST(UlvoResBufferTest, EmptyChainAndValues)
{
    // A null chain is valid input: it is done at once, its type is -1, and the getters return
    // neutral values.
    UlvoResBuffer empty(nullptr);
    empty.start();
    EXPECT_TRUE(empty.isDone());
    EXPECT_EQ(empty.type(), -1);
    EXPECT_EQ(std::u16string(empty.getString()), u"");
    EXPECT_EQ(empty.getReal(), 0.0);
    EXPECT_EQ(empty.getLong(), 0);
    EXPECT_EQ(empty.getShort(), 0);
    // Even here the result points to three readable doubles, so callers may index it without a
    // null check.
    const double* p = empty.getPoint();
    EXPECT_EQ(p[0] + p[1] + p[2], 0.0);

    // Two nodes, a real (1040) followed by a string (1000). Reading begins at the first node even
    // without start().
    KvResBuf* chain = kvutNewRb(1040);
    chain->resval.rreal = 2.5;
    chain->rbnext = kvutNewRb(1000);
    chain->rbnext->resval.rstring = kvutNewString(u"text");
    UlvoResBuffer rb(chain);
    EXPECT_EQ(rb.type(), 1040);
    EXPECT_EQ(rb.getReal(), 2.5);
    EXPECT_EQ(std::u16string(rb.getString()), u"") << "a real is no string";
    rb.next();
    EXPECT_EQ(std::u16string(rb.getString()), u"text");
    rb.next();
    EXPECT_TRUE(rb.isDone());
    // Stepping past the end is harmless: the buffer simply stays done.
    rb.next();
    EXPECT_TRUE(rb.isDone());
}

TEST(UlvoWrappers, ExtendedDataOfOneApplicationOrAll)
{
    // Code 1001 opens the section of one application. The line carries two: APP1 with a string
    // (1000) and APP2 with an integer (1070).
    std::string entities = pairs({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
                                  {31, "0"}, {1001, "APP1"}, {1000, "one"}, {1001, "APP2"}, {1070, "7"}});
    auto db = openText("xdata.dxf", drawing("", "", entities));
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;
    Kept kept;
    ASSERT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", kept));
    ASSERT_EQ(kept.objects.size(), 1u);
    auto codes = [](DrawingResBuffer* rb) {
        std::vector<int> out;
        // Takes ownership of the buffer and dereferences it at once, so the lambda must not be
        // given null. That is why the result for NONE is compared directly.
        std::unique_ptr<DrawingResBuffer> owned(rb);
        for (rb->start(); !rb->isDone(); rb->next())
            out.push_back(rb->type());
        return out;
    };
    EXPECT_EQ(codes(kept.objects[0]->xData(nullptr)), (std::vector<int>{1001, 1000, 1001, 1070}));
    // The filtered chain still begins with the 1001 node that names the application, so its first
    // value is not data.
    EXPECT_EQ(codes(kept.objects[0]->xData(u"APP2")), (std::vector<int>{1001, 1070}));
    EXPECT_EQ(kept.objects[0]->xData(u"NONE"), nullptr);
}
