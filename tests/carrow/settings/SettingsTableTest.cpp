#include "SettingsTestSupport.h"

#include "grouping/LinkFilterList.h"
#include "settings/DWGSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One expected row. In the table, flag 1 goes with a chunk id, flag 2 with an INI key and flag 8
// with a length, so 0xB is a length stored in both places. A row without flag 1 has chunk 0, and
// one without flag 2 has an empty key. A new setting needs a row at its place in id order.
struct Declared {
    int id;
    char type;  // 'b', 'i', 'f'
    unsigned flags;
    const char* key;  // "" for none
    unsigned short chunk;
    // One type for all rows: a bool is 0 or 1, and an int is cast back before it is compared.
    double value;  // for lengths: inches
};

// Every setting of a drawing link, in id order, as declared.
const Declared kDeclared[] = {
    {1000, 'b', 0x3, "CapClosedEntities", 3130, 0},
    {1001, 'b', 0x3, "AutoSmooth", 3100, 1},
    {1002, 'b', 0x3, "UnifyNormals", 3120, 0},
    {1003, 'b', 0x3, "Weld", 3080, 0},
    {1004, 'i', 0x3, "ShapeSteps", 3150, 10},
    {1005, 'b', 0x3, "FullReload", 3200, 1},
    {1006, 'b', 0x3, "ReloadSelected", 3210, 0},
    {1007, 'b', 0x2, "AddOriginHelper", 0, 0},
    {1009, 'b', 0x0, "", 0, 0},
    {1010, 'b', 0x3, "ConvertUnits", 3220, 0},
    {1011, 'b', 0x1, "", 3230, 0},
    {1013, 'b', 0x3, "AssigningLayers", 3250, 1},  // drawing default
    {1014, 'b', 0x2, "AutoEdge", 0, 1},
    {1015, 'i', 0x2, "CombineScenarioID", 0, 22},  // drawing default
    {1016, 'i', 0x2, "CombineFlags", 0, 7},         // drawing default
    {1017, 'b', 0x3, "GiveNewNodesUniqueNames", 3270, 0},
    {1018, 'b', 0x3, "ReassignLayersOnReload", 3280, 0},
    {2000, 'f', 0xB, "WeldThreshold", 3090, 0.1},
    {2001, 'f', 0x3, "SmoothAngle", 3110, 15.0},
    {2002, 'f', 0xB, "ClosePolysThreshhold", 3180, 0.001},
    {2003, 'f', 0xB, "MinLineLength", 3190, 0.01},
    {2004, 'f', 0x1, "", 3240, 1.0},
    {2005, 'f', 0xB, "MeshVertexTolerance", 3260, 0.001},
    {2006, 'f', 0x2, "AutoEdgeDegrees", 0, 5.0},
    {2007, 'f', 0x2, "BoundingBoxSizeLimit", 0, 1000000.0},
    {2008, 'f', 0x2, "BoundingBoxCenterDistanceLimit", 0, 1000000.0},
    {5001, 'b', 0x3, "DWG_ResetThickness", 3520, 0},
    {5004, 'b', 0x3, "DWG_ResolveXrefs", 3560, 1},
    {5005, 'b', 0x3, "DWG_ReResolveAllXrefs", 3570, 0},
    {5006, 'i', 0x3, "DWG_LayerNameBasis", 3580, 4},
    {5007, 'b', 0x3, "DWG_NeverUnifyACISNormals", 3590, 1},
    {5008, 'b', 0x3, "DWG_TranslateMaterials", 3600, 1},
    {5009, 'b', 0x3, "DWG_AssignMaterials", 3610, 1},
    {5010, 'b', 0x3, "DWG_TranslateLights", 3620, 0},
    {5011, 'b', 0x3, "DWG_TranslateGrids", 3630, 0},
    {5012, 'b', 0x3, "DWG_TranslateFrozenLayers", 3640, 0},
    {5013, 'b', 0x3, "DWG_TranslateHatches", 3511, 0},
    {5014, 'b', 0x3, "DWG_TranslatePoints", 3512, 0},
    {5015, 'b', 0x3, "DWG_TranslateCameras", 3621, 0},
    {5016, 'b', 0x3, "DWG_ExtrudeWithModifier", 3641, 0},
    {5017, 'b', 0x3, "DWG_ReplaceSceneMtlDefs", 3642, 1},
    {5018, 'b', 0x3, "DWG_ReplaceSceneMtlAssignments", 3643, 1},
    {5019, 'f', 0xB, "DWG_ACISDeviation", 3530, 1.0},
    {5020, 'i', 0x3, "DWG_UVWGeneration", 3644, 0},
    {5021, 'b', 0x3, "DWG_TranslateSunAndSky", 3622, 0},
    {5081, 'i', 0x3, "DWG_QuornObjectTranslation", 3645, 0},
    {5100, 'f', 0xB, "DWG_Shape_Thickness", 3701, 1.0},
    {5101, 'i', 0x3, "DWG_Shape_Sides", 3702, 12},
    {5102, 'f', 0x3, "DWG_Shape_Angle", 3703, 0.0},
    {5103, 'f', 0xB, "DWG_Shape_ViewportThickness", 3704, 1.0},
    {5104, 'i', 0x3, "DWG_Shape_ViewportSides", 3705, 12},
    {5105, 'f', 0x3, "DWG_Shape_ViewportAngle", 3706, 0.0},
    {5106, 'b', 0x3, "DWG_Shape_Renderable", 3707, 0},
    {5107, 'b', 0x3, "DWG_Shape_GenUVs", 3708, 0},
    {5108, 'b', 0x3, "DWG_Shape_DispRenderMesh", 3709, 0},
    {5109, 'b', 0x3, "DWG_Shape_UseViewport", 3710, 0},
    {5110, 'b', 0x3, "DWG_Shape_ViewportOrRenderer", 3711, 1},
    {5111, 'b', 0x3, "DWG_Shape_UsePhysicalScaleUVs", 3712, 1},
    {5112, 'b', 0x3, "DWG_Shape_Rectangular", 3713, 0},
    {5113, 'f', 0xB, "DWG_Shape_Width", 3714, 2.0},
    {5114, 'f', 0xB, "DWG_Shape_Length", 3715, 6.0},
    {5115, 'f', 0x3, "DWG_Shape_Angle2", 3716, 0.0},
    {5116, 'b', 0x3, "DWG_Shape_AspectLock", 3717, 0},
    {5117, 'b', 0x3, "DWG_Shape_VptRectangular", 3718, 0},
    {5118, 'f', 0xB, "DWG_Shape_VptWidth", 3719, 2.0},
    {5119, 'f', 0xB, "DWG_Shape_VptLength", 3720, 6.0},
    {5120, 'f', 0x3, "DWG_Shape_VptAngle2", 3721, 0.0},
    {5121, 'b', 0x3, "DWG_Shape_VptAspectLock", 3722, 0},
    {5122, 'b', 0x3, "DWG_Shape_Autosmooth", 3723, 1},
    {5123, 'f', 0x3, "DWG_Shape_Threshold", 3724, 0.6981317},
};

using SettingsTableTest = SettingsTest;

TEST_F(SettingsTableTest, DrawingDefaultsOnInchAndMillimetreHosts)
{
    // inchesPerUnit has to match type and scale, because the expected lengths are computed from
    // it.
    struct Host {
        const char* name;
        int type;
        float scale;
        double inchesPerUnit;
    } hosts[] = {{"1 inch", UNITS_INCHES, 1.0f, 1.0}, {"1 mm", UNITS_MILLIMETERS, 1.0f, 1.0 / 25.4}};
    for (const Host& host : hosts) {
        SCOPED_TRACE(host.name);
        SetUnits(host.type, host.scale);
        DWGSettings s;
        EXPECT_EQ(s.SavedUnitType(), host.type);
        EXPECT_EQ(s.ClassID(), DWGSettings::smClassID);
        // Equal counts first: the walk below pairs rows by position, and settings beyond the last
        // row would otherwise go unnoticed.
        ASSERT_EQ(s.numSettings(), static_cast<int>(std::size(kDeclared)));
        // With the 70 rows above this is 72 + 64 * 70 = 4552.
        EXPECT_EQ(s.GetApproximateSize(), 72 + 64 * s.numSettings());
        // Works because the entries are iterated in id order and the rows are listed in the same
        // order. One missing setting would shift all pairs after it.
        auto it = s.Entries().begin();
        for (const Declared& d : kDeclared) {
            SCOPED_TRACE(d.id);
            ASSERT_NE(it, s.Entries().end());
            const SettingEntry& e = it->second;
            // Advanced before the checks; e still refers to the entry just paired.
            ++it;
            EXPECT_EQ(e.id, d.id);
            const unsigned type = d.type == 'b' ? kSettingBool : d.type == 'i' ? kSettingInt : kSettingFloat;
            // Compares the whole word, so a flag too many fails just like a missing one.
            EXPECT_EQ(e.typeFlags, type | d.flags);
            EXPECT_STREQ(e.iniKey, d.key);
            EXPECT_EQ(e.chunkId, d.chunk);
            if (d.type == 'b') {
                EXPECT_EQ(s.getBool(d.id), d.value != 0);
            } else if (d.type == 'i') {
                EXPECT_EQ(s.getInt(d.id), static_cast<int>(d.value));
            } else if ((d.flags & kSettingSystemLength) != 0) {
                // Length defaults are declared in inches and converted to the host's unit: 0.1
                // becomes 0.1 * 25.4 = 2.54 on the millimetre host. The small relative tolerance
                // allows for rounding in that division.
                const float expected = static_cast<float>(static_cast<float>(d.value) / host.inchesPerUnit);
                EXPECT_NEAR(s.getFloat(d.id), expected, std::fabs(expected) * 1e-6);
                // With one inch per unit nothing is rounded, so the default has to match exactly.
                if (host.type == UNITS_INCHES) {
                    EXPECT_EQ(s.getFloat(d.id), static_cast<float>(d.value));
                }
            } else {
                EXPECT_EQ(s.getFloat(d.id), static_cast<float>(d.value));
            }
        }
    }
}

// Settings of another kind than the drawing ones, to copy from.
class OtherSettings : public LinkSettings {
public:
    OtherSettings()
    {
        // Declares an id that the base class already has, with other flags, key, chunk and value,
        // so that the test can tell which declaration is kept.
        appendInt(ShapeSteps, 0x2, "Other", 9999, 77);
        // An id found in no drawing link, used to see whether a copy takes over foreign entries.
        appendInt(7000, 0x2, "OtherOnly", 0, 5);
    }
    LinkSettings* Clone() const override { return new OtherSettings(*this); }
    Class_ID ClassID() const override { return Class_ID(1, 2); }
    void AddInterfaceData(IRescaleFileUnits*, LinkTableRecord*) override {}
    void AddInterfaceData(IExcludeLayers*, LinkTableRecord*) override {}
};

TEST_F(SettingsTableTest, FirstDeclarationWinsAndUndeclaredIdsChangeNothing)
{
    OtherSettings s;
    const SettingEntry* steps = s.Find(ShapeSteps);
    ASSERT_NE(steps, nullptr);
    // The repeated declaration is ignored as a whole: flags stay 0x3 instead of 0x2, the chunk
    // 3150 instead of 9999 and the value 10 instead of 77.
    EXPECT_EQ(steps->typeFlags, kSettingInt | 0x3u);
    EXPECT_STREQ(steps->iniKey, "ShapeSteps");
    EXPECT_EQ(steps->chunkId, 3150);
    EXPECT_EQ(s.getInt(ShapeSteps), 10);

    const int before = s.numSettings();
    // Setting an undeclared id must neither fail nor add an entry; reading it gives 0 or false.
    s.setInt(4242, 1);
    s.setBool(4242, true);
    s.setFloat(4242, 1.0f);
    EXPECT_EQ(s.getInt(4242), 0);
    EXPECT_FALSE(s.getBool(4242));
    EXPECT_EQ(s.numSettings(), before);

    // Any nonzero BOOL is stored as true and read back as 1, so the 5 is not kept.
    s.setBOOL(Weld, 5);
    EXPECT_EQ(s.getBOOL(Weld), 1);
    s.setBOOL(Weld, 0);
    EXPECT_EQ(s.getBOOL(Weld), 0);
}

TEST_F(SettingsTableTest, CopiesKeepOrDropTheDrawingPart)
{
    DWGSettings source;
    source.SetDrawingUnitIndex(5);
    source.GetLayers().AddLayer("Walls", false, true, false);
    source.GetLayers().SetExcluded(0, 1);
    source.setInt(DWG_LayerNameBasis, 2);

    // Clone returns a new object that the caller owns.
    std::unique_ptr<LinkSettings> clone(source.Clone());
    const DWGSettings* copy = DWGSettings::Cast(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDrawingUnitIndex(), 5);
    EXPECT_EQ(copy->GetLayers().Count(), 1);
    EXPECT_TRUE(copy->GetLayers().IsExcluded(0));
    EXPECT_EQ(copy->getInt(DWG_LayerNameBasis), 2);

    OtherSettings other;
    other.setInt(CombineFlags, 3);
    // Copying from another kind of settings takes its whole table, the foreign id 7000 included,
    // while the drawing part starts fresh with no layers and unit index 0. Drawing settings that
    // the source lacks get their declared defaults, hence the 4.
    DWGSettings fromOther(other);
    EXPECT_EQ(fromOther.GetLayers().Count(), 0);
    EXPECT_EQ(fromOther.GetDrawingUnitIndex(), 0);
    EXPECT_EQ(fromOther.getInt(CombineFlags), 3);
    EXPECT_EQ(fromOther.getInt(7000), 5);
    EXPECT_EQ(fromOther.getInt(DWG_LayerNameBasis), 4);
    // Cast gives null for settings of another kind and for a null pointer, so its result has to be
    // checked before use.
    EXPECT_EQ(DWGSettings::Cast(static_cast<LinkSettings*>(&other)), nullptr);
    EXPECT_EQ(DWGSettings::Cast(static_cast<LinkSettings*>(nullptr)), nullptr);

    // Assignment copies the table but keeps the target's own units.
    DWGSettings target;
    // Changed only after target was built, so target carries inches and metric carries metres.
    SetUnits(UNITS_METERS, 1.0f);
    DWGSettings metric;
    metric.setInt(ShapeSteps, 3);
    // The cast to the base class selects the assignment of LinkSettings, not that of DWGSettings.
    static_cast<LinkSettings&>(target) = metric;
    EXPECT_EQ(target.getInt(ShapeSteps), 3);
    EXPECT_EQ(target.SavedUnitType(), UNITS_INCHES);
}

// Maps the indices 0 to 6 to fixed ids and answers with the current scenario for any larger index.
// Indices and ids differ from 2 on, so an index left unconverted shows up.
class FakeFilterList : public LinkFilterList {
public:
    int ScenarioIndexToID(unsigned short index) const override
    {
        const int ids[] = {0, 1, 5, 6, 20, 21, 22};
        return index < std::size(ids) ? ids[index] : current;
    }
    int current = 22;
};

TEST_F(SettingsTableTest, ScenarioIndexBecomesId)
{
    // Bit 0x10000 of the flags says that the scenario is an index and not yet an id. Flags 0x10007
    // with index 2 give id 5, and the bit is cleared to leave 7, so a second call would not
    // convert again. Index 0x30004 is cut to its low 16 bits, 4, which gives 20. Without a list
    // both values stay as they are, bit included, so the conversion can still be done later.
    struct Case {
        const char* name;
        int flags;
        int scenario;
        bool withList;
        int flagsAfter;
        int scenarioAfter;
    } cases[] = {
        {"index 2", 0x10007, 2, true, 7, 5},
        {"high bits of the index ignored", 0x10000, 0x30004, true, 0, 20},
        {"index out of range: the current scenario", 0x10001, 40, true, 1, 22},
        {"no index bit", 7, 2, true, 7, 2},
        {"no filter list", 0x10007, 2, false, 0x10007, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWGSettings s;
        s.setInt(CombineFlags, c.flags);
        s.setInt(CombineScenarioID, c.scenario);
        FakeFilterList list;
        s.ConvertScenarioIndexToID(c.withList ? &list : nullptr);
        EXPECT_EQ(s.getInt(CombineFlags), c.flagsAfter);
        EXPECT_EQ(s.getInt(CombineScenarioID), c.scenarioAfter);
    }
}

}  // namespace
