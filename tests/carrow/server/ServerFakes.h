// Doubles for the document's tests: a client and the client objects it hands
// out, a remote back end that stands in for the wrappers, and a link table
// put into the scene's track view.
#pragma once

#include "../link/NullDrawing.h"
#include "../translate/FakeDrawing.h"

#include "com/ComObject.h"
#include "drawing/DrawingContext.h"
#include "host/Control.h"
#include "host/Interface.h"
#include "host/TrackView.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "link/LinkTableRecord.h"
#include "server/CarrowInterfaces.h"
#include "server/RemoteBackEnd.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Lets a test see whether an object it handed out is still referenced.
template <class Interface>
class Counted : public Interface, public ComObjectBase {
public:
    // Reads the count by taking a reference and giving it back, since Release returns what
    // remains: at 2 it goes to 3 and returns 2. The caller must hold a reference, or the Release
    // would be the last one.
    ULONG Refs()
    {
        this->AddRef();
        return this->Release();
    }
};

// Variadic because the method signatures contain commas, which the preprocessor would otherwise
// take as separate arguments.
#define SERVER_FAKE_NOTIMPL(...) \
    HRESULT __VA_ARGS__ override { return E_NOTIMPL; }

class FakeClientDatabase : public Counted<ICarrowDatabase2> {
public:
    // False: answers ICarrowDatabase only, as an older client would.
    bool extended = true;

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        // The flag is read on each query, so a test can switch the object at any time. Without it
        // the table has no row for ICarrowDatabase2.
        if (!extended)
            return ComQueryInterfaceTable(iid, out, {{&IID_ICarrowDatabase, static_cast<ICarrowDatabase*>(this)}});
        return ComQueryInterfaceTable(iid, out,
                                      {{&IID_ICarrowDatabase, static_cast<ICarrowDatabase*>(this)},
                                       {&IID_ICarrowDatabase2, static_cast<ICarrowDatabase2*>(this)}});
    }
    SERVER_FAKE_NOTIMPL(GetInsunits(UINT*))
    SERVER_FAKE_NOTIMPL(GetLayerZero(ULONG_PTR*))
    SERVER_FAKE_NOTIMPL(GetCoordSys(BSTR*))
    SERVER_FAKE_NOTIMPL(SaveFile())
    SERVER_FAKE_NOTIMPL(SaveFileAs(BSTR))
    SERVER_FAKE_NOTIMPL(GetCreateTime(_SYSTEMTIME*))
    SERVER_FAKE_NOTIMPL(GetUpdateTime(_SYSTEMTIME*))
    SERVER_FAKE_NOTIMPL(HasNamedObject(BSTR))
    SERVER_FAKE_NOTIMPL(TraverseBlockTableRecord(BSTR, ICarrowTraverse*))
    SERVER_FAKE_NOTIMPL(GetLayerTableCount(UINT*))
    SERVER_FAKE_NOTIMPL(TraverseLayerTable(ICarrowTraverse*))
    SERVER_FAKE_NOTIMPL(GetUCSTableCount(UINT*))
    SERVER_FAKE_NOTIMPL(TraverseUCSTable(ICarrowTraverse*))
    SERVER_FAKE_NOTIMPL(GetViewTableCount(UINT*))
    SERVER_FAKE_NOTIMPL(TraverseViewTable(ICarrowTraverse*))
    SERVER_FAKE_NOTIMPL(GetMaterialTableCount(UINT*))
    SERVER_FAKE_NOTIMPL(TraverseMaterialTable(ICarrowTraverse*))
    SERVER_FAKE_NOTIMPL(GetVariable(BSTR, _CarrowVariable*))
    SERVER_FAKE_NOTIMPL(SetVariable(BSTR, _CarrowVariable*))
};

class FakeClientLayer : public Counted<ICarrowLayerTableRecord> {
public:
    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_ICarrowLayerTableRecord, this}});
    }
    SERVER_FAKE_NOTIMPL(GetZolxClassName(BSTR*))
    SERVER_FAKE_NOTIMPL(IsKindOf(BSTR))
    SERVER_FAKE_NOTIMPL(WorldDraw(ICarrowContext*, ICarrowTransfer*))
    SERVER_FAKE_NOTIMPL(AssertReadEnabled())
    SERVER_FAKE_NOTIMPL(GetXData(BSTR, ICarrowResBuffer**))
    SERVER_FAKE_NOTIMPL(GetExtensionDictionary(ULONG_PTR*))
    SERVER_FAKE_NOTIMPL(GetKvDbHandle(LONGLONG*))
    SERVER_FAKE_NOTIMPL(GetKvDbOwnerHandle(LONGLONG*))
    SERVER_FAKE_NOTIMPL(IsAProxy())
    SERVER_FAKE_NOTIMPL(GetOriginalClassName(BSTR*))
    SERVER_FAKE_NOTIMPL(IsDependent())
    SERVER_FAKE_NOTIMPL(GetName(BSTR*, UINT*))
    SERVER_FAKE_NOTIMPL(GetLineWeight(UINT*))
    SERVER_FAKE_NOTIMPL(IsOff())
    SERVER_FAKE_NOTIMPL(IsFrozen())
    SERVER_FAKE_NOTIMPL(IsLocked())
    SERVER_FAKE_NOTIMPL(GetColorIndex(USHORT*))
};

class FakeClientContext : public Counted<ICarrowContext> {
public:
    ICarrowLocalContext* local = nullptr; // as handed over, not referenced

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_ICarrowContext, this}});
    }
    SERVER_FAKE_NOTIMPL(Init(ICarrowDatabase*))
    SERVER_FAKE_NOTIMPL(PushDatabase(ICarrowDatabase*))
    SERVER_FAKE_NOTIMPL(PopDatabase())
    SERVER_FAKE_NOTIMPL(PopBlockReference())
    HRESULT SetLocalContext(ICarrowLocalContext* pLocal) override
    {
        local = pLocal;
        return S_OK;
    }
};

// The client: answers what the test set up and records what it was asked.
class FakeClient : public Counted<ICarrowClient> {
public:
    // Both parts are handed back together: GetEnv fills in value even when hr is a failure code,
    // so a test can pair a failure with a text.
    struct Env {
        HRESULT hr;
        std::u16string value;
    };
    std::map<std::u16string, Env> env;
    // Each name asked for, in order and with repeats, including names that env does not contain.
    std::vector<std::u16string> envAsked;

    // The result code, the status and the database are independent of each other. A test can
    // therefore combine success with a null database, or a failure code with a real one.
    HRESULT readAnswer = S_OK;
    UINT readStatus = 0;
    // When true, ReadDwgFile does not write the status, and the caller sees whatever it had put
    // there before the call.
    bool readLeavesStatus = false;
    ICarrowDatabase* readDatabase = nullptr; // handed out with a new reference
    std::u16string readName;
    // In the order shmode, allow, isDXF, from the latest ReadDwgFile call only.
    UINT readFlags[3] = {};

    // Every pointer given to SetWorkingDatabase, null included. No reference is taken, so the
    // entries are for comparing addresses.
    std::vector<ICarrowDatabase*> workingSet;

    HRESULT handleAnswer = S_OK;
    LONGLONG handleValue = 0;
    ULONG_PTR handleAsked = 0;

    HRESULT layerAnswer = S_OK;
    UINT layerStatus = 0;
    bool layerLeavesStatus = false;
    ICarrowLayerTableRecord* layer = nullptr;

    HRESULT contextAnswer = S_OK;
    ICarrowContext* context = nullptr;

    // A reference the client holds on its document, dropped when the client
    // itself goes, as clients that keep their document do.
    IUnknown* heldDocument = nullptr;
    void FinalRelease()
    {
        // Only a Release happens here, so whoever sets heldDocument must have taken the reference
        // for it beforehand.
        if (heldDocument != nullptr)
            heldDocument->Release();
    }

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_ICarrowClient, this}});
    }

    HRESULT SetWorkingDatabase(ICarrowDatabase* db) override
    {
        workingSet.push_back(db);
        return S_OK;
    }
    HRESULT ReadDwgFile(BSTR filename, UINT shmode, UINT allow, UINT isDXF, ICarrowDatabase** db,
                        UINT* es) override
    {
        // SysStringLen gives 0 for a null BSTR, so a null name is recorded as an empty string.
        // Taking the length from the BSTR also keeps characters after an embedded null.
        readName.assign(filename != nullptr ? filename : u"", SysStringLen(filename));
        readFlags[0] = shmode;
        readFlags[1] = allow;
        readFlags[2] = isDXF;
        if (!readLeavesStatus)
            *es = readStatus;
        *db = readDatabase;
        // The reference belongs to the caller, as COM asks of an out parameter. The test keeps its
        // own, and the client holds none through readDatabase.
        if (readDatabase != nullptr)
            readDatabase->AddRef();
        return readAnswer;
    }
    HRESULT GetHandle(ULONG_PTR objID, LONGLONG* objHandle) override
    {
        // The handle is written whatever handleAnswer says, so a failing answer still comes with a
        // value.
        handleAsked = objID;
        *objHandle = handleValue;
        return handleAnswer;
    }
    HRESULT GetLayerTableRecord(ULONG_PTR, ICarrowLayerTableRecord** ltr, UINT* es) override
    {
        // Works as in ReadDwgFile: layerLeavesStatus keeps the caller's status untouched, and the
        // layer goes out with a reference of its own even if layerAnswer is a failure.
        if (!layerLeavesStatus)
            *es = layerStatus;
        *ltr = layer;
        if (layer != nullptr)
            layer->AddRef();
        return layerAnswer;
    }
    HRESULT NewDwgContext(ICarrowContext** ctx) override
    {
        *ctx = context;
        if (context != nullptr)
            context->AddRef();
        return contextAnswer;
    }
    HRESULT GetEnv(BSTR envName, BSTR* value) override
    {
        const std::u16string name(envName != nullptr ? envName : u"", SysStringLen(envName));
        envAsked.push_back(name);
        const auto it = env.find(name);
        // A name the test did not set up fails and leaves the out parameter unwritten. It has
        // already been noted in envAsked.
        if (it == env.end())
            return E_FAIL;
        *value = SysAllocStringLen(it->second.value.data(), static_cast<UINT>(it->second.value.size()));
        // The string was newly allocated for this call, so the caller has to free it with
        // SysFreeString.
        return it->second.hr;
    }
};

// Adds no reference of its own; the caller gets the object just as CreateInstance leaves it, or
// null if creation failed.
template <class T>
T* MakeCom()
{
    ComObject<T>* object = nullptr;
    if (FAILED(ComObject<T>::CreateInstance(&object)))
        return nullptr;
    return object;
}

// A local context that only counts its references.
class FakeLocalContext : public Counted<ICarrowLocalContext> {
public:
    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_ICarrowLocalContext, this}});
    }
    HRESULT SetTransform(const double[4][4], const double[4][4]) override { return S_OK; }
    HRESULT InvalidateTransform() override { return S_OK; }
    HRESULT SetThickness(double) override { return S_OK; }
    HRESULT SetColorIndex(USHORT) override { return S_OK; }
};

// What the remote back end would make, reduced to the references it holds.
class RemoteDatabaseDouble : public NullDrawingDatabase {
public:
    // Holds one reference on the client's database for its whole life, so Refs() on that database
    // rises by one while the wrapper exists. The pointer must not be null.
    explicit RemoteDatabaseDouble(ICarrowDatabase2* db) : client(db) { client->AddRef(); }
    ~RemoteDatabaseDouble() override { client->Release(); }
    ICarrowDatabase2* client;
};

class RemoteLayerDouble : public FakeLayerRecord {
public:
    // Besides the reference on the client's layer, construction raises g_openRecords, so a test
    // watching that count notices each layer that was wrapped.
    explicit RemoteLayerDouble(ICarrowLayerTableRecord* record) : client(record)
    {
        client->AddRef();
        heap = true;
        ++g_openRecords;
    }
    ~RemoteLayerDouble() override { client->Release(); }
    ICarrowLayerTableRecord* client;
};

class RemoteContextDouble : public DrawingContext {
public:
    // Takes its own reference on both objects, which must be non-null. The caller keeps the
    // references it had and still has to drop them.
    RemoteContextDouble(ICarrowContext* c, ICarrowLocalContext* l) : client(c), local(l)
    {
        client->AddRef();
        local->AddRef();
    }
    ~RemoteContextDouble() override
    {
        local->Release();
        client->Release();
    }
    void popDatabase() override {}
    void popBlockReference() override {}
    // Answers false and leaves the matrix as the caller passed it.
    bool transform(KvGeMatrix3d&) override { return false; }
    bool blockTransform(KvGeMatrix3d&) override { return false; }
    double thickness() override { return 0; }
    std::uint16_t colorIndex() override { return 7; }
    ICarrowContext* client;
    ICarrowLocalContext* local;
};

// Installs itself as the back end when constructed and sets the back end to null when destroyed.
// It does not bring back an earlier one, so two of them should not overlap in one scope.
class FakeRemoteBackEnd : public RemoteBackEnd {
public:
    // When false, databases, layers and local contexts come back as null, which lets a test follow
    // the failure paths. NewContext does not look at it.
    bool canWrap = true;
    // Databases made here and not yet passed to Delete. These are plain pointers, so a database
    // should be destroyed through Delete, or the list keeps a dead address.
    std::vector<RemoteDatabaseDouble*> live;

    FakeRemoteBackEnd() { SetRemoteBackEnd(this); }
    ~FakeRemoteBackEnd() { SetRemoteBackEnd(nullptr); }
    // The installed back end is known by its address, so a copy would be a second object that was
    // never installed and whose destructor would still uninstall the first.
    FakeRemoteBackEnd(const FakeRemoteBackEnd&) = delete;
    FakeRemoteBackEnd& operator=(const FakeRemoteBackEnd&) = delete;

    DrawingDatabase* NewDatabase(ICarrowDatabase2* database) override
    {
        if (!canWrap)
            return nullptr;
        live.push_back(new RemoteDatabaseDouble(database));
        return live.back();
    }
    // Finds the wrapper by address and returns its client without adding a reference. A database
    // this back end did not make gives null.
    ICarrowDatabase2* ClientDatabase(DrawingDatabase* db) override
    {
        for (RemoteDatabaseDouble* remote : live) {
            if (remote == db)
                return remote->client;
        }
        return nullptr;
    }
    DrawingLayerTableRecord* NewLayerTableRecord(ICarrowLayerTableRecord* record) override
    {
        return canWrap ? new RemoteLayerDouble(record) : nullptr;
    }
    ICarrowLocalContext* NewLocalContext() override { return canWrap ? MakeCom<FakeLocalContext>() : nullptr; }
    DrawingContext* NewContext(ICarrowContext* context, ICarrowLocalContext* local) override
    {
        return new RemoteContextDouble(context, local);
    }
    void Delete(DrawingDatabase* db)
    {
        for (auto it = live.begin(); it != live.end(); ++it) {
            if (*it == db) {
                delete *it;
                live.erase(it);
                // Leaves at once because erase has invalidated the iterator. A database that is
                // not in the list is ignored.
                return;
            }
        }
    }
};

// The scene's link table: records in slots by link id (slot 0 empty), and
// what the document asked of it.
class FakeLinkTable : public Control, public IOrloLinkTable {
public:
    // The index is the link id, so a removed record leaves a null slot and later ids do not move.
    // Add twice gives 1 and 2; after Remove(1) the next Add gives 3, not 1.
    std::vector<std::unique_ptr<LinkTableRecord>> slots;
    std::vector<std::pair<int, unsigned>> reloads;
    // Link ids for which Reload answers false even though the record exists.
    std::vector<int> failingReloads;
    std::vector<int> detaches;
    // When false, Detach still notes the id but keeps the record.
    bool detachAnswer = true;
    struct AttachCall {
        std::string file;
        // Separates a null preset from an empty one, as both are stored as "" in preset.
        bool hasPreset;
        std::string preset;
        int format;
        unsigned word;
        // The interface's linking state at the moment of the call, so a test can check what was
        // set around the attach and not just before or after it.
        int linkingState;
    };
    std::vector<AttachCall> attaches;
    // Only 1 adds a record and writes linkId. Any other value is returned with both left alone.
    int attachAnswer = 1;

    FakeLinkTable() { slots.emplace_back(); }

    int Add(const char* file)
    {
        auto record = std::make_unique<LinkTableRecord>();
        record->SetFileName(CStr(file));
        // The size before the push is the index the record will get, so the id stored in it equals
        // its slot.
        record->SetLinkID(static_cast<int>(slots.size()));
        slots.push_back(std::move(record));
        return static_cast<int>(slots.size()) - 1;
    }
    // Empties the slot without noting a detach, for a link that vanishes without the document
    // asking. The id must be one that Add returned.
    void Remove(int id) { slots[id].reset(); }

    Class_ID ClassID() override { return kLinkTableClassId; }
    SClass_ID SuperClassID() override { return CTRL_MATRIX3_CLASS_ID; }
    using Control::SetValue;
    void GetValue(TimeValue, void*, Interval&, GetSetMethod) override {}
    void SetValue(TimeValue, void*, int, GetSetMethod) override {}
    void* GetInterface(ULONG id) override
    {
        // The cast matters because the class has two bases and the result is a void pointer:
        // without it the address would not be that of the IOrloLinkTable part. Other ids go on to
        // Control.
        if (id == kOrloLinkTableInterfaceId)
            return static_cast<IOrloLinkTable*>(this);
        return Control::GetInterface(id);
    }
    using Animatable::GetInterface;
    FormatRegistry* GetFormatRegistry() override { return nullptr; }

    int NumLinks() override
    {
        int n = 0;
        for (const auto& slot : slots)
            n += slot != nullptr ? 1 : 0;
        return n;
    }
    // Counts occupied slots only, starting at 0. With slots 1 and 3 filled and 2 removed, n = 1
    // gives link id 3. When n is out of range it returns false and linkId keeps its value.
    bool GetNthLink(int n, int& linkId) override
    {
        int seen = 0;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i] == nullptr)
                continue;
            if (seen++ == n) {
                linkId = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }
    LinkTableRecord* GetRecord(int id) override
    {
        // Id 0, negative ids and ids past the end give null, and so does a slot whose record was
        // removed.
        if (id < 1 || id >= static_cast<int>(slots.size()))
            return nullptr;
        return slots[id].get();
    }
    bool Reload(int id, unsigned word) override
    {
        // Noted before the answer is worked out, so refused reloads and unknown ids appear in the
        // list too.
        reloads.emplace_back(id, word);
        for (int failing : failingReloads) {
            if (failing == id)
                return false;
        }
        return GetRecord(id) != nullptr;
    }
    bool Detach(int id) override
    {
        detaches.push_back(id);
        // An unknown id is harmless here, and the return value is still detachAnswer.
        if (detachAnswer && GetRecord(id) != nullptr)
            slots[id].reset();
        return detachAnswer;
    }
    int DoNewAttach(const char* file, const char* preset, int format, unsigned word, int& linkId) override
    {
        attaches.push_back({file, preset != nullptr, preset != nullptr ? preset : "", format, word,
                            GetCOREInterface()->GetLinkingState()});
        if (attachAnswer == 1)
            linkId = Add(file);
        return attachAnswer;
    }
};

// Puts a FakeLinkTable into a fresh scene for the scope; with `none`, the
// scene has no link table at all.
class ScopedLinkTable {
public:
    explicit ScopedLinkTable(bool none = false)
    {
        // The link table lookup is dropped before the scene is reset, here and in the destructor,
        // so that it is not kept across the change of scene.
        ForgetLinkTable();
        Interface* ip = GetCOREInterface();
        ip->ResetScene();
        if (none)
            return;
        ITrackViewNode* node = CreateITrackViewNode(TRUE);
        ip->GetTrackViewRootNode()->AddNode(node, "Carrow", kLinkTableClassId);
        // Handed to the node below and never deleted by this class; m_table is just a way for the
        // test to reach it.
        m_table = new FakeLinkTable;
        node->AddController(m_table, "Carrow_LinkTable", kLinkTableClassId);
    }
    ~ScopedLinkTable()
    {
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
    }
    ScopedLinkTable(const ScopedLinkTable&) = delete;
    ScopedLinkTable& operator=(const ScopedLinkTable&) = delete;
    // Neither accessor may be used after construction with none set, because m_table is then null.
    FakeLinkTable* operator->() { return m_table; }
    FakeLinkTable& table() { return *m_table; }

private:
    FakeLinkTable* m_table = nullptr;
};
