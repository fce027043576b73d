#include "server/IPCMapper.h"

#include "kvdb/KvGeMatrix3d.h"

#include <cstring>

namespace {
constexpr std::size_t kProjectionAt = 0;
constexpr std::size_t kTilingAt = 4;
constexpr std::size_t kAutoTransformAt = 8;
constexpr std::size_t kTransformAt = 16;
static_assert(kTransformAt + 16 * sizeof(double) == IPCMapper::kRecordSize);
} // namespace

IPCMapper::IPCMapper(const void* record)
{
    // The record may lie at any offset of the client's shared memory, so it
    // is read bytewise rather than through a typed pointer.
    const auto* bytes = static_cast<const unsigned char*>(record);
    std::memcpy(&m_projection, bytes + kProjectionAt, sizeof m_projection);
    std::memcpy(&m_tiling, bytes + kTilingAt, sizeof m_tiling);
    std::memcpy(&m_autoTransform, bytes + kAutoTransformAt, sizeof m_autoTransform);
    std::memcpy(m_transform, bytes + kTransformAt, sizeof m_transform);
}

KvGeMatrix3d& IPCMapper::transform(KvGeMatrix3d& m)
{
    std::memcpy(m.entry, m_transform, sizeof m_transform);
    return m;
}
