// Drawing-library stand-in: dictionaries (named objects by key, in key
// order) and xrecords (a result-buffer chain stored as an object). Keys are
// compared without regard to case, as the drawing format does.
#pragma once

#include "kvdb/KvDbObject.h"

#include <string>
#include <vector>

struct KvResBuf;

class KvDbDictionaryIterator;

class KvDbDictionary : public KvDbObject {
    KVRX_DECLARE_MEMBERS(KvDbDictionary);
    KVDB_FILER_ACCESS;

public:
    unsigned numEntries() const;
    bool has(const char16_t* key) const;
    bool has(KvDbObjectId id) const;
    // Looks the key up; eKeyNotFound when it is absent (id stays null).
    Kv::ErrorStatus getAt(const char16_t* key, KvDbObjectId& id) const;
    // Looks the key up and opens the entry; the caller closes it.
    Kv::ErrorStatus getAt(const char16_t* key, KvDbObject*& obj, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus nameAt(KvDbObjectId id, std::u16string& key) const;
    // A new iterator over the entries that are not erased, owned by the caller.
    KvDbDictionaryIterator* newIterator() const;
    bool isHardOwner() const { return m_hardOwner; }

    struct Entry {
        std::u16string key;
        KvDbObjectId id;
    };
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    friend class KvDbDatabase;
    friend class KvDbDictionaryIterator;
    const Entry* find(const char16_t* key) const;
    std::vector<Entry> m_entries; // sorted by key without regard to case
    bool m_hardOwner = false;
    bool m_withDefault = false; // a dictionary that names a default entry
    KvDbObjectId m_default;
    int m_cloning = 1;
};

class KvDbDictionaryIterator {
public:
    KvDbDictionaryIterator(const KvDbDictionaryIterator&) = delete;
    KvDbDictionaryIterator& operator=(const KvDbDictionaryIterator&) = delete;

    bool done() const;
    bool next();
    const char16_t* name() const;
    KvDbObjectId objectId() const;
    Kv::ErrorStatus getObject(KvDbObject*& obj, KvDb::OpenMode mode = KvDb::kForRead) const;

private:
    friend class KvDbDictionary;
    explicit KvDbDictionaryIterator(const KvDbDictionary* dict);
    void skipErased();
    const KvDbDictionary* m_dict;
    std::size_t m_pos = 0;
};

class KvDbXrecord : public KvDbObject {
    KVRX_DECLARE_MEMBERS(KvDbXrecord);
    KVDB_FILER_ACCESS;

public:
    // The data as a new chain that the caller releases with kvutRelRb; an
    // xrecord without data answers eOk and a null chain.
    Kv::ErrorStatus rbChain(KvResBuf** chain, KvDbDatabase* db = nullptr) const;
    std::uint32_t dataCount() const { return m_dataCount; }

private:
    std::uint32_t m_dataBegin = 0, m_dataCount = 0; // range in the database's group pool
    int m_cloning = 1;
};

// An object of a kind the library does not decode: the original class and
// the raw groups are kept.
class KvDbProxyObject : public KvDbObject {
    KVRX_DECLARE_MEMBERS(KvDbProxyObject);
    KVDB_FILER_ACCESS;

public:
    bool isAProxy() const override { return true; }
    const char16_t* originalClassName() const { return m_className.c_str(); }
    const char16_t* originalDxfName() const { return m_dxfName.c_str(); }
    std::uint32_t rawGroupCount() const { return m_rawCount; }
    // The raw groups as a new chain (kvutRelRb), null when there are none.
    KvResBuf* rawData() const;

private:
    std::u16string m_className, m_dxfName;
    std::uint32_t m_rawBegin = 0, m_rawCount = 0;
};

// A layout: a named sheet (or the model) with its block table record.
class KvDbLayout : public KvDbObject {
    KVRX_DECLARE_MEMBERS(KvDbLayout);
    KVDB_FILER_ACCESS;

public:
    const char16_t* getLayoutName() const { return m_name.c_str(); }
    KvDbObjectId getBlockTableRecordId() const { return m_block; }
    int getTabOrder() const { return m_tabOrder; }

private:
    std::u16string m_name;
    KvDbObjectId m_block;
    int m_tabOrder = 0;
};
