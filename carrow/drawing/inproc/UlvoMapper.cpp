#include "drawing/inproc/UlvoMapper.h"

UlvoMapper::UlvoMapper(const KvGiMapper* mapper)
{
    if (mapper != nullptr)
        m_mapper = *mapper;
}

KvGeMatrix3d& UlvoMapper::transform(KvGeMatrix3d& m)
{
    m = m_mapper.transform();
    return m;
}
