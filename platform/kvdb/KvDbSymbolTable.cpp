/*
 * Implements name lookup in symbol tables and the forward walks over table records and block
 * entities. Both iterators keep an index into a vector owned by the table or block, and skip()
 * moves that index past erased entries after each start or forward step. Lookups and walks yield
 * ids; the overloads that yield a record pass the id on to kvdbOpenObject, so their caller must
 * close the record.
 */
#include "kvdb/KvDbSymbolTable.h"

#include "kvdb/DxfText.h"
#include "kvdb/KvDbInternal.h"
#include "kvdb/KvResBuf.h"

Kv::ErrorStatus KvDbSymbolTableRecord::getName(const char16_t*& name) const
{
    name = m_name.c_str();
    return Kv::eOk;
}

Kv::ErrorStatus KvDbSymbolTableRecord::getName(char16_t*& name) const
{
    name = kvutNewString(m_name.c_str());
    return name ? Kv::eOk : Kv::eOutOfMemory;
}

// Bit 4 of the block flags decides first: without it the stored status is ignored.
KvDb::XrefStatus KvDbBlockTableRecord::xrefStatus() const
{
    return isFromExternalReference() ? m_xrefStatus : KvDb::kXrfNotAnXref;
}

Kv::ErrorStatus KvDbBlockTableRecord::pathName(const char16_t*& path) const
{
    path = m_path.c_str();
    return Kv::eOk;
}

Kv::ErrorStatus KvDbBlockTableRecord::pathName(char16_t*& path) const
{
    path = kvutNewString(m_path.c_str());
    return path ? Kv::eOk : Kv::eOutOfMemory;
}

Kv::ErrorStatus KvDbBlockTableRecord::newIterator(KvDbBlockTableRecordIterator*& it, bool atBeginning,
                                                  bool skipDeleted) const
{
    it = new (std::nothrow) KvDbBlockTableRecordIterator(this, skipDeleted);
    if (!it)
        return Kv::eOutOfMemory;
    // The constructor leaves the position at 0 without looking at the entry there; start() is what
    // moves it past leading erased entities.
    it->start(atBeginning, skipDeleted);
    return Kv::eOk;
}

Kv::ErrorStatus KvDbBlockTableRecord::getBlockReferenceIds(std::vector<KvDbObjectId>& ids, bool, bool) const
{
    // Whatever the caller had in the array is dropped, so results of several calls do not add up.
    ids.clear();
    for (KvDbObjectId id : m_references)
        if (!id.isErased())
            ids.push_back(id);
    return Kv::eOk;
}

void KvDbBlockTableRecordIterator::skip()
{
    const auto& ents = m_record->m_entities;
    // The size test must come before the element access, since m_pos may equal the size.
    while (m_skip && m_pos < ents.size() && ents[m_pos].isErased())
        ++m_pos;
}

void KvDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted)
{
    m_skip = skipDeleted;
    // Starting at the end puts the position at the size, so done() is true at once.
    m_pos = atBeginning ? 0 : m_record->m_entities.size();
    skip();
}

bool KvDbBlockTableRecordIterator::done() const
{
    return m_pos >= m_record->m_entities.size();
}

void KvDbBlockTableRecordIterator::step(bool forward, bool skipDeleted)
{
    // The skip mode is replaced on each step, so a caller that wants erased entities must pass
    // false every time, not just to newIterator.
    m_skip = skipDeleted;
    if (!forward) {
        // Backward steps are not offered: the walk ends.
        m_pos = m_record->m_entities.size();
        return;
    }
    // Past the end the position stays at the size. With a live entity at 0, an erased one at 1 and
    // a live one at 2, a step goes from 0 to 1 and skip() then moves on to 2.
    if (!done())
        ++m_pos;
    skip();
}

Kv::ErrorStatus KvDbBlockTableRecordIterator::getEntityId(KvDbObjectId& id) const
{
    if (done()) {
        id = KvDbObjectId();
        return Kv::eIteratorDone;
    }
    id = m_record->m_entities[m_pos];
    return Kv::eOk;
}

Kv::ErrorStatus KvDbSymbolTable::getAt(const char16_t* name, KvDbObjectId& id, bool getErased) const
{
    id = KvDbObjectId();
    if (!name)
        return Kv::eInvalidInput;
    std::string key = dxfNameKey(std::u16string_view(name));
    // A linear search in stored order: with duplicate names the first match wins. The cast below
    // relies on m_records holding non-null ids of symbol table records.
    for (KvDbObjectId r : m_records) {
        auto* rec = static_cast<KvDbSymbolTableRecord*>(KvDbObjectIdAccess::get(r));
        if ((!rec->isErased() || getErased) && dxfNameKey(rec->name()) == key) {
            id = r;
            return Kv::eOk;
        }
    }
    return Kv::eKeyNotFound;
}

Kv::ErrorStatus KvDbSymbolTable::getAt(const char16_t* name, KvDbSymbolTableRecord*& rec, KvDb::OpenMode mode,
                                       bool openErased) const
{
    KvDbObjectId id;
    rec = nullptr;
    // openErased goes to both the search and the open; otherwise an erased record would be found
    // and then refused, or not found at all.
    Kv::ErrorStatus es = getAt(name, id, openErased);
    return es != Kv::eOk ? es : kvdbOpenObject(rec, id, mode, openErased);
}

bool KvDbSymbolTable::has(const char16_t* name) const
{
    KvDbObjectId id;
    return getAt(name, id) == Kv::eOk;
}

// Compares identity, not names, and an erased record counts as absent.
bool KvDbSymbolTable::has(KvDbObjectId id) const
{
    for (KvDbObjectId r : m_records)
        if (r == id && !r.isErased())
            return true;
    return false;
}

Kv::ErrorStatus KvDbSymbolTable::newIterator(KvDbSymbolTableIterator*& it, bool atBeginning, bool skipDeleted) const
{
    it = new (std::nothrow) KvDbSymbolTableIterator(this, skipDeleted);
    if (!it)
        return Kv::eOutOfMemory;
    it->start(atBeginning, skipDeleted);
    return Kv::eOk;
}

void KvDbSymbolTableIterator::skip()
{
    const auto& recs = m_table->m_records;
    while (m_skip && m_pos < recs.size() && recs[m_pos].isErased())
        ++m_pos;
}

void KvDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted)
{
    m_skip = skipDeleted;
    m_pos = atBeginning ? 0 : m_table->m_records.size();
    skip();
}

bool KvDbSymbolTableIterator::done() const
{
    return m_pos >= m_table->m_records.size();
}

// Works like the block iterator's step: the new skip mode applies at once, and a backward step
// ends the walk.
void KvDbSymbolTableIterator::step(bool forward, bool skipDeleted)
{
    m_skip = skipDeleted;
    if (!forward) {
        m_pos = m_table->m_records.size();
        return;
    }
    if (!done())
        ++m_pos;
    skip();
}

Kv::ErrorStatus KvDbSymbolTableIterator::getRecordId(KvDbObjectId& id) const
{
    if (done()) {
        id = KvDbObjectId();
        return Kv::eIteratorDone;
    }
    id = m_table->m_records[m_pos];
    return Kv::eOk;
}

Kv::ErrorStatus KvDbSymbolTableIterator::getRecord(KvDbSymbolTableRecord*& rec, KvDb::OpenMode mode,
                                                   bool openErased) const
{
    KvDbObjectId id;
    rec = nullptr;
    Kv::ErrorStatus es = getRecordId(id);
    // A walk that does not skip erased records can stand on one; the open then answers eWasErased
    // unless openErased is set, and rec stays null.
    return es != Kv::eOk ? es : kvdbOpenObject(rec, id, mode, openErased);
}
