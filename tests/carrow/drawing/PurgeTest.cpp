// Before every open each registered translator class drops what it kept of
// the last drawing.
#include "DrawingTestSupport.h"

#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "RegistryLinkTable.h"
#include "host/Interface.h"
#include "host/TrackView.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "translate/LinkObjTranslator.h"

using namespace drawingtest;

namespace {

// The classes are added under this name, so that a single call can remove them all at the end.
constexpr const char* kModule = "drawing-purge-test";
// The log is global because the translators are created by their class descriptions and the test
// never holds one. The order of its entries is part of what is checked.
std::vector<std::string> g_events;

class ResettableTranslator : public LinkObjTranslator {
public:
    explicit ResettableTranslator(std::string name) : m_name(std::move(name)) {}
    void Reset() override { g_events.push_back(m_name + " reset"); }
    int UpdateRezObject(SortKey*, ReferenceTarget*&, INode*&) override { return 0; }
    int TranslationDataType() override { return -1; }

private:
    std::string m_name;
};

class TranslatorDesc : public ClassDesc {
public:
    TranslatorDesc(Class_ID cid, std::string name) : m_cid(cid), m_name(std::move(name)) {}
    int IsPublic() override { return 0; }
    // The pointer loses its type on the way out as void*, so it is first turned into the
    // Animatable* that a caller can cast back to.
    void* Create(BOOL) override { return static_cast<Animatable*>(new ResettableTranslator(m_name)); }
    const char* ClassName() override { return "Resettable"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return m_cid; }
    const char* Category() override { return ""; }

private:
    Class_ID m_cid;
    std::string m_name;
};

} // namespace

// The registry is a local that the host can reach only through the link table placed in the track
// view, so the open has to find it there. The classes are added as first and second and must be
// reset in the opposite order, once each. The third id has no class and must be passed over.
TEST(UlvoPurgeBeforeOpen, EveryTranslatorClassIsResetOnceFromTheLast)
{
    TranslatorDesc first(Class_ID(0x5101, 1), "first"), second(Class_ID(0x5101, 2), "second");
    ASSERT_TRUE(GetClassDirectory().AddClass(&first, kModule));
    ASSERT_TRUE(GetClassDirectory().AddClass(&second, kModule));
    FormatRegistry registry;
    registry.AddTranslator(first.ClassID());
    registry.AddTranslator(second.ClassID());
    registry.AddTranslator(Class_ID(0x5101, 99)); // a class the host does not have
    ForgetLinkTable();
    Interface* ip = GetCOREInterface();
    ip->ResetScene();
    ITrackViewNode* node = CreateITrackViewNode(TRUE);
    ip->GetTrackViewRootNode()->AddNode(node, "Carrow", kLinkTableClassId);
    node->AddController(new RegistryLinkTable(&registry), "Carrow_LinkTable", kLinkTableClassId);

    // Drops whatever the set-up may have logged, so that only the resets of the open count.
    g_events.clear();
    auto db = openText("purge-translators.dxf", drawing("", "", ""));
    EXPECT_NE(db, nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"second reset", "first reset"}));

    // The registry and both class descriptions are locals, so the scene and the class directory
    // have to let go of them before the test returns.
    ForgetLinkTable();
    ip->ResetScene();
    GetClassDirectory().RemoveModuleClasses(kModule);
}
