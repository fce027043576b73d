#pragma once
// The per-file table from grouping keys to the scene objects made for them.
// The link record makes it through its class descriptor (class id
// kQeObjectTableClassId, super class REF_TARGET_CLASS_ID), holds it as its
// reference 0 and drives it through one update pass per attach or reload:
// Init once, PrepareForReload (reload only), the root filter's settings,
// PrepareForUpdate, Update per entity, ConcludeUpdate after a successful
// traversal; SeverLink(true) on detach, SeverLink(false) on bind. Entries run
// from TblStart to TblEnd (end exclusive); an empty entry answers null.
//
// This header declares what the link records call; the grouping classes
// supply the table itself.

#include "host/CStr.h"
#include "host/Class_ID.h"
#include "host/ReferenceTarget.h"

class DbObjAdapter;
class LinkSettings;
class LinkTableRecord;
class QeObjectTableRecord;
class SortKey;

inline constexpr Class_ID kQeObjectTableClassId(0x2b6844f8, 0x3a224104);

// Visitor of the table's entries: (record, key) for every non-null record.
class OrloObjectTableEnumProc {
public:
    virtual void proc(QeObjectTableRecord* record, SortKey* key) = 0;

protected:
    ~OrloObjectTableEnumProc() = default;
};

class QeObjectTable : public ReferenceTarget {
public:
    // Stores the owning record; 1.
    virtual int Init(LinkTableRecord* owner) = 0;
    virtual void PrepareForUpdate(const LinkSettings* settings) = 0;
    // reload is non-zero for a reload pass.
    virtual void ConcludeUpdate(int reload) = 0;
    virtual int PrepareForReload(const LinkSettings* settings) = 0;
    // 1 when the entity's scene object was made or updated.
    virtual int Update(DbObjAdapter* adapter, int flag, bool modelSpace) = 0;
    virtual int TblStart() = 0;
    virtual int TblEnd() = 0;
    virtual SortKey* KeyAt(int i) = 0;
    virtual QeObjectTableRecord* RecordAt(int i) = 0;
    // true deletes the linked scene objects, false keeps them and drops
    // their link.
    virtual void SeverLink(bool deleteObjects) = 0;
    virtual LinkTableRecord* GetOwner() = 0;

    // An empty name becomes "Unnamed"; a name with a letter in it is made
    // unique by the running pass's name maker; other names, and every name
    // outside a pass, stay.
    static void MakeNameUnique(CStr& name);

    void EnumObjectTable(OrloObjectTableEnumProc* proc)
    {
        if (proc == nullptr)
            return;
        const int end = TblEnd();
        for (int i = TblStart(); i < end; ++i) {
            if (QeObjectTableRecord* record = RecordAt(i))
                proc->proc(record, KeyAt(i));
        }
    }
};
