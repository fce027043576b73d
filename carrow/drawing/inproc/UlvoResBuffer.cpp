/*
 * Reads a result buffer chain through a cursor that ends at null, where the getters answer neutral
 * values instead of touching a node.
 */
#include "drawing/inproc/UlvoResBuffer.h"

#include "kvdb/KvResBuf.h"

namespace {
double g_noPoint[3] = {0.0, 0.0, 0.0};
} // namespace

UlvoResBuffer::~UlvoResBuffer()
{
    // Released from the head, because the cursor may stand further along or be null after a full
    // walk.
    if (m_head != nullptr)
        kvutRelRb(m_head);
}

void UlvoResBuffer::next()
{
    if (m_cursor != nullptr)
        m_cursor = m_cursor->rbnext;
}

std::int16_t UlvoResBuffer::type()
{
    // A node's own type could also be -1, so isDone() is the sure test for the end.
    return m_cursor != nullptr ? m_cursor->restype : -1;
}

const double* UlvoResBuffer::getPoint()
{
    if (m_cursor != nullptr)
        return m_cursor->resval.rpoint;
    g_noPoint[0] = g_noPoint[1] = g_noPoint[2] = 0.0;
    return g_noPoint;
}

const char16_t* UlvoResBuffer::getString()
{
    // Only string-kind values hold a pointer; reading another kind's bits
    // as a pointer would not be safe.
    if (m_cursor == nullptr)
        return u"";
    const KvResBufKind kind = kvutResBufKind(m_cursor->restype);
    if (kind != KvResBufKind::kString && kind != KvResBufKind::kHandle)
        return u"";
    return m_cursor->resval.rstring != nullptr ? m_cursor->resval.rstring : u"";
}

double UlvoResBuffer::getReal()
{
    // The kind is not checked here, so the caller must consult type() first.
    return m_cursor != nullptr ? m_cursor->resval.rreal : 0.0;
}

std::int32_t UlvoResBuffer::getLong()
{
    return m_cursor != nullptr ? m_cursor->resval.rlong : 0;
}

std::int16_t UlvoResBuffer::getShort()
{
    return m_cursor != nullptr ? m_cursor->resval.rint : 0;
}
