/*
 * Checks the settings objects that DwgFactory makes, fresh or cloned from a source of the same or
 * another kind, and what its layer-exclusion object passes on to them. The factory returns base
 * LinkSettings pointers, so the tests go through DWGSettings::Cast to reach the drawing values.
 * The caller owns each returned object, and SettingsPtr releases it.
 */
#include "LinkTestSupport.h"

#include "link/DwgExcludeLayers.h"
#include "link/DwgFactory.h"
#include "settings/DWGSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Settings of another kind than the drawing ones.
class OtherSettings : public LinkSettings {
public:
    OtherSettings() { appendInt(7000, 0x2, "OtherOnly", 0, 5); }
    LinkSettings* Clone() const override { return new OtherSettings(*this); }
    Class_ID ClassID() const override { return Class_ID(1, 2); }
    void AddInterfaceData(IRescaleFileUnits*, LinkTableRecord*) override {}
    void AddInterfaceData(IExcludeLayers*, LinkTableRecord*) override {}
};

// Releases through DeleteThis, so the object itself decides how it is destroyed.
struct SettingsDeleter {
    void operator()(LinkSettings* s) const { s->DeleteThis(); }
};
using SettingsPtr = std::unique_ptr<LinkSettings, SettingsDeleter>;

TEST(DwgFactoryCreate, NewSettingsHaveTheDrawingDefaults)
{
    DwgFactory f;
    FormatFactory& factory = f;
    SettingsPtr settings(factory.CreateSettings());
    ASSERT_NE(settings, nullptr);
    const DWGSettings* dwg = DWGSettings::Cast(settings.get());
    ASSERT_NE(dwg, nullptr);
    EXPECT_EQ(dwg->getInt(CombineScenarioID), 22);
    EXPECT_EQ(dwg->getInt(CombineFlags), 7);
    EXPECT_TRUE(dwg->getBool(AssigningLayers));
    EXPECT_FALSE(dwg->getBool(ConvertUnits));
    EXPECT_EQ(dwg->getInt(DWG_LayerNameBasis), 4);
    EXPECT_EQ(dwg->GetLayers().Count(), 0);
    EXPECT_EQ(dwg->GetDrawingUnitIndex(), 0);

    // Each call makes an object of its own.
    SettingsPtr second(factory.CreateSettings());
    EXPECT_NE(second.get(), settings.get());
}

TEST(DwgFactoryCreate, ClonesAreDrawingSettingsOfTheirOwn)
{
    DwgFactory f;
    FormatFactory& factory = f;

    DWGSettings drawing;
    // The values set here differ from what a new object has (scenario 22, unit index 0, no
    // layers), so a clone that fell back to defaults would show.
    drawing.setInt(CombineScenarioID, 3);
    drawing.setBool(DWG_TranslateHatches, true);
    drawing.SetDrawingUnitIndex(5);
    drawing.GetLayers().AddLayer("Walls", false, true, false);
    drawing.GetLayers().SetExcluded(0, 1);
    OtherSettings other;
    // A scenario is a generic value, so 9 has to survive although the source is no DWGSettings.
    other.setInt(CombineScenarioID, 9);

    struct Case {
        const char* name;
        const LinkSettings* source;
        int scenario;
        bool hatches;
        int unitIndex;
        int layers;
    } cases[] = {
        {"drawing settings: all of them", &drawing, 3, true, 5, 1},
        {"other settings: their generic values, the drawing defaults", &other, 9, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsPtr copy(factory.CloneSettings(c.source));
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy.get(), c.source);
        DWGSettings* dwg = DWGSettings::Cast(copy.get());
        ASSERT_NE(dwg, nullptr);
        EXPECT_EQ(dwg->getInt(CombineScenarioID), c.scenario);
        EXPECT_EQ(dwg->getBool(DWG_TranslateHatches), c.hatches);
        EXPECT_EQ(dwg->GetDrawingUnitIndex(), c.unitIndex);
        ASSERT_EQ(dwg->GetLayers().Count(), c.layers);
        // Index 0 exists only if the clone has a layer; the other source gives an empty list.
        if (c.layers > 0) {
            EXPECT_TRUE(dwg->GetLayers().IsExcluded(0));
        }

        // The copy stands alone: changing it leaves the source alone.
        dwg->setInt(CombineScenarioID, 40);
        dwg->GetLayers().Clear();
        EXPECT_EQ(c.source->getInt(CombineScenarioID), c.scenario);
    }
    // The clone's list was cleared in the loop, so a count of 1 here proves that the layers were
    // copied and not shared.
    EXPECT_EQ(drawing.GetLayers().Count(), 1);
    // A null source gives null, not an object with defaults.
    EXPECT_EQ(factory.CloneSettings(nullptr), nullptr);
}

TEST(DwgFactoryCreate, ExcludeLayersStartEmptyAndGoToTheSettings)
{
    DwgFactory f;
    auto* exclude = static_cast<IExcludeLayers*>(f.GetInterface(kExcludeLayersInterfaceId));
    ASSERT_NE(exclude, nullptr);
    // The dynamic_cast gives null if the factory answers with some other implementation of the
    // interface.
    auto* content = dynamic_cast<DwgExcludeLayers*>(exclude);
    ASSERT_NE(content, nullptr);
    // Zero means that no choice was made, which is different from choosing to skip frozen layers.
    EXPECT_EQ(content->GetFrozenChoice(), 0u);
    EXPECT_EQ(content->GetLayers().Count(), 0);

    // Nothing chosen: the settings keep their frozen-layer setting.
    SettingsPtr settings(f.CreateSettings());
    // Set to true first, so an object without a choice that still wrote false would be noticed.
    settings->setBool(DWG_TranslateFrozenLayers, true);
    // Both exclude and content point to this object, so neither may be used after the call.
    settings->AddInterfaceData(exclude, nullptr);  // deletes the object
    EXPECT_TRUE(settings->getBool(DWG_TranslateFrozenLayers));
    EXPECT_EQ(DWGSettings::Cast(settings.get())->GetLayers().Count(), 0);
}

}  // namespace
