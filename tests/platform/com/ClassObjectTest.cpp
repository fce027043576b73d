/*
 * Drives the life of in-process COM classes from object map to instance: map entries are
 * registered as class objects, CoCreateInstance finds them by class id, and revocation makes them
 * unreachable again. A small counter object stands behind the entries. Tests build modules of
 * their own for the map, but counters report to one shared module, whose lock count decides
 * whether it may unload. Registrations and registry keys reach beyond a single module, so the
 * tests take them back before they end.
 */
#include "com/BStr.h"
#include "com/ComModule.h"
#include "com/ComPtr.h"
#include "com/ComRuntime.h"
#include "com/RegistryStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr IID IID_ICounter = {0x5E1F0001, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x01}};
constexpr IID IID_INamed = {0x5E1F0002, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x02}};

struct ICounter : IUnknown
{
    virtual HRESULT Next(LONG* value) = 0;

protected:
    ~ICounter() = default;
};

struct INamed : IUnknown
{
    virtual HRESULT Name(BSTR* name) = 0;

protected:
    ~INamed() = default;
};

// Counters hold this module whichever module's map created them, so lock counts must be read here.
// The static is built on first use and outlives the tests.
ComModule& TestModule()
{
    static ComModule module;
    return module;
}

class Counter : public ICounter, public INamed, public ComObjectBase
{
public:
    Counter() : ComObjectBase(&TestModule()) {}

    HRESULT Next(LONG* value) override
    {
        // The check comes before the increment, so a refused call does not advance the counter.
        // The first good call gives 1.
        if (!value)
            return E_POINTER;
        *value = ++m_value;
        return S_OK;
    }
    HRESULT Name(BSTR* name) override
    {
        *name = SysAllocString(u"counter");
        return S_OK;
    }
    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        // The casts matter because the object has a separate base part, with its own method table,
        // for each interface. A plain this stored as void pointer could hand out the wrong one.
        return ComQueryInterfaceTable(iid, out,
            {{&IID_ICounter, static_cast<ICounter*>(this)}, {&IID_INamed, static_cast<INamed*>(this)}});
    }

private:
    LONG m_value = 0;
};

// Hooks are plain functions that receive just a flag, so they need this shared log. A test clears
// it before use.
std::vector<std::string>& HookLog()
{
    static std::vector<std::string> log;
    return log;
}

void HookA(bool starting) { HookLog().push_back(starting ? "A+" : "A-"); }
void HookB(bool starting) { HookLog().push_back(starting ? "B+" : "B-"); }

constexpr CLSID kClassA = {0x5E1F1000, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xA}};
constexpr CLSID kClassB = {0x5E1F1000, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xB}};
constexpr CLSID kClassC = {0x5E1F1000, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xC}};

ComObjectMapEntry Entry(const CLSID& clsid, ComObjectMain hook = nullptr)
{
    ComObjectMapEntry e;
    // The entry keeps the address and not the value, so the class id must outlive the map. The
    // namespace constants do, while a temporary would leave a dangling pointer.
    e.clsid = &clsid;
    e.createClassObject = &ComClassFactory::Create;
    e.createInstance = &ComCreator<Counter>::CreateInstance;
    e.objectMain = hook;
    return e;
}

HRESULT Create(const CLSID& clsid, ComPtr<ICounter>& out)
{
    // Whatever out held is released before the call, so a failed creation leaves it empty, as the
    // checks on late rely on.
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter, out.ReleaseAndGetVoidAddressOf());
}

} // namespace

TEST(ClassObjects, RegisterCreateRevokeInOrder)
{
    ComModule module;
    HookLog().clear();
    module.ObjectMap().AddEntry(Entry(kClassA, HookA));
    module.ObjectMap().AddEntry(Entry(kClassB, HookB));
    module.ObjectMap().AddEntry(Entry(kClassC));

    // Hooks run in the order of the entries, and the entry without one is passed over.
    module.ObjectMap().RunObjectMain(true);
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"A+", "B+"}));

    ASSERT_EQ(module.ObjectMap().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    // The map stores the cookie of each registration in its entry, where 0 means not registered.
    const DWORD a = module.ObjectMap().Entry(0).cookie;
    const DWORD b = module.ObjectMap().Entry(1).cookie;
    const DWORD c = module.ObjectMap().Entry(2).cookie;
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);

    // Multiple use: one class object serves any number of instances.
    ComPtr<ICounter> first, second;
    ASSERT_EQ(Create(kClassA, first), S_OK);
    ASSERT_EQ(Create(kClassA, second), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    LONG value = 0;
    EXPECT_EQ(first->Next(&value), S_OK);
    EXPECT_EQ(value, 1);

    // Entry B revoked from outside: the module's revocation frees A, stops at
    // B with its failure and leaves C registered.
    EXPECT_EQ(CoRevokeClassObject(b), S_OK);
    EXPECT_EQ(CoRevokeClassObject(b), E_INVALIDARG);
    EXPECT_EQ(module.ObjectMap().RevokeClassObjects(), E_INVALIDARG);
    EXPECT_EQ(module.ObjectMap().Entry(0).cookie, 0u);
    EXPECT_EQ(module.ObjectMap().Entry(2).cookie, c);

    ComPtr<ICounter> late;
    EXPECT_EQ(Create(kClassA, late), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(late);
    EXPECT_EQ(Create(kClassB, late), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(Create(kClassC, late), S_OK);
    // Instances made before revocation live on.
    EXPECT_EQ(first->Next(&value), S_OK);
    EXPECT_EQ(value, 2);

    // The module's revocation stopped before C, so the test revokes it by hand. Otherwise C could
    // still be created after this test.
    EXPECT_EQ(CoRevokeClassObject(c), S_OK);
    EXPECT_EQ(Create(kClassC, late), REGDB_E_CLASSNOTREG);

    module.Term();
    // The stopping hooks run in entry order too, A before B, not in reverse.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"A+", "B+", "A-", "B-"}));
}

TEST(ClassObjects, RegistrationIsRefusedOutsideInProcessMultipleUse)
{
    ComModule module;
    module.ObjectMap().AddEntry(Entry(kClassA));
    struct Case
    {
        const char* name;
        DWORD context;
        DWORD flags;
    } cases[] = {
        {"local server", CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE},
        {"single use", CLSCTX_INPROC_SERVER, REGCLS_SINGLEUSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(module.ObjectMap().RegisterClassObjects(c.context, c.flags), E_INVALIDARG);
        EXPECT_EQ(module.ObjectMap().Entry(0).cookie, 0u);
    }
    DWORD cookie = 7;
    EXPECT_EQ(CoRegisterClassObject(kClassA, nullptr, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), E_INVALIDARG);
    EXPECT_EQ(CoRevokeClassObject(0), E_INVALIDARG);
}

TEST(ClassObjects, LockCountFollowsObjectsAndLockServer)
{
    ComModule& module = TestModule();
    // S_OK means the module may unload. This needs counters from earlier tests to be gone, since
    // they share the module.
    ASSERT_EQ(module.DllCanUnloadNow(), S_OK);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(ComClassFactory::Create(&module, &ComCreator<Counter>::CreateInstance, IID_IClassFactory,
                  factory.ReleaseAndGetVoidAddressOf()),
        S_OK);
    // A factory alone does not hold the module.
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);

    ComPtr<ICounter> counter;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ICounter, counter.ReleaseAndGetVoidAddressOf()), S_OK);
    EXPECT_EQ(module.DllCanUnloadNow(), S_FALSE);

    // Same identity through every interface; unknown interfaces refused.
    ComPtr<INamed> named;
    ASSERT_EQ(counter.As(IID_INamed, named), S_OK);
    ComPtr<IUnknown> viaCounter, viaNamed;
    ASSERT_EQ(counter.As(IID_IUnknown, viaCounter), S_OK);
    ASSERT_EQ(named.As(IID_IUnknown, viaNamed), S_OK);
    // COM compares objects by their IUnknown pointer. Counter contains two IUnknown parts, so both
    // interfaces must lead to the same one of them.
    EXPECT_EQ(viaCounter.Get(), viaNamed.Get());
    ComPtr<IClassFactory> notThere;
    EXPECT_EQ(counter.As(IID_IClassFactory, notThere), E_NOINTERFACE);
    EXPECT_FALSE(notThere);

    ComPtr<ICounter> aggregated;
    EXPECT_EQ(factory->CreateInstance(viaCounter.Get(), IID_ICounter, aggregated.ReleaseAndGetVoidAddressOf()),
        CLASS_E_NOAGGREGATION);
    ComPtr<IClassFactory> wrongInterface;
    // An instance made for a request that then fails must not survive, or the module would still
    // be held at the unload check after the resets below.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, wrongInterface.ReleaseAndGetVoidAddressOf()),
        E_NOINTERFACE);

    counter.Reset();
    named.Reset();
    viaCounter.Reset();
    viaNamed.Reset();
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);

    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(module.DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
}

TEST(ClassObjects, ModuleLookUpAndProgramIds)
{
    ComModule module;
    module.ObjectMap().AddEntry(Entry(kClassB));

    ComPtr<IClassFactory> factory;
    EXPECT_EQ(module.ObjectMap().GetClassObject(kClassB, IID_IClassFactory, factory.ReleaseAndGetVoidAddressOf()), S_OK);
    EXPECT_TRUE(factory);
    // The look-up reads the map directly and needs no registration. On failure the earlier factory
    // is gone from the pointer.
    EXPECT_EQ(module.ObjectMap().GetClassObject(kClassA, IID_IClassFactory, factory.ReleaseAndGetVoidAddressOf()),
        CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(factory);

    RegistryStore& registry = ComRegistry();
    ASSERT_EQ(registry.SetString("HKEY_CLASSES_ROOT\\Test.Counter.1\\CLSID", "", GuidToString(kClassB)), RegistryStatus::Ok);
    ASSERT_EQ(registry.SetString("HKEY_CLASSES_ROOT\\Test.Broken\\CLSID", "", "{not a guid}"), RegistryStatus::Ok);

    // Look-up ignores case. A missing key, text that is no GUID, an empty name and a name with a
    // backslash, which would reach into a subkey, give the same status and leave the class id
    // null.
    struct Case
    {
        const char16_t* progId;
        HRESULT expected;
    } cases[] = {
        {u"Test.Counter.1", S_OK},
        {u"test.counter.1", S_OK},
        {u"Test.Missing", CO_E_CLASSSTRING},
        {u"Test.Broken", CO_E_CLASSSTRING},
        {u"", CO_E_CLASSSTRING},
        {u"Test.Counter.1\\CLSID", CO_E_CLASSSTRING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8FromUtf16(c.progId));
        CLSID clsid = GUID_NULL;
        EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.expected);
        EXPECT_EQ(clsid, c.expected == S_OK ? kClassB : GUID_NULL);
    }

    // With the class registered, the whole path works: program id to class id through the
    // registry, then class id to instance.
    ASSERT_EQ(module.ObjectMap().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Test.Counter.1", &clsid), S_OK);
    ComPtr<ICounter> counter;
    EXPECT_EQ(Create(clsid, counter), S_OK);
    EXPECT_EQ(module.ObjectMap().RevokeClassObjects(), S_OK);
    // The first call cleared the cookies, so nothing is left to revoke and that counts as success,
    // unlike a cookie revoked behind the module's back.
    EXPECT_EQ(module.ObjectMap().RevokeClassObjects(), S_OK);

    EXPECT_EQ(registry.DeleteKey("HKEY_CLASSES_ROOT\\Test.Counter.1"), RegistryStatus::Ok);
    EXPECT_EQ(registry.DeleteKey("HKEY_CLASSES_ROOT\\Test.Broken"), RegistryStatus::Ok);
}
