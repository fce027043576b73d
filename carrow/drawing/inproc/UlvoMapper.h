#pragma once
// The in-process DrawingMapper: a copy of a library mapper (the library's
// default mapper when none is given).

#include "drawing/DrawingMapper.h"
#include "kvdb/KvGiMaterial.h"

class UlvoMapper : public DrawingMapper {
public:
    explicit UlvoMapper(const KvGiMapper* mapper = nullptr);

    int projection() override { return m_mapper.projection(); }
    int uTiling() override { return m_mapper.uTiling(); }
    int vTiling() override { return m_mapper.vTiling(); }
    int autoTransform() override { return m_mapper.autoTransform(); }
    KvGeMatrix3d& transform(KvGeMatrix3d& m) override;

private:
    KvGiMapper m_mapper;
};
