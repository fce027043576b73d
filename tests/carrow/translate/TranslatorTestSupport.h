// Fixtures of the translator tests: a drawing-file record double that
// answers what the translators ask of the record, a layer table that records
// the assignments, and a walk that binds the drawing adapter to each
// model-space entity of a drawing in turn.
#pragma once

#include "../drawing/DrawingTestSupport.h"

#include "drawing/DrawingContext.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/SortKey.h"
#include "host/HostObjectClasses.h"
#include "host/Interface.h"
#include "link/GetString.h"
#include "win/WinResources.h"
#include "link/LinkTableRecord.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"
#include "translate/DwgObjTranslator.h"
#include "translate/DwgTranslationSource.h"

#include <functional>
#include <string>
#include <vector>

namespace translatortest {

class RecordingLayerTable : public DwgLayerTable {
public:
    struct Assigned {
        std::string layer, owner;
        INode* node;
        DWORD flags;
    };
    std::vector<Assigned> assigned;

    Class_ID ClassID() override { return kDwgLayerTableClassId; }
    void DeleteThis() override {}
    int Init(LinkTableRecord*) override { return 1; }
    void PrepareForUpdate(const LinkSettings*) override {}
    void ConcludeUpdate(int) override {}
    int LayerTableTraversalRequired() override { return 0; }
    int Update(DrawingLayerTableRecord*, const char16_t*, int) override { return 1; }
    int NumLayers() override { return 0; }
    int LayerIsFrozen(DwgObjAdapter*, const char16_t*, bool, bool) override { return 0; }
    int AssignLayerUndecorated(const char16_t* layer, const char16_t* owner, INode* node, DWORD flags) override
    {
        assigned.push_back({CStr(layer).data(), CStr(owner).data(), node, flags});
        return 1;
    }
    int AssignLayer(const char16_t*, INode*, DWORD) override { return 1; }
    RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
};

// The drawing-file record as the translators see it.
class RecordDouble : public LinkTableRecord, public DwgTranslationSource {
public:
    RecordingLayerTable layers;
    DrawingContext* context = nullptr;
    WStr prefix;
    int version = 10;
    int extrusion = 0;

    RecordDouble() { SetSettingsObject(new DWGSettings); }
    DWGSettings* Settings() { return DWGSettings::Cast(SettingsObject()); }

    Class_ID ClassID() override { return DwgObjTranslator::kDwgTableRecordClassID; }
    void DeleteThis() override {}
    RefTargetHandle GetReference(int i) override { return i == 4 ? &layers : LinkTableRecord::GetReference(i); }

    DrawingContext* GetContext() override { return context; }
    const WStr& GetNamePrefix() override { return prefix; }
    int FilterListVersion() override { return version; }
    int ExtrusionTreatment(DbObjAdapter*, const DWGSettings*) override { return extrusion; }
};

// collect false: the entity has a key of its own (the road of the kinds
// that do not belong in a collection).
class WalkAdapter : public DwgObjAdapter {
public:
    bool collect = true;
    bool IsSameDrawing() override { return true; }
    bool BelongsInCollection() override { return collect && DwgObjAdapter::BelongsInCollection(); }
};

// Calls `visit` with the adapter bound to every importable model-space
// entity (the adapter is closed after each).
struct EntityWalk : DrawingCallbackObject {
    WalkAdapter adapter;
    DWGSettings* settings = nullptr;
    DrawingContext* context = nullptr;
    std::function<void(WalkAdapter&)> visit;

    bool process(DrawingObject* object) override
    {
        adapter.Init(object, CStr("C:\\dwg\\walk.dxf"), nullptr);
        if (adapter.IsImportable(settings, context, nullptr, false, WStr(), false, WStr(u"*Model_Space")))
            visit(adapter);
        adapter.Close();
        return true;
    }
    bool error(int) override { return true; }
};

// The module's string table for the scope (message texts, node names).
struct StringsLoaded {
    StringsLoaded()
    {
        RegisterHostObjectClasses();
        ModuleResources res;
        res.strings = GetStringResources(&res.stringCount);
        registered = RegisterModuleResources(Module(), res) != FALSE;
        SetStringModuleHandle(Module());
    }
    ~StringsLoaded()
    {
        SetStringModuleHandle(nullptr);
        UnregisterModuleResources(Module());
    }
    bool registered = false;
    static HINSTANCE Module()
    {
        static int anchor = 0;
        return reinterpret_cast<HINSTANCE>(&anchor);
    }
};

// A key under an always-equal filter, named for the node it makes.
inline SortKey* NamedKey(LinkPropertyFilter* filter, const char16_t* name)
{
    SortKey* key = SortKey::NewKey(filter, nullptr, false);
    key->SetName(WStr(name));
    return key;
}

} // namespace translatortest
