#pragma once
// A drawing that the client opened, as a DrawingDatabase over the client's
// ICarrowDatabase2. Values the client interface carries no method for
// (identity GUIDs, extents, linear units, the external-reference insert
// transform) travel as named variables; the operations with no client
// counterpart answer their fixed values (no viewports, no named
// dictionaries, no proxy census, null standard materials). Every failed
// client call gives the operation's default.
//
// Every IPCDatabase is entered in a process-wide registry while it lives, so
// the document's host face can tell a remote database from another back
// end's. Plain state, not locked. The owner (who asked readDwgFile) deletes
// it.

#include "com/ComPtr.h"
#include "drawing/DrawingDatabase.h"

#include <string>

struct ICarrowDatabase2;

class IPCDatabase : public DrawingDatabase {
public:
    // Takes its own reference.
    explicit IPCDatabase(ICarrowDatabase2* client);
    IPCDatabase(const IPCDatabase&) = delete;
    IPCDatabase& operator=(const IPCDatabase&) = delete;
    ~IPCDatabase() override;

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
    unsigned viewportCount() override { return 0; }
    bool traverseViewports(DrawingCallbackViewportRecord&) override { return false; }
    unsigned materialCount() override;
    bool traverseMaterials(DrawingCallbackObject& callback) override;
    KvGePoint3d extMin() override;
    KvGePoint3d extMax() override;
    void setXrefInsertTransform(const KvGeMatrix3d& transform) override;
    std::int16_t lunits() override;
    std::int16_t luprec() override;
    unsigned namedDictionaryCount(const char16_t*) override { return 0; }
    bool traverseNamedDictionary(const char16_t*, DrawingCallbackObject&) override { return false; }
    unsigned proxyClassNames(std::u16string*, std::u16string*) override { return 0; }
    DrawingObjectId globalMaterial() override { return kNullDrawingObjectId; }
    DrawingObjectId byLayerMaterial() override { return kNullDrawingObjectId; }
    DrawingObjectId byBlockMaterial() override { return kNullDrawingObjectId; }
    bool pushXrefInsertLayerState(DrawingContext*) override { return false; }
    void setXrefInsertLayerState(std::uint16_t, DrawingObjectId) override {}

    // The status of writing the insert transform's last column: 0 when the
    // client took it, else 3 (the operation itself answers nothing).
    int lastXrefTransformStatus() const { return m_xrefTransformStatus; }

    ICarrowDatabase2* client() const { return m_client.Get(); }

    // The IPCDatabase at that address, or null for another back end's.
    static IPCDatabase* Find(const DrawingDatabase* db);

private:
    ComPtr<ICarrowDatabase2> m_client;
    std::string m_coordSys;
    bool m_coordSysCached = false;
    int m_xrefTransformStatus = 0;
};
