/*
 * Stands in for the client's side of the remote interfaces, so wrapper code can run in a test
 * without a real client. The usual fake method writes a fixed value or a public field to its out
 * argument and returns what its log holds for the method's name. A test steers a fake through
 * log.results and the public fields, then reads back log.calls, refs and the recorded arguments.
 * Reference counting never frees a fake, so the test owns it and must keep it alive while a
 * wrapper holds it. The database also drives a caller's walk object over a list of items, and the
 * client hands out a context that it holds as a member.
 */
#pragma once
// Fake client objects for the remote back end: each records the methods
// called on it by name, answers a configurable result (S_OK unless told
// otherwise, per method name) and counts its references, so a test can
// check that wrappers release what they took.

#include "com/BStr.h"
#include "server/CarrowInterfaces.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// Named apart from the document tests' own fakes in the same executable.
namespace remote_fakes {

// Names are plain strings that nothing checks against the interfaces, so a misspelt key in results
// simply leaves the method answering S_OK.
struct FakeLog {
    std::vector<std::string> calls;
    std::map<std::string, HRESULT> results;
    // The call is recorded before its result is looked up, so a method told to fail still counts
    // as called.
    HRESULT Call(const std::string& name)
    {
        calls.push_back(name);
        const auto it = results.find(name);
        return it == results.end() ? S_OK : it->second;
    }
    // Compares whole entries. The database logs variable access with the variable's name attached,
    // so those calls have to be counted as "GetVariable " plus the name, not as "GetVariable".
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == name;
        return n;
    }
};

// The reference count and the interfaces a fake answers.
template <class I>
class FakeUnknown : public I {
public:
    FakeLog log;
    // Starts at 1, the reference of the test itself. After a wrapper has gone the count should be
    // back at 1: a 2 means a reference is still held, a 0 means one release too many.
    int refs = 1;
    // Filled by the constructors of the concrete fakes. A test can erase an entry to see how a
    // wrapper treats an object that lacks that interface.
    std::set<GUID> answers;

    // Not logged, as with AddRef and Release, so log.calls holds no entries for reference
    // handling.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        // IUnknown is answered without being listed. A refused query leaves the out pointer null
        // and the count unchanged.
        if (iid != IID_IUnknown && answers.count(iid) == 0)
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<I*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    // Reaching zero deletes nothing, which lets a test read refs and log after the last release.
    // The counter is a plain int, so a fake must not be shared between threads.
    ULONG Release() override { return static_cast<ULONG>(--refs); }

protected:
    // Protected, so outside code cannot delete a fake through this base; tests create and destroy
    // the concrete final classes.
    ~FakeUnknown() = default;
};

// Gives the caller a new string to free with SysFreeString. Null text gives a null BSTR, while
// empty text gives a real, empty one.
inline BSTR NewBstr(const char16_t* text)
{
    return text ? SysAllocString(text) : nullptr;
}

// The drawable and object methods of every fake drawing object.
template <class I>
class FakeObjectBase : public FakeUnknown<I> {
public:
    std::u16string className = u"AcDbLine";
    // The one name IsKindOf accepts. There is no class tree behind it, so with the defaults
    // "AcDbEntity" matches and the object's own "AcDbLine" does not.
    std::u16string kindOf = u"AcDbEntity";
    // What WorldDraw does with the transfer; S_OK when unset.
    HRESULT (*draw)(ICarrowContext*, ICarrowTransfer*) = nullptr;
    // The context of the latest WorldDraw call, kept without a reference. It is meant for
    // comparing addresses; the object may be gone by the time a test looks.
    ICarrowContext* drawnContext = nullptr;
    // Set to null to have GetOriginalClassName succeed with a null string.
    const char16_t* originalName = u"Wall";

    // The result is looked up first because a string is allocated only on success; a failing call
    // leaves null, so there is nothing for the caller to free.
    HRESULT GetZolxClassName(BSTR* out) override
    {
        const HRESULT hr = this->log.Call("GetZolxClassName");
        *out = SUCCEEDED(hr) ? NewBstr(className.c_str()) : nullptr;
        return hr;
    }
    // Answers only S_OK or S_FALSE: a failure configured for this name also comes back as S_FALSE.
    HRESULT IsKindOf(BSTR name) override
    {
        const HRESULT hr = this->log.Call("IsKindOf");
        return hr == S_OK && name != nullptr && kindOf == std::u16string(name) ? S_OK : S_FALSE;
    }
    // The context is noted even when the call is told to fail. The draw hook runs only on S_OK,
    // and its answer then becomes the result. As a plain function pointer it takes a lambda only
    // if that captures nothing.
    HRESULT WorldDraw(ICarrowContext* context, ICarrowTransfer* transfer) override
    {
        const HRESULT hr = this->log.Call("WorldDraw");
        drawnContext = context;
        if (hr != S_OK || draw == nullptr)
            return hr;
        return draw(context, transfer);
    }
    HRESULT AssertReadEnabled() override { return this->log.Call("AssertReadEnabled"); }
    ICarrowResBuffer* xdata = nullptr;
    // The reference is added whatever result is configured, so a caller that gets a failure here
    // has still been handed a counted buffer. With xdata unset the answer is S_OK and a null
    // buffer.
    HRESULT GetXData(BSTR, ICarrowResBuffer** out) override
    {
        if (xdata)
            xdata->AddRef();
        *out = xdata;
        return this->log.Call("GetXData");
    }
    // The id is written before the result is looked up, so it arrives even with a failure. The two
    // handle getters below work the same way, with different values so that a mix-up of own handle
    // and owner handle shows.
    HRESULT GetExtensionDictionary(ULONG_PTR* id) override
    {
        *id = 77;
        return this->log.Call("GetExtensionDictionary");
    }
    HRESULT GetKvDbHandle(LONGLONG* h) override
    {
        *h = 0x2A;
        return this->log.Call("GetKvDbHandle");
    }
    HRESULT GetKvDbOwnerHandle(LONGLONG* h) override
    {
        *h = 0x1F;
        return this->log.Call("GetKvDbOwnerHandle");
    }
    HRESULT IsAProxy() override { return this->log.Call("IsAProxy"); }
    HRESULT GetOriginalClassName(BSTR* out) override
    {
        const HRESULT hr = this->log.Call("GetOriginalClassName");
        *out = SUCCEEDED(hr) ? NewBstr(originalName) : nullptr;
        return hr;
    }

protected:
    ~FakeObjectBase() = default;
};

class FakeEntity final : public FakeObjectBase<ICarrowEntity> {
public:
    // The set names the base interfaces as well as the entity's own, since QueryInterface matches
    // exact ids and knows nothing of inheritance.
    FakeEntity() { answers = {IID_ICarrowDrawable, IID_ICarrowObject, IID_ICarrowEntity}; }
    int visibility = 0;
    // Differs from effectiveColor so that a test can tell which of the two getters a wrapper
    // called. The layer names "Walls" and "Block|Walls" serve the same way.
    USHORT color = 3;
    USHORT effectiveColor = 5;

    HRESULT GetVisibility(int* v) override
    {
        *v = visibility;
        return log.Call("GetVisibility");
    }
    HRESULT GetLayerName(BSTR* name) override
    {
        const HRESULT hr = log.Call("GetLayerName");
        *name = SUCCEEDED(hr) ? NewBstr(u"Walls") : nullptr;
        return hr;
    }
    HRESULT GetLayerId(ULONG_PTR* id) override
    {
        *id = 9;
        return log.Call("GetLayerId");
    }
    HRESULT GetColorIndex(USHORT* c) override
    {
        *c = color;
        return log.Call("GetColorIndex");
    }
    // Writes one element only. The other fifteen keep what the caller put there, so a test can
    // expect them to be set only if the code under test fills them first.
    HRESULT GetEcs(double ecs[4][4]) override
    {
        ecs[0][3] = 12.0;
        return log.Call("GetEcs");
    }
    // The normal points along y, so a wrapper that ignores it in favour of a z default is noticed.
    HRESULT GetThicknessAndNormal(double* t, double n[3]) override
    {
        *t = 2.5;
        n[0] = 0.0;
        n[1] = 1.0;
        n[2] = 0.0;
        return log.Call("GetThicknessAndNormal");
    }
    // By default this succeeds with a null record and a status of 61, so a caller cannot rely on
    // the HRESULT alone to know it has a layer.
    HRESULT GetLayerTableRecord(ICarrowLayerTableRecord** ltr, UINT* es) override
    {
        *ltr = nullptr;
        *es = 61;
        return log.Call("GetLayerTableRecord");
    }
    HRESULT GetEffectiveLayerName(ICarrowContext*, BSTR* name) override
    {
        const HRESULT hr = log.Call("GetEffectiveLayerName");
        *name = SUCCEEDED(hr) ? NewBstr(u"Block|Walls") : nullptr;
        return hr;
    }
    HRESULT GetEffectiveColorIndex(ICarrowContext*, USHORT* c) override
    {
        *c = effectiveColor;
        return log.Call("GetEffectiveColorIndex");
    }
};

class FakeLayer final : public FakeObjectBase<ICarrowLayerTableRecord> {
public:
    FakeLayer()
    {
        answers = {IID_ICarrowDrawable, IID_ICarrowObject, IID_ICarrowSymbolTableRecord, IID_ICarrowLayerTableRecord};
    }
    // The yes/no questions answer through the HRESULT itself. Without an entry in log.results they
    // all give S_OK, so a test that wants a "no" must set S_FALSE for that name.
    HRESULT IsDependent() override { return log.Call("IsDependent"); }
    // The status is written only on failure. On success it keeps the caller's value, so it has to
    // be initialised by the caller.
    HRESULT GetName(BSTR* name, UINT* es) override
    {
        const HRESULT hr = log.Call("GetName");
        *name = SUCCEEDED(hr) ? NewBstr(u"Walls") : nullptr;
        if (FAILED(hr))
            *es = 52;
        return hr;
    }
    HRESULT GetLineWeight(UINT* w) override
    {
        *w = 25;
        return log.Call("GetLineWeight");
    }
    HRESULT IsOff() override { return log.Call("IsOff"); }
    HRESULT IsFrozen() override { return log.Call("IsFrozen"); }
    HRESULT IsLocked() override { return log.Call("IsLocked"); }
    HRESULT GetColorIndex(USHORT* c) override
    {
        *c = 1;
        return log.Call("GetColorIndex");
    }
};

class FakeView final : public FakeObjectBase<ICarrowViewTableRecord> {
public:
    FakeView()
    {
        answers = {IID_ICarrowDrawable, IID_ICarrowObject, IID_ICarrowSymbolTableRecord, IID_ICarrowViewTableRecord};
    }
    HRESULT IsDependent() override { return log.Call("IsDependent"); }
    // Unlike the layer's GetName, the string is handed over before the result is known, so it
    // comes with a failure too, and the status argument is ignored.
    HRESULT GetName(BSTR* name, UINT*) override
    {
        *name = NewBstr(u"Front");
        return log.Call("GetName");
    }
    HRESULT GetViewDirection(double d[3]) override { return Put3(d, "GetViewDirection"); }
    HRESULT IsPerspectiveEnabled() override { return log.Call("IsPerspectiveEnabled"); }
    HRESULT GetTarget(double t[3]) override { return Put3(t, "GetTarget"); }
    HRESULT GetLensLength(double* v) override { return Put(v, "GetLensLength"); }
    // Uses 9.0 where the other numbers of the view are 99.0, which sets the centre apart from
    // them.
    HRESULT GetCenterPoint(double c[2]) override
    {
        c[0] = c[1] = 9.0;
        return log.Call("GetCenterPoint");
    }
    HRESULT GetHeight(double* v) override { return Put(v, "GetHeight"); }
    HRESULT GetWidth(double* v) override { return Put(v, "GetWidth"); }
    HRESULT GetViewTwist(double* v) override { return Put(v, "GetViewTwist"); }
    HRESULT IsFrontClipEnabled() override { return log.Call("IsFrontClipEnabled"); }
    HRESULT IsBackClipEnabled() override { return log.Call("IsBackClipEnabled"); }
    HRESULT GetFrontClipDistance(double* v) override { return Put(v, "GetFrontClipDistance"); }
    HRESULT GetBackClipDistance(double* v) override { return Put(v, "GetBackClipDistance"); }
    HRESULT IsPaperspaceView() override { return log.Call("IsPaperspaceView"); }

private:
    // A failing client may still scribble on its out values.
    HRESULT Put(double* v, const char* name)
    {
        *v = 99.0;
        return log.Call(name);
    }
    // The values are stored before the configured result is returned. A wrapper that should give
    // defaults on failure therefore shows 99.0 if it passes its out values on unchecked.
    HRESULT Put3(double* v, const char* name)
    {
        v[0] = v[1] = v[2] = 99.0;
        return log.Call(name);
    }
};

class FakeMaterial final : public FakeObjectBase<ICarrowMaterial> {
public:
    FakeMaterial() { answers = {IID_ICarrowDrawable, IID_ICarrowObject, IID_ICarrowMaterial}; }
    // Every channel selected, in call order. The last entry acts as the current channel for
    // GetTextureFileName and GetTransform.
    std::vector<int> channels;

    HRESULT GetName(BSTR* name) override
    {
        *name = NewBstr(u"Brick");
        return log.Call("GetName");
    }
    HRESULT GetMaterialValue(UINT* v) override
    {
        *v = 4;
        return log.Call("GetMaterialValue");
    }
    // The channel becomes current even if the call is told to fail. The value depends on the
    // channel, for example 0.5 for channel 1 and 1.5 for channel 3.
    HRESULT SelectChannel(int channel, double* value) override
    {
        channels.push_back(channel);
        *value = 0.5 * channel;
        return log.Call("SelectChannel");
    }
    HRESULT GetColorMethod(int* m) override
    {
        *m = 2;
        return log.Call("GetColorMethod");
    }
    HRESULT GetColor(UINT* c) override
    {
        *c = 0x112233;
        return log.Call("GetColor");
    }
    HRESULT GetColorFactor(double* f) override
    {
        *f = 0.75;
        return log.Call("GetColorFactor");
    }
    HRESULT GetMapSource(int* s) override
    {
        *s = 1;
        return log.Call("GetMapSource");
    }
    // Channel 1 gives "brick.png", any other selected channel "bump.png", and no selection an
    // empty string. A wrapper that reads the name before selecting a channel is thus caught by the
    // text it gets.
    HRESULT GetTextureFileName(BSTR* name) override
    {
        *name = NewBstr(channels.empty() ? u"" : (channels.back() == 1 ? u"brick.png" : u"bump.png"));
        return log.Call("GetTextureFileName");
    }
    HRESULT Unused21() override { return log.Call("Unused21"); }
    HRESULT GetProjection(int* p) override
    {
        *p = 3;
        return log.Call("GetProjection");
    }
    HRESULT GetTiling(int* t) override
    {
        *t = 4;
        return log.Call("GetTiling");
    }
    HRESULT GetAutoTransform(int* a) override
    {
        *a = 2;
        return log.Call("GetAutoTransform");
    }
    // Only the x translation is written, as the current channel's number, so a test can match a
    // transform to its channel; the other elements keep the caller's values.
    HRESULT GetTransform(double m[4][4]) override
    {
        m[0][3] = channels.empty() ? 0.0 : channels.back();
        return log.Call("GetTransform");
    }
    HRESULT GetExtensionXRecord(BSTR, ICarrowResBuffer** out) override
    {
        *out = nullptr;
        return log.Call("GetExtensionXRecord");
    }
};

class FakeBlockRecord final : public FakeObjectBase<ICarrowBlockTableRecord> {
public:
    FakeBlockRecord()
    {
        answers = {IID_ICarrowDrawable, IID_ICarrowObject, IID_ICarrowSymbolTableRecord, IID_ICarrowBlockTableRecord};
    }
    // Null makes GetPathName succeed with a null string.
    const char16_t* path = u"C:\\xrefs\\site.dwg";
    HRESULT IsDependent() override { return log.Call("IsDependent"); }
    HRESULT GetName(BSTR* name, UINT*) override
    {
        *name = NewBstr(u"SITE");
        return log.Call("GetName");
    }
    HRESULT IsLayout() override { return log.Call("IsLayout"); }
    HRESULT IsFromExternalReference() override { return log.Call("IsFromExternalReference"); }
    HRESULT IsFromOverlayReference() override { return log.Call("IsFromOverlayReference"); }
    // Leaves its out argument untouched, so the status a caller sees is the one it started with.
    HRESULT GetXrefStatus(int*) override { return log.Call("GetXrefStatus"); }
    // Exactly one output carries news: the path on success, the status 33 on failure. The status
    // is not touched on success.
    HRESULT GetPathName(BSTR* out, UINT* es) override
    {
        const HRESULT hr = log.Call("GetPathName");
        *out = SUCCEEDED(hr) ? NewBstr(path) : nullptr;
        if (FAILED(hr))
            *es = 33;
        return hr;
    }
};

// A cursor over two values: a string (1000) and a point (1010).
class FakeResBuffer final : public FakeUnknown<ICarrowResBuffer> {
public:
    FakeResBuffer() { answers = {IID_ICarrowResBuffer}; }
    // The position: -1 before start, 0 on the string, 1 on the point, 2 or more past the end.
    int at = -1;
    // Calling it again rewinds to the string. The position moves even if the call is told to fail,
    // and so it does in Next.
    HRESULT start(SHORT* type) override
    {
        at = 0;
        *type = 1000;
        return log.Call("start");
    }
    // From 0 the first call reaches the point and gives 1010; the next gives -1, and IsDone then
    // answers S_OK.
    HRESULT Next(SHORT* type) override
    {
        ++at;
        *type = at == 1 ? 1010 : -1;
        return log.Call("Next");
    }
    // Not logged, so the loop condition of a reader leaves no entries in log.calls. Before start
    // it answers S_FALSE, because -1 is below 2.
    HRESULT IsDone() override { return at >= 2 ? S_OK : S_FALSE; }
    // The value getters do not look at the position. Whether the reader asked for the kind that
    // the type code announced has to be checked through log.calls.
    HRESULT GetPoint(double p[3]) override
    {
        p[0] = 1.0;
        p[1] = 2.0;
        p[2] = 3.0;
        return log.Call("GetPoint");
    }
    HRESULT GetString(BSTR* s) override
    {
        const HRESULT hr = log.Call("GetString");
        *s = SUCCEEDED(hr) ? NewBstr(u"CARROW") : nullptr;
        return hr;
    }
    HRESULT GetReal(double* r) override
    {
        *r = 4.5;
        return log.Call("GetReal");
    }
};

class FakeClientContext final : public FakeUnknown<ICarrowContext> {
public:
    FakeClientContext() { answers = {IID_ICarrowContext}; }
    // The database last passed to Init, held without a reference and meant for comparison only.
    ICarrowDatabase* initDb = nullptr;
    HRESULT Init(ICarrowDatabase* db) override
    {
        initDb = db;
        return log.Call("Init");
    }
    HRESULT PushDatabase(ICarrowDatabase*) override { return log.Call("PushDatabase"); }
    HRESULT PopDatabase() override { return log.Call("PopDatabase"); }
    HRESULT PopBlockReference() override { return log.Call("PopBlockReference"); }
    HRESULT SetLocalContext(ICarrowLocalContext*) override { return log.Call("SetLocalContext"); }
};

// A database whose named variables come from a table; traversals hand the
// items of `items` (with their id lists) to the walk object.
class FakeDatabase final : public FakeUnknown<ICarrowDatabase2> {
public:
    // Both database interfaces are answered; erase the second id to play a client that offers only
    // the older-style ICarrowDatabase.
    FakeDatabase() { answers = {IID_ICarrowDatabase, IID_ICarrowDatabase2}; }
    std::map<std::string, _CarrowVariable> variables;
    // String variables have their own table so that GetVariable can allocate a new copy per call,
    // which the caller can free. A name found here hides the same name in variables.
    std::map<std::string, std::u16string> strings;
    // Each SetVariable call in order: the name and the three point components, copied before the
    // caller's value is overwritten.
    std::vector<std::pair<std::string, std::vector<double>>> written;
    // One step of a walk. A null object stands for an item that could not be opened and is
    // reported as an error. The pointer is not counted, so the object must outlive the walk.
    struct Item {
        IUnknown* object;
        std::vector<GUID> ids;
    };
    // Shared by all the traversals, whichever table or block they name. GetLayerTableCount reports
    // its size, while the other table counts stay 0.
    std::vector<Item> items;
    // What the walk object answered for each item of the latest walk, including the answer that
    // ended it.
    std::vector<HRESULT> walkAnswers;
    _SYSTEMTIME created{};

    HRESULT GetInsunits(UINT* u) override
    {
        *u = 4;
        return log.Call("GetInsunits");
    }
    HRESULT GetLayerZero(ULONG_PTR* id) override
    {
        *id = 16;
        return log.Call("GetLayerZero");
    }
    HRESULT GetCoordSys(BSTR* name) override
    {
        *name = NewBstr(u"UTM83-10");
        return log.Call("GetCoordSys");
    }
    HRESULT SaveFile() override { return log.Call("SaveFile"); }
    HRESULT SaveFileAs(BSTR) override { return log.Call("SaveFileAs"); }
    HRESULT GetCreateTime(_SYSTEMTIME* t) override
    {
        *t = created;
        return log.Call("GetCreateTime");
    }
    HRESULT GetUpdateTime(_SYSTEMTIME* t) override
    {
        *t = created;
        return log.Call("GetUpdateTime");
    }
    HRESULT HasNamedObject(BSTR) override { return log.Call("HasNamedObject"); }
    HRESULT TraverseBlockTableRecord(BSTR, ICarrowTraverse* walk) override
    {
        return Walk("TraverseBlockTableRecord", walk);
    }
    HRESULT GetLayerTableCount(UINT* c) override
    {
        *c = static_cast<UINT>(items.size());
        return log.Call("GetLayerTableCount");
    }
    HRESULT TraverseLayerTable(ICarrowTraverse* walk) override { return Walk("TraverseLayerTable", walk); }
    HRESULT GetUCSTableCount(UINT* c) override
    {
        *c = 0;
        return log.Call("GetUCSTableCount");
    }
    HRESULT TraverseUCSTable(ICarrowTraverse* walk) override { return Walk("TraverseUCSTable", walk); }
    HRESULT GetViewTableCount(UINT* c) override
    {
        *c = 0;
        return log.Call("GetViewTableCount");
    }
    HRESULT TraverseViewTable(ICarrowTraverse* walk) override { return Walk("TraverseViewTable", walk); }
    HRESULT GetMaterialTableCount(UINT* c) override
    {
        *c = 0;
        return log.Call("GetMaterialTableCount");
    }
    HRESULT TraverseMaterialTable(ICarrowTraverse* walk) override { return Walk("TraverseMaterialTable", walk); }
    // An entry in log.results has no effect here because the logged result is dropped. To make a
    // read fail, leave the name out of both tables, which gives E_INVALIDARG and an untouched
    // value.
    HRESULT GetVariable(BSTR name, _CarrowVariable* value) override
    {
        const std::string key = Utf8FromBstr(name);
        log.Call("GetVariable " + key);
        const auto text = strings.find(key);
        if (text != strings.end()) {
            value->type = kCarrowVariableString;
            value->value.string = SysAllocString(text->second.c_str());
            return S_OK;
        }
        const auto it = variables.find(key);
        if (it == variables.end())
            return E_INVALIDARG;
        *value = it->second;
        return S_OK;
    }
    HRESULT SetVariable(BSTR name, _CarrowVariable* value) override
    {
        const std::string key = Utf8FromBstr(name);
        // The components are read without a look at the type, so this record means something only
        // when the caller set a point.
        written.push_back({key, {value->value.point[0], value->value.point[1], value->value.point[2]}});
        // Leaves a string behind for the caller to free.
        value->type = kCarrowVariableString;
        // The value is replaced even when the call is told to fail, so a wrapper must clear the
        // variable after either outcome.
        value->value.string = SysAllocString(u"left over");
        return log.Call("SetVariable " + key);
    }

private:
    // Runs the common part of the traversals. A configured failure returns before the walk object
    // is touched; a configured S_FALSE does not count as failure, so the items are still walked.
    HRESULT Walk(const char* name, ICarrowTraverse* walk)
    {
        const HRESULT hr = log.Call(name);
        if (FAILED(hr))
            return hr;
        // Cleared only once a walk really starts, so after a failed call the answers of the walk
        // before it remain.
        walkAnswers.clear();
        for (Item& item : items) {
            const HRESULT answer = item.object
                                       ? walk->ProcessObject(item.object, static_cast<int>(item.ids.size()), item.ids.data())
                                       : walk->ProcessError(41);
            walkAnswers.push_back(answer);
            // Any answer but S_OK, an error included, ends the walk and is reported as S_FALSE.
            // With three items and a stop at the second, walkAnswers holds two entries and the
            // third object is never passed.
            if (answer != S_OK)
                return S_FALSE;
        }
        return S_OK;
    }
};

// The client as the document sees it: its shared memory's name and the
// contexts it makes.
class FakeClient final : public FakeUnknown<ICarrowClient> {
public:
    FakeClient() { answers = {IID_ICarrowClient}; }
    std::u16string mapName;
    // GetEnv takes its result from this field, not from log.results. Anything but S_OK leaves the
    // value null.
    HRESULT envResult = S_OK;
    // The context that each NewDwgContext call hands out. It lives inside the client, so the
    // client must outlast the wrappers that use it.
    FakeClientContext context;

    HRESULT SetWorkingDatabase(ICarrowDatabase*) override { return log.Call("SetWorkingDatabase"); }
    // Always fails with a null database, whatever log.results says; the call is only recorded.
    // GetLayerTableRecord below does the same with its record.
    HRESULT ReadDwgFile(BSTR, UINT, UINT, UINT, ICarrowDatabase** db, UINT*) override
    {
        *db = nullptr;
        log.Call("ReadDwgFile");
        return E_FAIL;
    }
    HRESULT GetHandle(ULONG_PTR, LONGLONG* h) override
    {
        *h = 0;
        return log.Call("GetHandle");
    }
    HRESULT GetLayerTableRecord(ULONG_PTR, ICarrowLayerTableRecord** ltr, UINT*) override
    {
        *ltr = nullptr;
        log.Call("GetLayerTableRecord");
        return E_FAIL;
    }
    HRESULT NewDwgContext(ICarrowContext** ctx) override
    {
        // The reference for the caller, taken even when a failure is configured. The context goes
        // from 1 to 2 here and is back at 1 once a wrapper lets go.
        context.AddRef();
        *ctx = &context;
        return log.Call("NewDwgContext");
    }
    // The requested name is not examined or recorded: each request gets mapName, as a new string
    // for the caller to free.
    HRESULT GetEnv(BSTR, BSTR* value) override
    {
        log.Call("GetEnv");
        *value = envResult == S_OK ? SysAllocString(mapName.c_str()) : nullptr;
        return envResult;
    }
};

} // namespace remote_fakes
