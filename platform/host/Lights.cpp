/*
 * Implements omni, spot and directional lights as one class whose m_type decides the class id,
 * name and bounds, along with the target object. Values are not animated: the time arguments of
 * the setters are ignored. The setters and the loader both keep the hotspot no larger than the
 * falloff. A light is saved as one fixed-size record.
 */
#include "host/Lights.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/ObjectDisplay.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr USHORT kLightChunk = 0x2600;

// Saved form of a light's values.
struct SavedLight {
    std::int32_t type;
    std::int32_t on;
    std::int32_t shadow;
    float color[3];
    float intensity;
    float hotspot;
    float falloff;
    float tdist;
};
// Three integers and seven floats of 4 bytes make 40. The struct is written as raw bytes and the
// loader compares the length, so a new field makes older records unreadable.
static_assert(sizeof(SavedLight) == 40);

constexpr float kMinCone = 0.5f;
constexpr float kMaxCone = 179.5f;

}  // namespace

// A type outside the range becomes an omni light.
GenLight::GenLight(int type) : m_type(type >= OMNI_LIGHT && type <= DIR_LIGHT ? type : OMNI_LIGHT) {}

Class_ID GenLight::ClassID()
{
    switch (m_type) {
    case TSPOT_LIGHT:
        return SPOT_LIGHT_CLASS_ID;
    case DIR_LIGHT:
        return DIR_LIGHT_CLASS_ID;
    default:
        return OMNI_LIGHT_CLASS_ID;
    }
}

const char* GenLight::GetObjectName()
{
    switch (m_type) {
    case TSPOT_LIGHT:
        return "Target Spot";
    case DIR_LIGHT:
        return "Directional";
    default:
        return "Omni";
    }
}

// The value set last wins and pushes the other along: with a falloff of 45, a hotspot of 60 raises
// the falloff to 60. SetFallsize does the reverse.
void GenLight::SetHotspot(TimeValue, float f)
{
    m_hotspot = std::clamp(f, kMinCone, kMaxCone);
    if (m_falloff < m_hotspot)
        m_falloff = m_hotspot;
}

void GenLight::SetFallsize(TimeValue, float f)
{
    m_falloff = std::clamp(f, kMinCone, kMaxCone);
    if (m_hotspot > m_falloff)
        m_hotspot = m_falloff;
}

void GenLight::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box)
{
    box = Box3(Point3(-1.0f, -1.0f, -1.0f), Point3(1.0f, 1.0f, 1.0f));
    // Stretches the box along negative z to the target distance: at 100, z runs from -100 to 1.
    if (m_type != OMNI_LIGHT)
        box += Point3(0.0f, 0.0f, -m_tdist);
}

ReferenceTarget* GenLight::Clone(RemapDir& remap)
{
    // Fields are copied by hand, so a new member has to be added here too.
    auto* copy = new GenLight(m_type);
    copy->m_on = m_on;
    copy->m_shadow = m_shadow;
    copy->m_color = m_color;
    copy->m_intensity = m_intensity;
    copy->m_hotspot = m_hotspot;
    copy->m_falloff = m_falloff;
    copy->m_tdist = m_tdist;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult GenLight::Save(ISave* isave)
{
    // Filled by position, so the order must follow SavedLight.
    SavedLight s{m_type, m_on ? 1 : 0, m_shadow ? 1 : 0, {m_color.x, m_color.y, m_color.z},
                 m_intensity, m_hotspot, m_falloff, m_tdist};
    isave->BeginChunk(kLightChunk);
    const IOResult res = isave->Write(&s, sizeof(s), nullptr);
    isave->EndChunk();
    return res;
}

// Works on the chunk the caller has opened and leaves closing it to the caller. A chunk with
// another id is not an error.
IOResult GenLight::LoadLightChunk(ILoad* iload)
{
    if (iload->CurChunkID() != kLightChunk)
        return IO_OK;
    SavedLight s{};
    // Checks the whole record before a member changes, so a rejected one leaves the light as it
    // was.
    if (iload->CurChunkLength() != sizeof(s) || iload->Read(&s, sizeof(s), nullptr) != IO_OK ||
        s.type < OMNI_LIGHT || s.type > DIR_LIGHT)
        return IO_ERROR;
    m_type = s.type;
    m_on = s.on != 0;
    m_shadow = s.shadow != 0;
    m_color = Point3(s.color[0], s.color[1], s.color[2]);
    m_intensity = s.intensity;
    m_hotspot = std::clamp(s.hotspot, kMinCone, kMaxCone);
    // The lower bound is the hotspot just clamped, so the order matters: a saved 60 and 50 load as
    // 60 and 60.
    m_falloff = std::clamp(s.falloff, m_hotspot, kMaxCone);
    m_tdist = std::max(s.tdist, 0.0f);
    return IO_OK;
}

IOResult GenLight::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        const IOResult r = LoadLightChunk(iload);
        // Closes the chunk before a failure is returned.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}

void TargetObject::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box)
{
    box = Box3(Point3(-1.0f, -1.0f, -1.0f), Point3(1.0f, 1.0f, 1.0f));
}

ReferenceTarget* TargetObject::Clone(RemapDir& remap)
{
    auto* copy = new TargetObject();
    BaseClone(this, copy, remap);
    return copy;
}

// A light shows as a marker at its origin.
int GenLight::Display(TimeValue t, INode* inode, ViewExp* vpt, int)
{
    // The geometry only points at this local, so it must live until the display call returns.
    const Point3 origin;
    DisplayGeometry g;
    g.markers = &origin;
    g.numMarkers = 1;
    return DisplayObjectGeometry(t, inode, vpt, g);
}

// Tests the same marker that Display draws, so what can be picked matches what is seen.
int GenLight::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p, ViewExp* vpt)
{
    const Point3 origin;
    DisplayGeometry g;
    g.markers = &origin;
    g.numMarkers = 1;
    return HitTestObjectGeometry(t, inode, type, crossing, p, vpt, g);
}
