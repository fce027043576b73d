/*
 * Keeps ids in a hash set and lists them through a table of pointers to the stored elements.
 * Changes empty the table, and GetTab refills it only when it is empty while the set is not, so a
 * zero count is what marks it stale. Load adds its ids through Insert, so it keeps to the same
 * rule.
 */
#include "objects/UniqueIdSet.h"

#include "host/ILoad.h"
#include "host/ISave.h"

#include <cstdlib>

bool UniqueIdSet::Insert(const CStr& id)
{
    m_tab.ZeroCount();
    return m_ids.insert(id).second;
}

void UniqueIdSet::Clear()
{
    m_ids.clear();
    m_tab.ZeroCount();
}

bool UniqueIdSet::Contains(const CStr& id) const
{
    return m_ids.find(id) != m_ids.end();
}

Tab<const CStr*> UniqueIdSet::GetTab()
{
    if (m_tab.Count() == 0 && !m_ids.empty()) {
        m_tab.Resize(static_cast<int>(m_ids.size()));
        for (const CStr& id : m_ids) {
            const CStr* p = &id;
            m_tab.Append(1, &p);
        }
    }
    return m_tab;
}

IOResult UniqueIdSet::Save(ISave* isave, USHORT itemChunk) const
{
    for (const CStr& id : m_ids) {
        isave->BeginChunk(itemChunk);
        const IOResult res = isave->WriteCString(id.data());
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

// Ids already present stay, and those read before a failing chunk are kept as well.
IOResult UniqueIdSet::Load(ILoad* iload, USHORT itemChunk)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        if (iload->CurChunkID() == itemChunk) {
            char* text = nullptr;
            r = iload->ReadCStringChunk(&text);
            if (r == IO_OK && text != nullptr)
                Insert(CStr(text));
            else
                r = IO_ERROR;
        }
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}
