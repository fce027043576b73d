#pragma once
// One entry's scene objects of the object table (QeObjectTable): the scene
// node made for one grouping key (reference 0, weak: the scene owns nodes),
// or the object made without a node (reference 1), and the record's flags.
// The table makes one record per distinct key of a pass and drives it; the
// record runs the entity's translator for every entity of its key.
//
// Flags: the low 16 bits last one update pass (ClearTempFlags), the high 16
// bits are saved. When the user turns the linked object into something the
// link cannot update (inside an undo hold), the record lets go of its
// objects and tells its dependents with kQeRecordReleasedMsg; the table then
// removes the entry, which frees the record.

#include "host/Class_ID.h"
#include "host/INode.h"
#include "host/RefMessages.h"
#include "host/ReferenceTarget.h"

class ClassDesc;
class DbObjAdapter;
class Interface;
class LinkSettings;
class Object;
class QeObjectTable;
class SortKey;

inline constexpr Class_ID kQeObjectTableRecordClassId(0x14aa0325, 0x520f00f1);

// Sent by a record to its dependents once it has released its objects.
inline constexpr RefMessage kQeRecordReleasedMsg = REFMSG_USER + 2;

// Record flags.
inline constexpr int kRecUpdated = 0x1;     // the translator succeeded in this pass
inline constexpr int kRecKeep = 0x2;        // a partial reload leaves the record alone
inline constexpr int kRecNewNode = 0x4;     // a node was made in this pass
inline constexpr int kRecNewObject = 0x8;   // an object was made in this pass
inline constexpr int kRecDiscarded = 0x10;  // cached geometry dropped for a reload
inline constexpr int kRecFrozen = 0x10000;  // only old scenes set it: Update does nothing
inline constexpr int kRecModelSpace = 0x20000;
inline constexpr unsigned kRecTempMask = 0x0000FFFFu;

class QeObjectTableRecord : public ReferenceTarget {
public:
    static constexpr unsigned short kVersionChunk = 5999;
    static constexpr unsigned short kFlagsChunk = 5000;
    static constexpr unsigned short kLegacyObjectChunk = 5100;
    static constexpr unsigned short kLegacyNodeChunk = 5110;
    static constexpr unsigned kVersion = 1;

    explicit QeObjectTableRecord(bool modelSpace = false);
    ~QeObjectTableRecord() override;
    QeObjectTableRecord(const QeObjectTableRecord&) = delete;
    QeObjectTableRecord& operator=(const QeObjectTableRecord&) = delete;

    Class_ID ClassID() override { return kQeObjectTableRecordClassId; }
    SClass_ID SuperClassID() override;
    void GetClassName(CStr& s) override;
    void DeleteThis() override { delete this; }

    virtual QeObjectTable* GetOwner() { return m_owner; }
    virtual bool IsModelSpace() const { return (m_flags & kRecModelSpace) != 0; }
    // Stores the owner; 1.
    virtual int Init(QeObjectTable* owner);
    // Runs the translator of the adapter (or of the owner record's format)
    // for key; the translator's result, 0 when nothing was done (frozen
    // record, no translator, a translator without settings).
    virtual int Update(DbObjAdapter* adapter, SortKey* key);
    // Parents a node made in this pass (and its target node) under parent.
    virtual void AssignParent(INode* parent);
    // Deletes the record's nodes from the scene; without a node the held
    // object is released instead.
    virtual void DeleteSceneObject(Interface* ip);
    // Cuts the objects loose from the link: deleteObjects deletes them
    // (detach), otherwise the nodes get their own transform controllers
    // back (bind).
    virtual void SeverLink(Interface* ip, bool deleteObjects);
    // Prepares the record for a reload; 1.
    virtual int DiscardCachedGeometry(const LinkSettings* settings);
    // The object below any modifiers of the record's object, or null.
    virtual Object* BaseObject();
    // The held object, else the node's object reference; null for neither.
    virtual Object* NodesObjectRef();
    virtual bool IsBaseObjectUpdatable();
    virtual void SetFlag(const int& mask) { m_flags |= static_cast<unsigned>(mask); }
    // Non-zero when any bit of mask is set.
    virtual int CheckFlag(const int& mask) { return (m_flags & static_cast<unsigned>(mask)) != 0 ? 1 : 0; }
    virtual void ClearFlag(const int& mask) { m_flags &= ~static_cast<unsigned>(mask); }
    virtual void ClearTempFlags() { m_flags &= ~kRecTempMask; }
    // Appends the record's scene nodes.
    virtual void GetNodes(INodeTab& nodes);

    INode* GetNode() const { return m_node; }
    ReferenceTarget* GetHeldObject() const { return m_object; }
    unsigned GetFlags() const { return m_flags; }

    int NumRefs() override { return 3; }
    RefTargetHandle GetReference(int i) override;
    BOOL IsRealDependency(ReferenceTarget* rtarg) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    friend class RecordLegacyRefsPLCB;
    friend class RecordReleaseLegacyPLCB;
    // The owner record's format factory, or null.
    class FormatFactory* Factory();

    INode* m_node = nullptr;
    ReferenceTarget* m_object = nullptr;
    ReferenceTarget* m_legacy = nullptr;
    Object* m_cached = nullptr;
    QeObjectTable* m_owner = nullptr;
    unsigned m_flags = 0;
    // Back-patched from chunks 5110 and 5100 of old scenes.
    void* m_legacyNode = nullptr;
    void* m_legacyObject = nullptr;
};

// The record's class descriptor (not public), for the plug-in class list.
ClassDesc* GetQeObjectTableRecordDesc();
