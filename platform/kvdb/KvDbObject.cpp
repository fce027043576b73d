/*
 * Implements opening, closing and erasing of database objects and the lookup of their extended
 * data. An open checks the id, mode, erased mark and class, then raises the object's own count and
 * two process-wide counters; close() lowers the first two again. The object's count is what
 * erase() and the read check test.
 */
#include "kvdb/KvDbObject.h"

#include "kvdb/DxfText.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbInternal.h"
#include "kvdb/KvResBuf.h"

#include <atomic>
#include <cassert>

namespace {

std::atomic<long> g_openObjects{0};
// Grows with each successful open and is not lowered by close().
std::atomic<long> g_totalOpens{0};

} // namespace

KvDbHandle KvDbObjectId::handle() const
{
    return m_object ? m_object->getKvDbHandle() : KvDbHandle();
}

KvDbDatabase* KvDbObjectId::database() const
{
    return m_object ? m_object->database() : nullptr;
}

// A null id answers false, so loops that filter on this keep null ids.
bool KvDbObjectId::isErased() const
{
    return m_object && m_object->isErased();
}

KvDbObjectId KvDbObject::objectId() const
{
    return KvDbObjectIdAccess::make(this);
}

Kv::ErrorStatus KvDbObject::erase(bool erasing)
{
    if (m_openCount <= 0)
        return Kv::eWasNotOpen;
    m_erased = erasing;
    return Kv::eOk;
}

void KvDbObject::assertReadEnabled() const
{
    assert(m_openCount > 0 && "the object must be open to be read");
}

Kv::ErrorStatus KvDbObject::close()
{
    if (m_openCount <= 0)
        return Kv::eWasNotOpen;
    --m_openCount;
    --g_openObjects;
    return Kv::eOk;
}

long KvDbObject::openObjectCount()
{
    return g_openObjects.load();
}

long KvDbObject::totalOpens()
{
    return g_totalOpens.load();
}

KvResBuf* KvDbObject::xData(const char16_t* regappName) const
{
    if (!m_database || m_xdataCount == 0)
        return nullptr;
    const auto& pool = m_database->rawGroups();
    std::uint32_t end = m_xdataBegin + m_xdataCount;
    if (!regappName)
        return m_database->groupsToChain(m_xdataBegin, m_xdataCount);
    std::string wanted = dxfNameKey(std::u16string_view(regappName));
    // Each application's data runs from its name (group 1001) to the next name.
    for (std::uint32_t i = m_xdataBegin; i < end; ++i) {
        if (pool[i].code != 1001 || dxfNameKey(pool[i].text) != wanted)
            continue;
        // With names at 10 and 13 and two data groups between them, i = 10 and j stops at 13, so
        // the chain has 3 groups, the 1001 name included.
        std::uint32_t j = i + 1;
        while (j < end && pool[j].code != 1001)
            ++j;
        return m_database->groupsToChain(i, j - i);
    }
    return nullptr;
}

Kv::ErrorStatus kvdbOpenObjectImpl(KvDbObject*& obj, KvDbObjectId id, const KvRxClass* cls, KvDb::OpenMode mode,
                                   bool openErased)
{
    obj = nullptr;
    KvDbObject* o = KvDbObjectIdAccess::get(id);
    if (!o)
        return Kv::eNullObjectId;
    if (mode != KvDb::kForRead && mode != KvDb::kForWrite && mode != KvDb::kForNotify)
        return Kv::eInvalidOpenState;
    if (o->isErased() && !openErased)
        return Kv::eWasErased;
    if (cls && !o->isKindOf(cls))
        return Kv::eNotThatKindOfClass;
    // Counts change only after the checks above have passed, so a refused open must not be
    // followed by close().
    ++o->m_openCount;
    ++g_openObjects;
    ++g_totalOpens;
    obj = o;
    return Kv::eOk;
}
