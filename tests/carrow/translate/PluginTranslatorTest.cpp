/*
 * Checks how an adapter picks a plug-in translator from the classes listed in the scene's link
 * table, and what that choice does to importability. The fixture puts two descriptors in the class
 * directory and their class ids in a registry, then hangs a link table over that registry in the
 * scene. IsImportable on an initialised adapter sets off the search, which creates translators
 * through the descriptors and asks each whether it can take the object. Every question is logged
 * in a shared list, so a test can see who was asked as well as who won.
 */
#include "translate/DwgObjAdapter.h"

#include "FakeDrawing.h"

#include "grouping/GenericPackets.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "RegistryLinkTable.h"
#include "host/Interface.h"
#include "host/TrackView.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "settings/DWGSettings.h"
#include "translate/LinkObjTranslator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kModule = "adapter-plugin-test";

// Names in the order they were asked. It lives outside the translators because the lookup creates
// them itself, leaving a test no instance to query beforehand; SetUp empties it.
std::vector<std::string> g_asked;

class AcceptingTranslator : public LinkObjTranslator {
public:
    AcceptingTranslator(std::string name, bool accepts) : m_name(std::move(name)), m_accepts(accepts) {}
    bool CanTranslate(DbObjAdapter*) override
    {
        // Logged before answering, so a refusal leaves a trace too.
        g_asked.push_back(m_name);
        return m_accepts;
    }
    int UpdateRezObject(SortKey*, ReferenceTarget*&, INode*&) override { return 0; }
    int TranslationDataType() override { return -1; }
    RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    std::string m_name;

private:
    bool m_accepts;
};

class TranslatorDesc : public ClassDesc {
public:
    TranslatorDesc(Class_ID cid, std::string name, bool accepts) : m_cid(cid), m_name(std::move(name)), m_accepts(accepts) {}
    int IsPublic() override { return 0; }
    // The cast fixes which base address the void pointer carries. A void pointer cannot be
    // adjusted afterwards, so whoever takes it back has to read it as an Animatable.
    void* Create(BOOL) override { return static_cast<Animatable*>(new AcceptingTranslator(m_name, m_accepts)); }
    const char* ClassName() override { return m_name.c_str(); }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return m_cid; }
    const char* Category() override { return ""; }

private:
    Class_ID m_cid;
    std::string m_name;
    bool m_accepts;
};

class TestAdapter : public DwgObjAdapter {
public:
    // A constant answer, so these tests need no drawing record behind the adapter.
    bool IsSameDrawing() override { return true; }
};

// A scene whose link table knows two translator classes: "first" refuses
// every object, "last" (registered after it, so asked first) takes it.
class PluginTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_asked.clear();
        Add(Class_ID(0x7A01, 1), "first", false);
        Add(Class_ID(0x7A01, 2), "last", true);
        ForgetLinkTable();
        Interface* ip = GetCOREInterface();
        // The reset comes before the table is added, since the table hangs under the scene's own
        // track view root.
        ip->ResetScene();
        ITrackViewNode* node = CreateITrackViewNode(TRUE);
        ip->GetTrackViewRootNode()->AddNode(node, "Carrow", kLinkTableClassId);
        node->AddController(new RegistryLinkTable(&m_registry), "Carrow_LinkTable", kLinkTableClassId);
    }
    void TearDown() override
    {
        // The link table points at m_registry and the directory at descriptors owned by m_descs.
        // Both members die with the fixture, so the scene and the module's classes are cleared
        // while they still exist.
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
        GetClassDirectory().RemoveModuleClasses(kModule);
    }
    void Add(Class_ID cid, const char* name, bool accepts)
    {
        m_registry.AddTranslator(cid);
        // The directory gets a raw pointer, so each descriptor needs an address that stays put
        // when the vector grows.
        m_descs.push_back(std::make_unique<TranslatorDesc>(cid, name, accepts));
        ASSERT_TRUE(GetClassDirectory().AddClass(m_descs.back().get(), kModule));
    }

    FormatRegistry m_registry;
    std::vector<std::unique_ptr<TranslatorDesc>> m_descs;
};

} // namespace

TEST_F(PluginTranslatorTest, ATranslatorTakesWhatTheClassRuleRefuses)
{
    DWGSettings settings;
    FakeEntity text;
    text.kinds = {u"KvDbText", u"KvDbEntity"};
    TestAdapter adapter;
    adapter.Init(&text, CStr(), nullptr);
    ASSERT_TRUE(adapter.IsImportable(&settings, nullptr, nullptr, false, WStr(), false, WStr()));
    ASSERT_NE(adapter.GetPluginTranslator(), nullptr);
    // The cast holds because both registered descriptors create this one type.
    EXPECT_EQ(static_cast<AcceptingTranslator*>(adapter.GetPluginTranslator())->m_name, "last");
    // One entry proves the search stops at the first acceptance: "first" was never asked.
    EXPECT_EQ(g_asked, std::vector<std::string>{"last"});
    EXPECT_EQ(adapter.TypedName(), WStr(u"KvDbText"));
    EXPECT_FALSE(adapter.NeedsSpecialPacket(nullptr));  // an entity takes its filters' keys
    adapter.Close();
    EXPECT_EQ(adapter.GetObjTranslator(), nullptr);
}

TEST_F(PluginTranslatorTest, PointsStillFollowTheirSetting)
{
    struct Case {
        bool translatePoints;
        // With the setting off the point is not importable even though "last" accepts it; with it
        // on, it is.
        bool linked;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translatePoints);
        DWGSettings settings;
        settings.setBool(DWG_TranslatePoints, c.translatePoints);
        FakeEntity point;
        point.kinds = {u"KvDbPoint", u"KvDbEntity"};
        TestAdapter adapter;
        adapter.Init(&point, CStr(), nullptr);
        EXPECT_EQ(adapter.IsImportable(&settings, nullptr, nullptr, false, WStr(), false, WStr()), c.linked);
        EXPECT_TRUE(adapter.IsType(DbObjAdapter::kPoint));
        // The translator that took the point stays attached either way.
        EXPECT_NE(adapter.GetPluginTranslator(), nullptr);
        if (c.linked) {
            EXPECT_TRUE(adapter.NeedsSpecialPacket(nullptr));
            DataPacket* packet = adapter.GetSpecialPacket();
            ASSERT_NE(packet, nullptr);
            EXPECT_EQ(packet->ClassID(), Int64Packet().ClassID());
            // The caller owns the packet it was handed and has to release it.
            packet->DeleteThis();
        }
        adapter.Close();
    }
}
