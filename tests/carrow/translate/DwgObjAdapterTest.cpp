/*
 * Exercises the adapter that wraps one drawing object and decides whether and how it is linked.
 * Init hands it an object, IsImportable applies the rules and fills in kind, names, layer and
 * colour, the getters report them, and Close drops the object and resets the state. Most tests are
 * tables of cases run through that sequence on fake drawing objects. The fakes count open records
 * and closes, so a leak in the rules shows up as a failed expectation. Later tests cover special
 * packets and ownership of the translator.
 */
#include "translate/DwgObjAdapter.h"

#include "FakeDrawing.h"

#include "grouping/DwgLayerTable.h"
#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "host/Matrix3.h"
#include "settings/DWGSettings.h"
#include "translate/LinkObjTranslator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Fixes the answer of IsSameDrawing to true, so no case here depends on comparing drawings.
class TestAdapter : public DwgObjAdapter {
public:
    bool IsSameDrawing() override { return true; }
};

// Owns one object together with the settings and context that IsImportable receives. The defaults
// describe an object in the host drawing, outside any block definition.
struct Scenario {
    DWGSettings settings;
    std::unique_ptr<DrawingObject> object;
    bool inXref = false;
    WStr xrefName;
    bool inBlockDef = false;
    WStr owner;
};

template <class T>
T& Make(Scenario& s)
{
    auto made = std::make_unique<T>();
    // The reference is taken before the pointer moves into the scenario. It stays valid because
    // only ownership moves, until another Make on the same scenario destroys the object.
    T& ref = *made;
    s.object = std::move(made);
    return ref;
}

void InXref(Scenario& s, const char16_t* name)
{
    s.inXref = true;
    s.xrefName = name;
}

std::vector<XItem> LightData(const char16_t* name)
{
    // Extended data in DXF group codes: 1001 is the application name, 1002 a brace and 1000 a
    // string. The light's name is the string inside the braces.
    return {{1001, u"LIGHTAPP"}, {1002, u"{"}, {1000, name}, {1002, u"}"}};
}

} // namespace

TEST(DwgObjAdapter, ImportRules)
{
    using DA = DbObjAdapter;
    // One row per rule. The kind is compared only for linked rows, and a null name or check means
    // that nothing is asserted about it, so a refused row can still state the names it must have
    // set.
    struct Case {
        const char* name;
        std::function<void(Scenario&)> setup;
        bool linked;
        DA::ObjType kind = DA::kEntity;
        const char16_t* typedName = nullptr;
        const char16_t* referenceName = nullptr;
        std::function<void(TestAdapter&)> check = nullptr;
    } cases[] = {
        {"visible line", [](Scenario& s) { Make<FakeEntity>(s); }, true, DA::kEntity, u"KvDbLine"},
        {"invisible line", [](Scenario& s) { Make<FakeEntity>(s).visible = 1; }, false},
        {"text", [](Scenario& s) { Make<FakeEntity>(s).kinds = {u"KvDbText", u"KvDbEntity"}; }, false},
        {"class derived from dimension",
         [](Scenario& s) { Make<FakeEntity>(s).kinds = {u"KvDbAlignedDimension", u"KvDbDimension"}; }, false},
        {"light entity", [](Scenario& s) { Make<FakeEntity>(s).kinds = {u"KvDbLight", u"KvDbEntity"}; }, false},
        {"hatch without the setting", [](Scenario& s) { Make<FakeEntity>(s).kinds = {u"KvDbHatch"}; }, false},
        {"hatch with the setting",
         [](Scenario& s) {
             // A hatch stays a plain entity once allowed, whereas an allowed point gets a kind of
             // its own.
             Make<FakeEntity>(s).kinds = {u"KvDbHatch"};
             s.settings.setBool(DWG_TranslateHatches, true);
         },
         true, DA::kEntity, u"KvDbHatch"},
        {"point without the setting", [](Scenario& s) { Make<FakeEntity>(s).kinds = {u"KvDbPoint"}; }, false},
        {"point with the setting",
         [](Scenario& s) {
             Make<FakeEntity>(s).kinds = {u"KvDbPoint"};
             s.settings.setBool(DWG_TranslatePoints, true);
         },
         true, DA::kPoint, u"KvDbPoint"},
        {"entity on a frozen layer", [](Scenario& s) { Make<FakeEntity>(s).layerRecord.frozen = true; }, false},
        {"frozen layer with the setting",
         [](Scenario& s) {
             // The setting overrides the frozen state of the entity's own layer.
             Make<FakeEntity>(s).layerRecord.frozen = true;
             s.settings.setBool(DWG_TranslateFrozenLayers, true);
         },
         true, DA::kEntity, u"KvDbLine"},
        {"excluded layer of an external reference",
         [](Scenario& s) {
             Make<FakeEntity>(s);
             InXref(s, u"Plan");
             // The fake's layer is Walls, and inside the reference it is looked up as Plan|Walls.
             // The different case in the settings shows that the comparison ignores case.
             s.settings.GetLayers().SetExcluded(s.settings.GetLayers().AddLayer("plan|WALLS", false, false, false), 1);
         },
         false},
        {"same layer name in the host drawing is not excluded",
         [](Scenario& s) {
             Make<FakeEntity>(s);
             // With no external reference the layer is looked up as plain Walls, so an exclusion
             // of Plan|Walls does not apply.
             s.settings.GetLayers().SetExcluded(s.settings.GetLayers().AddLayer("Plan|Walls", false, false, false), 1);
         },
         true, DA::kEntity, u"KvDbLine"},
        {"closed curve", [](Scenario& s) { Make<FakeCurve>(s).closed = true; }, true, DA::kEntity, u"KvDbLine", nullptr,
         [](TestAdapter& a) { EXPECT_TRUE(a.IsClosed()); }},
        {"proxy without graphics", [](Scenario& s) { Make<FakeProxy>(s).graphics = 0; }, false},
        {"proxy with a box and no extents",
         [](Scenario& s) {
             auto& p = Make<FakeProxy>(s);
             p.graphics = 1;
             // A proxy that shows only a box needs readable extents to be linked. The next row has
             // the same box with the extents available and is accepted.
             p.extentsStatus = 3;
         },
         false},
        {"proxy with a box and extents", [](Scenario& s) { Make<FakeProxy>(s).graphics = 1; }, true, DA::kEntity,
         u"KvDbWidget"},
        {"proxy with graphics", [](Scenario& s) { Make<FakeProxy>(s); }, true, DA::kEntity, u"KvDbWidget"},
        {"block reference", [](Scenario& s) { Make<FakeBlockReference>(s); }, true, DA::kEntity, u"Door", u"Door",
         [](TestAdapter& a) { EXPECT_TRUE(a.IsAReference()); }},
        {"block record that does not open", [](Scenario& s) { Make<FakeBlockReference>(s).blockOpens = false; }, false},
        {"layout block", [](Scenario& s) { Make<FakeBlockReference>(s).block.layout = true; }, false},
        {"unreadable block name", [](Scenario& s) { Make<FakeBlockReference>(s).block.nameReadable = false; }, true,
         DA::kEntity, u"KvDbBlockReference", u"Unnamed"},
        {"anonymous hatch block", [](Scenario& s) { Make<FakeBlockReference>(s).block.name = u"*X12"; }, false},
        {"anonymous hatch block, lower case", [](Scenario& s) { Make<FakeBlockReference>(s).block.name = u"*x3"; },
         false},
        {"anonymous hatch block with the setting",
         [](Scenario& s) {
             // Names beginning with *X, in either case, count as hatches, so the hatch setting
             // decides about the whole block.
             Make<FakeBlockReference>(s).block.name = u"*X12";
             s.settings.setBool(DWG_TranslateHatches, true);
         },
         true, DA::kEntity, u"*X12", u"*X12"},
        {"dynamic reference to an anonymous block",
         [](Scenario& s) {
             // The typed name comes from the source definition and the reference name from the
             // anonymous block in use. The hatch setting is off, yet the *X name does not cause a
             // refusal because the reference is dynamic.
             auto& r = Make<FakeBlockReference>(s);
             r.block.name = u"*X12";
             r.dynamic = true;
             r.source.name = u"Window";
             r.block.sourceOfFirst = false;
         },
         true, DA::kEntity, u"Window", u"*X12",
         [](TestAdapter& a) {
             EXPECT_TRUE(a.IsDynBlockRef());
             EXPECT_FALSE(a.IsDynBlockRefToSourceDef());
         }},
        {"dynamic reference whose source does not open",
         [](Scenario& s) {
             // Without a readable source the typed name falls back to the block's own, and the
             // reference counts as one to the source definition itself.
             auto& r = Make<FakeBlockReference>(s);
             r.dynamic = true;
             r.sourceOpens = false;
             r.block.sourceOfFirst = true;
         },
         true, DA::kEntity, u"Door", u"Door", [](TestAdapter& a) { EXPECT_TRUE(a.IsDynBlockRefToSourceDef()); }},
        {"rm_sdb", [](Scenario& s) { Make<FakeBlockReference>(s).block.name = u"rm_sdb"; }, false},
        {"Plw_Global", [](Scenario& s) { Make<FakeBlockReference>(s).block.name = u"Plw_Global"; }, false},
        {"overhead light without the setting",
         [](Scenario& s) { Make<FakeBlockReference>(s).block.name = u"OVERHEAD"; }, false},
        {"overhead light",
         [](Scenario& s) {
             auto& r = Make<FakeBlockReference>(s);
             r.block.name = u"overhead";
             // The light's name comes from the extended data and the reference name stays the
             // block's. The block name is matched without regard to case.
             r.hasXData = true;
             r.xdata = LightData(u"Lamp 1");
             s.settings.setBool(DWG_TranslateLights, true);
         },
         true, DA::kLightBlock, u"Lamp 1", u"overhead", [](TestAdapter& a) { EXPECT_TRUE(a.IsAReference()); }},
        {"spot light without extended data",
         [](Scenario& s) {
             // With no extended data the light is still linked, under the fallback name.
             Make<FakeBlockReference>(s).block.name = u"SH_SPOT";
             s.settings.setBool(DWG_TranslateLights, true);
         },
         true, DA::kLightBlock, u"Unnamed", u"SH_SPOT"},
        {"overhead light in an external reference",
         [](Scenario& s) {
             // The light setting is on, so the external reference alone causes the refusal.
             Make<FakeBlockReference>(s).block.name = u"OVERHEAD";
             s.settings.setBool(DWG_TranslateLights, true);
             InXref(s, u"Plan");
         },
         false},
        {"block inside an external reference", [](Scenario& s) {
             Make<FakeBlockReference>(s);
             // Only the reference name gets the prefix Plan|, and the typed name stays Door. Being
             // inside an external reference also makes the object part of a reference definition.
             InXref(s, u"Plan");
         },
         true, DA::kEntity, u"Door", u"Plan|Door",
         [](TestAdapter& a) {
             EXPECT_EQ(a.ContextPath(), WStr(u"Plan"));
             EXPECT_TRUE(a.IsAnXReferenceDef());
             EXPECT_TRUE(a.IsAReferenceDef());
         }},
        {"nested name cut to its limit",
         [](Scenario& s) {
             Make<FakeBlockReference>(s);
             // The prefix alone exceeds the limit, so the result must have exactly the maximum
             // length and keep its beginning.
             InXref(s, std::u16string(3000, u'P').c_str());
         },
         true, DA::kEntity, u"Door", nullptr,
         [](TestAdapter& a) {
             EXPECT_EQ(a.ReferenceName().Length(), DwgObjAdapter::kMaxNestedName);
             EXPECT_EQ(a.ReferenceName()[0], u'P');
         }},
        {"external reference inside an external reference",
         [](Scenario& s) {
             auto& r = Make<FakeBlockReference>(s);
             // An external reference nested in another keeps its bare name, Site and not
             // Plan|Site, unlike the ordinary block above.
             r.block.name = u"Site";
             r.block.xref = true;
             r.block.path = u"C:\\dwg\\site.dwg";
             s.settings.setBool(DWG_ResolveXrefs, true);
             InXref(s, u"Plan");
         },
         true, DA::kEntity, u"Site", u"Site",
         [](TestAdapter& a) {
             EXPECT_TRUE(a.IsAnXReference());
             EXPECT_EQ(a.XRefPath(), CStr("C:\\dwg\\site.dwg"));
         }},
        {"overlay without resolving",
         [](Scenario& s) {
             auto& r = Make<FakeBlockReference>(s);
             // The overlay flag is set even though the object is refused, so callers can still
             // tell what was skipped.
             r.block.overlay = true;
             s.settings.setBool(DWG_ResolveXrefs, false);
         },
         false, DA::kEntity, nullptr, nullptr, [](TestAdapter& a) { EXPECT_TRUE(a.IsAnXRefOverlay()); }},
        {"unloaded external reference",
         [](Scenario& s) {
             auto& r = Make<FakeBlockReference>(s);
             r.block.xref = true;
             // Status 2 refuses the reference although resolving is on. The reference name must be
             // set all the same, and the same holds for status 4 below.
             r.block.status = 2;
             s.settings.setBool(DWG_ResolveXrefs, true);
         },
         false, DA::kEntity, nullptr, u"Door"},
        {"external reference whose file is missing",
         [](Scenario& s) {
             auto& r = Make<FakeBlockReference>(s);
             r.block.xref = true;
             r.block.status = 4;
             s.settings.setBool(DWG_ResolveXrefs, true);
         },
         false, DA::kEntity, nullptr, u"Door"},
        {"entity inside a block definition",
         [](Scenario& s) {
             Make<FakeEntity>(s);
             // A block definition sets the owner name and the collection flag, but does not count
             // as an external reference.
             s.inBlockDef = true;
             s.owner = u"Door";
         },
         true, DA::kEntity, u"KvDbLine", nullptr,
         [](TestAdapter& a) {
             EXPECT_TRUE(a.IsABlockDef());
             EXPECT_TRUE(a.IsAReferenceDef());
             EXPECT_FALSE(a.IsAnXReferenceDef());
             EXPECT_EQ(a.OwnerName(), WStr(u"Door"));
             EXPECT_TRUE(a.BelongsInCollection());
         }},
        {"model-space view", [](Scenario& s) { Make<FakeViewRecord>(s); }, true, DA::kCamera, u"Front", nullptr,
         [](TestAdapter& a) {
             // A view starts outside collections, and only the explicit setter changes that.
             EXPECT_FALSE(a.BelongsInCollection());
             a.SetObjectBelongsInCollection(true);
             EXPECT_TRUE(a.BelongsInCollection());
         }},
        {"paper-space view", [](Scenario& s) { Make<FakeViewRecord>(s).paper = true; }, false},
        {"view of an external reference",
         [](Scenario& s) {
             auto& v = Make<FakeViewRecord>(s);
             // A dependent view is refused by its own flag; the scenario is not marked as being in
             // an external reference.
             v.name = u"Plan|Front";
             v.dependent = true;
         },
         false},
        {"user coordinate system as a grid", [](Scenario& s) { Make<FakeUcsRecord>(s); }, true, DA::kGrid, u"North",
         nullptr,
         [](TestAdapter& a) {
             // A grid has no layer colour to follow, so it reports a fixed grey and index 0.
             EXPECT_EQ(a.WireframeColor(), 0x949494u);
             EXPECT_EQ(a.GetColorIndex(), 0);
         }},
        {"viewport as the sun", [](Scenario& s) { Make<FakeViewportRecord>(s); }, true, DA::kSun, u"*Active"},
        {"layer record is not linked", [](Scenario& s) { Make<FakeLayerRecord>(s); }, false},
        {"material", [](Scenario& s) { Make<FakeMaterial>(s); }, true, DA::kTableEntry, u"Brick"},
        {"material of an external reference",
         [](Scenario& s) {
             Make<FakeMaterial>(s);
             // For a table entry the prefix goes into the typed name, whereas a block gets it in
             // the reference name.
             InXref(s, u"Plan");
         },
         true, DA::kTableEntry, u"Plan|Brick"},
        {"other object", [](Scenario& s) { Make<FakeObject<DrawingObject>>(s); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        c.setup(s);
        // Declared after the scenario, so the adapter is destroyed before the object it points to,
        // even if a check leaves the loop early.
        TestAdapter adapter;
        adapter.Init(s.object.get(), CStr("C:\\dwg\\site.dwg"), nullptr);
        EXPECT_EQ(adapter.IsImportable(&s.settings, nullptr, nullptr, s.inXref, s.xrefName, s.inBlockDef, s.owner),
                  c.linked);
        if (c.linked) {
            EXPECT_TRUE(adapter.IsType(c.kind));
            EXPECT_EQ(adapter.GetHandle(), 0x2Au);
            // The unique id is the handle written in decimal: 0x2A is 42.
            EXPECT_EQ(adapter.UniqueId(), CStr("42"));
        }
        if (c.typedName) {
            EXPECT_EQ(adapter.TypedName(), WStr(c.typedName));
        }
        if (c.referenceName) {
            EXPECT_EQ(adapter.ReferenceName(), WStr(c.referenceName));
        }
        if (c.check)
            c.check(adapter);
        // Checked before Close, because the rules must close the records they open themselves, for
        // refused objects too.
        EXPECT_EQ(g_openRecords, 0) << "a record opened by the rules is still open";
        adapter.Close();
    }
}

TEST(DwgObjAdapter, ExtrudeHeight)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The height narrows a double to a float. 1e-40 is below the smallest normal float and becomes
    // 0, 1e39 exceeds FLT_MAX and is held there with its sign, and a NaN becomes 0.
    struct Case {
        const char* name;
        bool planar;
        double thickness;
        KvGeVector3d normal;
        float height;
        Point3 direction;
    } cases[] = {
        {"no thickness data", false, 5.0, {1, 0, 0}, 0.0f, {0, 0, 1}},
        {"plain thickness", true, 2.5, {0, 0, 1}, 2.5f, {0, 0, 1}},
        {"negative thickness", true, -4.0, {0, 0, 1}, -4.0f, {0, 0, 1}},
        {"subnormal thickness", true, 1e-40, {0, 0, 1}, 0.0f, {0, 0, 1}},
        {"thickness beyond single precision", true, 1e39, {0, 0, 1}, FLT_MAX, {0, 0, 1}},
        {"negative beyond single precision", true, -1e39, {0, 0, 1}, -FLT_MAX, {0, 0, 1}},
        {"not a number", true, nan, {0, 0, 1}, 0.0f, {0, 0, 1}},
        {"direction is normalised", true, 1.0, {0, 3, 0}, 1.0f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEntity line;
        // When false, the thickness of 5 and the x normal of the first row are both ignored,
        // giving height 0 along world z.
        line.planar = c.planar;
        line.thickness = c.thickness;
        line.normalValue = c.normal;
        TestAdapter adapter;
        adapter.Init(&line, CStr(), nullptr);
        EXPECT_EQ(adapter.ExtrusionApplies(), c.planar);
        EXPECT_EQ(adapter.ExtrudeHeight(), c.height);
        EXPECT_EQ(adapter.ExtrudeDirection(), c.direction);
    }
}

TEST(DwgObjAdapter, ArbitraryAxisFrame)
{
    const double s = std::sqrt(0.5);
    // The x axis is world y or world z crossed with the normal. With (0.01, 0, 1) both x and y lie
    // under the DXF limit of 1/64, so world y is used: y cross normal is (1, 0, -0.01), normalised
    // to (0.99995, 0, -0.0099995).
    struct Case {
        const char* name;
        KvGeVector3d normal;
        KvGeVector3d x, y, z;
    } cases[] = {
        {"world z", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"near world z takes world y", {0.01, 0, 1}, {0.99995, 0, -0.0099995}, {0, 1, 0}, {0.0099995, 0, 0.99995}},
        {"world x takes world z", {2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"minus world z", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"diagonal", {1, 1, 0}, {-s, s, 0}, {0, 0, 1}, {s, s, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvGeMatrix3d m;
        DwgObjAdapter::ArbAxisGe(c.normal, m);
        KvGePoint3d origin;
        KvGeVector3d x, y, z;
        m.getCoordSystem(origin, x, y, z);
        // The expected axes are rounded decimals, so they are compared within a tolerance. The
        // origin is compared with the default one.
        const KvGeTol tol(1e-6, 1e-6);
        EXPECT_TRUE(x.isEqualTo(c.x, tol)) << x.x << " " << x.y << " " << x.z;
        EXPECT_TRUE(y.isEqualTo(c.y, tol)) << y.x << " " << y.y << " " << y.z;
        EXPECT_TRUE(z.isEqualTo(c.z, tol));
        EXPECT_TRUE(origin.isEqualTo(KvGePoint3d::kOrigin));
    }
}

// Fills every piece of state this test reads, closes, and then checks that a plainer second object
// inherits none of it.
TEST(DwgObjAdapter, CloseStartsTheNextObjectFresh)
{
    DWGSettings settings;
    FakeEntity first;
    first.color = 5;
    first.layerRecord.id = 0x77;
    first.materials = {0x2A, 0x30};
    TestAdapter adapter;
    EXPECT_FALSE(adapter.SpecialFlagSet(DwgObjAdapter::kIncompleteKeyData));

    adapter.Init(&first, CStr("a.dwg"), nullptr);
    // Passing both an external reference and a block definition sets the context path, the owner
    // and both flags, so that stale values would be visible later.
    ASSERT_TRUE(adapter.IsImportable(&settings, nullptr, nullptr, true, WStr(u"Plan"), true, WStr(u"Door")));
    adapter.SetSpecialFlag(DwgObjAdapter::kIncompleteKeyData, true);
    EXPECT_TRUE(adapter.SpecialFlagSet(DwgObjAdapter::kIncompleteKeyData));
    EXPECT_EQ(adapter.GetLayerId(), 0x77u);
    EXPECT_EQ(adapter.GetMaterialId().size(), 2u);
    EXPECT_EQ(adapter.OwnerName(), WStr(u"Door"));
    EXPECT_TRUE(adapter.IsABlockDef());
    adapter.Close();
    EXPECT_EQ(first.closes, 1);
    adapter.Init(&first, CStr("a.dwg"), nullptr);
    FakeEntity replaced;
    // No Close comes before this call, so Init must release the object it still holds; the count
    // of closes goes from 1 to 2.
    adapter.Init(&replaced, CStr("a.dwg"), nullptr);
    EXPECT_EQ(first.closes, 2) << "Init closes the object held before";
    adapter.Close();

    // One incomplete key must not send later objects back through the
    // partial-reload filter, and a stale layer id must not outlive its entity.
    EXPECT_FALSE(adapter.SpecialFlagSet(DwgObjAdapter::kIncompleteKeyData));
    EXPECT_EQ(adapter.GetLayerId(), 0u);

    FakeEntity second;
    // Without a layer the id can only be 0, so a leftover 0x77 from the first entity would fail
    // here. The layer colour falls back to index 7, white.
    second.hasLayer = false;
    adapter.Init(&second, CStr("a.dwg"), nullptr);
    ASSERT_TRUE(adapter.IsImportable(&settings, nullptr, nullptr, false, WStr(), false, WStr()));
    EXPECT_EQ(adapter.GetLayerId(), 0u);
    EXPECT_EQ(adapter.LayerColorIndex(), 7);
    EXPECT_EQ(adapter.LayerColorRGB(), 0xFFFFFFu);
    EXPECT_TRUE(adapter.ActualLayerName().isNull());
    EXPECT_TRUE(adapter.OwnerName().isNull());
    EXPECT_FALSE(adapter.IsABlockDef());
    EXPECT_FALSE(adapter.IsAnXReferenceDef());
    EXPECT_TRUE(adapter.ContextPath().isNull());
    EXPECT_TRUE(adapter.GetMaterialId().empty());
    adapter.Close();
    // With no object held, the colour is a neutral grey, the handle is 0 and the name is null.
    EXPECT_EQ(adapter.WireframeColor(), 0x808080u);
    EXPECT_EQ(adapter.GetHandle(), 0u);
    EXPECT_TRUE(adapter.TypedName().isNull());
}

// The record's layer table, when there is one, decides about frozen layers:
// it knows that layer "0" inside a block takes the inserting reference's.
TEST(DwgObjAdapter, LayerTableDecidesAboutFrozenLayers)
{
    // Gives a fixed answer about frozen layers and records how it was asked; the other overrides
    // do nothing of interest.
    class AnsweringLayerTable : public DwgLayerTable {
    public:
        explicit AnsweringLayerTable(int frozen) : m_frozen(frozen) {}
        int Init(LinkTableRecord*) override { return 1; }
        void PrepareForUpdate(const LinkSettings*) override {}
        void ConcludeUpdate(int) override {}
        int LayerTableTraversalRequired() override { return 0; }
        int Update(DrawingLayerTableRecord*, const char16_t*, int) override { return 1; }
        int NumLayers() override { return 0; }
        int LayerIsFrozen(DwgObjAdapter*, const char16_t*, bool inBlockDef, bool) override
        {
            // 0 means never asked, 1 asked outside a block definition and 2 asked inside one, so
            // one number also checks the flag that was passed.
            asked = inBlockDef ? 2 : 1;
            return m_frozen;
        }
        int AssignLayerUndecorated(const char16_t*, const char16_t*, INode*, DWORD) override { return 0; }
        int AssignLayer(const char16_t*, INode*, DWORD) override { return 0; }
        Class_ID ClassID() override { return kDwgLayerTableClassId; }
        int asked = 0;

    private:
        int m_frozen;
    };
    struct Case {
        const char* name;
        bool layerFrozen;
        int tableAnswer;
        bool translateFrozen;
        bool linked;
        int asked;
    } cases[] = {
        {"table says frozen", false, 1, false, false, 2},
        {"table says thawed over a frozen layer", true, 0, false, true, 2},
        {"frozen layers translated: table not asked", true, 1, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWGSettings settings;
        settings.setBool(DWG_TranslateFrozenLayers, c.translateFrozen);
        FakeEntity line;
        line.layerRecord.frozen = c.layerFrozen;
        AnsweringLayerTable table(c.tableAnswer);
        TestAdapter adapter;
        adapter.Init(&line, CStr(), nullptr);
        // The block definition flag is true, hence the expected 2. In the second row the table's 0
        // outweighs a layer record that says frozen.
        EXPECT_EQ(adapter.IsImportable(&settings, nullptr, &table, false, WStr(), true, WStr(u"Door")), c.linked);
        EXPECT_EQ(table.asked, c.asked);
    }
}

TEST(DwgObjAdapter, ColoursOfAnEntity)
{
    DWGSettings settings;
    FakeEntity line;
    // 256 means by layer. The fake's effective colour is 11 and its layer's is 1, so the
    // expectations show which source each getter uses.
    line.color = 256;
    line.effectiveColor = 11;
    line.layerRecord.color = 1;
    line.layerRecord.frozen = false;
    line.layerRecord.locked = true;
    TestAdapter adapter;
    adapter.Init(&line, CStr(), nullptr);
    ASSERT_TRUE(adapter.IsImportable(&settings, nullptr, nullptr, false, WStr(), false, WStr()));
    EXPECT_EQ(adapter.GetColorIndex(), 11);
    EXPECT_EQ(adapter.ColorIndex(), 11);
    EXPECT_EQ(adapter.WireframeColor(), 0x7F7FFFu);
    EXPECT_EQ(adapter.LayerColorIndex(), 1);
    EXPECT_EQ(adapter.LayerColorRGB(), 0x0000FFu);
    EXPECT_TRUE(adapter.LayerIsLocked());
    EXPECT_EQ(adapter.ActualLayerName(), WStr(u"Walls"));
    EXPECT_EQ(adapter.LayerName(), WStr(u"Walls"));
    std::uint16_t index = 0;
    // Both flags start opposite to their expected values, so an output that is never written
    // fails.
    bool byLayer = false, byBlock = true;
    adapter.ActualKVIColor(index, byLayer, byBlock);
    EXPECT_EQ(index, 256);
    EXPECT_TRUE(byLayer);
    EXPECT_FALSE(byBlock);
    DWORD rgb = 0;
    // False means the entity has no true colour of its own, and the output is still set to white.
    EXPECT_FALSE(adapter.ActualRGBColor(rgb));
    EXPECT_EQ(rgb, 0xFFFFFFu);
    adapter.Close();

    // Resolved on demand when nothing filled it.
    struct Case {
        const char* name;
        std::uint16_t stored;
        bool hasLayer;
        std::uint16_t resolved;
    } cases[] = {
        {"own colour", 3, true, 3},
        {"by block", 0, true, 7},
        {"by layer", 256, true, 5},
        {"by layer without a layer record", 256, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEntity e;
        e.color = c.stored;
        e.hasLayer = c.hasLayer;
        e.layerRecord.color = 5;
        adapter.Init(&e, CStr(), nullptr);
        // IsImportable has not run here, so the getter must work out the colour itself and close
        // any record it opens on the way.
        EXPECT_EQ(adapter.ColorIndex(), c.resolved);
        EXPECT_EQ(adapter.WireframeColor(), DwgObjAdapter::KvIndexToRgb(c.resolved));
        EXPECT_EQ(g_openRecords, 0);
        adapter.Close();
    }
}

TEST(DwgObjAdapter, ColourIndexStatics)
{
    EXPECT_EQ(DwgObjAdapter::KvIndexToRgb(11), 0x7F7FFFu);
    EXPECT_EQ(DwgObjAdapter::KvIndexToRgb(256), 0x212121u);
    // Packed colours carry red in the low byte, so 0x0000FF is entry 1. Black and mid grey have no
    // match and give 256.
    struct Case {
        DWORD rgb;
        std::uint16_t index;
    } cases[] = {
        {0x0000FF, 1}, {0xFFFFFF, 7}, {0x545454, 250}, {0x000000, 256}, {0x808080, 256}, {0x7F7FFF, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rgb);
        EXPECT_EQ(DwgObjAdapter::RgbToKvi(c.rgb), c.index);
    }
    EXPECT_TRUE(DwgObjAdapter::KviIsByLayer(256));
    EXPECT_TRUE(DwgObjAdapter::KviIsByBlock(0));
    EXPECT_FALSE(DwgObjAdapter::KviIsByBlock(7));
    EXPECT_FALSE(DwgObjAdapter::KviIsByLayer(7));
}

TEST(DwgObjAdapter, LayerQueriesOfTheNullId)
{
    // The null id opens no layer, so each query must answer with its default: white, no material,
    // not off, not locked and weight 0.
    const std::uint64_t unknown = kNullDrawingObjectId;
    EXPECT_EQ(DwgObjAdapter::GetLayerColor(unknown), 7);
    EXPECT_EQ(DwgObjAdapter::GetLayerMaterialId(unknown), 0u);
    EXPECT_FALSE(DwgObjAdapter::GetLayerIsOff(unknown));
    EXPECT_FALSE(DwgObjAdapter::GetLayerIsLocked(unknown));
    EXPECT_EQ(DwgObjAdapter::GetLayerLineWeight(unknown), 0);
}

TEST(DwgObjAdapter, GenerateOrloLayerName)
{
    // Basis 3 joins file name and layer, 2 gives the file name alone, and the others the layer.
    // Without a file name the layer is used in any case. In the last row the dot in the folder
    // v1.2 must not be taken for the extension.
    struct Case {
        int basis;
        const char* file;
        const char16_t* expected;
    } cases[] = {
        {3, "C:\\dwg\\site.dwg", u"site|Roads"}, {2, "C:\\dwg\\site.dwg", u"site"}, {4, "C:\\dwg\\site.dwg", u"Roads"},
        {0, "C:\\dwg\\site.dwg", u"Roads"},      {3, "", u"Roads"},                 {2, "", u"Roads"},
        {3, "/plans/v1.2/site.dxf", u"site|Roads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.basis);
        SCOPED_TRACE(c.file);
        DWGSettings settings;
        settings.setInt(DWG_LayerNameBasis, c.basis);
        FakeEntity line;
        line.layerName = u"Roads";
        TestAdapter adapter;
        adapter.Init(&line, CStr(c.file), nullptr);
        ASSERT_TRUE(adapter.IsImportable(&settings, nullptr, nullptr, false, WStr(), false, WStr()));
        EXPECT_EQ(adapter.GenerateOrloLayerName(&settings), WStr(c.expected));
        adapter.Close();
    }
}

TEST(DwgObjAdapter, LightNameFromExtendedData)
{
    // Only a string directly inside the first brace group counts. In the nested row Deep sits one
    // level too far in, and After is not taken either once the inner group has closed. A second
    // group is not searched, so Late is ignored.
    struct Case {
        const char* name;
        std::vector<XItem> data;
        const char16_t* expected;
    } cases[] = {
        {"one group", LightData(u"Lamp"), u"Lamp"},
        {"string before the group", {{1000, u"x"}, {1002, u"{"}, {1000, u"Lamp"}, {1002, u"}"}}, u"Lamp"},
        {"nested group only",
         {{1002, u"{"}, {1002, u"{"}, {1000, u"Deep"}, {1002, u"}"}, {1000, u"After"}, {1002, u"}"}},
         u"Unnamed"},
        {"second group", {{1002, u"{"}, {1002, u"}"}, {1002, u"{"}, {1000, u"Late"}, {1002, u"}"}}, u"Unnamed"},
        {"empty group", {{1002, u"{"}, {1002, u"}"}}, u"Unnamed"},
        {"no strings", {{1001, u"APP"}}, u"Unnamed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWGSettings settings;
        settings.setBool(DWG_TranslateLights, true);
        FakeBlockReference light;
        // DIRECT is one more block name recognised as a light, beside OVERHEAD and SH_SPOT.
        light.block.name = u"DIRECT";
        light.hasXData = true;
        light.xdata = c.data;
        TestAdapter adapter;
        adapter.Init(&light, CStr(), nullptr);
        ASSERT_TRUE(adapter.IsImportable(&settings, nullptr, nullptr, false, WStr(), false, WStr()));
        EXPECT_EQ(adapter.TypedName(), WStr(c.expected));
        adapter.Close();
    }
}

TEST(DwgObjAdapter, SpecialPacketsByKind)
{
    DWGSettings settings;
    settings.setBool(DWG_TranslatePoints, true);
    settings.setBool(DWG_TranslateLights, true);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<DrawingObject>()> make;
        // Class_ID(0, 0) marks a kind without a special packet, for which GetSpecialPacket must
        // return null.
        Class_ID packet;
        bool needs;
    } cases[] = {
        {"entity", [] { return std::make_unique<FakeEntity>(); }, Class_ID(0, 0), false},
        {"point",
         [] {
             auto p = std::make_unique<FakeEntity>();
             p->kinds = {u"KvDbPoint"};
             return p;
         },
         Int64Packet().ClassID(), true},
        {"camera", [] { return std::make_unique<FakeViewRecord>(); }, DwgCameraPacket().ClassID(), true},
        {"grid", [] { return std::make_unique<FakeUcsRecord>(); }, DwgGridPacket().ClassID(), true},
        {"sun", [] { return std::make_unique<FakeViewportRecord>(); }, DwgSunPacket().ClassID(), true},
        {"material", [] { return std::make_unique<FakeMaterial>(); }, DwgTableEntryPacket().ClassID(), true},
        {"light",
         [] {
             auto r = std::make_unique<FakeBlockReference>();
             // The block name alone makes this a light; the row gives no extended data.
             r->block.name = u"OVERHEAD";
             return r;
         },
         DwgLightPacket().ClassID(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = c.make();
        TestAdapter adapter;
        adapter.Init(object.get(), CStr(), nullptr);
        ASSERT_TRUE(adapter.IsImportable(&settings, nullptr, nullptr, false, WStr(), false, WStr()));
        // The answer must agree with GetSpecialPacket, which returns a packet exactly in the rows
        // where this is true.
        EXPECT_EQ(adapter.NeedsSpecialPacket(nullptr), c.needs);
        DataPacket* packet = adapter.GetSpecialPacket();
        if (c.packet == Class_ID(0, 0)) {
            EXPECT_EQ(packet, nullptr);
        } else {
            ASSERT_NE(packet, nullptr);
            EXPECT_EQ(packet->ClassID(), c.packet);
            // The caller owns the packet, so it has to be released here.
            packet->DeleteThis();
        }
        adapter.Close();
    }
}

namespace {

int g_translatorsDeleted = 0;

class CountedTranslator : public LinkObjTranslator {
public:
    // The count is the only trace of a deletion, since the test must not touch a translator after
    // it is gone.
    ~CountedTranslator() override { ++g_translatorsDeleted; }
    int UpdateRezObject(SortKey*, ReferenceTarget*&, INode*&) override { return 0; }
    int TranslationDataType() override { return -1; }
    RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
};

} // namespace

TEST(DwgObjAdapter, OwnsItsTranslator)
{
    // The counter is global, so it is cleared in case the test runs more than once in a process.
    g_translatorsDeleted = 0;
    FakeEntity line;
    TestAdapter adapter;
    adapter.Init(&line, CStr(), nullptr);

    auto* first = new CountedTranslator;
    // The flag marks the translator as a plug-in's: GetPluginTranslator returns it when true and
    // null when false. Ownership passes to the adapter either way.
    adapter.SetObjTranslator(first, true);
    EXPECT_EQ(adapter.GetPluginTranslator(), first);
    // Setting the held pointer again must not delete it, or the adapter would keep a dangling
    // pointer.
    adapter.SetObjTranslator(first, true);  // the same one again stays
    EXPECT_EQ(g_translatorsDeleted, 0);

    auto* second = new CountedTranslator;
    // Replacing the translator deletes the first one at once.
    adapter.SetObjTranslator(second, false);
    EXPECT_EQ(g_translatorsDeleted, 1);
    EXPECT_EQ(adapter.GetObjTranslator(), second);
    EXPECT_EQ(adapter.GetPluginTranslator(), nullptr);

    // Close deletes the translator even though it was set with a false flag, and clears the
    // pointer.
    adapter.Close();
    EXPECT_EQ(g_translatorsDeleted, 2);
    EXPECT_EQ(adapter.GetObjTranslator(), nullptr);

    {
        TestAdapter scoped;
        // The destructor must release the translator too, here with neither Init nor Close ever
        // called.
        scoped.SetObjTranslator(new CountedTranslator, true);
    }
    EXPECT_EQ(g_translatorsDeleted, 3);
}
