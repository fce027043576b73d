// The walks of the layer, material, user-coordinate-system, view and
// viewport tables of one database of the record's stack.

#include "link/DwgTableRecord.h"

#include "drawing/DrawingCallbacks.h"
#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingDrawable.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/QeMaterialTable.h"
#include "grouping/QeObjectTable.h"
#include "kvdb/KvStatus.h"
#include "link/DebugTrace.h"
#include "link/DwgFactory.h"
#include "link/LinkProgress.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"

namespace {

CStr StatusText(int status)
{
    const char16_t* text = tavrErrorStatusText(static_cast<Kv::ErrorStatus>(status));
    return CStr(text != nullptr ? text : u"");
}

// What every table callback is given for database slot i of the stack.
struct WalkValues {
    WalkValues(DwgTableRecord* record, int index)
        : progress(record->Progress()), fileName(record->GetResolvedPath()),
          settings(dynamic_cast<DWGSettings*>(record->SettingsObject())), context(record->GetContext()),
          reload(record->Reloading() ? 1 : 0), record(record)
    {
        DatabaseStackEntry* entry = record->StackEntry(index);
        if (index > 0 && entry != nullptr)
            prefix = entry->m_shortName;
        ownerHandle = entry != nullptr ? entry->m_ownerHandle : 0;
    }

    LinkProgress* progress;
    CStr fileName;
    DWGSettings* settings;
    DrawingContext* context;
    int reload;
    WStr prefix;
    std::uint64_t ownerHandle = 0;
    DwgTableRecord* record;
};

DwgObjAdapter* NewAdapter(DwgTableRecord* record)
{
    FormatFactory* factory = record->GetFactory();
    DbObjAdapter* made = factory != nullptr ? factory->CreateAdapter() : nullptr;
    DwgObjAdapter* adapter = DwgObjAdapter::Cast(made);
    if (adapter == nullptr)
        delete made;
    return adapter;
}

void Step(LinkProgress* progress)
{
    if (progress != nullptr)
        progress->Step();
}

bool TakesPart(const LinkSettings* settings, DbObjAdapter* adapter)
{
    return settings == nullptr || settings->Filter(adapter);
}

// The walk of user coordinate systems, views and viewports: each record
// that is linked becomes (or updates) a grid, a camera or the sun.
class RecordWalk {
public:
    RecordWalk(DwgTableRecord* record, int index)
        : m_values(record, index), m_adapter(NewAdapter(record)), m_objectTable(record->ObjectTable())
    {}
    ~RecordWalk() { delete m_adapter; }
    RecordWalk(const RecordWalk&) = delete;
    RecordWalk& operator=(const RecordWalk&) = delete;

    int Count() const { return m_count; }

protected:
    // sunMade: one sun per database walk at most.
    void ProcessRecord(DrawingObject* item, bool* sunMade)
    {
        if (item == nullptr)
            return;
        Step(m_values.progress);
        if (m_adapter == nullptr) {
            item->close();
            return;
        }
        m_adapter->Init(item, m_values.fileName, nullptr);
        m_adapter->SetXrefOwnerHandle(m_values.ownerHandle);
        if (m_adapter->IsImportable(m_values.settings, m_values.context, nullptr, m_values.ownerHandle != 0,
                                    m_values.prefix, false, WStr())) {
            const bool sun = m_adapter->IsType(DbObjAdapter::kSun);
            if (sunMade != nullptr && sun && *sunMade) {
                m_adapter->Close();
                return;
            }
            if (TakesPart(m_values.settings, m_adapter) && m_objectTable != nullptr &&
                m_objectTable->Update(m_adapter, m_values.reload, false) == 1) {
                ++m_count;
                if (sunMade != nullptr && sun)
                    *sunMade = true;
            }
        }
        m_adapter->Close();
    }

    WalkValues m_values;
    DwgObjAdapter* m_adapter;
    QeObjectTable* m_objectTable;
    int m_count = 0;
};

class UCSTableCallback : public DrawingCallbackUCSRecord, public RecordWalk {
public:
    using RecordWalk::RecordWalk;
    bool process(DrawingUCSTableRecord* record) override
    {
        ProcessRecord(record, nullptr);
        return true;
    }
    bool error(int status) override
    {
        DebugTrace("KvDb: Error processing UCS table record (%s)", StatusText(status).data());
        return true;
    }
};

class ViewTableCallback : public DrawingCallbackViewRecord, public RecordWalk {
public:
    using RecordWalk::RecordWalk;
    bool process(DrawingViewTableRecord* record) override
    {
        ProcessRecord(record, nullptr);
        return true;
    }
    bool error(int status) override
    {
        DebugTrace("KvDb: Error processing View table record (%s)", StatusText(status).data());
        return true;
    }
};

class ViewportTableCallback : public DrawingCallbackViewportRecord, public RecordWalk {
public:
    using RecordWalk::RecordWalk;
    bool process(DrawingViewportTableRecord* record) override
    {
        ProcessRecord(record, &m_sunMade);
        return true;
    }
    bool error(int status) override
    {
        DebugTrace("KvDb: Error processing Viewport table record (%s)", StatusText(status).data());
        return true;
    }

private:
    bool m_sunMade = false;
};

class MtlTableCallback : public DrawingCallbackObject {
public:
    MtlTableCallback(DwgTableRecord* record, int index)
        : m_values(record, index), m_adapter(NewAdapter(record)), m_materialTable(record->MaterialTable())
    {}
    ~MtlTableCallback() { delete m_adapter; }
    MtlTableCallback(const MtlTableCallback&) = delete;
    MtlTableCallback& operator=(const MtlTableCallback&) = delete;

    bool process(DrawingObject* item) override
    {
        if (item == nullptr)
            return true;
        if (m_values.progress != nullptr && m_values.progress->CheckCancel()) {
            item->close();
            return false;
        }
        Step(m_values.progress);
        if (m_adapter == nullptr) {
            item->close();
            return true;
        }
        m_adapter->Init(item, m_values.fileName, nullptr);
        m_adapter->SetXrefOwnerHandle(m_values.ownerHandle);
        // No settings filter applies to materials: an entity that takes
        // part may use any of them.
        if (m_adapter->IsImportable(m_values.settings, m_values.context, nullptr, m_values.ownerHandle != 0,
                                    m_values.prefix, false, WStr()) &&
            m_materialTable != nullptr && m_materialTable->Update(m_adapter, m_values.reload) == 1)
            ++m_count;
        m_adapter->Close();
        return true;
    }
    bool error(int status) override
    {
        DebugTrace("KvDb: Error processing Material dictionary entry (%s)", StatusText(status).data());
        return true;
    }

    int Count() const { return m_count; }

private:
    WalkValues m_values;
    DwgObjAdapter* m_adapter;
    QeMaterialTable* m_materialTable;
    int m_count = 0;
};

class LyrTableCallback : public DrawingCallbackLayerRecord {
public:
    LyrTableCallback(DwgTableRecord* record, int index) : m_values(record, index), m_layerTable(record->LayerTable())
    {}

    bool process(DrawingLayerTableRecord* item) override
    {
        if (item == nullptr)
            return true;
        if (m_layerTable != nullptr)
            m_layerTable->Update(item, m_values.prefix.data(), m_values.reload);
        item->close();
        return true;
    }
    bool error(int status) override
    {
        DebugTrace("KvDb: Error processing Layer table record (%s)", StatusText(status).data());
        return true;
    }

    int Count() const { return m_count; }

private:
    WalkValues m_values;
    DwgLayerTable* m_layerTable;
    int m_count = 0;
};

}  // namespace

bool DwgTableRecord::BuildLayerTable(int index)
{
    DrawingDatabase* db = EntryDatabase(index);
    if (m_layerTable == nullptr || db == nullptr)
        return false;
    m_layerTable->Init(this);
    if (m_layerTable->LayerTableTraversalRequired() == 0)
        return true;
    if (db->layerCount() == 0)
        return false;
    LyrTableCallback callback(this, index);
    db->traverseLayers(callback);
    return callback.Count() > 0;
}

bool DwgTableRecord::TranslateMaterials(int index)
{
    DrawingDatabase* db = EntryDatabase(index);
    if (m_materialTable == nullptr || db == nullptr)
        return false;
    m_materialTable->Init(this);
    if (db->materialCount() == 0)
        return false;
    MtlTableCallback callback(this, index);
    db->traverseMaterials(callback);
    return callback.Count() > 0;
}

bool DwgTableRecord::TranslateUCSs(int index)
{
    DrawingDatabase* db = EntryDatabase(index);
    if (db == nullptr || db->ucsCount() == 0)
        return false;
    UCSTableCallback callback(this, index);
    if (!db->traverseUCSs(callback)) {
        DebugTrace("KvDb: Error opening UCS table.");
        return false;
    }
    return callback.Count() > 0;
}

bool DwgTableRecord::TranslateViews(int index)
{
    DrawingDatabase* db = EntryDatabase(index);
    if (db == nullptr || db->viewCount() == 0)
        return false;
    ViewTableCallback callback(this, index);
    if (!db->traverseViews(callback)) {
        DebugTrace("KvDb: Error opening View table.");
        return false;
    }
    return callback.Count() > 0;
}

bool DwgTableRecord::TranslateViewports(int index)
{
    DrawingDatabase* db = EntryDatabase(index);
    if (db == nullptr || db->viewportCount() == 0)
        return false;
    ViewportTableCallback callback(this, index);
    if (!db->traverseViewports(callback)) {
        DebugTrace("KvDb: Error opening Viewport table.");
        return false;
    }
    return callback.Count() > 0;
}
