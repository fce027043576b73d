/*
 * Looks dictionary entries up by key or id, walks them in stored order, and has the database turn
 * the group ranges of xrecords and proxies into chains. The key lookups share find, which passes
 * over erased entries. numEntries and the iterator skip the same entries, null and erased ids, so
 * the count matches the walk.
 */
#include "kvdb/KvDbDictionary.h"

#include "kvdb/DxfText.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbInternal.h"
#include "kvdb/KvResBuf.h"

// Scans in order and folds both keys with dxfNameKey, so an erased entry does not hide a later one
// with the same key. The callers test for a null id themselves.
const KvDbDictionary::Entry* KvDbDictionary::find(const char16_t* key) const
{
    if (!key)
        return nullptr;
    std::string k = dxfNameKey(std::u16string_view(key));
    for (const Entry& e : m_entries)
        if (!e.id.isErased() && dxfNameKey(e.key) == k)
            return &e;
    return nullptr;
}

unsigned KvDbDictionary::numEntries() const
{
    unsigned n = 0;
    for (const Entry& e : m_entries)
        if (!e.id.isNull() && !e.id.isErased())
            ++n;
    return n;
}

bool KvDbDictionary::has(const char16_t* key) const
{
    const Entry* e = find(key);
    return e && !e->id.isNull();
}

bool KvDbDictionary::has(KvDbObjectId id) const
{
    for (const Entry& e : m_entries)
        if (e.id == id && !id.isNull() && !id.isErased())
            return true;
    return false;
}

Kv::ErrorStatus KvDbDictionary::getAt(const char16_t* key, KvDbObjectId& id) const
{
    const Entry* e = find(key);
    if (!e || e->id.isNull()) {
        id = KvDbObjectId();
        return Kv::eKeyNotFound;
    }
    id = e->id;
    return Kv::eOk;
}

Kv::ErrorStatus KvDbDictionary::getAt(const char16_t* key, KvDbObject*& obj, KvDb::OpenMode mode) const
{
    // Cleared first, so a failed lookup leaves a null pointer and not the caller's old one.
    obj = nullptr;
    KvDbObjectId id;
    Kv::ErrorStatus es = getAt(key, id);
    return es != Kv::eOk ? es : kvdbOpenObject(obj, id, mode);
}

// Unlike has, this also names an erased entry; on failure the key is left as it was.
Kv::ErrorStatus KvDbDictionary::nameAt(KvDbObjectId id, std::u16string& key) const
{
    for (const Entry& e : m_entries)
        if (e.id == id && !id.isNull()) {
            key = e.key;
            return Kv::eOk;
        }
    return Kv::eKeyNotFound;
}

KvDbDictionaryIterator* KvDbDictionary::newIterator() const
{
    return new (std::nothrow) KvDbDictionaryIterator(this);
}

KvDbDictionaryIterator::KvDbDictionaryIterator(const KvDbDictionary* dict) : m_dict(dict)
{
    // Puts a new iterator on its first live entry, so callers read before they call next.
    skipErased();
}

void KvDbDictionaryIterator::skipErased()
{
    const auto& entries = m_dict->m_entries;
    while (m_pos < entries.size() && (entries[m_pos].id.isNull() || entries[m_pos].id.isErased()))
        ++m_pos;
}

bool KvDbDictionaryIterator::done() const
{
    return m_pos >= m_dict->m_entries.size();
}

bool KvDbDictionaryIterator::next()
{
    if (done())
        return false;
    ++m_pos;
    skipErased();
    return !done();
}

const char16_t* KvDbDictionaryIterator::name() const
{
    return done() ? nullptr : m_dict->m_entries[m_pos].key.c_str();
}

KvDbObjectId KvDbDictionaryIterator::objectId() const
{
    return done() ? KvDbObjectId() : m_dict->m_entries[m_pos].id;
}

Kv::ErrorStatus KvDbDictionaryIterator::getObject(KvDbObject*& obj, KvDb::OpenMode mode) const
{
    obj = nullptr;
    if (done())
        return Kv::eIteratorDone;
    return kvdbOpenObject(obj, objectId(), mode);
}

Kv::ErrorStatus KvDbXrecord::rbChain(KvResBuf** chain, KvDbDatabase*) const
{
    if (!chain)
        return Kv::eInvalidInput;
    *chain = nullptr;
    // No data is a success with a null chain, so a null chain after this point can be reported as
    // out of memory.
    if (m_dataCount == 0 || !m_database)
        return Kv::eOk;
    *chain = m_database->groupsToChain(m_dataBegin, m_dataCount);
    return *chain ? Kv::eOk : Kv::eOutOfMemory;
}

KvResBuf* KvDbProxyObject::rawData() const
{
    if (m_rawCount == 0 || !m_database)
        return nullptr;
    return m_database->groupsToChain(m_rawBegin, m_rawCount);
}
