#include "drawing/inproc/UlvoKvGiContext.h"

#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoRuntimeClasses.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"

std::uint16_t UlvoLayerColor(KvDbObjectId layer)
{
    KvDbLayerTableRecord* record = nullptr;
    if (kvdbOpenObject(record, layer) != Kv::eOk || record == nullptr)
        return 7;
    const std::uint16_t color = record->color().colorIndex();
    record->close();
    return color;
}

KvRxClass* UlvoKvGiContext::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::KvGiContext);
}

KvRxClass* UlvoKvGiContext::isA() const
{
    KvRxClass* cls = desc();
    return cls != nullptr ? cls : KvGiContext::desc();
}

KvRxObject* UlvoKvGiContext::pseudoConstructor()
{
    return new (std::nothrow) UlvoKvGiContext;
}

void UlvoKvGiContext::initialize(UlvoDatabase* db)
{
    m_transforms.clear();
    m_layerStates.clear();
    m_clips.clear();
    m_databases.clear();
    if (db != nullptr)
        pushDatabase(db);
}

void UlvoKvGiContext::pushDatabase(UlvoDatabase* db)
{
    if (db != nullptr)
        m_databases.push_back({db, db->layerZeroId()});
}

void UlvoKvGiContext::popDatabase()
{
    if (!m_databases.empty())
        m_databases.pop_back();
}

UlvoDatabase* UlvoKvGiContext::currentDatabase() const
{
    return m_databases.empty() ? nullptr : m_databases.back().database;
}

KvDbObjectId UlvoKvGiContext::currentLayerZero() const
{
    return m_databases.empty() ? KvDbObjectId() : m_databases.back().layerZero;
}

KvDbDatabase* UlvoKvGiContext::database() const
{
    UlvoDatabase* db = currentDatabase();
    return db != nullptr ? db->kvDatabase() : nullptr;
}

void UlvoKvGiContext::pushModelTransform(const KvGeMatrix3d& m)
{
    const KvGeMatrix3d below = m_transforms.empty() ? KvGeMatrix3d::kIdentity : m_transforms.back().accumulated;
    m_transforms.push_back({m, below * m});
}

void UlvoKvGiContext::pushModelTransform(const KvGeVector3d& normal)
{
    pushModelTransform(KvGeMatrix3d::planeToWorld(normal));
}

void UlvoKvGiContext::popModelTransform()
{
    if (!m_transforms.empty())
        m_transforms.pop_back();
}

KvGeMatrix3d UlvoKvGiContext::modelToWorld() const
{
    return m_transforms.empty() ? KvGeMatrix3d::kIdentity : m_transforms.back().accumulated;
}

KvGeMatrix3d UlvoKvGiContext::worldToModel() const
{
    return m_transforms.empty() ? KvGeMatrix3d::kIdentity : m_transforms.back().accumulated.inverse();
}

KvGeMatrix3d UlvoKvGiContext::blockTransform() const
{
    return m_transforms.empty() ? KvGeMatrix3d::kIdentity : m_transforms.back().pushed;
}

void UlvoKvGiContext::pushLayerState(const LayerState& state)
{
    m_layerStates.push_back(state);
}

void UlvoKvGiContext::popLayerState()
{
    if (!m_layerStates.empty())
        m_layerStates.pop_back();
}

void UlvoKvGiContext::pushBlockReference(const KvDbBlockReference& reference)
{
    reference.assertReadEnabled();
    LayerState state;
    state.colorIndex = reference.colorIndex();
    state.layer = reference.layerId();
    state.lineWeight = reference.lineWeight();
    state.object = reference.objectId();
    state.material = reference.materialId();
    pushLayerState(state);
    // The library's block transform already takes the definition's base
    // point back to the origin, so it is pushed as it is: adding the base
    // point again would place the block twice off.
    pushModelTransform(reference.blockTransform());
}

void UlvoKvGiContext::popBlockReference()
{
    popLayerState();
    popModelTransform();
}

bool UlvoKvGiContext::pushClipBoundary(KvGiClipBoundary* boundary)
{
    m_clips.push_back(boundary);
    return true;
}

void UlvoKvGiContext::popClipBoundary()
{
    if (!m_clips.empty())
        m_clips.pop_back();
}

bool UlvoKvGiContext::isLayerZero(KvDbObjectId layer) const
{
    return layer == currentLayerZero();
}

std::uint16_t UlvoKvGiContext::colorOfLayerZeroGeometry(std::size_t from) const
{
    for (std::size_t i = from + 1; i-- > 0;) {
        if (!isLayerZero(m_layerStates[i].layer))
            return UlvoLayerColor(m_layerStates[i].layer);
    }
    return UlvoLayerColor(currentLayerZero());
}

std::uint16_t UlvoKvGiContext::effectiveColor(const KvDbEntity& entity) const
{
    const std::uint16_t own = entity.colorIndex();
    if (own != 0 && own != 256)
        return own;
    if (own == 0) {
        for (std::size_t i = m_layerStates.size(); i-- > 0;) {
            const std::uint16_t c = m_layerStates[i].colorIndex;
            if (c == 0)
                continue;
            if (c != 256)
                return c;
            return colorOfLayerZeroGeometry(i);
        }
        return 7;
    }
    if (m_layerStates.empty() || !isLayerZero(entity.layerId()))
        return UlvoLayerColor(entity.layerId());
    return colorOfLayerZeroGeometry(m_layerStates.size() - 1);
}

KvDbObjectId UlvoKvGiContext::effectiveLayerOfLayerZero() const
{
    for (std::size_t i = m_layerStates.size(); i-- > 0;) {
        if (!isLayerZero(m_layerStates[i].layer))
            return m_layerStates[i].layer;
    }
    return currentLayerZero();
}

KvDbObjectId UlvoKvGiContext::effectiveLayer(const KvDbEntity& entity) const
{
    if (!m_layerStates.empty() && isLayerZero(entity.layerId()))
        return effectiveLayerOfLayerZero();
    return entity.layerId();
}

KvCmColor UlvoKvGiContext::effectiveColor() const
{
    KvCmColor color;
    color.setRGB(0, 0, 0);
    return color;
}

KvDb::LineWeight UlvoKvGiContext::byBlockLineWeight() const
{
    return m_layerStates.empty() ? KvDb::kLnWtByLwDefault
                                 : static_cast<KvDb::LineWeight>(m_layerStates.back().lineWeight);
}

KvDb::LineWeight UlvoKvGiContext::byLayerLineWeight() const
{
    return KvDb::kLnWtByLwDefault;
}
