/*
 * Keeps a camera's settings within their ranges and stores them as one fixed-size chunk. The
 * setters and Load apply the same limits, so values from a file obey the rules that callers do.
 * The time arguments are ignored, as a setting has one value for all times.
 */
#include "host/Cameras.h"

#include "host/ILoad.h"
#include "host/ISave.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr USHORT kCameraChunk = 0x2610;

// The flags are int32 rather than bool so that the raw bytes have no padding: seven fields of 4
// bytes make 28.
struct SavedCamera {
    std::int32_t targeted;
    std::int32_t ortho;
    std::int32_t manualClip;
    float fov;
    float tdist;
    float clip[2];
};
static_assert(sizeof(SavedCamera) == 28);

constexpr float kMinFov = 0.001f * 0.017453292f;
// About 3.124 radians, just under pi, where the tangent of half the angle would grow without
// bound.
constexpr float kMaxFov = 179.0f * 0.017453292f;

}  // namespace

void GenCamera::SetFOV(TimeValue, float f)
{
    m_fov = std::clamp(f, kMinFov, kMaxFov);
}

void GenCamera::SetClipDist(TimeValue, int which, float f)
{
    if (which == 0 || which == 1)
        m_clip[which] = f < 0.0f ? 0.0f : f;
}

float GenCamera::GetClipDist(TimeValue, int which, Interval&)
{
    return (which == 0 || which == 1) ? m_clip[which] : 0.0f;
}

void GenCamera::RescaleWorldUnits(float f)
{
    // Only lengths scale; the field of view is an angle and stays.
    m_tdist *= f;
    m_clip[0] *= f;
    m_clip[1] *= f;
}

void GenCamera::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box)
{
    // A cube of half size 1 about the camera. With a target at distance 160 the box reaches from z
    // = -160 to z = 1.
    box = Box3(Point3(-1.0f, -1.0f, -1.0f), Point3(1.0f, 1.0f, 1.0f));
    if (m_targeted)
        box += Point3(0.0f, 0.0f, -m_tdist);
}

ReferenceTarget* GenCamera::Clone(RemapDir& remap)
{
    auto* copy = new GenCamera(m_targeted);
    copy->m_ortho = m_ortho;
    copy->m_manualClip = m_manualClip;
    copy->m_fov = m_fov;
    copy->m_tdist = m_tdist;
    copy->m_clip[0] = m_clip[0];
    copy->m_clip[1] = m_clip[1];
    BaseClone(this, copy, remap);
    return copy;
}

IOResult GenCamera::Save(ISave* isave)
{
    SavedCamera s{m_targeted ? 1 : 0, m_ortho ? 1 : 0, m_manualClip ? 1 : 0, m_fov, m_tdist, {m_clip[0], m_clip[1]}};
    isave->BeginChunk(kCameraChunk);
    const IOResult res = isave->Write(&s, sizeof(s), nullptr);
    isave->EndChunk();
    return res;
}

IOResult GenCamera::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        if (iload->CurChunkID() == kCameraChunk) {
            SavedCamera s{};
            if (iload->CurChunkLength() != sizeof(s) || iload->Read(&s, sizeof(s), nullptr) != IO_OK) {
                iload->CloseChunk();
                return IO_ERROR;
            }
            // The saved flag replaces the constructor's, and with it the answers of ClassID and
            // GetObjectName.
            m_targeted = s.targeted != 0;
            m_ortho = s.ortho != 0;
            m_manualClip = s.manualClip != 0;
            m_fov = std::clamp(s.fov, kMinFov, kMaxFov);
            m_tdist = std::max(s.tdist, 0.0f);
            m_clip[0] = std::max(s.clip[0], 0.0f);
            m_clip[1] = std::max(s.clip[1], 0.0f);
        }
        iload->CloseChunk();
    }
    return res == IO_END ? IO_OK : res;
}
