/*
 * Holds a material's shading values and its twelve map slots, and copies, saves and loads them.
 * Edits are limited on entry: amounts are clamped to 0..1 and slot ids are range-checked, so the
 * arrays are not indexed with a bad id. Map pointers change through ReplaceReference and
 * SetReference, while switches and strengths are plain arrays beside them. Save writes three
 * chunks in a fixed order; Load accepts them in whatever order they come and skips ids it does not
 * know.
 */
#include "host/StdMat.h"

#include "host/Bitmaps.h"
#include "host/ILoad.h"
#include "host/ISave.h"

#include <algorithm>
#include <cstdint>

namespace {

// These ids are part of the saved format: Load picks its branch by them, so changing one makes
// data saved under the old id be skipped as unknown.
constexpr USHORT kMtlBaseChunk = 0x4200;
constexpr USHORT kShadingChunk = 0x4201;
constexpr USHORT kMapSlotsChunk = 0x4202;  // NTEXMAPS x (int32 on, float amount)

// Written and read as raw bytes, so member order and sizes are the file layout.
struct SavedShading {
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float filter[3];
    float shininess;
    float shinStr;
    float selfIllum;
    float opacity;
    std::int32_t twoSided;
    std::int32_t wire;
    std::int32_t faceted;
};
// Nineteen members of four bytes give 76: twelve colour floats, four amounts and three flags. Load
// compares the chunk length with this size, so an added member would make it reject existing
// chunks.
static_assert(sizeof(SavedShading) == 76);

struct SavedSlot {
    std::int32_t on;
    float amount;
};

float Amount(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

void Put(float* out, const Color& c)
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

bool ValidSlot(int id)
{
    return id >= 0 && id < NTEXMAPS;
}

}  // namespace

StdMat* NewDefaultStdMat()
{
    return new StdMat();
}

// The two slot arrays have no initialiser in the class, so they would hold indeterminate values
// without these fills. A new slot is on at full strength but has no map.
StdMat::StdMat()
{
    std::fill(std::begin(m_mapOn), std::end(m_mapOn), true);
    std::fill(std::begin(m_mapAmt), std::end(m_mapAmt), 1.0f);
}

void StdMat::SetShininess(float v, TimeValue)
{
    m_shininess = Amount(v);
}

void StdMat::SetShinStr(float v, TimeValue)
{
    m_shinStr = Amount(v);
}

void StdMat::SetSelfIllum(float v, TimeValue)
{
    m_selfIllum = Amount(v);
}

void StdMat::SetOpacity(float v, TimeValue)
{
    m_opacity = Amount(v);
}

Texmap* StdMat::GetSubTexmap(int id)
{
    return ValidSlot(id) ? m_maps[id] : nullptr;
}

void StdMat::SetSubTexmap(int id, Texmap* map)
{
    if (ValidSlot(id))
        ReplaceReference(id, map);
}

void StdMat::EnableMap(int id, BOOL on)
{
    if (ValidSlot(id))
        m_mapOn[id] = on != FALSE;
}

// Reports the slot's switch alone; an enabled slot may still have no map.
BOOL StdMat::MapEnabled(int id)
{
    return ValidSlot(id) && m_mapOn[id] ? TRUE : FALSE;
}

void StdMat::SetTexmapAmt(int id, float amount, TimeValue)
{
    if (ValidSlot(id))
        m_mapAmt[id] = Amount(amount);
}

float StdMat::GetTexmapAmt(int id, TimeValue)
{
    return ValidSlot(id) ? m_mapAmt[id] : 0.0f;
}

RefTargetHandle StdMat::GetReference(int i)
{
    return ValidSlot(i) ? m_maps[i] : nullptr;
}

void StdMat::SetReference(int i, RefTargetHandle rtarg)
{
    // A target that is not a Texmap is stored as null, the same as clearing the slot.
    if (ValidSlot(i))
        m_maps[i] = dynamic_cast<Texmap*>(rtarg);
}

RefResult StdMat::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage)
{
    // Nothing here is computed from the maps, so a change in one leaves nothing to refresh.
    return REF_SUCCEED;
}

ReferenceTarget* StdMat::Clone(RemapDir& remap)
{
    auto* copy = new StdMat();
    copy->SetName(GetName());
    copy->m_ambient = m_ambient;
    copy->m_diffuse = m_diffuse;
    copy->m_specular = m_specular;
    copy->m_filter = m_filter;
    copy->m_shininess = m_shininess;
    copy->m_shinStr = m_shinStr;
    copy->m_selfIllum = m_selfIllum;
    copy->m_opacity = m_opacity;
    copy->m_twoSided = m_twoSided;
    copy->m_wire = m_wire;
    copy->m_faceted = m_faceted;
    for (int i = 0; i < NTEXMAPS; ++i) {
        copy->m_mapOn[i] = m_mapOn[i];
        copy->m_mapAmt[i] = m_mapAmt[i];
        // The map goes through the remap and is attached as a reference of the copy, not assigned
        // to the array directly. Empty slots are already null in the new material.
        if (m_maps[i])
            copy->ReplaceReference(i, remap.CloneRef(m_maps[i]));
    }
    BaseClone(this, copy, remap);
    return copy;
}

IOResult StdMat::Save(ISave* isave)
{
    isave->BeginChunk(kMtlBaseChunk);
    IOResult res = MtlBase::Save(isave);
    // The chunk is ended before the result is tested, so a failed write does not leave it open.
    // The chunks below do the same.
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    SavedShading s{};
    Put(s.ambient, m_ambient);
    Put(s.diffuse, m_diffuse);
    Put(s.specular, m_specular);
    Put(s.filter, m_filter);
    s.shininess = m_shininess;
    s.shinStr = m_shinStr;
    s.selfIllum = m_selfIllum;
    s.opacity = m_opacity;
    s.twoSided = m_twoSided ? 1 : 0;
    s.wire = m_wire ? 1 : 0;
    s.faceted = m_faceted ? 1 : 0;
    isave->BeginChunk(kShadingChunk);
    res = isave->Write(&s, sizeof(s), nullptr);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    // Every slot is written, even one without a map, so the chunk is always 12 x 8 = 96 bytes and
    // the position in it is the slot id. The map pointers are not part of it.
    SavedSlot slots[NTEXMAPS];
    for (int i = 0; i < NTEXMAPS; ++i)
        slots[i] = {m_mapOn[i] ? 1 : 0, m_mapAmt[i]};
    isave->BeginChunk(kMapSlotsChunk);
    res = isave->Write(slots, sizeof(slots), nullptr);
    isave->EndChunk();
    return res;
}

// Values whose chunk is absent keep what the material already had.
IOResult StdMat::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        switch (iload->CurChunkID()) {
        case kMtlBaseChunk:
            r = MtlBase::Load(iload);
            break;
        case kShadingChunk: {
            SavedShading s{};
            // The length must match exactly, and the data goes into a local first, so a wrong size
            // or a failed read leaves the members untouched.
            r = iload->CurChunkLength() == sizeof(s) ? iload->Read(&s, sizeof(s), nullptr) : IO_ERROR;
            if (r == IO_OK) {
                m_ambient = Color(s.ambient[0], s.ambient[1], s.ambient[2]);
                m_diffuse = Color(s.diffuse[0], s.diffuse[1], s.diffuse[2]);
                m_specular = Color(s.specular[0], s.specular[1], s.specular[2]);
                m_filter = Color(s.filter[0], s.filter[1], s.filter[2]);
                // File values bypass the setters, so they are clamped again here: a stored 1.5
                // becomes 1.
                m_shininess = Amount(s.shininess);
                m_shinStr = Amount(s.shinStr);
                m_selfIllum = Amount(s.selfIllum);
                m_opacity = Amount(s.opacity);
                m_twoSided = s.twoSided != 0;
                m_wire = s.wire != 0;
                m_faceted = s.faceted != 0;
            }
            break;
        }
        case kMapSlotsChunk: {
            SavedSlot slots[NTEXMAPS];
            r = iload->CurChunkLength() == sizeof(slots) ? iload->Read(slots, sizeof(slots), nullptr) : IO_ERROR;
            if (r == IO_OK)
                for (int i = 0; i < NTEXMAPS; ++i) {
                    m_mapOn[i] = slots[i].on != 0;
                    m_mapAmt[i] = Amount(slots[i].amount);
                }
            break;
        }
        default:
            break;
        }
        // Reached on errors too, so the chunk is closed before the result is returned.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    // Running out of chunks is the normal end of the loop; another status is passed on as the
    // failure.
    return res == IO_END ? IO_OK : res;
}
