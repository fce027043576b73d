/*
 * Feeds a fake material with settable channels through an adapter into a DwgMtlTranslator and
 * checks the StdMat that comes out. The adapter is bound to the material first, then the
 * translator to the adapter, and the definition is read before a material is made. A second pass
 * changes one map name and checks that the same objects are updated in place.
 */
#include "FakeDrawing.h"

#include "host/Bitmaps.h"
#include "host/StdMat.h"
#include "translate/DwgMtlTranslator.h"
#include "translate/DwgObjAdapter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class TestAdapter : public DwgObjAdapter {
public:
    bool IsSameDrawing() override { return true; }
};

// A material whose channels hold what the test sets.
class ChannelMaterial : public FakeMaterial {
public:
    struct Channel {
        std::uint32_t color = 0;
        double factor = 1.0;
        std::string map;
    };
    std::map<int, Channel> channels;

    // Selection is state: color() and mapFileName() answer for the channel chosen last. An unset
    // channel springs into being here with the defaults: colour 0, factor 1.0, no map.
    void selectChannel(int channel, double* factor) override
    {
        m_current = channel;
        if (factor != nullptr)
            *factor = channels[channel].factor;
    }
    std::uint32_t color() override { return channels[m_current].color; }
    const char* mapFileName() override { return channels[m_current].map.c_str(); }

private:
    int m_current = 0;
};

TEST(MaterialTranslatorTest, ChannelsReachTheStandardMaterial)
{
    ChannelMaterial material;
    material.materialName = "Brick";
    material.handleValue = 0x77;
    // The low byte is red: 0x0000FF must arrive as a diffuse of r 1.0 and b 0.0.
    material.channels[1] = {0x0000FF, 1.0, "brick.png"};
    material.channels[4] = {0, 0.5, ""};
    material.channels[5] = {0, 1.0, "bump.png"};
    material.channels[3] = {0, 0.3, "sky.png"};
    material.channels[11] = {0, 0.2, ""};
    TestAdapter adapter;
    adapter.Init(&material, CStr("a.dwg"), nullptr);

    DwgMtlTranslator translator;
    translator.Init(&adapter, nullptr);
    ASSERT_TRUE(translator.ReadMaterialDefinition());
    EXPECT_EQ(translator.GetHandle(), 0x77u);
    EXPECT_EQ(translator.MakeMtlName(), "Brick");
    EXPECT_TRUE(translator.GetOwnerPrefix().isNull());

    Mtl* made = nullptr;
    ASSERT_EQ(translator.CreateOrUpdateMtl(made), 1);
    auto* std = dynamic_cast<StdMat*>(made);
    ASSERT_NE(std, nullptr);
    EXPECT_EQ(std->GetName(), "Brick");
    EXPECT_TRUE(translator.MtlNameMatches(std));
    EXPECT_FLOAT_EQ(std->GetDiffuse(0).r, 1.0f);
    EXPECT_FLOAT_EQ(std->GetDiffuse(0).b, 0.0f);
    EXPECT_FLOAT_EQ(std->GetOpacity(0), 0.5f);
    EXPECT_FLOAT_EQ(std->GetSelfIllum(0), 0.2f);
    struct Case {
        int slot;
        const char* file;
    } maps[] = {{ID_DI, "brick.png"}, {ID_BU, "bump.png"}, {ID_RL, "sky.png"}, {ID_OP, nullptr}};
    for (const Case& c : maps) {
        SCOPED_TRACE(c.slot);
        auto* bitmap = dynamic_cast<BitmapTex*>(std->GetSubTexmap(c.slot));
        // Both sides must agree, so ID_OP with its null file passes only if that slot holds no
        // bitmap.
        ASSERT_EQ(bitmap != nullptr, c.file != nullptr);
        if (bitmap != nullptr) {
            EXPECT_STREQ(bitmap->GetMapName(), c.file);
        }
    }

    // An update keeps the material and its map objects.
    Texmap* diffuse = std->GetSubTexmap(ID_DI);
    material.channels[1].map = "brick2.png";
    // Passing in an existing material asks for an update; the null pointer above asked for a new
    // one.
    Mtl* again = std;
    ASSERT_EQ(translator.CreateOrUpdateMtl(again), 1);
    EXPECT_EQ(again, std);
    EXPECT_EQ(std->GetSubTexmap(ID_DI), diffuse);
    EXPECT_STREQ(static_cast<BitmapTex*>(diffuse)->GetMapName(), "brick2.png");
    adapter.Close();
    std->DeleteMe();

    // Without Init, reading fails and creation returns 0, leaving the caller's pointer null.
    DwgMtlTranslator unbound;
    Mtl* none = nullptr;
    EXPECT_FALSE(unbound.ReadMaterialDefinition());
    EXPECT_EQ(unbound.CreateOrUpdateMtl(none), 0);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
