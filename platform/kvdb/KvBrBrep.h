// Drawing-library boundary representation: the topology of one modeller
// entity (3D solid, body or region), walked with the traversers.
#pragma once

#include "kvdb/KvBrEntity.h"
#include "kvdb/KvStatus.h"

class KvDbEntity;

class KvBrBrep : public KvBrEntity {
public:
    // eNotThatKindOfClass for an entity that is no modeller entity; the
    // representation is then null.
    [[nodiscard]] Kv::ErrorStatus set(const KvDbEntity& entity);
    const KvDbEntity* entity() const { return m_entity; }

private:
    const KvDbEntity* m_entity = nullptr;
};
