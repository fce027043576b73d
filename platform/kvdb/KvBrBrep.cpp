/*
 * Keeps a process-wide table of face lists keyed by entity pointer and serves B-rep queries from
 * it. kvbrSetSolidFaces fills the table, and both the material lookup and the face traverser read
 * it through kvbrSolidFaces. A KvBrBrep holds just the entity pointer, so faces must be registered
 * before setBrep can succeed on it. The traverser then steps a zero-based position, while the face
 * numbers given to callers start at 1.
 */
#include "kvdb/KvBrBrep.h"

#include "kvdb/KvBrBrepFaceTraverser.h"
#include "kvdb/KvBrFace.h"
#include "kvdb/KvBrSolidFaces.h"
#include "kvdb/KvDbEntities.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

struct FaceStore {
    std::mutex lock;
    std::map<const KvDbEntity*, std::vector<KvBrSolidFace>> faces;
};

FaceStore& store()
{
    // Built on the first call, so code running during static initialisation can already use the
    // table.
    static FaceStore s;
    return s;
}

} // namespace

const KvBrNamedAttribute* KvBrKernelEntity::findNamed(const char* name) const
{
    if (!name)
        return nullptr;
    for (const KvBrNamedAttribute& a : m_attributes) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

Kv::ErrorStatus kvbrSetSolidFaces(const KvDbEntity* solid, std::vector<KvBrSolidFace> faces)
{
    if (!solid)
        return Kv::eNullObjectPointer;
    if (!KvDbModelerEntity::cast(solid))
        return Kv::eNotThatKindOfClass;
    FaceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    // Replaces any earlier list for the same solid, which ends the life of pointers into the old
    // elements.
    s.faces[solid] = std::move(faces);
    return Kv::eOk;
}

void kvbrRemoveSolidFaces(const KvDbEntity* solid)
{
    FaceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    s.faces.erase(solid);
}

const std::vector<KvBrSolidFace>* kvbrSolidFaces(const KvDbEntity* solid)
{
    FaceStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.faces.find(solid);
    // Map nodes do not move, so the pointer survives insertions for other solids but not removal
    // of this one.
    return it == s.faces.end() ? nullptr : &it->second;
}

Kv::ErrorStatus kvbrFaceMaterial(const KvDbEntity* solid, int faceNumber, KvDbObjectId& material)
{
    const std::vector<KvBrSolidFace>* faces = kvbrSolidFaces(solid);
    if (!faces)
        return Kv::eKeyNotFound;
    // With 6 faces, 1 to 6 pass and 6 reads index 5. Zero needs its own test: it would pass the
    // size check and wrap the index.
    if (faceNumber < 1 || static_cast<std::size_t>(faceNumber) > faces->size())
        return Kv::eInvalidInput;
    const KvBrSolidFace& f = (*faces)[static_cast<std::size_t>(faceNumber) - 1];
    if (!f.hasMaterial)
        return Kv::eKeyNotFound;
    material = f.material;
    return Kv::eOk;
}

Kv::ErrorStatus KvBrBrep::set(const KvDbEntity& entity)
{
    m_entity = nullptr;
    m_set = false;
    if (!KvDbModelerEntity::cast(&entity))
        return Kv::eNotThatKindOfClass;
    m_entity = &entity;
    m_set = true;
    return Kv::eOk;
}

Kv::ErrorStatus KvBrTraverser::next()
{
    if (done())
        return Kv::eIteratorDone;
    ++m_position;
    return Kv::eOk;
}

Kv::ErrorStatus KvBrTraverser::restart()
{
    m_position = 0;
    return Kv::eOk;
}

Kv::ErrorStatus KvBrBrepFaceTraverser::setBrep(const KvBrBrep& brep)
{
    // Cleared first, so a failed call leaves no faces from the previous entity to walk.
    m_entity = nullptr;
    m_position = m_count = 0;
    if (!brep.entity())
        return Kv::eInvalidInput;
    const std::vector<KvBrSolidFace>* faces = kvbrSolidFaces(brep.entity());
    if (!faces)
        return Kv::eNotApplicable;
    m_entity = brep.entity();
    m_count = static_cast<unsigned>(faces->size());
    return Kv::eOk;
}

Kv::ErrorStatus KvBrBrepFaceTraverser::getFace(KvBrFace& face) const
{
    if (done())
        return Kv::eIteratorDone;
    // The faces may have been replaced since setBrep: look them up again.
    const std::vector<KvBrSolidFace>* faces = kvbrSolidFaces(m_entity);
    // If the list shrank from 6 faces to 4, position 5 ends here instead of reading past the end.
    if (!faces || m_position >= faces->size())
        return Kv::eIteratorDone;
    // The kernel entity is handed out for the kernel's queries, which read
    // it; the store keeps it const for everyone else.
    face.m_kernel = const_cast<KvBrKernelEntity*>(&(*faces)[m_position].kernelEntity);
    face.m_set = true;
    face.m_number = static_cast<int>(m_position) + 1;
    return Kv::eOk;
}
