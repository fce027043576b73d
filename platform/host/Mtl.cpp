/*
 * Stores a material's name as a chunk and keeps a list of materials whose indices stay fixed while
 * others are removed. The list changes its entries through ReplaceReference, and SetReference is
 * where a pointer is written into the vector. Searches therefore have to step over null slots.
 */
#include "host/Mtl.h"

#include "host/ILoad.h"
#include "host/ISave.h"

namespace {
constexpr USHORT kNameChunk = 0x4000;
}

IOResult MtlBase::Save(ISave* isave)
{
    isave->BeginChunk(kNameChunk);
    IOResult res = isave->WriteCString(m_name.data());
    isave->EndChunk();
    return res;
}

IOResult MtlBase::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        if (iload->CurChunkID() == kNameChunk) {
            char* text = nullptr;
            if (iload->ReadCStringChunk(&text) != IO_OK)
                return IO_ERROR;
            m_name = text;
        }
        iload->CloseChunk();
    }
    // IO_END is the normal way out of the loop and counts as success; other codes go back to the
    // caller.
    return res == IO_END ? IO_OK : res;
}

MtlBaseLib::~MtlBaseLib() = default;

bool MtlBaseLib::Add(MtlBase* mtl)
{
    if (!mtl || FindMtl(mtl) >= 0)
        return false;
    // Always a new slot: undo records name materials by slot, so a slot
    // left by a removed material is not given to another.
    return ReplaceReference(static_cast<int>(m_mtls.size()), mtl) == REF_SUCCEED;
}

bool MtlBaseLib::Remove(MtlBase* mtl)
{
    int i = FindMtl(mtl);
    if (i < 0)
        return false;
    ReplaceReference(i, nullptr);
    return true;
}

void MtlBaseLib::Clear()
{
    // Each reference is released before the vector is emptied, since clearing it alone would only
    // forget the pointers.
    for (size_t i = 0; i < m_mtls.size(); ++i)
        if (m_mtls[i])
            ReplaceReference(static_cast<int>(i), nullptr);
    m_mtls.clear();
}

MtlBase* MtlBaseLib::operator[](int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return m_mtls[static_cast<size_t>(i)];
}

int MtlBaseLib::FindMtlByName(const CStr& name) const
{
    for (size_t i = 0; i < m_mtls.size(); ++i)
        if (m_mtls[i] && m_mtls[i]->GetName() == name)
            return static_cast<int>(i);
    return -1;
}

int MtlBaseLib::FindMtl(const MtlBase* mtl) const
{
    if (!mtl)
        return -1;
    for (size_t i = 0; i < m_mtls.size(); ++i)
        if (m_mtls[i] == mtl)
            return static_cast<int>(i);
    return -1;
}

RefTargetHandle MtlBaseLib::GetReference(int i)
{
    return (*this)[i];
}

void MtlBaseLib::SetReference(int i, RefTargetHandle rtarg)
{
    if (i < 0)
        return;
    // Add passes an index equal to the current size, so the list grows here: with 3 slots, index 3
    // makes it 4. Slots skipped by a larger index are null.
    if (static_cast<size_t>(i) >= m_mtls.size())
        m_mtls.resize(static_cast<size_t>(i) + 1, nullptr);
    // A target that is not a MtlBase is stored as null.
    m_mtls[static_cast<size_t>(i)] = dynamic_cast<MtlBase*>(rtarg);
}
