/*
 * Checks how a registry of class ids finds, creates, caches and gives up format factories and link
 * translators. A test puts ids into a local registry and fake descriptors into the global class
 * directory, then queries the registry or a factory. The descriptors count how often they create
 * something, and the fakes log questions and deletions to one shared event list, so the tests can
 * tell a reused instance from a new one and a kept one from a deleted one. Event list and
 * directory outlive a single test, so the fixture clears the list before each test and removes its
 * module's classes afterwards.
 */
#include "LinkTestSupport.h"

#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "link/FormatFactory.h"
#include "link/FormatRegistry.h"
#include "translate/LinkObjTranslator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kModule = "format-registry-test";

// What the test's translators and factories did, in order.
std::vector<std::string> g_events;

class TestFactory : public FormatFactory {
public:
    TestFactory(int code, std::vector<const char*> exts) : m_code(code)
    {
        m_description = "Test Drawings";
        m_fileSpec = "*.t";
        for (const char* e : exts)
            m_exts.AddName(e);
    }
    ~TestFactory() override { g_events.push_back("factory deleted"); }
    int GetFormatCode() override { return m_code; }
    LinkTableRecord* CreateRecord() override { return nullptr; }
    DbObjAdapter* CreateAdapter() override { return nullptr; }
    LinkFilterList* CreateFilterList() override { return nullptr; }
    LinkSettings* CloneSettings(const LinkSettings*) override { return nullptr; }
    LinkSettings* CreateSettings() override { return nullptr; }

private:
    int m_code;
};

// Filled by position, so the field order matters: {"T", 0, 1, 0} is a translator T that refuses to
// translate, serves format 1 and makes no object of the asked kind.
struct TranslatorScript {
    std::string name;
    int canTranslate = 0;
    int supportsFormat = 0;  // the format code it serves
    int createsThisType = 0;
};

class TestTranslator : public LinkObjTranslator {
public:
    explicit TestTranslator(const TranslatorScript& script) : m_script(script) {}
    ~TestTranslator() override { g_events.push_back(m_script.name + " deleted"); }
    // Logs before it answers, so the event list shows the order of asking even for a refusal.
    // SupportsFormat and CreatesThisType leave no event.
    bool CanTranslate(DbObjAdapter*) override
    {
        g_events.push_back(m_script.name + " asked");
        return m_script.canTranslate != 0;
    }
    int UpdateRezObject(SortKey*, ReferenceTarget*&, INode*&) override { return 0; }
    int TranslationDataType() override { return -1; }
    int SupportsFormat(int code) override { return code == m_script.supportsFormat ? 1 : 0; }
    int CreatesThisType(ReferenceTarget*) override { return m_script.createsThisType; }

private:
    TranslatorScript m_script;
};

class TestDesc : public ClassDesc {
public:
    TestDesc(Class_ID cid, std::function<Animatable*()> make) : m_cid(cid), m_make(std::move(make)) {}
    int IsPublic() override { return 0; }
    // The result leaves as void*, which may only be cast back to the pointer type it came from.
    // The stored function therefore returns Animatable*, not the concrete class.
    void* Create(BOOL) override
    {
        ++creates;
        return m_make();
    }
    const char* ClassName() override { return "Test"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return m_cid; }
    const char* Category() override { return ""; }
    int creates = 0;

private:
    Class_ID m_cid;
    std::function<Animatable*()> m_make;
};

class FormatRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    // Runs before the fixture's members are destroyed, so the directory drops its raw descriptor
    // pointers while m_descs still owns the objects.
    void TearDown() override { GetClassDirectory().RemoveModuleClasses(kModule); }

    // The returned pointer stays valid when m_descs grows, because the vector moves the
    // unique_ptrs and not the descriptors.
    TestDesc* AddClass(Class_ID cid, std::function<Animatable*()> make)
    {
        m_descs.push_back(std::make_unique<TestDesc>(cid, std::move(make)));
        EXPECT_TRUE(GetClassDirectory().AddClass(m_descs.back().get(), kModule));
        return m_descs.back().get();
    }
    // The id may be registered before its descriptor, since the registry looks the class up on
    // first use and not in AddFormat. The lambda copies code and exts because it runs after this
    // method has returned.
    TestDesc* AddFactory(FormatRegistry& r, Class_ID cid, int code, std::vector<const char*> exts)
    {
        r.AddFormat(cid);
        return AddClass(cid, [=] { return static_cast<Animatable*>(new TestFactory(code, exts)); });
    }
    TestDesc* AddTranslator(FormatRegistry& r, Class_ID cid, TranslatorScript script)
    {
        r.AddTranslator(cid);
        return AddClass(cid, [=] { return static_cast<Animatable*>(new TestTranslator(script)); });
    }

    std::vector<std::unique_ptr<TestDesc>> m_descs;
};

TEST_F(FormatRegistryTest, FactoriesByFileExtension)
{
    FormatRegistry r;
    AddFactory(r, Class_ID(0x71, 1), 7, {"obj"});
    AddFactory(r, Class_ID(0x71, 2), 1, {"dwg", "dxf"});
    // Matching ignores case. A name without a dot, a trailing dot and a dot that belongs to a
    // folder all count as having no extension.
    struct Case {
        const char* path;
        int code;  // -1: no factory
    } cases[] = {
        {"C:/plans/A.DWG", 1}, {"site.dxf", 1}, {"x.Obj", 7}, {"a", -1}, {"a.", -1},
        {"C:/my.folder/drawing", -1}, {"noformat.txt", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FormatFactory* f = r.CreateFactoryByFile(c.path);
        if (c.code < 0) {
            EXPECT_EQ(f, nullptr);
            continue;
        }
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetFormatCode(), c.code);
        // The caller owns what the registry creates and must delete it.
        f->DeleteThis();
    }
    // Starts at a value no lookup can give, so a write is visible. The failed search for "zip"
    // must leave the 1 from the search before it.
    int index = -5;
    EXPECT_EQ(r.FindFormat(CStr("DXF"), index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(r.FindFormat(CStr("zip"), index), 0);
    EXPECT_EQ(index, 1);
    // An int argument picks the overload that searches by format code; code 7 was registered
    // first, hence index 0.
    EXPECT_EQ(r.FindFormat(7, index), 1);
    EXPECT_EQ(index, 0);

    // The factories deleted in the loop above have logged events too, which would spoil the
    // comparison below.
    g_events.clear();
    // Codes are known only from live factories: the entry at index 0 is created, reports 7 and is
    // deleted, then the one at index 1 reports 1 and is returned.
    FormatFactory* byCode = r.CreateFactoryByFormat(1);
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(g_events, std::vector<std::string>{"factory deleted"});  // the first one, not matching
    byCode->DeleteThis();
    EXPECT_EQ(r.CreateFactoryByFormat(99), nullptr);

    CStr description = "keep";
    CStr pattern = "keep";
    r.GetFormat(1, description, pattern);
    EXPECT_EQ(description, CStr("Test Drawings"));
    EXPECT_EQ(pattern, CStr("*.t"));
}

TEST_F(FormatRegistryTest, UnknownClassesAreUselessForGood)
{
    FormatRegistry r;
    const Class_ID late(0x72, 1);
    r.AddFormat(late);
    // Index 0 has an entry without a class, while 1 and -1 lie outside the one-entry list. Callers
    // get the same answers for both situations.
    struct Case {
        int index;
    } cases[] = {{0}, {1}, {-1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(r.GetFormatCode(c.index), -1);
        EXPECT_EQ(r.CreateFactoryByIndex(c.index), nullptr);
    }
    CStr description = "keep";
    CStr pattern = "keep";
    r.GetFormat(0, description, pattern);
    EXPECT_EQ(description, CStr("keep"));

    // The plug-in arrives later: the entry is not looked up again.
    TestDesc* desc = AddClass(late, [] { return static_cast<Animatable*>(new TestFactory(3, {"t"})); });
    EXPECT_EQ(r.GetFormatCode(0), -1);
    // The descriptor is in the directory by now, yet nothing was created: the failed lookup from
    // the loop above is remembered.
    EXPECT_EQ(desc->creates, 0);

    // A class whose descriptor cannot be loaded behaves the same.
    const Class_ID deferred(0x72, 2);
    ASSERT_TRUE(GetClassDirectory().AddDeferredClass(REF_TARGET_CLASS_ID, deferred, "Gone", kModule,
                                                     [](void*) -> ClassDesc* { return nullptr; }, nullptr));
    r.AddFormat(deferred);
    // Asked twice, so that both the failing load and the remembered failure are covered.
    EXPECT_EQ(r.GetFormatCode(1), -1);
    EXPECT_EQ(r.GetFormatCode(1), -1);
}

TEST_F(FormatRegistryTest, TranslatorCacheKeepsOneIdleInstance)
{
    FormatRegistry r;
    TestDesc* desc = AddTranslator(r, Class_ID(0x73, 1), {"T", 0, 1, 0});
    LinkObjTranslator* out = nullptr;
    EXPECT_EQ(r.CanImportType(0, nullptr, out), 0);  // said no: kept
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(desc->creates, 1);

    // Taking the kept instance empties the cache, so the next call has to create: the count stays
    // at 1 here and goes to 2 below.
    LinkObjTranslator* first = r.CreateTranslator(0);  // the kept one
    EXPECT_EQ(desc->creates, 1);
    LinkObjTranslator* second = r.CreateTranslator(0);  // a new one
    EXPECT_EQ(desc->creates, 2);
    EXPECT_NE(first, second);
    EXPECT_FALSE(theHold.IsSuspended());

    // The cache is empty, so a third instance is made. It serves format 1, so it passes to the
    // caller through out and has to be deleted along with the other two.
    EXPECT_EQ(r.SupportsFormat(0, 1, out), 1);  // yes: handed out, not kept
    EXPECT_EQ(desc->creates, 3);
    ASSERT_NE(out, nullptr);
    for (LinkObjTranslator* t : {first, second, out})
        t->DeleteMe();
    EXPECT_EQ(r.CreateTranslator(1), nullptr);
    EXPECT_EQ(r.CreateTranslator(-1), nullptr);
    EXPECT_EQ(r.CanImportType(1, nullptr, out), 0);
}

// A translator asked while it is being asked (a translator that consults the
// registry itself) fills the cache; the outer one then finds it taken.
FormatRegistry* g_nestOnce = nullptr;

class NestingTranslator : public TestTranslator {
public:
    using TestTranslator::TestTranslator;
    // The pointer is cleared before the nested call; otherwise the inner translator would nest
    // again without end. The inner call finds no idle instance, because the outer one is in use,
    // and so creates a second.
    bool CanTranslate(DbObjAdapter* adapter) override
    {
        if (FormatRegistry* r = g_nestOnce) {
            g_nestOnce = nullptr;
            LinkObjTranslator* out = nullptr;
            EXPECT_EQ(r->CanImportType(0, adapter, out), 0);
        }
        return TestTranslator::CanTranslate(adapter);
    }
};

TEST_F(FormatRegistryTest, NoWhileTheCacheIsTakenDeletesTheTranslator)
{
    FormatRegistry r;
    r.AddTranslator(Class_ID(0x74, 1));
    int made = 0;
    AddClass(Class_ID(0x74, 1), [&made] {
        TranslatorScript script{"T" + std::to_string(++made), 0, 0, 0};
        return static_cast<Animatable*>(new NestingTranslator(script));
    });
    g_nestOnce = &r;
    LinkObjTranslator* out = nullptr;
    EXPECT_EQ(r.CanImportType(0, nullptr, out), 0);
    // T1 is created and nests before logging, so T2 is asked first, refuses and is kept. T1 then
    // refuses as well, finds the cache taken and is deleted.
    EXPECT_EQ(g_events, (std::vector<std::string>{"T2 asked", "T1 asked", "T1 deleted"}));
    // Hands out T2, so the number made stays at 2.
    LinkObjTranslator* kept = r.CreateTranslator(0);
    EXPECT_EQ(made, 2);
    kept->DeleteMe();
}

TEST_F(FormatRegistryTest, FactoriesAskTheLastRegisteredTranslatorFirst)
{
    FormatRegistry r;
    // A serves format 1 and B format 2, and both agree to translate, so only the order of asking
    // decides which one GetTranslator returns.
    AddTranslator(r, Class_ID(0x75, 1), {"A", 1, 1, 1});
    AddTranslator(r, Class_ID(0x75, 2), {"B", 1, 2, 0});
    TestFactory factory(1, {"t"});
    {
        // No link table: no translator.
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
        EXPECT_EQ(factory.GetTranslator(nullptr), nullptr);
        EXPECT_EQ(factory.ObjectIsUpdatable(nullptr), 0);
    }
    ScopedLinkTable table(&r);
    g_events.clear();
    LinkObjTranslator* t = factory.GetTranslator(nullptr);
    ASSERT_NE(t, nullptr);
    // B agrees, so the search ends there and A is never asked.
    EXPECT_EQ(g_events, std::vector<std::string>{"B asked"});
    t->DeleteMe();

    // Only A serves format 1, and it makes objects of this kind.
    EXPECT_EQ(factory.ObjectIsUpdatable(nullptr), 1);
    // Neither translator serves format 3, so the object is not updatable although A would claim to
    // make it.
    TestFactory other(3, {"u"});
    EXPECT_EQ(other.ObjectIsUpdatable(nullptr), 0);
}

TEST_F(FormatRegistryTest, CachedTranslatorsGoWithTheRegistry)
{
    g_events.clear();
    {
        // The inner block ends the registry's life before the events are compared; the refusing
        // translator sits in the cache until then.
        FormatRegistry r;
        AddTranslator(r, Class_ID(0x76, 1), {"T", 0, 0, 0});
        LinkObjTranslator* out = nullptr;
        EXPECT_EQ(r.CanImportType(0, nullptr, out), 0);
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"T asked", "T deleted"}));
}

}  // namespace
