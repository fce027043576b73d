// Drawing-library boundary representation: what the library knows of the
// faces of a modeller entity (3D solid, body, region). The library does not
// decode the modelling kernel's data kept in the drawing, so a solid read
// from a file has no known faces; a program (or a test) that knows them
// enters them here, each with its kernel entity (named integer attributes)
// and the material the solid gives that face.
//
// The store is process-wide and locked. Entries are keyed by the entity's
// address: whoever enters faces for an entity removes them before the
// entity goes away. Setting the faces of an entity again replaces them and
// invalidates every pointer into the old ones.
#pragma once

#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvStatus.h"

#include <cstdint>
#include <string>
#include <vector>

class KvDbEntity;

struct KvBrNamedAttribute {
    std::string name;
    std::int32_t value = 0;
};

// A face's entity in the modelling kernel: here, its named attributes.
class KvBrKernelEntity {
public:
    KvBrKernelEntity() = default;
    explicit KvBrKernelEntity(std::vector<KvBrNamedAttribute> attributes) : m_attributes(std::move(attributes)) {}

    const std::vector<KvBrNamedAttribute>& namedAttributes() const { return m_attributes; }
    // The first attribute of a name; null when there is none.
    const KvBrNamedAttribute* findNamed(const char* name) const;

private:
    std::vector<KvBrNamedAttribute> m_attributes;
};

struct KvBrSolidFace {
    KvBrKernelEntity kernelEntity;
    // The material the solid gives this face sub-entity; a face without
    // one answers eKeyNotFound to the material question.
    bool hasMaterial = false;
    KvDbObjectId material;
};

// Enters the faces of a modeller entity (eNotThatKindOfClass for any other
// entity, eNullObjectPointer for null).
[[nodiscard]] Kv::ErrorStatus kvbrSetSolidFaces(const KvDbEntity* solid, std::vector<KvBrSolidFace> faces);
void kvbrRemoveSolidFaces(const KvDbEntity* solid);
// The faces known of an entity; null when none are known. The pointer
// stays valid until the faces of that entity are set again or removed.
const std::vector<KvBrSolidFace>* kvbrSolidFaces(const KvDbEntity* solid);
// The material of a face sub-entity, numbered from 1 in face order:
// eInvalidInput for a number outside the faces, eKeyNotFound for a face
// without a material or an entity without known faces.
[[nodiscard]] Kv::ErrorStatus kvbrFaceMaterial(const KvDbEntity* solid, int faceNumber, KvDbObjectId& material);
