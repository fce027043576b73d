/*
 * Checks how the packet filters group drawing entities: the key each entity gets, the name shown
 * for it, the filter it is promoted to and the extrude modifier it receives. A test builds a
 * filter list for one version and scenario, finds a filter in it, fills an adapter with entity
 * data and then asks the filter. Entity adapters are bound after they are filled and before they
 * are used. Settings and translators are handed over by pointer, so they have to live until
 * ConcludeUpdate() ends the pass. Many tables run the same entity through several versions,
 * because the key types and rules change between them.
 */
#include "FilterTestSupport.h"

#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "host/Object.h"
#include "objects/LinkLeaf.h"
#include "settings/DWGSettings.h"
#include "win/UiScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Makes names comparable with plain literals. The characters are copied within the statement, so
// the result does not depend on how long the converted string lives.
std::string Narrow(const WStr& w)
{
    return std::string(w.ToCStr().data());
}

// Finds a filter by the class id of the requested type. The result is null when the list has no
// such filter or when the object found is of another type, so callers assert it before use.
template <class F>
F* In(ListWithTree& t)
{
    return dynamic_cast<F*>(t.Find(F::CLASSID));
}

}  // namespace

TEST(DrawingFilters, ColourKeysFollowTheListVersion)
{
    // 6 and 7 are the two sides of the change: up to 6 the key is a bare colour number, from 7 on
    // it is a packet with the colour index and type flags.
    for (int version : {6, 7, 10}) {
        SCOPED_TRACE(version);
        ListWithTree t(version, 1, 5);
        auto* colour = In<DwgColorFilter>(t);
        ASSERT_NE(colour, nullptr);
        EntityAdapter adapter;
        adapter.entity.color = 1;
        adapter.Bind();
        // GetPacket() returns a packet that the caller must delete, hence the unique_ptr here and
        // in the other tests.
        std::unique_ptr<DataPacket> key(colour->GetPacket(&adapter));
        ASSERT_NE(key, nullptr);
        if (version < 7) {
            const IntPacket* p = IntPacket::Cast(key.get());
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->m_value, 1);
        } else {
            const DwgEnhColorPacket* p = DwgEnhColorPacket::Cast(key.get());
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->m_colorIndex, 1);
            // No translator: the key matches shapes and meshes alike.
            EXPECT_EQ(p->m_flags & kPacketAnyType, kPacketAnyType);
        }
    }
}

TEST(DrawingFilters, ATinyExtrusionKeysApartUnderVersion6AndAsFlatUnderVersion7)
{
    for (int version : {6, 7}) {
        SCOPED_TRACE(version);
        ListWithTree t(version, 0, 7 | 0x8);
        auto* extrusion = In<DwgExtrusionFilter>(t);
        ASSERT_NE(extrusion, nullptr);
        EntityAdapter adapter;
        adapter.entity.planar = true;
        // Small enough to fall under the limit of both versions, but not zero. Version 6 raises
        // 0.00005 to about 0.0001 and keeps a direction in the key; version 7 treats the entity as
        // flat.
        adapter.entity.thickness = 0.00005;
        adapter.Bind();
        std::unique_ptr<DataPacket> key(extrusion->GetPacket(&adapter));
        ASSERT_NE(key, nullptr);
        if (version == 6) {
            const PointPacket* p = PointPacket::Cast(key.get());
            ASSERT_NE(p, nullptr);
            // Never the zero vector of entities without thickness.
            EXPECT_NEAR(p->m_value.z, 0.0001f, 1e-7f);
        } else {
            const DwgExtrusionPacket* p = DwgExtrusionPacket::Cast(key.get());
            ASSERT_NE(p, nullptr);
            // The same flags as the row "flat without translator" in the next test, so a tiny
            // thickness and none at all end up in one group.
            EXPECT_EQ(p->m_flags, 1u);
            EXPECT_EQ(Narrow(extrusion->ItemName(&adapter)), "Shape geometry");
        }
    }
}

TEST(DrawingFilters, ExtrusionKeysOfVersion7)
{
    // Thickness outweighs the translator type: type 0 gives flags 0 when flat but 3 at thickness
    // 2.0. Among flat entities the translator decides, and for a shape the modifier setting too,
    // which turns 1 into 2. The shown name follows the thickness alone.
    struct Case {
        const char* name;
        double thickness;
        int translatorType;  // -2: none
        bool byModifier;
        DWORD flags;
        const char* itemName;
    } cases[] = {
        {"thick", 2.0, 0, false, 3, "Extrusion:2.000000"},
        {"flat without translator", 0.0, -2, false, 1, "Shape geometry"},
        {"flat shape extruded by modifier", 0.0, 1, true, 2, "Shape geometry"},
        {"flat shape", 0.0, 1, false, 1, "Shape geometry"},
        {"flat mesh", 0.0, 0, false, 0, "Shape geometry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListWithTree t(10, 0, 7 | 0x8);
        auto* extrusion = In<DwgExtrusionFilter>(t);
        ASSERT_NE(extrusion, nullptr);
        DWGSettings settings;
        settings.setBool(DWG_ExtrudeWithModifier, c.byModifier);
        settings.setBool(CapClosedEntities, true);
        t.Root()->SetSettings(&settings);
        TestTranslator translator;
        translator.type = c.translatorType;
        EntityAdapter adapter;
        adapter.entity.planar = true;
        adapter.entity.thickness = c.thickness;
        // Closed entities and the cap setting are the same in all rows, so they cannot explain a
        // difference between two results.
        adapter.closed = true;
        // The value -2 is a marker of the table. It also lands in translator.type, but the filter
        // does not see it because the translator is not attached.
        if (c.translatorType != -2)
            adapter.translator = &translator;
        adapter.Bind();
        std::unique_ptr<DataPacket> key(extrusion->GetPacket(&adapter));
        const DwgExtrusionPacket* p = DwgExtrusionPacket::Cast(key.get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_flags, c.flags);
        EXPECT_EQ(Narrow(extrusion->ItemName(&adapter)), c.itemName);
        // The settings are declared after the list and therefore destroyed before it. The pass has
        // to end here, while they still exist.
        t.Root()->ConcludeUpdate();
    }
}

TEST(DrawingFilters, EnhancedLayerKeysSeparateShapesFromMeshes)
{
    // Type -1 belongs to an attached translator that reports no definite type, and it gives the
    // same flags as having no translator. Version 6 keeps the flags at 0 in both rows, so there
    // shapes and meshes on one layer share a key.
    struct Case {
        int version;
        int translatorType;  // -2: none
        DWORD flags;
    } cases[] = {
        {10, -2, kPacketAnyType}, {10, -1, kPacketAnyType}, {10, 1, kPacketIsShape},
        {10, 0, 0},               {6, 1, 0},                {6, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " type " + std::to_string(c.translatorType));
        ListWithTree t(c.version, 0);
        auto* layer = In<DwgEnhancedLayerFilter>(t);
        ASSERT_NE(layer, nullptr);
        TestTranslator translator;
        translator.type = c.translatorType;
        EntityAdapter adapter;
        adapter.SetLayerName(WStr(u"Walls"));
        if (c.translatorType != -2)
            adapter.translator = &translator;
        adapter.Bind();
        std::unique_ptr<DataPacket> key(layer->GetPacket(&adapter));
        const DwgEnhLayerPacket* p = DwgEnhLayerPacket::Cast(key.get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_flags, c.flags);
        EXPECT_EQ(Narrow(p->m_layer), "Walls");
        EXPECT_EQ(Narrow(layer->ItemName(&adapter)), "Layer:Walls");
    }
}

TEST(DrawingFilters, HandleFilterNamesEntitiesByTheirType)
{
    // The prefix KvDb is cut from the type name: KvDbLine becomes Line. If nothing is left, the
    // name is Entity. KvD is shorter than the prefix and stays whole. A block reference shows its
    // name after "Block:", or Unknown when the name is empty.
    struct Case {
        const char16_t* typedName;
        bool reference;
        const char* expected;
    } cases[] = {
        {u"KvDbLine", false, "Line"},  {u"KvDb", false, "Entity"},    {u"", false, "Entity"},
        {u"KvD", false, "KvD"},        {u"Line", false, "Line"},      {u"Door", true, "Block:Door"},
        {u"", true, "Block:Unknown"},
    };
    ListWithTree t(10, 6);
    auto* handle = In<DwgHandleFilter>(t);
    ASSERT_NE(handle, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(WStr(c.typedName)));
        FakeAdapter adapter;
        adapter.typedName = c.typedName;
        adapter.isReference = c.reference;
        EXPECT_EQ(Narrow(handle->ItemName(&adapter)), c.expected);
    }
    OtherAdapter other;
    // An adapter of another kind still gets a valid key, the fixed value 1, so all such nodes fall
    // together.
    std::unique_ptr<DataPacket> key(handle->GetPacket(&other));
    ASSERT_NE(Int64Packet::Cast(key.get()), nullptr);
    EXPECT_EQ(Int64Packet::Cast(key.get())->m_value, 1u);
}

TEST(DrawingFilters, ItemNamesOfColoursMaterialsBlocksAndFiles)
{
    ListWithTree colours(10, 1, 5);
    EntityAdapter seven;
    seven.entity.color = 7;
    seven.Bind();
    // The index is padded to three digits, which makes names sort in numeric order.
    EXPECT_EQ(Narrow(In<DwgColorFilter>(colours)->ItemName(&seven)), "Color:007");

    DwgMaterialFilter materials;
    // The name depends on the number of handles: none gives <None>, two give Multi, and a single
    // one needs a name lookup.
    struct MaterialCase {
        std::vector<std::uint64_t> handles;
        const char* expected;
    } materialCases[] = {
        {{}, "Material:<None>"},
        {{0x2A, 0x2B}, "Material:Multi"},
        // Without the link's material table the name is not known.
        {{0x2A}, "Material:??"},
    };
    for (const MaterialCase& c : materialCases) {
        SCOPED_TRACE(c.expected);
        FakeAdapter adapter;
        adapter.SetMaterialId(c.handles);
        EXPECT_EQ(Narrow(materials.ItemName(&adapter)), c.expected);
        std::unique_ptr<DataPacket> key(materials.GetPacket(&adapter));
        ASSERT_NE(DwgMaterialPacket::Cast(key.get()), nullptr);
        // The key holds the complete handle list even where the name says just Multi, so entities
        // with different material sets remain apart.
        EXPECT_EQ(DwgMaterialPacket::Cast(key.get())->m_handles, c.handles);
    }

    // The name is what lies between the last slash of either kind and the extension. The dot in
    // the folder v2.1 must not cut the path, and an empty path falls back to the fixed name.
    struct FileCase {
        const char* path;
        const char* expected;
    } fileCases[] = {
        {"C:\\drawings\\house.dwg", "house"},
        {"/srv/plans/v2.1/house.dwg", "house"},
        {"house", "house"},
        {"", "OrloBlock"},
    };
    ListWithTree one(10, 5);
    auto* all = In<DwgAlwaysEqualFilter>(one);
    ASSERT_NE(all, nullptr);
    for (const FileCase& c : fileCases) {
        SCOPED_TRACE(c.path);
        EntityAdapter adapter(c.path);
        adapter.Bind();
        EXPECT_EQ(Narrow(all->ItemName(&adapter)), c.expected);
    }
    OtherAdapter other;
    EXPECT_EQ(Narrow(all->ItemName(&other)), "OrloBlock");
    // Starts at 0, so the check below proves that the call wrote the colour: 0x40 in each of the
    // three channels, a dark grey.
    DWORD colour = 0;
    EXPECT_EQ(all->GetWireColorMode(colour), 2);
    EXPECT_EQ(colour, 0x404040u);

    // The insert filter shows the typed name, DoorType, in version 10 but the reference name,
    // Door, in version 6; the hierarchy filter shows the typed name in both. An empty reference
    // name counts as no block, even when the adapter says it is a reference.
    struct BlockCase {
        int version;
        bool reference;
        const char16_t* referenceName;
        const char* insert;
        const char* hierarchy;
    } blockCases[] = {
        {10, true, u"Door", "Block:DoorType", "Block:DoorType"},
        {6, true, u"Door", "Block:Door", "Block:DoorType"},
        {10, true, u"", "Geometry", "Geometry not in a Block"},
        {10, false, u"Door", "Geometry", "Geometry not in a Block"},
    };
    for (const BlockCase& c : blockCases) {
        SCOPED_TRACE(std::to_string(c.version) + Narrow(WStr(c.referenceName)));
        ListWithTree layer(c.version, 0);
        ListWithTree hierarchy(c.version, 20);
        FakeAdapter adapter;
        adapter.isReference = c.reference;
        adapter.referenceName = c.referenceName;
        adapter.typedName = u"DoorType";
        EXPECT_EQ(Narrow(In<DwgBlockInsFilter>(layer)->ItemName(&adapter)), c.insert);
        EXPECT_EQ(Narrow(In<DwgBlockInsAsNodeHierarchyFilter>(hierarchy)->ItemName(&adapter)), c.hierarchy);
    }

    // Used without a list, since these names depend just on the adapter: the owner's name for an
    // entity inside a block definition, a fixed text otherwise.
    DwgBlockDefFilter defs;
    FakeAdapter inBlock;
    inBlock.isReferenceDef = true;
    inBlock.ownerName = u"Door";
    EXPECT_EQ(Narrow(defs.ItemName(&inBlock)), "Block Definition:Door");
    FakeAdapter modelSpace;
    EXPECT_EQ(Narrow(defs.ItemName(&modelSpace)), "ModelSpace Entity");
}

TEST(DrawingFilters, BlockDefinitionEntitiesPassThroughTheLayerOfTheColourScenario)
{
    ListWithTree t(10, 1, 7);
    LinkPropertyFilter* layer = t.Find(DwgLayerFilter::CLASSID);
    LinkPropertyFilter* colour = t.Find(DwgColorFilter::CLASSID);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(colour, nullptr);
    FakeAdapter inBlock;
    inBlock.isReferenceDef = true;
    FakeAdapter plain;
    FakeAdapter reference;
    reference.isReference = true;
    // An ordinary entity stops at the layer filter. An entity of a block definition is let through
    // to the colour filter, and a block reference is taken by the insert filter.
    EXPECT_EQ(t.Root()->PromoteMe(&inBlock), colour);
    EXPECT_EQ(t.Root()->PromoteMe(&plain), layer);
    EXPECT_EQ(t.Root()->PromoteMe(&reference), t.Find(DwgBlockInsFilter::CLASSID));
}

TEST(DrawingFilters, AClaimingPluginTranslatorTakesTheEntity)
{
    ListWithTree t(10, 0);
    TestTranslator plugin;
    plugin.claims = true;
    // The key that GetPacket() returns below comes from this packet, which is how the test knows
    // that the plug-in was asked.
    plugin.keyPacket = new StringPacket(u"plug-in key");
    plugin.itemName = u"Forwarded";
    EntityAdapter adapter;
    adapter.plugin = &plugin;
    adapter.Bind();
    LinkPropertyFilter* chosen = t.Root()->PromoteMe(&adapter);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->ClassID(), DwgPluginTranslatorForwardingFilter::CLASSID);
    std::unique_ptr<DataPacket> key(chosen->GetPacket(&adapter));
    ASSERT_NE(StringPacket::Cast(key.get()), nullptr);
    EXPECT_EQ(Narrow(chosen->ItemName(&adapter)), "Forwarded");

    plugin.claims = false;
    // The packet is withdrawn together with the claim, so the plug-in has no key left to offer.
    plugin.keyPacket = nullptr;
    EXPECT_NE(t.Root()->PromoteMe(&adapter)->ClassID(), DwgPluginTranslatorForwardingFilter::CLASSID);
    // Promotion now passes this filter by, but asking it directly must still give a packet. It
    // answers with false instead of null.
    std::unique_ptr<DataPacket> none(chosen->GetPacket(&adapter));
    ASSERT_NE(BoolPacket::Cast(none.get()), nullptr);
    EXPECT_FALSE(BoolPacket::Cast(none.get())->m_value);
}

TEST(DrawingFilters, NodesOfOldScenesAreNotUpdatedOnReload)
{
    // The limit lies between 4 and 5 for the layer filter. The hierarchy filter asks for an update
    // in all four versions, old scenes included.
    struct Case {
        int version;
        bool required;
    } cases[] = {{3, false}, {4, false}, {5, true}, {10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ListWithTree t(c.version, 0);
        EXPECT_EQ(t.Find(DwgEnhancedLayerFilter::CLASSID)->NodeUpdateRequired(nullptr), c.required);
        ListWithTree h(c.version, 20);
        EXPECT_TRUE(h.Find(DwgBlockInsAsNodeHierarchyFilter::CLASSID)->NodeUpdateRequired(nullptr));
    }
    // A filter outside any list behaves as the newest version.
    DwgLayerFilter alone;
    EXPECT_EQ(alone.AttachVersion(), 10);
}

TEST(DrawingFilters, ExtrudeModifierParameters)
{
    // The height is sent for a new modifier or when a reset is requested, so a plain reload has
    // four values instead of five. With unit scaling the height is 2.0 * 2.54 = 5.08.
    struct Case {
        const char* name;
        bool isNew;
        bool reset;
        bool cap;
        bool unitScale;
        int count;
        float height;
    } cases[] = {
        {"new modifier", true, false, true, false, 5, 2.0f},
        {"reload without reset keeps the user's height", false, false, false, false, 4, 0.0f},
        {"reload with reset", false, true, false, false, 5, 2.0f},
        {"unit scale", true, false, false, true, 5, 5.08f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListWithTree t(10, 6);
        auto* handle = In<DwgHandleFilter>(t);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(handle->ModifierList().size(), 1u);
        EXPECT_EQ(handle->ModifierList()[0], kExtrudeModifierClassID);
        DWGSettings settings;
        settings.setBool(DWG_ResetThickness, c.reset);
        settings.setBool(CapClosedEntities, c.cap);
        settings.setBool(UnitScalingRequired, c.unitScale);
        // Set in every row, yet it takes effect just where UnitScalingRequired is on: the first
        // and third rows keep a height of 2.0.
        settings.setFloat(UnitScale, 2.54f);
        t.Root()->SetSettings(&settings);
        EntityAdapter adapter;
        adapter.entity.planar = true;
        adapter.entity.thickness = 2.0;
        adapter.Bind();
        Tab<ModUpdateValues> values = handle->GetModParams(0, &adapter, c.isNew);
        ASSERT_EQ(values.Count(), c.count);
        // The order is fixed: four integers, then the optional height as parameter 0. Parameters 2
        // and 3 both follow the cap setting, while 7 and 8 are 1 in every row.
        const int ids[] = {2, 3, 7, 8};
        const int ints[] = {c.cap ? 1 : 0, c.cap ? 1 : 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(values[i].paramId, ids[i]);
            EXPECT_EQ(values[i].type, ModUpdateValues::kInt);
            EXPECT_EQ(values[i].intValue, ints[i]);
        }
        if (c.count == 5) {
            EXPECT_EQ(values[4].paramId, 0);
            EXPECT_EQ(values[4].type, ModUpdateValues::kFloat);
            EXPECT_NEAR(values[4].floatValue, c.height, 1e-4f);
        }
        // The filter lists one modifier, so index 1 is out of range and yields an empty table.
        EXPECT_EQ(handle->GetModParams(1, &adapter, true).Count(), 0);
        t.Root()->ConcludeUpdate();
    }
}

TEST(DrawingFilters, WhenTheHandleFilterPutsTheExtrudeModifierOnAnEntity)
{
    // Three rules by version: 6 refuses even a thick entity with the setting on, 10 needs both a
    // thickness and the setting, and 5 looks at the thickness alone.
    struct Case {
        const char* name;
        int version;
        double thickness;
        bool byModifier;
        bool applies;
    } cases[] = {
        {"version 6 never", 6, 2.0, true, false},
        {"newer: extruded by modifier", 10, 2.0, true, true},
        {"newer: extruded in the geometry", 10, 2.0, false, false},
        {"newer: flat", 10, 0.0, true, false},
        {"older: any thickness", 5, 2.0, false, true},
        {"older: flat", 5, 0.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListWithTree t(c.version, 6);
        auto* handle = In<DwgHandleFilter>(t);
        ASSERT_NE(handle, nullptr);
        DWGSettings settings;
        settings.setBool(DWG_ExtrudeWithModifier, c.byModifier);
        t.Root()->SetSettings(&settings);
        EntityAdapter adapter;
        adapter.entity.planar = true;
        adapter.entity.thickness = c.thickness;
        adapter.Bind();
        EXPECT_EQ(handle->ModApplies(&adapter, 0), c.applies);
        EXPECT_FALSE(handle->ModApplies(&adapter, 1));
        t.Root()->ConcludeUpdate();
    }
}

TEST(DrawingFilters, GeometryBeyondSinglePrecisionIsReportedOncePerPass)
{
    // Clears the messages recorded so far, because the checks below count all boxes shown. The
    // reset at the end does the same for later tests.
    UiScript::Reset();
    ListWithTree t(10, 6);
    auto* handle = In<DwgHandleFilter>(t);
    ASSERT_NE(handle, nullptr);
    TestTranslator translator;
    translator.objectType = 2;
    handle->SetTranslator(&translator);
    auto boxes = [] {
        int n = 0;
        for (const UiShown& s : UiScript::Shown())
            if (s.kind == UiShownKind::MessageBox)
                ++n;
        return n;
    };
    // Builds one entity of the given thickness and tells whether a leaf object came out of it. The
    // object belongs to the caller and is released through DeleteMe(), not with delete.
    auto make = [&](double thickness) {
        EntityAdapter adapter;
        adapter.entity.planar = true;
        adapter.entity.thickness = thickness;
        adapter.Bind();
        Matrix3 tm;
        Object* object = handle->MakeLeaf(&adapter, tm);
        const bool made = object != nullptr;
        if (object != nullptr)
            object->DeleteMe();
        return made;
    };
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38. The sign makes no
    // difference, and a normal thickness still works after two failures.
    EXPECT_FALSE(make(1e300));
    EXPECT_FALSE(make(-1e300));
    EXPECT_TRUE(make(2.0));
    EXPECT_EQ(boxes(), 1);
    const std::vector<UiShown> shown = UiScript::Shown();
    // Stops the test before back() is called on an empty vector.
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().text.find("single precision"), std::string::npos);
    EXPECT_EQ(shown.back().title, "Carrow Error");
    EXPECT_EQ(shown.back().icon, 0u);
    t.Root()->ConcludeUpdate();
    // Ending the pass clears the mark that a message was shown. The translator is set again before
    // the second pass builds anything.
    handle->SetTranslator(&translator);
    EXPECT_FALSE(make(1e300));
    EXPECT_EQ(boxes(), 2) << "the next pass reports again";
    t.Root()->ConcludeUpdate();
    UiScript::Reset();
}
