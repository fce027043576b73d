// Drawing-library stand-in: the base of every graphical object. An entity
// belongs to a block table record (model space, a paper space or a block)
// and carries the display properties every entity has: layer, linetype,
// colour, line weight, material and visibility. Ids stay valid while the
// database lives.
#pragma once

#include "kvdb/KvCmColor.h"
#include "kvdb/KvDbExtents.h"
#include "kvdb/KvDbObject.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGiMaterial.h"

class KvDbEntity : public KvDbObject {
    KVRX_DECLARE_MEMBERS(KvDbEntity);
    KVDB_FILER_ACCESS;

public:
    KvDbObjectId blockId() const { return ownerId(); }
    KvDbObjectId layerId() const { return m_layer; }
    // The layer's name in a new buffer that the caller releases with
    // kvutDelBuffer; null when the entity has no layer.
    char16_t* layer() const;
    KvDbObjectId linetypeId() const { return m_linetype; }
    double linetypeScale() const { return m_linetypeScale; }
    const KvCmColor& color() const { return m_color; }
    std::uint16_t colorIndex() const { return m_color.colorIndex(); }
    KvDb::LineWeight lineWeight() const { return static_cast<KvDb::LineWeight>(m_lineWeight); }
    KvDbObjectId materialId() const { return m_material; }
    KvDb::Visibility visibility() const { return m_invisible ? KvDb::kInvisible : KvDb::kVisible; }
    std::uint8_t transparency() const { return m_transparency; }
    // The entity's coordinate system: the plane-to-world matrix of its
    // normal for planar entities, identity for the others.
    virtual void getEcs(KvGeMatrix3d& ecs) const;
    // The mapper that places the entity's material; the default mapper when
    // the entity sets none.
    virtual Kv::ErrorStatus materialMapper(KvGiMapper& mapper) const;
    // The entity's box in world coordinates; eInvalidInput when it has no extent.
    virtual Kv::ErrorStatus getGeomExtents(KvDbExtents& extents) const;

protected:
    KvDbObjectId m_layer;
    KvDbObjectId m_linetype;
    KvDbObjectId m_material;
    KvCmColor m_color;
    double m_linetypeScale = 1.0;
    std::int16_t m_lineWeight = KvDb::kLnWtByLayer;
    std::uint8_t m_transparency = 0;
    bool m_invisible = false;
};
