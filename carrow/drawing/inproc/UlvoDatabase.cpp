/*
 * Wraps one library database and turns its tables, dictionaries and settings into drawing-side
 * wrappers, ids and text. The walks share a pattern: open the container, step an iterator, hand
 * each opened item to the callback, then delete the iterator and close the container. A callback
 * that returns false ends the walk, and that false is also the walk's result. Two registries,
 * filled by the constructor and emptied by the destructor, let the static finders get back to a
 * wrapper. The insert colour and layer are stored first and reach a context through a later push.
 */
#include "drawing/inproc/UlvoDatabase.h"

#include "drawing/DrawingCallbacks.h"
#include "drawing/inproc/UlvoClassMapper.h"
#include "drawing/inproc/UlvoContext.h"
#include "drawing/inproc/UlvoMaterial.h"
#include "drawing/inproc/UlvoRecords.h"
#include "drawing/inproc/UlvoText.h"
#include "server/GetDrawingHost.h"
#include "drawing/DrawingHost.h"
#include "kvdb/KvDbClassIterator.h"
#include "kvdb/KvDbDatabase.h"

#include <set>
#include <unordered_map>
#include <vector>

namespace {

// A function-local static is built on first use, so a wrapper made during static initialisation
// still finds its map.
std::unordered_map<const DrawingDatabase*, UlvoDatabase*>& Wrappers()
{
    static std::unordered_map<const DrawingDatabase*, UlvoDatabase*> map;
    return map;
}

std::unordered_map<const KvDbDatabase*, UlvoDatabase*>& LibraryDatabases()
{
    static std::unordered_map<const KvDbDatabase*, UlvoDatabase*> map;
    return map;
}

// The last answer of coordinateSystem, kept until the next call. A string
// of its own length: the name comes from the file, and a fixed buffer would
// have to cut it.
std::string g_coordinateSystem;

// Counts by stepping through the table with an iterator. A table that cannot be opened and an
// empty one both give 0.
template <class Table> unsigned CountRecords(KvDbDatabase* db)
{
    Table* table = nullptr;
    if (db == nullptr || db->getSymbolTable(table) != Kv::eOk || table == nullptr)
        return 0;
    KvDbSymbolTableIterator* it = nullptr;
    if (table->newIterator(it) != Kv::eOk || it == nullptr) {
        table->close();
        return 0;
    }
    unsigned count = 0;
    for (it->start(); !it->done(); it->step())
        ++count;
    delete it;
    table->close();
    return count;
}

// The symbol-table walk: each record in a stack wrapper that the walk
// destroys after the callback (closing the record unless the callback did).
template <class Table, class TableIterator, class Record, class Wrapper, class Callback>
bool WalkRecords(KvDbDatabase* db, Callback& callback)
{
    Table* table = nullptr;
    if (db == nullptr || db->getSymbolTable(table) != Kv::eOk || table == nullptr)
        return false;
    TableIterator* it = nullptr;
    if (table->newIterator(it) != Kv::eOk || it == nullptr) {
        table->close();
        return false;
    }
    // An empty table gives true. False has two meanings for the caller: the walk could not start,
    // or the callback asked to stop.
    bool goOn = true;
    for (it->start(); !it->done() && goOn; it->step()) {
        Record* record = nullptr;
        const Kv::ErrorStatus status = it->getRecord(record);
        if (status != Kv::eOk || record == nullptr) {
            // A null record with status eOk is turned into eNullObjectPointer, so the callback is
            // not given a success code as an error. Its answer decides whether the walk goes on
            // past the bad record.
            goOn = callback.error(status != Kv::eOk ? status : Kv::eNullObjectPointer);
            continue;
        }
        // Lives for one pass of the loop, so the record is dealt with before the iterator steps;
        // the callback must not keep the pointer.
        UlvoStackObject<Wrapper> wrapper(record);
        goOn = callback.process(&wrapper);
    }
    delete it;
    table->close();
    return goOn;
}

} // namespace

UlvoDatabase::UlvoDatabase(KvDbDatabase* db) : m_db(db)
{
    Wrappers()[this] = this;
    LibraryDatabases()[m_db] = this;
}

UlvoDatabase::~UlvoDatabase()
{
    // Taken out before the delete, so that no lookup by library pointer can return this wrapper
    // once its database is gone.
    LibraryDatabases().erase(m_db);
    delete m_db;
    m_db = nullptr;
    Wrappers().erase(this);
}

UlvoDatabase* UlvoDatabase::fromKvDatabase(const KvDbDatabase* db)
{
    auto& map = LibraryDatabases();
    auto it = map.find(db);
    return db != nullptr && it != map.end() ? it->second : nullptr;
}

UlvoDatabase* UlvoDatabase::fromDrawingDatabase(const DrawingDatabase* db)
{
    auto& map = Wrappers();
    // The pointer is looked up as a key without being dereferenced, so a database of another back
    // end gives null.
    auto it = map.find(db);
    return db != nullptr && it != map.end() ? it->second : nullptr;
}

int UlvoDatabase::insunits()
{
    return m_db->insunits();
}

KvDbObjectId UlvoDatabase::layerZeroId()
{
    // Asked of the library once and kept; a null answer does not count as kept, so the next call
    // asks again.
    if (m_layerZero.isNull())
        m_layerZero = m_db->layerZero();
    return m_layerZero;
}

DrawingObjectId UlvoDatabase::layerZero()
{
    return UlvoId(layerZeroId());
}

const char* UlvoDatabase::coordinateSystem()
{
    KvDbDictionary* dict = nullptr;
    if (m_db == nullptr || m_db->getNamedObjectsDictionary(dict) != Kv::eOk || dict == nullptr)
        return nullptr;
    KvResBuf* data = dict->xData(u"QPM_PROJECTION");
    // The dictionary is closed before the chain is read; the chain is this method's own to
    // release, on both paths below.
    dict->close();
    if (data == nullptr)
        return nullptr;
    // data keeps the head for the release while item moves. With types 1001, 1040, 1000, 1000 the
    // first two are passed and the third item's string is taken.
    const KvResBuf* item = data;
    while (item != nullptr && item->restype != 1000)
        item = item->rbnext;
    if (item == nullptr) {
        kvutRelRb(data);
        return nullptr;
    }
    // Copied before the chain is freed. The buffer is shared by all databases, so a call on one
    // replaces the text an earlier call on another returned.
    g_coordinateSystem = UlvoNarrow(item->resval.rstring);
    kvutRelRb(data);
    return g_coordinateSystem.c_str();
}

bool UlvoDatabase::initContext(DrawingContext* context)
{
    UlvoContext* c = UlvoContext::find(context);
    if (c == nullptr)
        return false;
    c->graphicsContext().initialize(this);
    return true;
}

bool UlvoDatabase::pushIntoContext(DrawingContext* context)
{
    UlvoContext* c = UlvoContext::find(context);
    if (c == nullptr)
        return false;
    c->graphicsContext().pushDatabase(this);
    return true;
}

bool UlvoDatabase::save()
{
    if (m_db == nullptr)
        return false;
    const std::string path = UlvoNarrow(m_db->originalFileName());
    return saveAs(path.c_str());
}

bool UlvoDatabase::saveAs(const char* path)
{
    if (m_db == nullptr || path == nullptr)
        return false;
    DrawingHost* host = GetDrawingHost();
    DrawingDatabase* previous = host->workingDatabase();
    host->setWorkingDatabase(this);
    const std::u16string wide = UlvoWiden(path);
    const std::size_t n = std::char_traits<char>::length(path);
    // Tests the last three characters, with bit 0x20 set to fold capitals: 'D' is 0x44 and becomes
    // 0x64, 'd'. For PLAN.DXF n is 8 and characters 5 to 7 match. The n > 3 test also keeps the
    // indexes from going below zero on short paths.
    const bool dxf = n > 3 && (path[n - 3] | 0x20) == 'd' && (path[n - 2] | 0x20) == 'x' && (path[n - 1] | 0x20) == 'f';
    const Kv::ErrorStatus status = dxf ? m_db->dxfOut(wide.c_str(), 16, KvDb::kDHL_CURRENT, false)
                                       : m_db->saveAs(wide.c_str(), nullptr);
    // Saving is no reason to change what the program works on.
    host->setWorkingDatabase(previous);
    return status == Kv::eOk;
}

KvDbDate UlvoDatabase::createDate()
{
    return m_db->tdcreate();
}

KvDbDate UlvoDatabase::updateDate()
{
    return m_db->tdupdate();
}

namespace {

// Takes over the library's buffer and frees it on each path, even when a failing status came with
// one. text is written on success and otherwise left alone.
bool GuidText(Kv::ErrorStatus status, char16_t* guid, std::string& text)
{
    if (status != Kv::eOk || guid == nullptr) {
        if (guid != nullptr)
            kvutDelBuffer(guid);
        return false;
    }
    text = UlvoNarrow(guid);
    kvutDelBuffer(guid);
    return true;
}

} // namespace

bool UlvoDatabase::fingerprintGuid(std::string& text)
{
    char16_t* guid = nullptr;
    const Kv::ErrorStatus status = m_db->getFingerprintGuid(guid);
    return GuidText(status, guid, text);
}

bool UlvoDatabase::versionGuid(std::string& text)
{
    char16_t* guid = nullptr;
    const Kv::ErrorStatus status = m_db->getVersionGuid(guid);
    return GuidText(status, guid, text);
}

bool UlvoDatabase::hasNamedObject(const char* name)
{
    KvDbDictionary* dict = nullptr;
    if (m_db->getNamedObjectsDictionary(dict) != Kv::eOk || dict == nullptr)
        return false;
    // The widened temporary lives to the end of the full expression, so its c_str stays valid
    // through the call.
    const bool has = dict->has(UlvoWiden(name).c_str());
    dict->close();
    return has;
}

bool UlvoDatabase::traverseBlockTableRecord(const char16_t* blockName, DrawingCallbackObject& callback)
{
    KvDbBlockTable* table = nullptr;
    Kv::ErrorStatus status = m_db->getSymbolTable(table);
    if (status != Kv::eOk || table == nullptr) {
        // A missing table is a failure with a cause, never a status 0.
        callback.error(status != Kv::eOk ? status : Kv::eNullObjectPointer);
        return false;
    }
    const char16_t* name = blockName != nullptr ? blockName : u"";
    // Keeps what follows the last bar: site|door gives door, a|b|c gives c, and a name ending in a
    // bar gives an empty name. Null is treated as empty too.
    for (const char16_t* p = name; *p != u'\0'; ++p) {
        if (*p == u'|')
            name = p + 1;
    }
    // The status of the search is not looked at; the error for a name without a record comes from
    // opening the id below.
    KvDbObjectId id;
    (void)table->getAt(name, id);
    table->close();

    KvDbBlockTableRecord* record = nullptr;
    status = kvdbOpenObject(record, id);
    if (status != Kv::eOk || record == nullptr) {
        callback.error(status != Kv::eOk ? status : Kv::eNullObjectPointer);
        return false;
    }
    KvDbBlockTableRecordIterator* it = nullptr;
    status = record->newIterator(it, true, true);
    if (status != Kv::eOk || it == nullptr) {
        record->close();
        callback.error(status != Kv::eOk ? status : Kv::eOutOfMemory);
        return false;
    }
    // The record stays open while its iterator walks it.
    bool goOn = true;
    for (it->start(); !it->done() && goOn; it->step()) {
        KvDbObjectId entityId;
        status = it->getEntityId(entityId);
        if (status != Kv::eOk) {
            goOn = callback.error(status);
            continue;
        }
        KvDbEntity* entity = nullptr;
        status = kvdbOpenObject(entity, entityId);
        if (status != Kv::eOk || entity == nullptr) {
            goOn = callback.error(status != Kv::eOk ? status : Kv::eNullObjectPointer);
            continue;
        }
        // wrap makes nothing for a negative class, and a wrapper that is not a DrawingObject
        // cannot be handed to this callback; both count as no wrapper.
        DrawingDrawable* wrapper = UlvoClassMapper::wrap(entity);
        DrawingObject* object = wrapper != nullptr ? wrapper->asObject() : nullptr;
        if (object == nullptr) {
            // Nobody owns the entity now: close it here.
            delete wrapper;
            entity->close();
            goOn = callback.error(kDrawingStatusNoWrapper);
            continue;
        }
        // Unlike in the table walks, the wrapper is on the heap and is not deleted here, so it
        // becomes the callback's to destroy, even when it returns false.
        goOn = callback.process(object);
    }
    delete it;
    record->close();
    return goOn;
}

unsigned UlvoDatabase::layerCount()
{
    return CountRecords<KvDbLayerTable>(m_db);
}

bool UlvoDatabase::traverseLayers(DrawingCallbackLayerRecord& callback)
{
    return WalkRecords<KvDbLayerTable, KvDbLayerTableIterator, KvDbLayerTableRecord, UlvoLayerTableRecord>(m_db,
                                                                                                          callback);
}

unsigned UlvoDatabase::ucsCount()
{
    return CountRecords<KvDbUCSTable>(m_db);
}

bool UlvoDatabase::traverseUCSs(DrawingCallbackUCSRecord& callback)
{
    return WalkRecords<KvDbUCSTable, KvDbUCSTableIterator, KvDbUCSTableRecord, UlvoUCSTableRecord>(m_db, callback);
}

unsigned UlvoDatabase::viewCount()
{
    return CountRecords<KvDbViewTable>(m_db);
}

bool UlvoDatabase::traverseViews(DrawingCallbackViewRecord& callback)
{
    return WalkRecords<KvDbViewTable, KvDbViewTableIterator, KvDbViewTableRecord, UlvoViewTableRecord>(m_db,
                                                                                                      callback);
}

unsigned UlvoDatabase::viewportCount()
{
    return CountRecords<KvDbViewportTable>(m_db);
}

bool UlvoDatabase::traverseViewports(DrawingCallbackViewportRecord& callback)
{
    return WalkRecords<KvDbViewportTable, KvDbViewportTableIterator, KvDbViewportTableRecord,
                       UlvoViewportTableRecord>(m_db, callback);
}

unsigned UlvoDatabase::materialCount()
{
    KvDbDictionary* dict = nullptr;
    if (m_db->getMaterialDictionary(dict) != Kv::eOk || dict == nullptr)
        return 0;
    // Counts all dictionary entries, including those traverseMaterials passes over, so the number
    // can be higher than the callbacks made.
    const unsigned n = dict->numEntries();
    dict->close();
    return n;
}

bool UlvoDatabase::traverseMaterials(DrawingCallbackObject& callback)
{
    KvDbDictionary* dict = nullptr;
    if (m_db->getMaterialDictionary(dict) != Kv::eOk || dict == nullptr)
        return false;
    KvDbDictionaryIterator* it = dict->newIterator();
    if (it == nullptr) {
        dict->close();
        return false;
    }
    bool goOn = true;
    for (; !it->done() && goOn; it->next()) {
        KvDbObject* object = nullptr;
        const Kv::ErrorStatus status = it->getObject(object);
        if (status != Kv::eOk) {
            goOn = callback.error(status);
            continue;
        }
        if (object == nullptr)
            continue;
        KvDbMaterial* material = KvDbMaterial::cast(object);
        if (material == nullptr) {
            // Passed over, but not left open.
            object->close();
            continue;
        }
        UlvoStackObject<UlvoMaterial> wrapper(material);
        goOn = callback.process(&wrapper);
    }
    delete it;
    dict->close();
    return goOn;
}

KvGePoint3d UlvoDatabase::extMin()
{
    return m_db->extmin();
}

KvGePoint3d UlvoDatabase::extMax()
{
    return m_db->extmax();
}

void UlvoDatabase::setXrefInsertTransform(const KvGeMatrix3d& transform)
{
    m_insertTransform = transform;
}

std::int16_t UlvoDatabase::lunits()
{
    return m_db->lunits();
}

std::int16_t UlvoDatabase::luprec()
{
    return m_db->luprec();
}

unsigned UlvoDatabase::namedDictionaryCount(const char16_t* key)
{
    KvDbDictionary* named = nullptr;
    if (key == nullptr || m_db->getNamedObjectsDictionary(named) != Kv::eOk || named == nullptr)
        return 0;
    KvDbObject* object = nullptr;
    unsigned count = 0;
    if (named->getAt(key, object) == Kv::eOk && object != nullptr) {
        const KvDbDictionary* dict = KvDbDictionary::cast(object);
        // A key that holds a single object counts as 1, in step with traverseNamedDictionary,
        // which hands on such an object once.
        count = dict != nullptr ? dict->numEntries() : 1;
        object->close();
    }
    named->close();
    return count;
}

bool UlvoDatabase::traverseNamedDictionary(const char16_t* key, DrawingCallbackObject& callback)
{
    KvDbDictionary* named = nullptr;
    if (key == nullptr || m_db->getNamedObjectsDictionary(named) != Kv::eOk || named == nullptr)
        return false;
    KvDbObject* object = nullptr;
    if (named->getAt(key, object) != Kv::eOk || object == nullptr) {
        named->close();
        return false;
    }
    KvDbDictionary* dict = KvDbDictionary::cast(object);
    if (dict == nullptr) {
        bool goOn;
        {
            // The inner braces end the wrapper before the dictionary that holds the object is
            // closed.
            UlvoStackDictionaryEntry entry(object, key);
            goOn = callback.process(&entry);
        }
        named->close();
        return goOn;
    }
    KvDbDictionaryIterator* it = dict->newIterator();
    // Without an iterator the loop is skipped and the result is false; deleting the null pointer
    // below does nothing.
    bool goOn = it != nullptr;
    for (; it != nullptr && !it->done() && goOn; it->next()) {
        KvDbObject* item = nullptr;
        const Kv::ErrorStatus status = it->getObject(item);
        if (status != Kv::eOk || item == nullptr) {
            goOn = callback.error(status != Kv::eOk ? status : Kv::eNullObjectPointer);
            continue;
        }
        UlvoStackDictionaryEntry entry(item, it->name());
        goOn = callback.process(&entry);
    }
    delete it;
    dict->close();
    named->close();
    return goOn;
}

unsigned UlvoDatabase::proxyClassNames(std::u16string* applications, std::u16string* classes)
{
    if (m_db == nullptr)
        return 0;
    KvDbClassIterator* it = KvDbClassIterator::newIterator();
    if (it == nullptr)
        return 0;
    // Applications are gathered in a set, sorted and without repeats, while class names keep their
    // order and repeats. Three classes from two applications give a count of 3, three class lines
    // and two application lines.
    std::set<std::u16string> apps;
    std::vector<std::u16string> names;
    unsigned count = 0;
    it->start(m_db, 4);
    for (; !it->done(); it->next()) {
        // A class without an application name is left out altogether, which also keeps a null
        // pointer from the string built below.
        if (it->appName() == nullptr || !it->isProxy() || it->numInstances() < 1)
            continue;
        ++count;
        // A null name becomes an empty line, so the lines added match the count.
        if (classes != nullptr)
            names.emplace_back(it->name() != nullptr ? it->name() : u"");
        if (applications != nullptr)
            apps.emplace(it->appName());
    }
    KvDbClassIterator::deleteIterator(it);
    if (applications != nullptr) {
        // Appended, not assigned: text already in the caller's string stays, and each name ends
        // with a newline.
        for (const auto& app : apps)
            applications->append(app).append(u"\n");
    }
    if (classes != nullptr) {
        for (const auto& name : names)
            classes->append(name).append(u"\n");
    }
    return count;
}

DrawingObjectId UlvoDatabase::globalMaterial()
{
    return UlvoId(m_db->globalMaterial());
}

DrawingObjectId UlvoDatabase::byLayerMaterial()
{
    return UlvoId(m_db->byLayerMaterial());
}

DrawingObjectId UlvoDatabase::byBlockMaterial()
{
    return UlvoId(m_db->byBlockMaterial());
}

bool UlvoDatabase::pushXrefInsertLayerState(DrawingContext* context)
{
    UlvoContext* c = UlvoContext::find(context);
    if (c == nullptr)
        return false;
    UlvoKvGiContext::LayerState state;
    // Holds what setXrefInsertLayerState stored last; before any such call that is colour 0 and
    // layer id 0.
    state.colorIndex = m_insertColor;
    state.layer = UlvoKvId(m_insertLayer);
    state.lineWeight = 0;
    c->graphicsContext().pushLayerState(state);
    return true;
}

void UlvoDatabase::setXrefInsertLayerState(std::uint16_t colorIndex, DrawingObjectId layer)
{
    m_insertColor = colorIndex;
    m_insertLayer = layer;
}

double UlvoDatabase::latitude()
{
    return m_db->latitude();
}

double UlvoDatabase::longitude()
{
    return m_db->longitude();
}

double UlvoDatabase::northDirection()
{
    return m_db->northDirection();
}
