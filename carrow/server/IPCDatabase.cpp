/*
 * Answers drawing queries by calling the client's database interface and turning its BSTRs,
 * variable records and status codes into the program's own types. Helpers at the top read and
 * write named variables, run traversals and fetch counts, and the methods mostly add a name and a
 * default. A process-wide map of live objects backs Find. Context operations succeed only with a
 * context that IPCContext knows, and saving first goes through the current drawing host.
 */
#include "server/IPCDatabase.h"

#include "drawing/DrawingHost.h"
#include "kvdb/KvGeMatrix3d.h"
#include "server/CCarrowTraverse.h"
#include "server/CarrowInterfaces.h"
#include "server/GetDrawingHost.h"
#include "server/IPCContext.h"
#include "server/IPCText.h"

#include <map>

namespace {

std::map<const DrawingDatabase*, IPCDatabase*>& LiveDatabases()
{
    // Built on first use, so it exists whenever the first database is constructed, whatever the
    // order of static initialisation.
    static std::map<const DrawingDatabase*, IPCDatabase*> live;
    return live;
}

constexpr unsigned kVariablePoint = 3;
constexpr unsigned kVariableString = 4;
constexpr unsigned kVariableShort = 5;

// A string the callee may have left in the record is the program's to free.
void FreeVariable(_CarrowVariable& v)
{
    // The type field tells whether the string member holds anything to free. Clearing the pointer
    // afterwards makes a second call on the same record harmless.
    if (v.type == kVariableString && v.value.string != nullptr) {
        SysFreeString(v.value.string);
        v.value.string = nullptr;
    }
}

// Gives true only for a non-empty string variable; in every other case text keeps what the caller
// had in it.
bool StringVariable(ICarrowDatabase2* db, const char* name, std::string& text)
{
    if (db == nullptr)
        return false;
    IPCBstr key{std::string(name)};
    _CarrowVariable v{};
    const HRESULT hr = db->GetVariable(key.get(), &v);
    const bool found = hr == S_OK && v.type == kVariableString;
    // The text is converted to UTF-8 before FreeVariable releases the BSTR it is read from.
    std::string value = found ? Utf8FromBstr(v.value.string) : std::string();
    FreeVariable(v);
    if (!found || value.empty())
        return false;
    text = std::move(value);
    return true;
}

KvGePoint3d PointVariable(ICarrowDatabase2* db, const char* name, const KvGePoint3d& fallback)
{
    if (db == nullptr)
        return fallback;
    IPCBstr key{std::string(name)};
    _CarrowVariable v{};
    const HRESULT hr = db->GetVariable(key.get(), &v);
    KvGePoint3d result = fallback;
    // A variable of another type counts as not found, because the point member means something
    // only under the point type. The record is freed either way, since the client may have
    // answered with a string.
    if (hr == S_OK && v.type == kVariablePoint)
        result = KvGePoint3d(v.value.point[0], v.value.point[1], v.value.point[2]);
    FreeVariable(v);
    return result;
}

std::int16_t ShortVariable(ICarrowDatabase2* db, const char* name, std::int16_t fallback)
{
    if (db == nullptr)
        return fallback;
    IPCBstr key{std::string(name)};
    _CarrowVariable v{};
    const HRESULT hr = db->GetVariable(key.get(), &v);
    std::int16_t result = fallback;
    if (hr == S_OK && v.type == kVariableShort)
        result = v.value.shortValue;
    FreeVariable(v);
    return result;
}

int WritePointVariable(ICarrowDatabase2* db, const std::string& name, double x, double y, double z)
{
    IPCBstr key(name);
    _CarrowVariable v{};
    v.type = kVariablePoint;
    v.value.point[0] = x;
    v.value.point[1] = y;
    v.value.point[2] = z;
    const HRESULT hr = db->SetVariable(key.get(), &v);
    // The record went out as a point, so this frees something only if the client replaced it with
    // a string.
    FreeVariable(v);
    return hr == S_OK ? 0 : 3;
}

KvDbDate DateFrom(const _SYSTEMTIME& t)
{
    KvDbDate date;
    // The month comes first and the year last: 5 March 2024 is passed as 3, 5, 2024.
    date.setDate(t.wMonth, t.wDay, t.wYear);
    date.setTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return date;
}

// Wraps a typed callback in a COM object the client can call, and hands it to the call that starts
// the walk. Only S_OK counts as success, so a client answering S_FALSE gives false.
template <class C, class Call>
bool Traverse(C& callback, Call call)
{
    ComObject<CCarrowTraverse<C>>* walk = nullptr;
    if (FAILED(ComObject<CCarrowTraverse<C>>::CreateInstance(&walk, &callback)))
        return false;
    // Owns the walker from here on, so its reference is dropped on return whether the walk
    // succeeds or not.
    auto held = ComPtr<ICarrowTraverse>::Adopt(walk);
    return call(held.Get()) == S_OK;
}

template <class M>
unsigned Count(ICarrowDatabase2* db, M method)
{
    unsigned int count = 0;
    if (db == nullptr || FAILED((db->*method)(&count)))
        return 0;
    return count;
}

} // namespace

IPCDatabase::IPCDatabase(ICarrowDatabase2* client) : m_client(client)
{
    // The insertion allocates and may throw, which is why the factory creates databases inside a
    // try block.
    LiveDatabases()[this] = this;
}

IPCDatabase::~IPCDatabase()
{
    LiveDatabases().erase(this);
}

IPCDatabase* IPCDatabase::Find(const DrawingDatabase* db)
{
    if (db == nullptr)
        return nullptr;
    const auto& live = LiveDatabases();
    const auto it = live.find(db);
    return it == live.end() ? nullptr : it->second;
}

int IPCDatabase::insunits()
{
    unsigned int units = 0;
    if (!m_client || FAILED(m_client->GetInsunits(&units)))
        return 0;
    return static_cast<int>(units);
}

DrawingObjectId IPCDatabase::layerZero()
{
    ULONG_PTR id = 0;
    if (!m_client || FAILED(m_client->GetLayerZero(&id)))
        return kNullDrawingObjectId;
    return static_cast<DrawingObjectId>(id);
}

// Asks the client once and then serves the stored copy. The pointer returned refers to this
// object's string, so it must not be used after the database is deleted.
const char* IPCDatabase::coordinateSystem()
{
    if (!m_coordSysCached) {
        IPCBstr name;
        // A failure is not cached, so the next call asks again. The separate flag lets a
        // successful but empty name count as cached.
        if (!m_client || FAILED(m_client->GetCoordSys(name.out())))
            return "";
        m_coordSys = name.utf8();
        m_coordSysCached = true;
    }
    return m_coordSys.c_str();
}

bool IPCDatabase::initContext(DrawingContext* context)
{
    // Null for a context of another back end, in which case the client is not called and the
    // answer is false.
    ICarrowContext* client = IPCContext::ClientContextOf(context);
    return client != nullptr && m_client && client->Init(m_client.Get()) == S_OK;
}

bool IPCDatabase::pushIntoContext(DrawingContext* context)
{
    ICarrowContext* client = IPCContext::ClientContextOf(context);
    return client != nullptr && m_client && client->PushDatabase(m_client.Get()) == S_OK;
}

bool IPCDatabase::save()
{
    if (!m_client)
        return false;
    // The client saves its working database.
    GetDrawingHost()->setWorkingDatabase(this);
    return SUCCEEDED(m_client->SaveFile());
}

bool IPCDatabase::saveAs(const char* path)
{
    if (!m_client)
        return false;
    GetDrawingHost()->setWorkingDatabase(this);
    // A null path is passed on as an empty name, since constructing a std::string from null is
    // undefined.
    IPCBstr name{std::string(path ? path : "")};
    return SUCCEEDED(m_client->SaveFileAs(name.get()));
}

KvDbDate IPCDatabase::createDate()
{
    _SYSTEMTIME t{};
    if (!m_client || FAILED(m_client->GetCreateTime(&t)))
        return KvDbDate();
    return DateFrom(t);
}

KvDbDate IPCDatabase::updateDate()
{
    _SYSTEMTIME t{};
    if (!m_client || FAILED(m_client->GetUpdateTime(&t)))
        return KvDbDate();
    return DateFrom(t);
}

bool IPCDatabase::fingerprintGuid(std::string& text)
{
    return StringVariable(m_client.Get(), "FINGERPRINTGUID", text);
}

bool IPCDatabase::versionGuid(std::string& text)
{
    return StringVariable(m_client.Get(), "VERSIONGUID", text);
}

bool IPCDatabase::hasNamedObject(const char* name)
{
    if (!m_client)
        return false;
    IPCBstr key{std::string(name ? name : "")};
    // An exact S_OK is needed here: S_FALSE is a success code too, and SUCCEEDED would report the
    // object as present.
    return m_client->HasNamedObject(key.get()) == S_OK;
}

bool IPCDatabase::traverseBlockTableRecord(const char16_t* blockName, DrawingCallbackObject& callback)
{
    if (!m_client)
        return false;
    IPCBstr name(blockName);
    return Traverse(callback,
                    [&](ICarrowTraverse* walk) { return m_client->TraverseBlockTableRecord(name.get(), walk); });
}

unsigned IPCDatabase::layerCount()
{
    return Count(m_client.Get(), &ICarrowDatabase2::GetLayerTableCount);
}

bool IPCDatabase::traverseLayers(DrawingCallbackLayerRecord& callback)
{
    // A missing client ends the expression before the lambda can use it.
    return m_client && Traverse(callback, [&](ICarrowTraverse* walk) { return m_client->TraverseLayerTable(walk); });
}

unsigned IPCDatabase::ucsCount()
{
    return Count(m_client.Get(), &ICarrowDatabase2::GetUCSTableCount);
}

bool IPCDatabase::traverseUCSs(DrawingCallbackUCSRecord& callback)
{
    return m_client && Traverse(callback, [&](ICarrowTraverse* walk) { return m_client->TraverseUCSTable(walk); });
}

unsigned IPCDatabase::viewCount()
{
    return Count(m_client.Get(), &ICarrowDatabase2::GetViewTableCount);
}

bool IPCDatabase::traverseViews(DrawingCallbackViewRecord& callback)
{
    return m_client && Traverse(callback, [&](ICarrowTraverse* walk) { return m_client->TraverseViewTable(walk); });
}

unsigned IPCDatabase::materialCount()
{
    return Count(m_client.Get(), &ICarrowDatabase2::GetMaterialTableCount);
}

bool IPCDatabase::traverseMaterials(DrawingCallbackObject& callback)
{
    return m_client &&
           Traverse(callback, [&](ICarrowTraverse* walk) { return m_client->TraverseMaterialTable(walk); });
}

KvGePoint3d IPCDatabase::extMin()
{
    // The origin stands for unknown extents, so a caller can't tell a failed read from a real
    // corner at 0,0,0.
    return PointVariable(m_client.Get(), "EXTMIN", KvGePoint3d::kOrigin);
}

KvGePoint3d IPCDatabase::extMax()
{
    return PointVariable(m_client.Get(), "EXTMAX", KvGePoint3d::kOrigin);
}

void IPCDatabase::setXrefInsertTransform(const KvGeMatrix3d& m)
{
    if (!m_client) {
        m_xrefTransformStatus = 3;
        return;
    }
    // Column by column; the bottom row of an affine transform carries
    // nothing. Only the last column's status counts.
    for (int c = 0; c < 4; ++c) {
        const std::string name = "XREF_INSERT_TM_COL" + std::to_string(c);
        // Indices are row first, column second. A pure move by (10, 20, 0) has those values in
        // entry[0][3], entry[1][3] and entry[2][3], so they travel as the point
        // XREF_INSERT_TM_COL3. Each pass overwrites the status, and a failed column doesn't stop
        // the later ones.
        m_xrefTransformStatus = WritePointVariable(m_client.Get(), name, m.entry[0][c], m.entry[1][c], m.entry[2][c]);
    }
}

std::int16_t IPCDatabase::lunits()
{
    // 2 is the answer when the client is absent, the call fails or the variable isn't a short.
    return ShortVariable(m_client.Get(), "LUNITS", 2);
}

std::int16_t IPCDatabase::luprec()
{
    return ShortVariable(m_client.Get(), "LUPREC", 2);
}
