/*
 * Exercises the module's entry points: the class list handed to the host, the one-time start-up
 * and its undoing, the COM class objects, and the handle and texts tied to DllMain. The base
 * fixture attaches the module before each test, then shuts it down and detaches it afterwards.
 * Tests add COM classes to the shared class object table before LibInitialize, which registers
 * them. LibClassDesc can trigger the start-up too, so the order of calls decides what state a test
 * sees. Results are read from outside, through the link table pointer, the core interfaces, the
 * host reference count and COM lookups.
 */
#include "PluginTestSupport.h"

#include "com/ClassFactory.h"
#include "com/ComRuntime.h"
#include "drawing/inproc/UlvoFaceMaterials.h"
#include "host/ClassDesc.h"
#include "host/FunctionPublishing.h"
#include "host/SuperClassIds.h"
#include "kvdb/RaskHost.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/IOrloLinkTable.h"
#include "link/LinkTable.h"
#include "plugin/ClassList.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// One expected entry of the class list. The index is the one passed to LibClassDesc, and a and b
// are the two parts of the class id. Both being 0 means that the id is not compared, as for entry
// 23; entry 52 is a packet with its id given, so it is compared.
struct ClassCase {
    int index;
    const char* name;
    SClass_ID superClass;
    ULONG a;
    ULONG b;
    bool isPublic;
};

// What the host must be told, in its order. Packets answer their own ids.
constexpr ClassCase kClasses[] = {
    {0, "Carrow Manager", 0x1020, 0xa5ba7dc1, 0x8ba766d6, true},
    {1, "Carrow_LinkTable", 0x9003, 0xa20bbe82, 0x070c763d, false},
    {2, "DwgTableRecord", 0x100, 0x2a080200, 0x496b6ca2, false},
    {3, "QeObjectTable", 0x100, 0x2b6844f8, 0x3a224104, false},
    {4, "LinkOriginPtHelper", 0x50, 0x49dd4a8c, 0x786d436e, false},
    {5, "SortKey", 0x200, 0x282b52c3, 0x282245fc, false},
    {6, "QeObjectTableRecord", 0x100, 0x14aa0325, 0x520f00f1, false},
    {7, "LinkLeaf", 0x10, 0x6a7f22b7, 0x29061061, false},
    {8, "LinkLeaf", 0x40, 0x6a7f22b7, 0x29061061, false},
    {9, "LinkComposite", 0x10, 0x608b1c8f, 0x2f0b0d2d, false},
    {10, "LinkComposite", 0x40, 0x608b1c8f, 0x2f0b0d2d, false},
    {11, "PolymorphicGeom", 0x10, 0x50406508, 0x0b995f5e, false},
    {12, "PolymorphicGeom", 0x40, 0x50406508, 0x0b995f5e, false},
    {13, "DwgLayerFilter", 0x100, 0x00e34294, 0x11732bb3, false},
    {14, "DwgColorFilter", 0x100, 0x5d2213a3, 0x43f55ded, false},
    {15, "DwgHandleFilter", 0x100, 0x5bf703fa, 0x67b062c0, false},
    {16, "AlwaysEqualFilter", 0x100, 0x4f333ae4, 0x525430ec, false},
    {17, "DwgExtrusionFilter", 0x100, 0x2d205f3b, 0x22f51e19, false},
    {18, "DwgBlockDefinitionFilter", 0x100, 0x5afa67eb, 0x28462d9b, false},
    {19, "NullFilter", 0x100, 0x67931470, 0x738d020e, false},
    {20, "DwgBlockInsertFilter", 0x100, 0x25013fdc, 0x017535e0, false},
    {21, "DwgFilterList", 0x100, 0x2599190e, 0x61c21ada, false},
    {22, "DwgFactory", 0x100, 0x457205ac, 0x6c7a29cc, false},
    {23, "IntPacket", 0x100, 0, 0, false},
    {24, "Int64Packet", 0x100, 0, 0, false},
    {25, "FloatPacket", 0x100, 0, 0, false},
    {26, "DoublePacket", 0x100, 0, 0, false},
    {27, "StringPacket", 0x100, 0, 0, false},
    {28, "PointPacket", 0x100, 0, 0, false},
    {29, "BoolPacket", 0x100, 0, 0, false},
    {30, "DwgLightPacket", 0x100, 0, 0, false},
    {31, "DwgCameraPacket", 0x100, 0, 0, false},
    {32, "DwgGridPacket", 0x100, 0, 0, false},
    {33, "BlockInstanceFilter", 0x100, 0x76862eef, 0x01a52422, false},
    {34, "LinkBlockInstance", 0x10, 0x79a07eb2, 0x78d975fb, false},
    {35, "LinkBlockInstance", 0x40, 0x79a07eb2, 0x78d975fb, false},
    {36, "DwgAlwaysEqualFilter", 0x100, 0x09ec1286, 0x44b97bcd, false},
    {37, "QeMaterialTable", 0x200, 0x5640052e, 0x31d7012e, false},
    {38, "DwgTableEntryPacket", 0x100, 0, 0, false},
    {39, "DwgBlockInsAsNodeHierarchyFilter", 0x100, 0x59f02893, 0x16e75465, false},
    {40, "DwgEntityPacket", 0x100, 0, 0, false},
    {41, "DwgPluginTranslatorForwardingFilter", 0x100, 0x669e5265, 0x24325d51, false},
    {42, "DwgLayerTable", 0x200, 0x664267ea, 0x6bc91d9c, false},
    {43, "CarrowAsDwgImporter", 0xa10, 0x23db1807, 0x1ea041ec, true},
    {44, "DwgEnhancedLayerFilter", 0x100, 0x29362f03, 0x3bfa3c6b, false},
    {45, "DwgEnhLayerPacket", 0x100, 0, 0, false},
    {46, "DwgPointTrans", 0x100, 0x3ba73033, 0x119967f8, false},
    {47, "DwgEnhColorPacket", 0x100, 0, 0, false},
    {48, "DwgExtrusionPacket", 0x100, 0, 0, false},
    {49, "DwgLayerSplitByMaterialFilter", 0x100, 0x52e61239, 0x0bf110a3, false},
    {50, "DwgLayerMaterialPacket", 0x100, 0, 0, false},
    {51, "DwgMaterialFilter", 0x100, 0x33f70bc4, 0x3174308d, false},
    {52, "DwgMaterialPacket", 0x100, 0x665b0d1c, 0x4cbe461c, false},
    {53, "DwgSunPacket", 0x100, 0, 0, false},
};

// A COM class whose class-object creator can be told to fail, counting its
// calls.
struct FakeComClass {
    // Static because the creators are static functions with no object to keep state in. The values
    // would carry over from test to test, so the fixture's SetUp resets them.
    static inline int created = 0;
    static inline HRESULT answer = S_OK;

    static HRESULT CreateClassObject(ComModule* module, ComInstanceCreator creator, REFIID iid, void** out)
    {
        // Counted before the answer is looked at, so a refused attempt counts as well.
        ++created;
        if (FAILED(answer)) {
            *out = nullptr;
            return answer;
        }
        return ComClassFactory::Create(module, creator, iid, out);
    }
    // The tests need class objects but no instances, so this only fills the entry's creator slot
    // and refuses, with the out pointer cleared as COM expects.
    static HRESULT CreateInstance(IUnknown*, REFIID, void** out)
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
};

// Fails each time and leaves FakeComClass::created alone, so that a test using both classes can
// still count the successful one by itself.
struct FailingComClass {
    static HRESULT CreateClassObject(ComModule*, ComInstanceCreator, REFIID, void** out)
    {
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
};

// AddClass stores the address of an id in the table, so these must live longer than any entry;
// constants at namespace scope do.
const CLSID kFirstClass = {0x11111111, 0x1111, 0x1111, {1, 1, 1, 1, 1, 1, 1, 1}};
const CLSID kSecondClass = {0x22222222, 0x2222, 0x2222, {2, 2, 2, 2, 2, 2, 2, 2}};

// Asks the COM runtime, not the module's own table, so it sees what a client would see. A
// successful lookup hands over a counted reference, which is released at once so that the check
// does not keep the class object alive.
bool IsRegistered(const CLSID& clsid)
{
    void* out = nullptr;
    const HRESULT hr = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, &out);
    if (SUCCEEDED(hr))
        static_cast<IUnknown*>(out)->Release();
    return SUCCEEDED(hr);
}

class PluginEntry : public PluginTest {
protected:
    void SetUp() override
    {
        // The base attaches the module first; its ASSERT covers the attach, and the counters are
        // reset before the test body runs.
        PluginTest::SetUp();
        FakeComClass::created = 0;
        FakeComClass::answer = S_OK;
    }

    // Appends to the table, so the order of the AddClass calls gives the indexes that tests use
    // later, [0] for the first. Call it before LibInitialize, or the class misses that start-up's
    // registration. The base fixture's TearDown empties the table again.
    static void AddClass(const CLSID& clsid, ComClassObjectCreator creator)
    {
        ComObjectMapEntry entry;
        entry.clsid = &clsid;
        entry.createClassObject = creator;
        entry.createInstance = FakeComClass::CreateInstance;
        CarrowClassObjectTable().push_back(entry);
    }
};

} // namespace

TEST_F(PluginEntry, DescribesItselfBeforeAnyInitialisation)
{
    // Indexes 0 to 53 of kClasses make 54 classes.
    EXPECT_EQ(LibNumberClasses(), 54);
    EXPECT_STREQ(LibDescription(), "Carrow Manager Utility (Varnex)");
    EXPECT_EQ(LibVersion(), 0x27101700u);
    // Checked after the three queries above, so it also shows that none of them started the module
    // up.
    EXPECT_FALSE(CarrowInitialised());
    EXPECT_EQ(CarrowModuleHandle(), PluginTestModule());
}

TEST_F(PluginEntry, HandsOutTheClassListInTheHostsOrder)
{
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.index);
        ClassDesc* cd = LibClassDesc(c.index);
        ASSERT_NE(cd, nullptr);
        EXPECT_STREQ(cd->ClassName(), c.name);
        EXPECT_EQ(cd->SuperClassID(), c.superClass);
        EXPECT_EQ(cd->IsPublic() != 0, c.isPublic);
        // Entries without an expected id are skipped here, but the pairwise check below still
        // covers them.
        if (c.a != 0 || c.b != 0) {
            EXPECT_EQ(cd->ClassID(), Class_ID(c.a, c.b));
        }
    }
    // No two entries may claim one class under one super class.
    for (int i = 0; i < kCarrowNumClasses; ++i) {
        // Starting at i + 1 leaves out pairs of an entry with itself and repeated pairs, which
        // makes 54 * 53 / 2 = 1431 comparisons. Sharing a class id alone is allowed: entries 7 and
        // 8 have the same one but differ in super class, 0x10 against 0x40.
        for (int j = i + 1; j < kCarrowNumClasses; ++j) {
            SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(j));
            ClassDesc* a = LibClassDesc(i);
            ClassDesc* b = LibClassDesc(j);
            EXPECT_FALSE(a->ClassID() == b->ClassID() && a->SuperClassID() == b->SuperClassID());
        }
    }
}

TEST_F(PluginEntry, ThePublicClassesShowInTheirHostCategories)
{
    // Entries 0 and 43 are the two that kClasses marks as public.
    EXPECT_STREQ(LibClassDesc(0)->Category(), "Orlo STANDARD");
    EXPECT_STREQ(LibClassDesc(43)->Category(), "Scene Export");
}

TEST_F(PluginEntry, IndexOutsideTheListAnswersNullAfterInitialising)
{
    // 54 is the first index past the end. The last value is the smallest int, written as a
    // subtraction because 2147483648 does not fit an int literal.
    struct Case {
        int index;
    } cases[] = {{54}, {-1}, {1000}, {-2147483647 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(LibClassDesc(c.index), nullptr);
        // The first case is the one that shows the lookup starting the module; the later ones find
        // it already started.
        EXPECT_TRUE(CarrowInitialised());
    }
    ASSERT_NE(CarrowLinkTable(), nullptr);
    EXPECT_EQ(CarrowLinkTable()->GetFormatRegistry()->NumFormats(), 1);
}

TEST_F(PluginEntry, InitialisesOnceWiringTheLinkTableIntoTheHost)
{
    AddClass(kFirstClass, FakeComClass::CreateClassObject);
    // Taken before the start-up so that the test judges the difference and needs no assumption
    // about the starting count.
    const int references = RaskHostReferenceCount();
    EXPECT_TRUE(LibInitialize());
    EXPECT_TRUE(LibInitialize());
    ASSERT_NE(LibClassDesc(1), nullptr);

    // Two LibInitialize calls and a class lookup created one class object, so the later calls did
    // not repeat the registration.
    EXPECT_EQ(FakeComClass::created, 1);
    EXPECT_TRUE(IsRegistered(kFirstClass));
    LinkTable* table = CarrowLinkTable();
    ASSERT_NE(table, nullptr);
    // The table is converted to its IOrloLinkTable base before it becomes a void pointer. A base
    // can sit at another address than the whole object, so converting the table directly could
    // compare two different addresses.
    EXPECT_EQ(static_cast<void*>(GetLinkTable()), static_cast<void*>(static_cast<IOrloLinkTable*>(table)));
    EXPECT_EQ(table->GetFormatRegistry()->NumFormats(), 1);
    EXPECT_EQ(table->GetFormatRegistry()->NumTranslators(), 1);
    EXPECT_EQ(RaskHostReferenceCount(), references + 1);
    EXPECT_NE(UlvoCurrentMaterialAppender(), nullptr);
    EXPECT_NE(FindCoreInterface("CarrowMgr"), nullptr);
}

TEST_F(PluginEntry, ShutDownUndoesTheStartUp)
{
    AddClass(kFirstClass, FakeComClass::CreateClassObject);
    const int references = RaskHostReferenceCount();
    ASSERT_TRUE(LibInitialize());
    EXPECT_TRUE(LibShutdown());

    EXPECT_FALSE(CarrowInitialised());
    EXPECT_EQ(CarrowLinkTable(), nullptr);
    EXPECT_EQ(GetLinkTable(), nullptr);
    EXPECT_FALSE(IsRegistered(kFirstClass));
    // The entry stays in the table with its cookie back at 0, meaning that it holds no
    // registration. That lets the start-up below register the same class again.
    EXPECT_EQ(CarrowClassObjectTable()[0].cookie, 0u);
    EXPECT_EQ(RaskHostReferenceCount(), references);
    EXPECT_EQ(UlvoCurrentMaterialAppender(), nullptr);
    EXPECT_EQ(FindCoreInterface("CarrowMgr"), nullptr);

    // A second start-up after a shut-down makes a new table.
    EXPECT_TRUE(LibInitialize());
    EXPECT_NE(CarrowLinkTable(), nullptr);
    // One class object for each of the two start-ups.
    EXPECT_EQ(FakeComClass::created, 2);
}

TEST_F(PluginEntry, ShutDownWithoutInitialisationDoesNothing)
{
    AddClass(kFirstClass, FakeComClass::CreateClassObject);
    const int references = RaskHostReferenceCount();
    // The base fixture shuts the module down after every test, including those that have already
    // done so, which makes repeated calls ordinary. The class added above would show up in the
    // count if a shut-down created anything.
    EXPECT_TRUE(LibShutdown());
    EXPECT_TRUE(LibShutdown());
    EXPECT_EQ(RaskHostReferenceCount(), references);
    EXPECT_EQ(FakeComClass::created, 0);
}

TEST_F(PluginEntry, FailedRegistrationIsNotRetriedAndNeverReportedAsSuccess)
{
    AddClass(kFirstClass, FakeComClass::CreateClassObject);
    // The failing class comes second on purpose: the first is already registered by then, so there
    // is something to roll back.
    AddClass(kSecondClass, FailingComClass::CreateClassObject);
    const int references = RaskHostReferenceCount();

    EXPECT_FALSE(LibInitialize());
    // The class object registered before the failure does not outlive it.
    EXPECT_FALSE(IsRegistered(kFirstClass));
    EXPECT_EQ(CarrowLinkTable(), nullptr);
    EXPECT_EQ(GetLinkTable(), nullptr);
    EXPECT_EQ(RaskHostReferenceCount(), references);
    EXPECT_EQ(FindCoreInterface("CarrowMgr"), nullptr);

    // Later calls neither retry nor claim the module is ready.
    EXPECT_FALSE(LibInitialize());
    // The class list remains available after a failed start-up, although this call passes through
    // the module while it is not ready.
    EXPECT_NE(LibClassDesc(0), nullptr);
    // Still 1 after the repeated LibInitialize and the class lookup. The failing class does not
    // count itself, so this is the first class's single creation.
    EXPECT_EQ(FakeComClass::created, 1);
    EXPECT_EQ(CarrowLinkTable(), nullptr);

    // Shut-down after the failure drops no reference it never took.
    EXPECT_TRUE(LibShutdown());
    EXPECT_EQ(RaskHostReferenceCount(), references);
}

TEST_F(PluginEntry, RevocationGoesOnPastAFailure)
{
    AddClass(kFirstClass, FakeComClass::CreateClassObject);
    AddClass(kSecondClass, FakeComClass::CreateClassObject);
    ASSERT_TRUE(LibInitialize());
    ASSERT_TRUE(IsRegistered(kSecondClass));
    // Somebody revoked the first registration behind the module's back.
    ASSERT_EQ(CoRevokeClassObject(CarrowClassObjectTable()[0].cookie), S_OK);

    // The failed revocation does not change the answer.
    EXPECT_TRUE(LibShutdown());
    EXPECT_FALSE(IsRegistered(kSecondClass));
    EXPECT_EQ(CarrowClassObjectTable()[1].cookie, 0u);
    EXPECT_FALSE(CarrowInitialised());
}

TEST_F(PluginEntry, ComExportsAnswerTheClassObjectTable)
{
    AddClass(kFirstClass, FakeComClass::CreateClassObject);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    void* out = nullptr;
    // No LibInitialize has run here: the export finds the class in the module's table and does not
    // depend on a registration with COM.
    ASSERT_EQ(DllGetClassObject(kFirstClass, IID_IClassFactory, &out), S_OK);
    ASSERT_NE(out, nullptr);
    auto* factory = static_cast<IClassFactory*>(out);
    // A server lock counts against unloading, so DllCanUnloadNow changes from S_OK to S_FALSE.
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // Both the lock and the factory reference are given back before the module is asked again
    // whether it can unload.
    factory->LockServer(FALSE);
    factory->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    // out still holds the address of the factory released above, so finding null afterwards proves
    // that the failing call clears it.
    EXPECT_EQ(DllGetClassObject(kSecondClass, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DllGetClassObject(kFirstClass, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(PluginEntry, EntryRoutineRegistersTheModulesTextsAndTemplates)
{
    // The attach in the fixture's SetUp has already registered the handle, so the texts can be
    // read without LibInitialize.
    EXPECT_EQ(GetStringModuleHandle(), PluginTestModule());
    EXPECT_STREQ(GetString(20671), "Carrow_LinkTable");
    EXPECT_TRUE(DllMain(PluginTestModule(), DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(GetStringModuleHandle(), nullptr);
    EXPECT_EQ(CarrowModuleHandle(), nullptr);
    EXPECT_EQ(GetString(20671), nullptr);
    // Other reasons change nothing.
    EXPECT_TRUE(DllMain(PluginTestModule(), DLL_THREAD_ATTACH, nullptr));
    EXPECT_EQ(CarrowModuleHandle(), nullptr);

    // Each class's start-up hook runs at attach and its end at detach.
    static std::vector<bool> hooks;
    hooks.clear();
    AddClass(kFirstClass, FakeComClass::CreateClassObject);
    CarrowClassObjectTable()[0].objectMain = [](bool starting) { hooks.push_back(starting); };
    EXPECT_TRUE(DllMain(PluginTestModule(), DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(hooks, std::vector<bool>{true});
    EXPECT_TRUE(DllMain(PluginTestModule(), DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(hooks, (std::vector<bool>{true, false}));
    // Leaves the module attached, as TearDown expects to shut it down and detach it.
    EXPECT_TRUE(DllMain(PluginTestModule(), DLL_PROCESS_ATTACH, nullptr));
}
