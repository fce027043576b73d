/*
 * Holds the slots in two parallel arrays, materials and names, which are resized together so that
 * one index fits both. Material pointers enter a slot only through SetReference; the setters and
 * Clone go through ReplaceReference, whereas names are written straight into their array. Save and
 * Load carry the base data, the slot count and the names, but no material pointers.
 */
#include "host/MultiMtl.h"

#include "host/ILoad.h"
#include "host/ISave.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr USHORT kMtlBaseChunk = 0x4300;
constexpr USHORT kSlotCountChunk = 0x4301;  // int32
constexpr USHORT kSlotNameChunk = 0x4302;   // int32 slot, then the name as text

}  // namespace

MultiMtl* NewDefaultMultiMtl()
{
    return new MultiMtl();
}

// Only ever lengthens the arrays, so a caller can pass index plus one without risk of dropping
// slots.
void MultiMtl::Grow(int n)
{
    if (n > NumSubMtls()) {
        m_mtls.resize(static_cast<std::size_t>(n), nullptr);
        m_names.resize(static_cast<std::size_t>(n));
    }
}

Mtl* MultiMtl::GetSubMtl(int i)
{
    return i >= 0 && i < NumSubMtls() ? m_mtls[static_cast<std::size_t>(i)] : nullptr;
}

void MultiMtl::SetNumSubMtls(int n)
{
    n = std::clamp(n, 0, kMaxSlots);
    // Drop the references of the slots that go before the arrays shrink, so
    // the host sees each reference leave.
    for (int i = NumSubMtls() - 1; i >= n; --i)
        if (m_mtls[static_cast<std::size_t>(i)])
            DeleteReference(i);
    m_mtls.resize(static_cast<std::size_t>(n), nullptr);
    m_names.resize(static_cast<std::size_t>(n));
    // Sent once both arrays have their new length, so a dependent that asks for the count gets the
    // new one.
    NotifyDependents(FOREVER, PART_ALL, REFMSG_SUBANIM_STRUCTURE_CHANGED);
}

bool MultiMtl::SetSubMtl(int i, Mtl* m)
{
    if (i < 0 || i >= kMaxSlots)
        return false;
    // The slot has to exist before the reference is set, because NumRefs answers the array length.
    // Setting slot 4 of a two-slot material gives five slots, with 2 and 3 empty; they stay even
    // if the replacement then fails.
    Grow(i + 1);
    return ReplaceReference(i, m) == REF_SUCCEED;
}

bool MultiMtl::SetSubMtlAndName(int i, Mtl* m, const CStr& name)
{
    if (!SetSubMtl(i, m))
        return false;
    m_names[static_cast<std::size_t>(i)] = name;
    return true;
}

CStr MultiMtl::GetSubMtlSlotName(int i) const
{
    return i >= 0 && i < static_cast<int>(m_names.size()) ? m_names[static_cast<std::size_t>(i)] : CStr();
}

bool MultiMtl::SetSubMtlSlotName(int i, const CStr& name)
{
    if (i < 0 || i >= kMaxSlots)
        return false;
    Grow(i + 1);
    m_names[static_cast<std::size_t>(i)] = name;
    return true;
}

int MultiMtl::FindSubMtl(const Mtl* m) const
{
    // Empty slots hold null, so a search for null would otherwise answer the first empty slot.
    if (!m)
        return -1;
    const auto it = std::find(m_mtls.begin(), m_mtls.end(), m);
    return it == m_mtls.end() ? -1 : static_cast<int>(it - m_mtls.begin());
}

RefTargetHandle MultiMtl::GetReference(int i)
{
    return GetSubMtl(i);
}

void MultiMtl::SetReference(int i, RefTargetHandle rtarg)
{
    if (i < 0 || i >= kMaxSlots)
        return;
    Grow(i + 1);
    // A target that is not a material is stored as null, which leaves the slot empty.
    m_mtls[static_cast<std::size_t>(i)] = dynamic_cast<Mtl*>(rtarg);
}

ReferenceTarget* MultiMtl::Clone(RemapDir& remap)
{
    auto* copy = new MultiMtl();
    copy->SetName(GetName());
    // The loop below skips empty slots, so the length must be set here for trailing empty ones to
    // survive.
    copy->Grow(NumSubMtls());
    copy->m_names = m_names;
    for (int i = 0; i < NumSubMtls(); ++i)
        if (m_mtls[static_cast<std::size_t>(i)])
            copy->ReplaceReference(i, remap.CloneRef(m_mtls[static_cast<std::size_t>(i)]));
    BaseClone(this, copy, remap);
    return copy;
}

IOResult MultiMtl::Save(ISave* isave)
{
    isave->BeginChunk(kMtlBaseChunk);
    IOResult res = MtlBase::Save(isave);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    // The count is needed because unnamed slots get no chunk: five slots with only slot 1 named
    // give a count of 5 and one name chunk.
    const std::int32_t n = NumSubMtls();
    isave->BeginChunk(kSlotCountChunk);
    // A failed write still reaches EndChunk, so chunks stay paired; the name loop then does not
    // start.
    res = isave->Write(&n, sizeof(n), nullptr);
    isave->EndChunk();
    for (int i = 0; res == IO_OK && i < n; ++i) {
        const CStr& name = m_names[static_cast<std::size_t>(i)];
        if (name.isNull())
            continue;
        isave->BeginChunk(kSlotNameChunk);
        isave->BeginChunk(0x0001);
        const std::int32_t slot = i;
        res = isave->Write(&slot, sizeof(slot), nullptr);
        isave->EndChunk();
        if (res == IO_OK) {
            isave->BeginChunk(0x0002);
            res = isave->WriteCString(name.data());
            isave->EndChunk();
        }
        isave->EndChunk();
    }
    return res;
}

IOResult MultiMtl::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        switch (iload->CurChunkID()) {
        case kMtlBaseChunk:
            r = MtlBase::Load(iload);
            break;
        case kSlotCountChunk: {
            std::int32_t n = 0;
            r = iload->CurChunkLength() == sizeof(n) ? iload->Read(&n, sizeof(n), nullptr) : IO_ERROR;
            if (r == IO_OK && (n < 0 || n > kMaxSlots))
                r = IO_ERROR;
            if (r == IO_OK)
                Grow(n);
            break;
        }
        case kSlotNameChunk: {
            // Stays -1 if the chunk brings no slot number, and the range check below then refuses
            // it.
            std::int32_t slot = -1;
            CStr name;
            IOResult in;
            while (r == IO_OK && (in = iload->OpenChunk()) == IO_OK) {
                if (iload->CurChunkID() == 0x0001) {
                    r = iload->CurChunkLength() == sizeof(slot) ? iload->Read(&slot, sizeof(slot), nullptr) : IO_ERROR;
                } else if (iload->CurChunkID() == 0x0002) {
                    char* text = nullptr;
                    r = iload->ReadCStringChunk(&text);
                    if (r == IO_OK)
                        name = text;
                }
                iload->CloseChunk();
            }
            if (r == IO_OK && (slot < 0 || slot >= kMaxSlots))
                r = IO_ERROR;
            if (r == IO_OK) {
                // Lets a name arrive before the count chunk, or for a slot beyond that count.
                Grow(slot + 1);
                m_names[static_cast<std::size_t>(slot)] = name;
            }
            break;
        }
        default:
            break;
        }
        // Closed before an error is returned, so the failing chunk is not left open. Chunks with
        // an unknown id get here too and are passed over.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}
