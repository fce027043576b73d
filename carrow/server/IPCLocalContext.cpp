/*
 * Stores the transform, thickness and colour that a client pushes through COM setters and hands
 * them to the program through const getters. One flag governs both matrices: SetTransform raises
 * it, InvalidateTransform lowers it, and the matrix getters refuse while it is down. A private
 * interface id lets the class recognise its own objects behind an interface pointer.
 */
#include "server/IPCLocalContext.h"

#include "kvdb/KvGeMatrix3d.h"
#include "plugin/PluginEntry.h"

#include <cstring>

namespace {
void SetIdentity(double m[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
}
} // namespace

IPCLocalContext::IPCLocalContext() : ComObjectBase(&CarrowComModule())
{
    // Gives both matrices defined contents, so if the first SetTransform passes only one, the
    // other reads as identity.
    SetIdentity(m_transform);
    SetIdentity(m_blockTransform);
}

// Answered only by this class, so an interface can be told to be one of
// ours without a language cast.
constexpr IID kIPCLocalContextSelf = {0x6C1F0E2A, 0x93B4, 0x4D0C, {0xA1, 0x57, 0x2E, 0x88, 0x04, 0xC3, 0x7B, 0x19}};

HRESULT IPCLocalContext::InternalQueryInterface(REFIID iid, void** out)
{
    if (iid == kIPCLocalContextSelf) {
        // The pointer goes out as the class itself, not as an interface, because FromInterface
        // casts the void pointer straight back to IPCLocalContext.
        static_cast<ICarrowLocalContext*>(this)->AddRef();
        *out = this;
        return S_OK;
    }
    return ComQueryInterfaceTable(iid, out, {{&IID_ICarrowLocalContext, static_cast<ICarrowLocalContext*>(this)}});
}

IPCLocalContext* IPCLocalContext::FromInterface(ICarrowLocalContext* local)
{
    void* self = nullptr;
    if (local == nullptr || FAILED(local->QueryInterface(kIPCLocalContextSelf, &self)) || self == nullptr)
        return nullptr;
    auto* ours = static_cast<IPCLocalContext*>(self);
    // Gives back the reference the query added. The result therefore stays valid only as long as
    // the caller's own reference on local does.
    static_cast<ICarrowLocalContext*>(ours)->Release();
    return ours;
}

HRESULT IPCLocalContext::SetTransform(const double mat[4][4], const double blockMat[4][4])
{
    // A client that passes no matrix leaves that one as it was.
    if (mat != nullptr)
        std::memcpy(m_transform, mat, sizeof m_transform);
    if (blockMat != nullptr)
        std::memcpy(m_blockTransform, blockMat, sizeof m_blockTransform);
    m_valid = true;
    return S_OK;
}

HRESULT IPCLocalContext::InvalidateTransform()
{
    // The matrices keep their values, so a later SetTransform that omits one brings its old
    // contents back into use.
    m_valid = false;
    return S_OK;
}

HRESULT IPCLocalContext::SetThickness(double t)
{
    m_thickness = t;
    return S_OK;
}

HRESULT IPCLocalContext::SetColorIndex(USHORT c)
{
    m_colorIndex = c;
    return S_OK;
}

bool IPCLocalContext::transform(KvGeMatrix3d& m) const
{
    if (!m_valid)
        return false;
    // Copies all sixteen doubles, bottom row included.
    std::memcpy(m.entry, m_transform, sizeof m_transform);
    return true;
}

bool IPCLocalContext::blockTransform(KvGeMatrix3d& m) const
{
    if (!m_valid)
        return false;
    std::memcpy(m.entry, m_blockTransform, sizeof m_blockTransform);
    return true;
}
