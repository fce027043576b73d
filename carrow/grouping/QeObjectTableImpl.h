#pragma once
// The object table of one linked file (see QeObjectTable): entry i holds a
// key (reference 2i) and its record (reference 2i+1); reference 0 is the
// origin helper's node, held weakly. Entry 0 never holds a key, so entries
// start at 1. Entries are never compacted: a removed entry leaves a hole,
// and a new key goes just after the highest entry that holds a record.
//
// The table shows no messages. Outside a pass it holds no settings and no
// unique-name maker.

#include "grouping/QeObjectTable.h"
#include "host/Class_ID.h"

#include <cstdint>
#include <vector>

class ClassDesc;
class INode;
class Interface;
class WStr;

// Two parallel arrays of pointers and a count; removing nulls both slots of
// an entry and keeps the count. Keys and records are the table's references:
// the list owns neither.
template <class K, class R>
class KeyList {
public:
    virtual ~KeyList() = default;

    virtual K* KeyAt(const int& i) { return InRange(i) ? m_keys[Slot(i)] : nullptr; }
    virtual const K* KeyAt(const int& i) const { return InRange(i) ? m_keys[Slot(i)] : nullptr; }
    virtual R* RecordAt(const int& i) { return InRange(i) ? m_records[Slot(i)] : nullptr; }
    virtual const R* RecordAt(const int& i) const { return InRange(i) ? m_records[Slot(i)] : nullptr; }
    // The index of the new entry (the old count).
    virtual int Append(K* key, R* record)
    {
        m_keys.push_back(key);
        m_records.push_back(record);
        return m_count++;
    }
    virtual bool Set(const int& i, K* key, R* record)
    {
        if (!Grow(i))
            return false;
        m_keys[Slot(i)] = key;
        m_records[Slot(i)] = record;
        return true;
    }
    virtual bool SetKey(const int& i, K* key)
    {
        if (!Grow(i))
            return false;
        m_keys[Slot(i)] = key;
        return true;
    }
    virtual bool SetRecord(const int& i, R* record)
    {
        if (!Grow(i))
            return false;
        m_records[Slot(i)] = record;
        return true;
    }
    // The first index from start whose key equals key; the count when none.
    virtual int Find(const K* key, const int& start) const
    {
        if (key == nullptr)
            return m_count;
        for (int i = start < 0 ? 0 : start; i < m_count; ++i) {
            const K* k = m_keys[Slot(i)];
            if (k != nullptr && *k == *key)
                return i;
        }
        return m_count;
    }
    virtual int First() const { return 0; }
    virtual int Count() const { return m_count; }
    virtual bool IsEmpty() const { return m_count == 0; }
    virtual void Remove(const K* key) { Remove(Find(key, 0)); }
    virtual void Remove(const int& i)
    {
        if (!InRange(i))
            return;
        m_keys[Slot(i)] = nullptr;
        m_records[Slot(i)] = nullptr;
    }
    virtual void Clear()
    {
        m_keys.clear();
        m_records.clear();
        m_count = 0;
    }
    virtual int Size() const { return m_count; }

private:
    bool InRange(int i) const { return i >= 0 && i < m_count; }
    static std::size_t Slot(int i) { return static_cast<std::size_t>(i); }
    bool Grow(int i)
    {
        if (i < 0)
            return false;
        while (m_count <= i)
            Append(nullptr, nullptr);
        return true;
    }

    std::vector<K*> m_keys;
    std::vector<R*> m_records;
    std::int32_t m_count = 0;
};

class QeObjectTableImpl : public QeObjectTable {
public:
    static constexpr unsigned short kVersionChunk = 4499;
    static constexpr unsigned short kRefCountChunk = 4050;
    static constexpr unsigned short kLegacyEntriesChunk = 4000;
    static constexpr unsigned short kLegacyEntryChunk = 4010;
    static constexpr unsigned short kLegacyKeyChunk = 4020;
    static constexpr unsigned short kLegacyRecordChunk = 4030;
    static constexpr unsigned short kLegacyHelperChunk = 4040;
    static constexpr std::uint32_t kVersion = 1;
    // Counts of chunk 4050 beyond this are not believed: no drawing makes
    // that many scene objects, and the count sizes the key list at once.
    static constexpr std::int32_t kMaxRefCount = 1 << 22;

    QeObjectTableImpl();
    ~QeObjectTableImpl() override;
    QeObjectTableImpl(const QeObjectTableImpl&) = delete;
    QeObjectTableImpl& operator=(const QeObjectTableImpl&) = delete;

    Class_ID ClassID() override { return kQeObjectTableClassId; }
    SClass_ID SuperClassID() override;
    void GetClassName(CStr& s) override;
    void DeleteThis() override { delete this; }

    int Init(LinkTableRecord* owner) override;
    void PrepareForUpdate(const LinkSettings* settings) override;
    void ConcludeUpdate(int reload) override;
    int PrepareForReload(const LinkSettings* settings) override;
    int Update(DbObjAdapter* adapter, int flag, bool modelSpace) override;
    // 0 when an entry's key matched (out is its record), 1 when a new entry
    // was appended for key (the table now holds key).
    virtual int GetRecord(SortKey* key, DbObjAdapter* adapter, int flag, bool modelSpace,
                          QeObjectTableRecord*& out);
    virtual const QeObjectTableRecord* operator[](const SortKey* key) const;
    virtual QeObjectTableRecord* operator[](const SortKey* key);
    int TblStart() override { return 0; }
    int TblEnd() override { return m_list.Size(); }
    SortKey* KeyAt(int i) override { return m_list.KeyAt(i); }
    QeObjectTableRecord* RecordAt(int i) override { return m_list.RecordAt(i); }
    // The first entry whose key is a block-definition key owned by the block
    // of exactly that name.
    virtual bool FindBlockDef(const WStr& name, QeObjectTableRecord*& out);
    virtual void Remove(const SortKey* key);
    // Releases the entry's key and record; the entry stays as a hole.
    virtual void Remove(const int& i);
    void SeverLink(bool deleteObjects) override;
    LinkTableRecord* GetOwner() override { return m_owner; }

    // Makes the origin helper when the pass's settings ask for one and the
    // owner's format has an outline.
    void CreateParentHelper();
    INode* GetHelperNode() const { return m_helper; }
    const LinkSettings* GetPassSettings() const { return m_settings; }

    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;
    BOOL IsRealDependency(ReferenceTarget* rtarg) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    // The helper's wire colour: host user-interface colour 19 packed as
    // 0x00BBGGRR.
    static unsigned long HelperWireColor();

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    friend class ObjectTablePLCB;
    void PlaceEntry(int index, SortKey* key, QeObjectTableRecord* record);
    void DeleteAndRemove(int i, QeObjectTableRecord* record, Interface* ip);
    IOResult LoadLegacyEntries(ILoad* iload);
    IOResult LoadLegacyEntry(ILoad* iload);

    KeyList<SortKey, QeObjectTableRecord> m_list;
    LinkTableRecord* m_owner = nullptr;
    INode* m_helper = nullptr;
    const LinkSettings* m_settings = nullptr;
    // Back-patched from chunk 4040 of old scenes.
    void* m_legacyHelper = nullptr;
};

// The table's class descriptor (not public), for the plug-in class list.
ClassDesc* GetQeObjectTableDesc();
