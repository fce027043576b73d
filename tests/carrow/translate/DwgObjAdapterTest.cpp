#include "translate/DwgObjAdapter.h"

#include "FakeDrawing.h"

#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "host/Matrix3.h"
#include "settings/DWGSettings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

namespace {

class TestAdapter : public DwgObjAdapter {
public:
    bool IsSameDrawing() override { return true; }
};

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
    return {{1001, u"LIGHTAPP"}, {1002, u"{"}, {1000, name}, {1002, u"}"}};
}

} // namespace

TEST(DwgObjAdapter, ImportRules)
{
    using DA = DbObjAdapter;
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
             Make<FakeEntity>(s).layerRecord.frozen = true;
             s.settings.setBool(DWG_TranslateFrozenLayers, true);
         },
         true, DA::kEntity, u"KvDbLine"},
        {"excluded layer of an external reference",
         [](Scenario& s) {
             Make<FakeEntity>(s);
             InXref(s, u"Plan");
             s.settings.GetLayers().SetExcluded(s.settings.GetLayers().AddLayer("plan|WALLS", false, false, false), 1);
         },
         false},
        {"same layer name in the host drawing is not excluded",
         [](Scenario& s) {
             Make<FakeEntity>(s);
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
             Make<FakeBlockReference>(s).block.name = u"*X12";
             s.settings.setBool(DWG_TranslateHatches, true);
         },
         true, DA::kEntity, u"*X12", u"*X12"},
        {"dynamic reference to an anonymous block",
         [](Scenario& s) {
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
             r.hasXData = true;
             r.xdata = LightData(u"Lamp 1");
             s.settings.setBool(DWG_TranslateLights, true);
         },
         true, DA::kLightBlock, u"Lamp 1", u"overhead", [](TestAdapter& a) { EXPECT_TRUE(a.IsAReference()); }},
        {"spot light without extended data",
         [](Scenario& s) {
             Make<FakeBlockReference>(s).block.name = u"SH_SPOT";
             s.settings.setBool(DWG_TranslateLights, true);
         },
         true, DA::kLightBlock, u"Unnamed", u"SH_SPOT"},
        {"overhead light in an external reference",
         [](Scenario& s) {
             Make<FakeBlockReference>(s).block.name = u"OVERHEAD";
             s.settings.setBool(DWG_TranslateLights, true);
             InXref(s, u"Plan");
         },
         false},
        {"block inside an external reference", [](Scenario& s) {
             Make<FakeBlockReference>(s);
             InXref(s, u"Plan");
         },
         true, DA::kEntity, u"Door", u"Plan|Door",
         [](TestAdapter& a) {
             EXPECT_EQ(a.ContextPath(), WStr(u"Plan"));
             EXPECT_TRUE(a.IsAnXReferenceDef());
             EXPECT_TRUE(a.IsAReferenceDef());
         }},
        {"external reference inside an external reference",
         [](Scenario& s) {
             auto& r = Make<FakeBlockReference>(s);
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
             r.block.overlay = true;
             s.settings.setBool(DWG_ResolveXrefs, false);
         },
         false, DA::kEntity, nullptr, nullptr, [](TestAdapter& a) { EXPECT_TRUE(a.IsAnXRefOverlay()); }},
        {"unloaded external reference",
         [](Scenario& s) {
             auto& r = Make<FakeBlockReference>(s);
             r.block.xref = true;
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
        {"model-space view", [](Scenario& s) { Make<FakeViewRecord>(s); }, true, DA::kCamera, u"Front"},
        {"paper-space view", [](Scenario& s) { Make<FakeViewRecord>(s).paper = true; }, false},
        {"view of an external reference",
         [](Scenario& s) {
             auto& v = Make<FakeViewRecord>(s);
             v.name = u"Plan|Front";
             v.dependent = true;
         },
         false},
        {"user coordinate system as a grid", [](Scenario& s) { Make<FakeUcsRecord>(s); }, true, DA::kGrid, u"North",
         nullptr,
         [](TestAdapter& a) {
             EXPECT_EQ(a.WireframeColor(), 0x949494u);
             EXPECT_EQ(a.GetColorIndex(), 0);
         }},
        {"viewport as the sun", [](Scenario& s) { Make<FakeViewportRecord>(s); }, true, DA::kSun, u"*Active"},
        {"layer record is not linked", [](Scenario& s) { Make<FakeLayerRecord>(s); }, false},
        {"material", [](Scenario& s) { Make<FakeMaterial>(s); }, true, DA::kTableEntry, u"Brick"},
        {"material of an external reference",
         [](Scenario& s) {
             Make<FakeMaterial>(s);
             InXref(s, u"Plan");
         },
         true, DA::kTableEntry, u"Plan|Brick"},
        {"other object", [](Scenario& s) { Make<FakeObject<DrawingObject>>(s); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        c.setup(s);
        TestAdapter adapter;
        adapter.Init(s.object.get(), CStr("C:\\dwg\\site.dwg"), nullptr);
        EXPECT_EQ(adapter.IsImportable(&s.settings, nullptr, nullptr, s.inXref, s.xrefName, s.inBlockDef, s.owner),
                  c.linked);
        if (c.linked) {
            EXPECT_TRUE(adapter.IsType(c.kind));
            EXPECT_EQ(adapter.GetHandle(), 0x2Au);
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
        EXPECT_EQ(g_openRecords, 0) << "a record opened by the rules is still open";
        adapter.Close();
    }
}
