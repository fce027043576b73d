/*
 * Serves one remote client in both directions. Calls coming in from the client act on the scene's
 * link table, which is fetched afresh for each call and needs no client to be set. Calls going
 * out, the drawing host's requests, travel through the client pointer that SetClient stores, and
 * the objects coming back are wrapped by the remote back end before the program sees them. Until a
 * client is set, those requests answer with a preset failure, null, 0 or empty text. Late-bound
 * callers reach the incoming methods through InvokeMember, which unpacks the arguments and calls
 * the same code.
 */
#include "server/CarrowDocument.h"

#include "com/ClassFactory.h"
#include "com/ComPtr.h"
#include "drawing/DrawingHost.h"
#include "host/CStr.h"
#include "host/Interface.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "link/LinkTableRecord.h"
#include "plugin/PluginEntry.h"
#include "server/IPCBackEnd.h"
#include "server/RemoteBackEnd.h"
#include "win/WinError.h"
#include "win/WinMapping.h"
#include "win/WinThread.h"

#include <climits>
#include <new>
#include <string>

namespace {

// A bare pointer without a reference. The newest document takes the place over from an older one,
// so the destructor clears it only when it still points to the object being destroyed.
CCarrowDocument* g_current = nullptr;

// Results the document answers its clients with.
constexpr HRESULT kRefused = E_OUTOFMEMORY_LEGACY;       // attach or detach refused
constexpr HRESULT kNoLinkTable = E_HANDLE_LEGACY;        // no link table in the scene
constexpr HRESULT kBadLinkArray = E_FAIL_LEGACY;         // empty or unusable link array

// Drawing-library statuses the host face presets before asking the client,
// so that a client which leaves them alone still reports a failure.
constexpr UINT kReadPresetStatus = 364;
// Both presets are also the answer when no client is set, and they replace a status of 0 that
// arrives together with a failure.
constexpr UINT kLayerPresetStatus = 128;

// An owned BSTR for the calls that pass one in.
class OwnedBstr {
public:
    // Takes the string over. Null is allowed, since SysFreeString ignores it.
    explicit OwnedBstr(BSTR text) : m_text(text) {}
    ~OwnedBstr() { SysFreeString(m_text); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    BSTR get() const { return m_text; }
    // Hands out the slot without freeing what it holds, so use it only on an object built with
    // nullptr; a string already held would be overwritten and leak.
    BSTR* out() { return &m_text; }

private:
    BSTR m_text;
};

} // namespace

// Two kinds of failure are kept apart here: noMemory is set only when the name could not be
// allocated on this side, while the return value is otherwise the client's own answer. SetClient
// relies on this, because it fails for the first and carries on without shared memory for the
// second.
HRESULT AskSharedMemoryName(ICarrowClient* client, std::string* name, bool* noMemory)
{
    if (noMemory != nullptr)
        *noMemory = false;
    OwnedBstr envName(SysAllocString(CCarrowDocument::kSharedMemoryEnvName));
    if (envName.get() == nullptr) {
        if (noMemory != nullptr)
            *noMemory = true;
        return E_OUTOFMEMORY;
    }
    OwnedBstr value(nullptr);
    const HRESULT hr = client->GetEnv(envName.get(), value.out());
    // Only S_OK itself counts as an answer. Another success code, such as S_FALSE, leaves *name
    // untouched, and the caller must compare with S_OK as well.
    if (hr == S_OK && name != nullptr)
        *name = Utf8FromBstr(value.get());
    return hr;
}

namespace {

// The file name a link's record stores, as 8-bit text.
bool RecordHasFile(IOrloLinkTable* table, int linkId, const std::string& file)
{
    // An id without a record is simply no match. The stored name is compared as it stands, so a
    // relative and an absolute spelling of one path are not brought together here.
    LinkTableRecord* record = table->GetRecord(linkId);
    if (record == nullptr)
        return false;
    CStr name;
    record->GetFileName(name);
    return name == file.c_str();
}

// Walks the links in ascending id order (the ids that have a record).
template <class Visit>
void ForEachLink(IOrloLinkTable* table, Visit visit)
{
    // Positions are dense while ids may have gaps: links 0, 2 and 5 sit at positions 0, 1 and 2.
    // The count is read once, so a visitor should not add or remove links during the walk.
    const int count = table->NumLinks();
    for (int position = 0; position < count; ++position) {
        int linkId = -1;
        if (table->GetNthLink(position, linkId))
            visit(linkId);
    }
}

// False covers both an impossible id and a failed reload, and UpdateLinks treats the two alike.
// Without the range check, 0x80000000 would reach the table as INT_MIN.
bool ReloadLink(IOrloLinkTable* table, ULONG linkId, ULONG flags)
{
    // An id past the table's range has no record; the table is not asked
    // with a wrapped-round negative id.
    if (linkId > static_cast<ULONG>(INT_MAX))
        return false;
    return table->Reload(static_cast<int>(linkId), flags);
}

// A self-reference for the span of a call that may drop the last outside
// reference (a client released by the document may release the document).
class KeepAlive {
public:
    // The object must be alive on entry. The destructor's Release may be the last one, so no
    // member may be touched after this guard has gone out of scope.
    explicit KeepAlive(IUnknown* object) : m_object(object) { m_object->AddRef(); }
    ~KeepAlive() { m_object->Release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    IUnknown* m_object;
};

// Maps the late-bound names to their ids. A name added here also needs a case in InvokeMember, or
// calling it ends in DISP_E_MEMBERNOTFOUND.
const DispatchName kDocumentNames[] = {
    {u"SetClient", DISPID_CarrowSetClient},     {u"IsFileAttached", DISPID_CarrowIsFileAttached},
    {u"GetCarrows", DISPID_CarrowGetCarrows},   {u"AttachFile", DISPID_CarrowAttachFile},
    {u"DetachFile", DISPID_CarrowDetachFile},   {u"GetPreset", DISPID_CarrowGetPreset},
    {u"SetPreset", DISPID_CarrowSetPreset},     {u"UpdateLinks", DISPID_CarrowUpdateLinks},
};

} // namespace

CCarrowDocument::CCarrowDocument() : ComObjectBase(&CarrowComModule())
{
    g_current = this;
}

CCarrowDocument::~CCarrowDocument()
{
    // Done before the client is released, because that Release can run foreign code, which must
    // not find a half-destroyed document through Current().
    if (g_current == this)
        g_current = nullptr;
    ReleaseSharedMemory();
    if (m_client != nullptr)
        m_client->Release();
}

// The pointer is borrowed and may be null. A caller that keeps it beyond the current call has to
// take its own reference.
CCarrowDocument* CCarrowDocument::Current()
{
    return g_current;
}

HRESULT CCarrowDocument::InternalQueryInterface(REFIID iid, void** out)
{
    auto* document = static_cast<ICarrowDocument*>(this);
    return ComQueryInterfaceTable(iid, out, {{&IID_ICarrowDocument, document}, {&IID_IDispatch, document}});
}

// Can be called repeatedly, since the members are reset after the release. Pointers into the view
// become invalid here, so nothing may go on reading mapped records across this call.
void CCarrowDocument::ReleaseSharedMemory()
{
    if (m_view != nullptr)
        UnmapViewOfFile(m_view);
    if (m_mapping != nullptr)
        CloseHandle(m_mapping);
    m_view = nullptr;
    m_viewSize = 0;
    m_mapping = nullptr;
}

// Replaces the client; null just drops the present one. The mapping belongs to the client's
// session, so it is released first and asked for again even when the same client is set twice. If
// opening or mapping the memory fails, the new client stays set, without shared memory.
HRESULT CCarrowDocument::SetClient(ICarrowClient* client)
{
    try {
        // Declared first in the block so that it is destroyed last: releasing the old client may
        // drop the last outside reference to this document while the method still uses its
        // members.
        KeepAlive self(static_cast<ICarrowDocument*>(this));
        ReleaseSharedMemory();
        if (client != m_client) {
            if (client != nullptr)
                client->AddRef();
            // The member already holds the new client, with its reference taken, before the old
            // one is released. Code that runs inside that Release and calls back therefore sees a
            // consistent document.
            ICarrowClient* old = m_client;
            m_client = client;
            if (old != nullptr)
                old->Release();
        }
        if (m_client == nullptr)
            return S_OK;

        std::string mapName;
        ICarrowClient* current = m_client;
        // GetEnv leaves this process's control, and a nested SetClient could release m_client
        // meanwhile. The extra reference keeps the object alive until the call returns.
        current->AddRef();
        bool noMemory = false;
        const HRESULT asked = AskSharedMemoryName(current, &mapName, &noMemory);
        current->Release();
        if (noMemory)
            return E_OUTOFMEMORY;
        // Without a name the client is served without shared memory.
        if (asked != S_OK)
            return S_OK;

        HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, mapName.c_str());
        if (mapping == nullptr)
            return static_cast<HRESULT>(GetLastError());
        // Offset 0 and length 0 map the section through to its end, so the size is not known from
        // the call and is read from the finished view below.
        void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        if (view == nullptr) {
            // Read before CloseHandle, which may overwrite the thread's last error.
            const DWORD error = GetLastError();
            CloseHandle(mapping);
            return static_cast<HRESULT>(error);
        }
        // The members are set only once both steps have succeeded, so a stored mapping handle
        // comes with a view and its size.
        m_mapping = mapping;
        m_view = static_cast<const BYTE*>(view);
        m_viewSize = GetMappedViewSize(view);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// S_OK means attached and S_FALSE means not attached. Both pass SUCCEEDED, so callers must compare
// the value itself.
HRESULT CCarrowDocument::IsFileAttached(BSTR pathname)
{
    try {
        IOrloLinkTable* table = GetLinkTable();
        if (table == nullptr)
            return kNoLinkTable;
        const std::string file = Utf8FromBstr(pathname);
        bool found = false;
        ForEachLink(table, [&](int linkId) {
            // The walk cannot be broken off, so testing found first spares the remaining links the
            // record lookup.
            if (!found && RecordHasFile(table, linkId, file))
                found = true;
        });
        return found ? S_OK : S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Works in two passes, counting the matches to size the array and then filling it. With links 0, 2
// and 5, of which 0 and 5 use the file, matches becomes 2 and the result is {0, 5}. The caller
// owns the array.
HRESULT CCarrowDocument::GetCarrows(BSTR pathname, SAFEARRAY** links)
{
    try {
        IOrloLinkTable* table = GetLinkTable();
        if (table == nullptr)
            return kNoLinkTable;
        if (links == nullptr)
            return kBadLinkArray;
        *links = nullptr;
        const std::string file = Utf8FromBstr(pathname);
        ULONG matches = 0;
        ForEachLink(table, [&](int linkId) {
            if (RecordHasFile(table, linkId, file))
                ++matches;
        });
        // The array is stored in *links before it is locked and filled, so a failure further down
        // still leaves it with the caller to destroy.
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, matches);
        *links = array;
        if (array == nullptr)
            return kBadLinkArray;
        const HRESULT locked = SafeArrayLock(array);
        if (FAILED(locked))
            return locked;
        auto* ids = static_cast<ULONG*>(array->pvData);
        if (ids == nullptr) {
            SafeArrayUnlock(array);
            return kBadLinkArray;
        }
        ULONG filled = 0;
        ForEachLink(table, [&](int linkId) {
            // The bound keeps the second pass inside the array even if more links match than were
            // counted; with matches at 2, a third match is dropped instead of written past the
            // end.
            if (filled < matches && RecordHasFile(table, linkId, file))
                ids[filled++] = static_cast<ULONG>(linkId);
        });
        SafeArrayUnlock(array);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CCarrowDocument::AttachFile(BSTR pathname, BSTR presetName, _DwgUnits, UINT, SAFEARRAY*, ULONG* link)
{
    try {
        IOrloLinkTable* table = GetLinkTable();
        if (table == nullptr)
            return kNoLinkTable;
        // A new link whose id cannot be handed back is not made.
        if (link == nullptr)
            return kRefused;
        const std::string file = Utf8FromBstr(pathname);
        // A null preset name stays null on its way to the table, while an empty but non-null
        // string is passed on as empty text.
        const bool hasPreset = presetName != nullptr;
        const std::string preset = hasPreset ? Utf8FromBstr(presetName) : std::string();

        Interface* ip = GetCOREInterface();
        // The linking state is global to the program, so it is saved, set to 0 for the attach and
        // put back afterwards. The string conversions, which can throw, are finished before this
        // point and so cannot leave the state changed.
        const int keptState = ip->GetLinkingState();
        ip->SetLinkingState(0);
        int linkId = -1;
        int attached = 0;
        try {
            // Format code 0: the table tells the format by the file name. A
            // client's attach shows neither dialogs nor the settings dialog.
            attached = table->DoNewAttach(file.c_str(), hasPreset ? preset.c_str() : nullptr, 0,
                                          kLinkNoUI | kLinkSkipSettingsDialog, linkId);
        } catch (...) {
            // Swallowed here instead of in the outer handlers so that the linking state below is
            // restored; the caller then gets kRefused.
            attached = 0;
        }
        ip->SetLinkingState(keptState);
        // Exactly 1 is success. Any other value returns before the refresh and leaves *link
        // unwritten.
        if (attached != 1)
            return kRefused;
        GetCOREInterface7()->RefreshAfterAttach();
        *link = static_cast<ULONG>(linkId);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CCarrowDocument::DetachFile(ULONG link)
{
    try {
        IOrloLinkTable* table = GetLinkTable();
        if (table == nullptr)
            return kNoLinkTable;
        // The table answers true for an id without a record; so is one that
        // cannot be a link id at all.
        if (link > static_cast<ULONG>(INT_MAX))
            return S_OK;
        return table->Detach(static_cast<int>(link)) ? S_OK : kRefused;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CCarrowDocument::GetPreset(BSTR, _CarrowPreset*)
{
    return S_OK;
}

HRESULT CCarrowDocument::SetPreset(BSTR, _CarrowPreset*)
{
    return S_OK;
}

// A zero nLinks or a null array means all links in the table; otherwise the ids come from the
// array, and its own element count decides how many are read. With nLinks 5 and an array of three
// ids, three links are reloaded. One failed reload does not stop the others; it only turns the
// answer into S_FALSE.
HRESULT CCarrowDocument::UpdateLinks(LONG nLinks, SAFEARRAY* links, ULONG flags)
{
    try {
        IOrloLinkTable* table = GetLinkTable();
        if (table == nullptr)
            return kNoLinkTable;
        bool allReloaded = true;
        if (nLinks == 0 || links == nullptr) {
            if (table->NumLinks() == 0)
                return S_FALSE;
            ForEachLink(table, [&](int linkId) {
                if (!table->Reload(linkId, flags))
                    allReloaded = false;
            });
            return allReloaded ? S_OK : S_FALSE;
        }

        // The lock keeps the data from being freed or resized, so pvData may be read only until
        // the matching unlock.
        const HRESULT locked = SafeArrayLock(links);
        if (FAILED(locked))
            return locked;
        // Only an array of 32-bit ids can be read as one; anything else would
        // be read past its elements or misread.
        if (links->pvData == nullptr || links->cDims == 0 || links->cbElements != sizeof(ULONG)) {
            SafeArrayUnlock(links);
            return kBadLinkArray;
        }
        const ULONG count = links->rgsabound[0].cElements;
        const auto* ids = static_cast<const ULONG*>(links->pvData);
        for (ULONG i = 0; i < count; ++i) {
            if (!ReloadLink(table, ids[i], flags))
                allReloaded = false;
        }
        SafeArrayUnlock(links);
        return allReloaded ? S_OK : S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// DrawingHost face ------------------------------------------------------------

DrawingDatabase* CCarrowDocument::workingDatabase()
{
    return m_working;
}

// A database that the back end cannot match to a client database is stored as null, and the client
// is told null too, so that both sides agree on having no working database.
void CCarrowDocument::setWorkingDatabase(DrawingDatabase* db)
{
    RemoteBackEnd* backEnd = GetRemoteBackEnd();
    ICarrowDatabase2* clientDb = backEnd != nullptr ? backEnd->ClientDatabase(db) : nullptr;
    m_working = clientDb != nullptr ? db : nullptr;
    if (m_client != nullptr)
        m_client->SetWorkingDatabase(clientDb);
}

// m_working is a bare pointer, so this must run before the database goes away, or
// workingDatabase() would hand out a dangling pointer. A different database leaves the setting
// alone, and the client is not told.
void CCarrowDocument::ForgetWorkingDatabase(DrawingDatabase* db)
{
    if (db != nullptr && m_working == db)
        m_working = nullptr;
}

// Returns a drawing status, with db non-null only for kDrawingStatusOk. The client's status counts
// only when the call failed or gave no database: a failure with status 0 or an untouched status
// returns 364, one with status 53 returns 53.
int CCarrowDocument::readDwgFile(DrawingDatabase*& db, const char* fileName, int shareMode, bool allowCPConversion,
                                 bool isDxf)
{
    db = nullptr;
    if (m_client == nullptr)
        return static_cast<int>(kReadPresetStatus);
    try {
        OwnedBstr name(SysAllocStringFromUtf8(fileName != nullptr ? fileName : ""));
        if (name.get() == nullptr)
            return static_cast<int>(kReadPresetStatus);
        UINT status = kReadPresetStatus;
        ComPtr<ICarrowDatabase> clientDb;
        const HRESULT hr = m_client->ReadDwgFile(name.get(), static_cast<UINT>(shareMode), allowCPConversion ? 1u : 0u,
                                                 isDxf ? 1u : 0u, clientDb.ReleaseAndGetAddressOf(), &status);
        if (FAILED(hr) || !clientDb) {
            // A failure the client reports as status 0 is still a failure.
            return status != 0 ? static_cast<int>(status) : static_cast<int>(kReadPresetStatus);
        }
        // The back end wraps the extended interface, so a client database that lacks it cannot be
        // used and ends as kDrawingStatusNoWrapper, like a missing back end.
        ComPtr<ICarrowDatabase2> extended;
        if (FAILED(clientDb.As(IID_ICarrowDatabase2, extended)) || !extended)
            return kDrawingStatusNoWrapper;
        RemoteBackEnd* backEnd = GetRemoteBackEnd();
        DrawingDatabase* wrapper = backEnd != nullptr ? backEnd->NewDatabase(extended.Get()) : nullptr;
        if (wrapper == nullptr)
            return kDrawingStatusNoWrapper;
        db = wrapper;
        return kDrawingStatusOk;
    } catch (...) {
        db = nullptr;
        return kDrawingStatusNoWrapper;
    }
}

// Compared locally, without a call to the client, so it works with no client set.
bool CCarrowDocument::idEqual(const DrawingObjectId& a, const DrawingObjectId& b)
{
    return a == b;
}

std::uint64_t CCarrowDocument::handle(const DrawingObjectId& id)
{
    if (m_client == nullptr)
        return 0;
    LONGLONG value = 0;
    // 0 stands for both no client and a failed call. The signed value is converted bit for bit, so
    // -1 comes out as 0xFFFFFFFFFFFFFFFF.
    if (FAILED(m_client->GetHandle(static_cast<ULONG_PTR>(id), &value)))
        return 0;
    return static_cast<std::uint64_t>(value);
}

// Follows the same status rules as readDwgFile, with 128 as the preset: the client's nonzero
// status is passed on for a missing record, and record is set only together with kDrawingStatusOk.
int CCarrowDocument::getLayerTableRecord(DrawingLayerTableRecord*& record, const DrawingObjectId& id)
{
    record = nullptr;
    if (m_client == nullptr)
        return static_cast<int>(kLayerPresetStatus);
    try {
        UINT status = kLayerPresetStatus;
        ComPtr<ICarrowLayerTableRecord> clientRecord;
        const HRESULT hr =
            m_client->GetLayerTableRecord(static_cast<ULONG_PTR>(id), clientRecord.ReleaseAndGetAddressOf(), &status);
        if (FAILED(hr) || !clientRecord) {
            // No record is never reported as an opened one.
            return status != 0 ? static_cast<int>(status) : static_cast<int>(kLayerPresetStatus);
        }
        RemoteBackEnd* backEnd = GetRemoteBackEnd();
        DrawingLayerTableRecord* wrapper =
            backEnd != nullptr ? backEnd->NewLayerTableRecord(clientRecord.Get()) : nullptr;
        if (wrapper == nullptr)
            return kDrawingStatusNoWrapper;
        record = wrapper;
        return kDrawingStatusOk;
    } catch (...) {
        record = nullptr;
        return kDrawingStatusNoWrapper;
    }
}

DrawingContext* CCarrowDocument::newContext()
{
    if (m_client == nullptr)
        return nullptr;
    try {
        ComPtr<ICarrowContext> clientContext;
        if (FAILED(m_client->NewDwgContext(clientContext.ReleaseAndGetAddressOf())) || !clientContext)
            return nullptr;
        RemoteBackEnd* backEnd = GetRemoteBackEnd();
        if (backEnd == nullptr)
            return nullptr;
        // Adopt takes over the reference that NewLocalContext returns without adding another, so
        // the object is released on the early exits as well.
        ComPtr<ICarrowLocalContext> local = ComPtr<ICarrowLocalContext>::Adopt(backEnd->NewLocalContext());
        if (!local)
            return nullptr;
        // The client reports its drawing state through the local context;
        // its answer changes nothing here.
        clientContext->SetLocalContext(local.Get());
        // The local context is already connected to the client's context at this point, so the new
        // context starts with both ends joined.
        return backEnd->NewContext(clientContext.Get(), local.Get());
    } catch (...) {
        return nullptr;
    }
}

// The answer is true in all cases; a missing variable, a failed call and an absent client show up
// as empty text, never as null. The text lives in m_env8, so it is valid only until the next
// getEnv or the end of the document, and a caller that needs it longer must copy it.
bool CCarrowDocument::getEnv(const char* name, const char*& value)
{
    try {
        bool got = false;
        if (m_client != nullptr) {
            OwnedBstr envName(SysAllocStringFromUtf8(name != nullptr ? name : ""));
            OwnedBstr answer(nullptr);
            if (envName.get() != nullptr && SUCCEEDED(m_client->GetEnv(envName.get(), answer.out()))) {
                // A null BSTR is a valid empty string: SysStringLen gives 0 for it, and the u""
                // keeps assign from receiving a null pointer.
                m_env.assign(answer.get() != nullptr ? answer.get() : u"", SysStringLen(answer.get()));
                got = true;
            }
        }
        // Clears the answer of an earlier call, which would otherwise be returned for this name.
        if (!got)
            m_env.clear();
        m_env8 = Utf8FromUtf16(m_env);
    } catch (...) {
        m_env.clear();
        m_env8.clear();
    }
    value = m_env8.c_str();
    return true;
}

bool CCarrowDocument::isRemote()
{
    return true;
}

// Late-bound calls ------------------------------------------------------------

const DispatchName* CCarrowDocument::DispatchNames(size_t& count) const
{
    count = sizeof(kDocumentNames) / sizeof(kDocumentNames[0]);
    return kDocumentNames;
}

namespace {

// One argument converted, cleared again when it leaves scope.
class Arg {
public:
    // The variant has to be initialised before DispGetParam writes to it and before VariantClear
    // sees it, since an argument that fails to convert is still cleared.
    Arg() { VariantInit(&m_value); }
    ~Arg() { VariantClear(&m_value); }
    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;
    HRESULT Get(const DISPPARAMS& params, UINT position, VARTYPE type, UINT* argError)
    {
        return DispGetParam(&params, position, type, &m_value, argError);
    }
    // What the variant holds, such as a BSTR or an interface pointer, is freed with this object,
    // so a method that keeps it needs its own copy or reference.
    VARIANT& value() { return m_value; }

private:
    VARIANT m_value;
};

// The VARIANT at call position `position` as it was passed (not converted).
VARIANT* RawArg(const DISPPARAMS& params, UINT position)
{
    if (params.rgvarg == nullptr || position >= params.cArgs)
        return nullptr;
    // Arguments are stored in reverse: with six of them, call position 0 is rgvarg[5] and position
    // 5 is rgvarg[0]. The range check above also keeps the unsigned subtraction from wrapping.
    return &params.rgvarg[params.cArgs - 1 - position];
}

HRESULT CheckCount(const DISPPARAMS& params, UINT count)
{
    // Named arguments are refused because the lookups by position in RawArg assume that all
    // arguments are positional.
    if (params.cNamedArgs != 0)
        return DISP_E_PARAMNOTFOUND;
    return params.cArgs == count ? S_OK : DISP_E_BADPARAMCOUNT;
}

// An array argument, given by value or by reference; null passes as none.
HRESULT ArrayArg(const DISPPARAMS& params, UINT position, SAFEARRAY*& array, UINT* argError)
{
    // The array remains the caller's and must not be destroyed here. Its element type is not
    // checked at this stage; UpdateLinks checks the element size itself.
    VARIANT* arg = RawArg(params, position);
    array = nullptr;
    if (arg == nullptr)
        return DISP_E_PARAMNOTFOUND;
    if (arg->vt == VT_EMPTY || arg->vt == VT_NULL)
        return S_OK;
    if ((arg->vt & VT_ARRAY) != 0) {
        if ((arg->vt & VT_BYREF) != 0)
            array = arg->pparray != nullptr ? *arg->pparray : nullptr;
        else
            array = arg->parray;
        return S_OK;
    }
    if (argError != nullptr)
        *argError = params.cArgs - 1 - position;
    return DISP_E_TYPEMISMATCH;
}

// The by-reference slot an out argument must be, of exactly this type.
template <class T>
T* OutArg(const DISPPARAMS& params, UINT position, VARTYPE type, UINT* argError)
{
    // No conversion is tried, because a result written to a converted copy would never reach the
    // caller. T must fit the type passed, since the cast relies on the vt comparison alone.
    VARIANT* arg = RawArg(params, position);
    if (arg != nullptr && arg->vt == (type | VT_BYREF) && arg->byref != nullptr)
        return static_cast<T*>(arg->byref);
    if (argError != nullptr && arg != nullptr)
        *argError = params.cArgs - 1 - position;
    return nullptr;
}

} // namespace

HRESULT CCarrowDocument::InvokeMember(DISPID member, WORD flags, const DISPPARAMS& params, VARIANT* result,
                                      UINT* argError)
{
    if ((flags & DISPATCH_METHOD) == 0)
        return DISP_E_MEMBERNOTFOUND;
    // hr holds argument errors, which return at once with result untouched and the method not run;
    // answer holds what the method itself returned.
    HRESULT hr = S_OK;
    HRESULT answer = S_OK;
    switch (member) {
    case DISPID_CarrowSetClient: {
        if (FAILED(hr = CheckCount(params, 1)))
            return hr;
        Arg client;
        if (FAILED(hr = client.Get(params, 0, VT_UNKNOWN, argError)))
            return hr;
        // QueryInterface adds a reference and SetClient takes its own, so the one held here is
        // released after the call. A null argument skips the query and removes the present client.
        ICarrowClient* typed = nullptr;
        if (client.value().punkVal != nullptr &&
            FAILED(client.value().punkVal->QueryInterface(IID_ICarrowClient, reinterpret_cast<void**>(&typed)))) {
            if (argError != nullptr)
                *argError = 0;
            return DISP_E_TYPEMISMATCH;
        }
        answer = SetClient(typed);
        if (typed != nullptr)
            typed->Release();
        break;
    }
    case DISPID_CarrowIsFileAttached: {
        if (FAILED(hr = CheckCount(params, 1)))
            return hr;
        Arg path;
        if (FAILED(hr = path.Get(params, 0, VT_BSTR, argError)))
            return hr;
        answer = IsFileAttached(path.value().bstrVal);
        break;
    }
    case DISPID_CarrowGetCarrows: {
        if (FAILED(hr = CheckCount(params, 2)))
            return hr;
        Arg path;
        if (FAILED(hr = path.Get(params, 0, VT_BSTR, argError)))
            return hr;
        auto* out = OutArg<SAFEARRAY*>(params, 1, VT_ARRAY | VT_UI4, argError);
        if (out == nullptr)
            return DISP_E_TYPEMISMATCH;
        SAFEARRAY* links = nullptr;
        answer = GetCarrows(path.value().bstrVal, &links);
        if (links != nullptr) {
            // The caller's old array is replaced only when a new one exists, and is destroyed
            // first so that it does not leak; a null slot is fine for SafeArrayDestroy.
            SafeArrayDestroy(*out);
            *out = links;
        }
        break;
    }
    case DISPID_CarrowAttachFile: {
        if (FAILED(hr = CheckCount(params, 6)))
            return hr;
        Arg path, preset, units, excluded;
        if (FAILED(hr = path.Get(params, 0, VT_BSTR, argError)) ||
            FAILED(hr = preset.Get(params, 1, VT_BSTR, argError)) ||
            FAILED(hr = units.Get(params, 2, VT_I4, argError)) ||
            FAILED(hr = excluded.Get(params, 3, VT_UI4, argError)))
            return hr;
        SAFEARRAY* layers = nullptr;
        if (FAILED(hr = ArrayArg(params, 4, layers, argError)))
            return hr;
        // The slot is checked before the attach, so a call that has nowhere to return the id makes
        // no link.
        auto* out = OutArg<ULONG>(params, 5, VT_UI4, argError);
        if (out == nullptr)
            return DISP_E_TYPEMISMATCH;
        answer = AttachFile(path.value().bstrVal, preset.value().bstrVal,
                            static_cast<_DwgUnits>(units.value().lVal), excluded.value().ulVal, layers, out);
        break;
    }
    case DISPID_CarrowDetachFile: {
        if (FAILED(hr = CheckCount(params, 1)))
            return hr;
        Arg link;
        if (FAILED(hr = link.Get(params, 0, VT_UI4, argError)))
            return hr;
        answer = DetachFile(link.value().ulVal);
        break;
    }
    case DISPID_CarrowGetPreset:
    case DISPID_CarrowSetPreset: {
        if (FAILED(hr = CheckCount(params, 2)))
            return hr;
        answer = S_OK;
        break;
    }
    case DISPID_CarrowUpdateLinks: {
        if (FAILED(hr = CheckCount(params, 3)))
            return hr;
        Arg count, flagsArg;
        if (FAILED(hr = count.Get(params, 0, VT_I4, argError)) || FAILED(hr = flagsArg.Get(params, 2, VT_UI4, argError)))
            return hr;
        SAFEARRAY* links = nullptr;
        if (FAILED(hr = ArrayArg(params, 1, links, argError)))
            return hr;
        answer = UpdateLinks(count.value().lVal, links, flagsArg.value().ulVal);
        break;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    // The method's own result is the call's value; a failing method fails
    // the call as it would through the interface.
    if (result != nullptr) {
        result->vt = VT_I4;
        result->lVal = answer;
    }
    // S_FALSE reaches a late-bound caller only through result: for a file that is not attached,
    // result holds 1 while the call itself returns S_OK.
    return FAILED(answer) ? answer : S_OK;
}

// The entry holds only pointers to static functions and a global class id, so it can be copied
// freely. Each document created through it becomes the current one.
ComObjectMapEntry CarrowDocumentClassEntry()
{
    ComObjectMapEntry entry;
    entry.clsid = &CLSID_CarrowDocument;
    entry.createClassObject = &ComClassFactory::Create;
    entry.createInstance = &ComCreator<CCarrowDocument>::CreateInstance;
    entry.objectMain = &IPCBackEndObjectMain;
    return entry;
}
