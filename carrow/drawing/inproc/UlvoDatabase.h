#pragma once
// The in-process DrawingDatabase: one drawing read by the library, owned by
// the wrapper (deleting the wrapper deletes the library database). It keeps
// what the graphics context needs when the drawing is inserted as an
// external reference: the insert transform and the insert layer state.
// Two process-wide registries find wrappers again: by wrapper pointer and by
// library database. Not locked: one thread at a time opens, walks and
// deletes in-process databases. Library errors met per item of a walk go to
// the callback's error; only the block walk also reports a table that
// cannot be opened.

#include "drawing/DrawingDatabase.h"
#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvGeMatrix3d.h"

class KvDbDatabase;

class UlvoDatabase : public DrawingDatabase {
public:
    // db must not be null; the wrapper takes it over.
    explicit UlvoDatabase(KvDbDatabase* db);
    ~UlvoDatabase() override;
    UlvoDatabase(const UlvoDatabase&) = delete;
    UlvoDatabase& operator=(const UlvoDatabase&) = delete;

    // The wrapper of a library database, or null.
    static UlvoDatabase* fromKvDatabase(const KvDbDatabase* db);
    // db itself when it is a live in-process database, else null.
    static UlvoDatabase* fromDrawingDatabase(const DrawingDatabase* db);

    KvDbDatabase* kvDatabase() const { return m_db; }
    const KvGeMatrix3d& xrefInsertTransform() const { return m_insertTransform; }
    KvDbObjectId layerZeroId();

    int insunits() override;
    DrawingObjectId layerZero() override;
    const char* coordinateSystem() override;
    bool initContext(DrawingContext* context) override;
    bool pushIntoContext(DrawingContext* context) override;
    bool save() override;
    bool saveAs(const char* path) override;
    KvDbDate createDate() override;
    KvDbDate updateDate() override;
    bool fingerprintGuid(std::string& text) override;
    bool versionGuid(std::string& text) override;
    bool hasNamedObject(const char* name) override;
    bool traverseBlockTableRecord(const char16_t* blockName, DrawingCallbackObject& callback) override;
    unsigned layerCount() override;
    bool traverseLayers(DrawingCallbackLayerRecord& callback) override;
    unsigned ucsCount() override;
    bool traverseUCSs(DrawingCallbackUCSRecord& callback) override;
    unsigned viewCount() override;
    bool traverseViews(DrawingCallbackViewRecord& callback) override;
    unsigned viewportCount() override;
    bool traverseViewports(DrawingCallbackViewportRecord& callback) override;
    unsigned materialCount() override;
    bool traverseMaterials(DrawingCallbackObject& callback) override;
    KvGePoint3d extMin() override;
    KvGePoint3d extMax() override;
    void setXrefInsertTransform(const KvGeMatrix3d& transform) override;
    std::int16_t lunits() override;
    std::int16_t luprec() override;
    unsigned namedDictionaryCount(const char16_t* key) override;
    bool traverseNamedDictionary(const char16_t* key, DrawingCallbackObject& callback) override;
    unsigned proxyClassNames(std::u16string* applications, std::u16string* classes) override;
    DrawingObjectId globalMaterial() override;
    DrawingObjectId byLayerMaterial() override;
    DrawingObjectId byBlockMaterial() override;
    bool pushXrefInsertLayerState(DrawingContext* context) override;
    void setXrefInsertLayerState(std::uint16_t colorIndex, DrawingObjectId layer) override;

    virtual double latitude();
    virtual double longitude();
    virtual double northDirection();

private:
    KvDbDatabase* m_db;
    KvGeMatrix3d m_insertTransform;
    DrawingObjectId m_insertLayer = 0;
    std::uint16_t m_insertColor = 0;
    KvDbObjectId m_layerZero;
};

// Id conversions between the library and the drawing classes.
inline DrawingObjectId UlvoId(KvDbObjectId id)
{
    return id.asOldId();
}
inline KvDbObjectId UlvoKvId(DrawingObjectId id)
{
    return KvDbObjectId::fromOldId(id);
}
