/*
 * Checks that settings survive being written and read back, both as scene chunks and as INI text.
 * The scene tests save into an in-memory chunk tree, inspect its layout and load it into a fresh
 * object; hand-built trees stand for older layouts and for broken input. The INI tests write a
 * section to a file, sometimes change single keys in it, then load it into another object. Lengths
 * in the INI file depend on the host's system unit, which is global state, so it has to be set
 * before each object is created.
 */
#include "SettingsTestSupport.h"

#include "settings/DWGSettings.h"
#include "win/WinIni.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using SettingsPersistenceTest = SettingsTest;

// Changes bools, ints, floats and the layer list together, so that each kind of value takes part
// in the round trip. "Doors" stays unmarked on purpose: only excluded layers are written to the
// scene.
void ChangeSomeValues(DWGSettings& s)
{
    s.setBool(CapClosedEntities, true);
    s.setBool(AutoSmooth, false);
    s.setInt(ShapeSteps, 33);
    s.setFloat(WeldThreshold, 0.25f);
    s.setFloat(UnitScale, 0.001f);
    s.setBool(UnitScalingRequired, true);
    s.setBool(GiveNewNodesUniqueNames, false);
    s.setBool(ReassignLayersOnReload, true);
    s.setInt(DWG_LayerNameBasis, 2);
    s.setBool(DWG_TranslateLights, true);
    s.setBool(DWG_TranslateMaterials, false);
    s.setFloat(DWG_Shape_Threshold, 0.5f);
    s.GetLayers().AddLayer("Walls", false, false, false);
    s.GetLayers().AddLayer("Doors", true, true, true);
    s.GetLayers().AddLayer("Roof", false, false, false);
    s.GetLayers().SetExcluded(0, 1);
    // -1 marks the layer here just as 1 does; "Roof" is expected to be excluded after the load.
    s.GetLayers().SetExcluded(2, -1);
}

// Compares each scene setting through all three getters, whatever its own type, so the conversions
// between types must agree too. Settings without the scene flag are passed over, because a save
// does not write them and the loaded object holds its defaults.
void ExpectSameValues(const LinkSettings& a, const LinkSettings& b)
{
    ASSERT_EQ(a.numSettings(), b.numSettings());
    for (const auto& [id, entry] : a.Entries()) {
        SCOPED_TRACE(id);
        if (!entry.HasFlag(kSettingInScene))
            continue;
        EXPECT_EQ(a.getInt(id), b.getInt(id));
        EXPECT_EQ(a.getFloat(id), b.getFloat(id));
        EXPECT_EQ(a.getBool(id), b.getBool(id));
    }
}

TEST_F(SettingsPersistenceTest, SceneLayoutAndRoundTrip)
{
    DWGSettings s;
    ChangeSomeValues(s);
    MemSave save;
    ASSERT_EQ(s.Save(&save), IO_OK);

    const std::vector<Chunk>& top = save.root.children;
    // Stops the test before the fixed indices below could run past the end.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].id, 3500);
    EXPECT_EQ(top[0].data.size(), 4u);
    EXPECT_EQ(top[0].Int(), 3);
    EXPECT_EQ(top[1].id, 3550);
    EXPECT_EQ(top[2].id, 3540);

    // The generic block: the version, then one chunk per scene setting in id
    // order, 1 byte for a bool and 4 otherwise.
    const std::vector<Chunk>& block = top[1].children;
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[0].id, 3499);
    EXPECT_EQ(block[0].Int(), 5);
    // Index 0 is the version chunk, so the settings start at 1.
    std::size_t i = 1;
    for (const auto& [id, entry] : s.Entries()) {
        if (!entry.HasFlag(kSettingInScene))
            continue;
        SCOPED_TRACE(id);
        // An ASSERT, because block[i] would be read out of range if a chunk were missing.
        ASSERT_LT(i, block.size());
        EXPECT_EQ(block[i].id, entry.chunkId);
        EXPECT_TRUE(block[i].children.empty());
        EXPECT_EQ(block[i].data.size(), entry.Type() == kSettingBool ? 1u : 4u);
        ++i;
    }
    // With every scene setting matched, this shows that the block holds no further chunks.
    EXPECT_EQ(i, block.size());
    EXPECT_EQ(block[1].id, 3130);  // CapClosedEntities, the lowest id
    EXPECT_EQ(block[1].data[0], 1);

    const std::vector<Chunk>& layers = top[2].children;
    // Three chunks for three layers, but only two are names: chunk 11099 comes first, and the
    // unmarked "Doors" is left out.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].id, 11099);
    EXPECT_EQ(layers[0].Int(), 1);
    EXPECT_EQ(layers[1].id, 11000);
    EXPECT_EQ(layers[2].id, 11000);

    DWGSettings loaded;
    MemLoad load(save.root);
    ASSERT_EQ(loaded.Load(&load), IO_OK);
    // The current layout must not be reported as obsolete, unlike most of the older ones below.
    EXPECT_FALSE(load.obsolete);
    ExpectSameValues(s, loaded);
    ASSERT_EQ(loaded.GetLayers().Count(), 2);
    CStr name;
    ASSERT_TRUE(loaded.GetLayers().GetName(0, name));
    EXPECT_EQ(name, "Walls");
    // "Roof" had index 2 when saved and has 1 now, since "Doors" was not written. Indices are
    // therefore not stable across a save and load.
    ASSERT_TRUE(loaded.GetLayers().GetName(1, name));
    EXPECT_EQ(name, "Roof");
    EXPECT_TRUE(loaded.GetLayers().IsExcluded(0));
    EXPECT_TRUE(loaded.GetLayers().IsExcluded(1));
}

TEST_F(SettingsPersistenceTest, OlderLayouts)
{
    // The loop reads each value back with getInt, so a bool shows as 0 or 1. The one float of
    // these cases is checked separately.
    struct Expect {
        int id;
        int value;  // bools and ints; floats times 1000
    };
    struct Case {
        const char* name;
        Chunk block;
        bool obsolete;
        std::vector<Expect> values;
        std::vector<std::u16string> excluded;
    };
    // In the first case the words 2 and 0x101 both load as false: the whole word has to equal 1,
    // so a set low byte is not enough. GiveNewNodesUniqueNames becomes 1 there without a chunk of
    // its own, though it is declared as 0. The last two cases show the values given to old scenes,
    // such as DWG_TranslateGrids at 1 instead of the declared 0. A chunk that is present wins over
    // them: 3620 with 0 turns the lights off and 3580 with 3 sets the name basis, while the grids,
    // having no chunk, stay at 1.
    const Case cases[] = {
        {"generic block without its version: bools are words, only 1 is true",
         Block(0, {IntChunk(3500, 3),
                   Block(3550, {IntChunk(3130, 1), IntChunk(3100, 2), IntChunk(3120, 0x101), IntChunk(3150, 25)})}),
         false,
         {{CapClosedEntities, 1}, {AutoSmooth, 0}, {UnifyNormals, 0}, {ShapeSteps, 25},
          {GiveNewNodesUniqueNames, 1}, {ReassignLayersOnReload, 0}},
         {}},
        {"generic block of version 4",
         Block(0, {IntChunk(3500, 3), Block(3550, {IntChunk(3499, 4), IntChunk(3270, 0), IntChunk(3280, 1)})}), true,
         {{GiveNewNodesUniqueNames, 0}, {ReassignLayersOnReload, 1}},
         {}},
        {"oldest layout: settings in the drawing block and legacy chunks",
         Block(0, {IntChunk(3499, 1), IntChunk(3130, 1), IntChunk(3150, 25), IntChunk(3070, 0),
                   FloatChunk(3140, 0.5f), IntChunk(3170, 7),
                   Block(3160, {WStringChunk(11000, u"Hidden")})}),
         true,
         {{CapClosedEntities, 1}, {ShapeSteps, 25}, {DWG_TranslateHatches, 1}, {DWG_TranslatePoints, 1},
          {DWG_ResetThickness, 1}, {DWG_TranslateLights, 1}, {DWG_TranslateGrids, 1},
          {DWG_TranslateFrozenLayers, 1}, {DWG_TranslateCameras, 1}, {DWG_TranslateSunAndSky, 0},
          {DWG_TranslateMaterials, 0}, {DWG_AssignMaterials, 0}, {DWG_LayerNameBasis, 0},
          {GiveNewNodesUniqueNames, 0}},
         {u"Hidden"}},
        {"legacy hatch word that is not 0 and settings overriding the old-scene values",
         Block(0, {IntChunk(3500, 2), IntChunk(3510, 5), IntChunk(3620, 0), IntChunk(3580, 3),
                   IntChunk(3600, 1)}),
         true,
         {{DWG_TranslateHatches, 0}, {DWG_TranslatePoints, 0}, {DWG_TranslateLights, 0},
          {DWG_LayerNameBasis, 3}, {DWG_TranslateMaterials, 1}, {DWG_TranslateGrids, 1}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWGSettings s;
        MemLoad load(c.block);
        ASSERT_EQ(s.Load(&load), IO_OK);
        EXPECT_EQ(load.obsolete, c.obsolete);
        for (const Expect& e : c.values) {
            SCOPED_TRACE(e.id);
            EXPECT_EQ(s.getInt(e.id), e.value);
        }
        // Picks the case "oldest layout" by the first letter of its name, the only one with an
        // "o". Renaming a case can switch this check off or apply it to another. The 0.5 comes
        // from chunk 3140.
        if (c.name[0] == 'o') {
            EXPECT_FLOAT_EQ(s.getFloat(DWG_ACISDeviation), 0.5f);
        }
        // Compares the number of excluded layers, not their names; each loaded layer must then be
        // marked.
        ASSERT_EQ(s.GetLayers().Count(), static_cast<int>(c.excluded.size()));
        for (int i = 0; i < s.GetLayers().Count(); ++i)
            EXPECT_TRUE(s.GetLayers().IsExcluded(i));
    }
}

TEST_F(SettingsPersistenceTest, BrokenBlocksFailAndFailingWritesStopTheSave)
{
    {
        SCOPED_TRACE("a setting chunk too short for its value");
        DWGSettings s;
        // ShapeSteps is an int of 4 bytes, and this chunk holds 2. The load has to report an error
        // instead of going on with half a value.
        Chunk shortChunk{3150, {1, 2}, {}};
        MemLoad load(Block(0, {IntChunk(3500, 3), Block(3550, {IntChunk(3499, 5), shortChunk})}));
        EXPECT_EQ(s.Load(&load), IO_ERROR);
    }
    {
        SCOPED_TRACE("a failing close");
        DWGSettings s;
        MemLoad load(Block(0, {IntChunk(3500, 3), Block(3550, {IntChunk(3499, 5), ByteChunk(3130, 1)})}));
        // The value itself can be read; only closing its chunk fails, and that alone must fail the
        // whole load.
        load.failCloseId = 3130;
        EXPECT_EQ(s.Load(&load), IO_ERROR);
    }
    {
        SCOPED_TRACE("chunks that match no setting are skipped");
        DWGSettings s;
        // One unknown chunk lies beside the generic block and one inside it. The known chunk after
        // them must still be read, so skipping has to leave the reader at the next chunk.
        MemLoad load(Block(0, {IntChunk(3500, 3), IntChunk(9999, 1),
                               Block(3550, {IntChunk(3499, 5), IntChunk(4444, 3), ByteChunk(3130, 1)})}));
        EXPECT_EQ(s.Load(&load), IO_OK);
        EXPECT_TRUE(s.getBool(CapClosedEntities));
    }
    // Makes the first, second or fifth write fail, to stop the save at different depths.
    for (int failAt : {1, 2, 5}) {
        SCOPED_TRACE(failAt);
        DWGSettings s;
        MemSave save;
        save.failAt = failAt;
        EXPECT_EQ(s.Save(&save), IO_ERROR);
        // The count includes the failed write, so equality shows that nothing was written after
        // it.
        EXPECT_EQ(save.writes, failAt);
    }
}

// Adds a settings file and direct access to its section "S", so a test can alter what SaveToIni
// wrote before it is loaded.
class SettingsIniTest : public SettingsTest {
protected:
    CStr File() { return CStr(Path("settings.ini").c_str()); }
    // A null value removes the key, as WritePrivateProfileStringA defines it.
    void Put(const char* key, const char* value)
    {
        ASSERT_TRUE(WritePrivateProfileStringA("S", key, value, File().data()));
    }
};

TEST_F(SettingsIniTest, SaveAndLoadKeepTheValuesToSixDecimals)
{
    DWGSettings s;
    s.setFloat(SmoothAngle, 1.23456789f);
    s.setBool(AddOriginHelper, true);
    // Written in decimal: 0x10003 is 65536 + 3 = 65539.
    s.setInt(CombineFlags, 0x10003);
    s.SaveToIni(File(), "S");
    const std::string text = ReadFile(File().str());
    // The lines are searched for as substrings, so their order in the file does not matter.
    for (const char* line : {"SmoothAngle=1.234568", "AddOriginHelper=ON", "CombineFlags=65539", "AutoEdge=ON",
                             "SystemUnitTypeWhenSaved=0", "SystemUnitScaleWhenSaved=1.000000",
                             "ClosePolysThreshhold=0.001000", "DWG_Shape_Threshold=0.698132"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(text.find(line), std::string::npos);
    }
    // The equals sign matters: SystemUnitScaleWhenSaved, which is in the file, also contains
    // "UnitScale".
    EXPECT_EQ(text.find("UnitScale="), std::string::npos);  // scene only

    DWGSettings loaded;
    loaded.LoadFromIni(File(), "S");
    // The file holds six decimals, so the value returns as 1.234568 and not as the 1.23456789 that
    // was set.
    EXPECT_EQ(loaded.getFloat(SmoothAngle), 1.234568f);
    EXPECT_TRUE(loaded.getBool(AddOriginHelper));
    EXPECT_EQ(loaded.getInt(CombineFlags), 0x10003);

    DWGSettings untouched;
    // 99 differs from the default of 10, so a load that reset the values of a missing file would
    // be noticed.
    untouched.setInt(ShapeSteps, 99);
    untouched.LoadFromIni(Path("missing.ini").c_str(), "S");
    EXPECT_EQ(untouched.getInt(ShapeSteps), 99);
}

TEST_F(SettingsIniTest, LengthsFollowTheHostUnit)
{
    // Inches per unit, indexed by the host's unit type; the entries must stay in the order of the
    // UNITS_ constants.
    constexpr double kInches[] = {1.0, 12.0, 63360.0, 1.0 / 25.4, 1.0 / 2.54, 1.0 / 0.0254, 1.0 / 0.0000254};
    struct Case {
        const char* name;
        int savedType;
        float savedScale;
        int loadType;
        float loadScale;
    } cases[] = {
        {"same units", UNITS_INCHES, 1.0f, UNITS_INCHES, 1.0f},
        {"1 mm saved, 2 inches now", UNITS_MILLIMETERS, 1.0f, UNITS_INCHES, 2.0f},
        {"2 inches saved, 1 mm now", UNITS_INCHES, 2.0f, UNITS_MILLIMETERS, 1.0f},
        {"1 foot saved, 1 inch now", UNITS_FEET, 1.0f, UNITS_INCHES, 1.0f},
        {"same type, other scale", UNITS_METERS, 1.0f, UNITS_METERS, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the constructor, since a new object takes the host's current unit as
        // its own.
        SetUnits(c.savedType, c.savedScale);
        DWGSettings saved;
        saved.setFloat(WeldThreshold, 3.0f);
        saved.setFloat(SmoothAngle, 20.0f);
        saved.SaveToIni(File(), "S");
        // A length missing from the section keeps the object's value, which is
        // rescaled all the same.
        Put("MinLineLength", nullptr);

        SetUnits(c.loadType, c.loadScale);
        DWGSettings loaded;
        loaded.setFloat(MinLineLength, 4.0f);
        loaded.LoadFromIni(File(), "S");
        // The length of one saved unit divided by that of one current unit. From 2 inches to 1 mm
        // it is 2 / (1 / 25.4) = 50.8, so 3.0 becomes 152.4; from 1 m to 2.5 m it is 0.4, so 3.0
        // becomes 1.2.
        const double factor = c.savedScale * kInches[c.savedType] / (c.loadScale * kInches[c.loadType]);
        EXPECT_NEAR(loaded.getFloat(WeldThreshold), 3.0 * factor, 3.0 * factor * 1e-5);
        EXPECT_NEAR(loaded.getFloat(MinLineLength), 4.0 * factor, 4.0 * factor * 1e-5);
        // An angle is no length and must not be rescaled.
        EXPECT_EQ(loaded.getFloat(SmoothAngle), 20.0f);
        // After the load the object carries the units from the file, not those of the host.
        EXPECT_EQ(loaded.SavedUnitType(), c.savedType);
        EXPECT_EQ(loaded.SavedUnitScale(), c.savedScale);
    }
}

TEST_F(SettingsIniTest, UnusableValuesFromTheFile)
{
    // The expected value is a float for every type, as getFloat also converts ints and bools.
    // Values out of range fall back to 0, not to the declared default: a layer name basis of 7
    // gives 0 although 4 is declared. An empty value counts as missing and leaves the 10 of
    // ShapeSteps.
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        int id;
        float expected;  // the value after the load
    } cases[] = {
        {"unknown saved unit type: no rescale", "SystemUnitTypeWhenSaved", "99", WeldThreshold, 3.0f},
        {"negative saved unit type", "SystemUnitTypeWhenSaved", "-1", WeldThreshold, 3.0f},
        {"saved scale 0: no rescale", "SystemUnitScaleWhenSaved", "0", WeldThreshold, 3.0f},
        {"saved scale not a number", "SystemUnitScaleWhenSaved", "nan", WeldThreshold, 3.0f},
        {"negative saved scale", "SystemUnitScaleWhenSaved", "-2", WeldThreshold, 3.0f},
        {"no saved units", "SystemUnitTypeWhenSaved", nullptr, WeldThreshold, 3.0f},
        {"layer name basis beyond the table", "DWG_LayerNameBasis", "7", DWG_LayerNameBasis, 0.0f},
        {"negative layer name basis", "DWG_LayerNameBasis", "-1", DWG_LayerNameBasis, 0.0f},
        {"layer name basis in range", "DWG_LayerNameBasis", "3", DWG_LayerNameBasis, 3.0f},
        {"texture mapping kind beyond the list", "DWG_UVWGeneration", "5", DWG_UVWGeneration, 0.0f},
        {"texture mapping kind in range", "DWG_UVWGeneration", "1", DWG_UVWGeneration, 1.0f},
        {"a bool that is not ON", "ConvertUnits", "1", ConvertUnits, 0.0f},
        {"an empty value keeps the current one", "ShapeSteps", "", ShapeSteps, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUnits(UNITS_INCHES, 1.0f);
        DWGSettings saved;
        saved.setFloat(WeldThreshold, 3.0f);
        // Saved as true, so that the 0 expected for the text "1" can only come from reading that
        // text as false.
        saved.setBool(ConvertUnits, true);
        saved.SaveToIni(File(), "S");
        // A null value removes both unit keys, whatever key the case names.
        if (c.value == nullptr) {
            Put("SystemUnitTypeWhenSaved", nullptr);
            Put("SystemUnitScaleWhenSaved", nullptr);
        } else {
            Put(c.key, c.value);
        }
        DWGSettings loaded;
        loaded.LoadFromIni(File(), "S");
        EXPECT_EQ(loaded.getFloat(c.id), c.expected);
        // Unusable or missing saved units leave the object with the type of the host, here inches.
        EXPECT_EQ(loaded.SavedUnitType(), UNITS_INCHES);
    }
}

TEST_F(SettingsIniTest, DrawingFormatKeepsItsLastUsedSettingsInItsOwnFile)
{
    DWGSettings s;
    CStr file;
    CStr section;
    ASSERT_TRUE(s.GetIniFileAndSection(file, section));
    EXPECT_EQ(file.str(), std::string(GetCOREInterface()->GetDir(APP_PLUGCFG_DIR)) + "/dwg_dxf_import.ini");
    EXPECT_EQ(section, "LastUsedSettings");
}

}  // namespace
