/*
 * Supplies what the grouping tests need at run time: the module's strings, a directory filled with
 * the packet, key and filter classes, and a save and load through a memory buffer. The strings are
 * registered once before the first test and withdrawn after the last. A test fills its own
 * ClassDirectory with RegisterGroupingClasses before it hands it to RoundTrip, because loading
 * looks the classes up there.
 */
#include "GroupingTestSupport.h"

#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "link/GetString.h"
#include "win/WinResources.h"

namespace {

HINSTANCE TestModule()
{
    // Only the address matters: it is not null and is the same on every call, so TearDown
    // unregisters the handle that SetUp registered.
    static int anchor = 0;
    return reinterpret_cast<HINSTANCE>(&anchor);
}

// The module's strings, as the module registers them at start-up.
class StringsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ModuleResources res;
        res.strings = GetStringResources(&res.stringCount);
        ASSERT_TRUE(RegisterModuleResources(TestModule(), res));
        SetStringModuleHandle(TestModule());
    }
    void TearDown() override
    {
        SetStringModuleHandle(nullptr);
        UnregisterModuleResources(TestModule());
    }
};

// Runs during static initialization, before the tests start. GoogleTest owns the environment and
// deletes it.
const auto* const kStrings = ::testing::AddGlobalTestEnvironment(new StringsEnvironment);

}  // namespace

DataPacket* TestFilter::GetPacket(DbObjAdapter*)
{
    return new IntPacket(value);
}

void RegisterGroupingClasses(ClassDirectory& directory)
{
    ClassDesc* descs[] = {
        GetIntPacketClassDesc(),           GetInt64PacketClassDesc(),        GetFloatPacketClassDesc(),
        GetDoublePacketClassDesc(),        GetStringPacketClassDesc(),       GetPointPacketClassDesc(),
        GetBoolPacketClassDesc(),          GetDwgLightPacketClassDesc(),     GetDwgCameraPacketClassDesc(),
        GetDwgSunPacketClassDesc(),        GetDwgGridPacketClassDesc(),      GetDwgTableEntryPacketClassDesc(),
        GetDwgEntityPacketClassDesc(),     GetDwgEnhLayerPacketClassDesc(),  GetDwgEnhColorPacketClassDesc(),
        GetDwgExtrusionPacketClassDesc(),  GetDwgLayerMaterialPacketClassDesc(), GetDwgMaterialPacketClassDesc(),
        SortKey::CLASSDESC(),              GetAlwaysEqualKeyClassDesc(),     GetNullKeyClassDesc(),
    };
    for (ClassDesc* d : descs)
        directory.AddClass(d, "carrow");
}

std::vector<ReferenceTarget*> RoundTrip(const std::vector<ReferenceTarget*>& roots, ClassDirectory& directory,
                                        bool* obsolete)
{
    std::vector<std::uint8_t> bytes;
    const SceneSaveResult saved = SaveSceneToBuffer(roots, bytes);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void; the early return
    // takes its place. It also leaves the caller's obsolete flag untouched.
    EXPECT_TRUE(saved.ok) << saved.error;
    if (!saved.ok)
        return {};
    SceneLoadResult loaded = LoadSceneFromBuffer(bytes.data(), bytes.size(), directory);
    EXPECT_TRUE(loaded.ok) << loaded.error;
    if (obsolete != nullptr)
        *obsolete = loaded.obsolete;
    return loaded.ok ? loaded.roots : std::vector<ReferenceTarget*>{};
}
