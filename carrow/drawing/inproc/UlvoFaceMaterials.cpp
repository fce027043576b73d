#include "drawing/inproc/UlvoFaceMaterials.h"

#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoKvGiContext.h"
#include "kvdb/KvBrBrep.h"
#include "kvdb/KvBrBrepFaceTraverser.h"
#include "kvdb/KvBrFace.h"
#include "kvdb/KvBrSolidFaces.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"
#include "services/SolidKernel.h"

namespace {

UlvoMaterialAppender g_appender = nullptr;

std::uint64_t handleOf(const KvDbObjectId& id)
{
    return id.isNull() ? 0 : id.handle().value();
}

// The material value of a layer; 0 when it has none or cannot be read.
std::uint64_t layerMaterialValue(const KvDbObjectId& layer)
{
    KvDbLayerTableRecord* record = nullptr;
    if (layer.isNull() || kvdbOpenObject(record, layer) != Kv::eOk || record == nullptr)
        return 0;
    const std::uint64_t value = handleOf(record->materialId());
    (void)record->close();
    return value;
}

// Layer-"0" geometry takes the layer of the innermost enclosing state that
// is not on layer "0", starting the walk at index `from` (counted from the
// innermost state); layer "0" when every state is on it.
std::uint64_t byLayerFrom(const UlvoKvGiContext& ctx, std::size_t from)
{
    const auto& states = ctx.layerStates();
    const KvDbObjectId zero = ctx.currentLayerZero();
    for (std::size_t i = from; i < states.size(); ++i) {
        const auto& state = states[states.size() - 1 - i];
        if (state.layer != zero)
            return layerMaterialValue(state.layer);
    }
    return layerMaterialValue(zero);
}

void report(std::uint64_t value, std::vector<std::uint64_t>& ids, UlvoMaterialAppender appender)
{
    if (appender != nullptr)
        appender(value);
    ids.push_back(value);
}

std::uint64_t widenedAttribute(std::int32_t value)
{
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

} // namespace

UlvoMaterialAppender UlvoSetMaterialAppender(UlvoMaterialAppender appender)
{
    const UlvoMaterialAppender before = g_appender;
    g_appender = appender;
    return before;
}

UlvoMaterialAppender UlvoCurrentMaterialAppender()
{
    return g_appender;
}

std::uint64_t UlvoResolvedMaterialValue(const UlvoKvGiContext& ctx, const KvDbEntity& entity,
                                        const KvDbObjectId& material)
{
    KvDbDatabase* db = ctx.database();
    const KvDbObjectId byLayer = db != nullptr ? db->byLayerMaterial() : KvDbObjectId();
    const KvDbObjectId byBlock = db != nullptr ? db->byBlockMaterial() : KvDbObjectId();
    const auto& states = ctx.layerStates();

    if (db != nullptr && material == byLayer) {
        if (!states.empty() && entity.layerId() == ctx.currentLayerZero())
            return byLayerFrom(ctx, 0);
        return layerMaterialValue(entity.layerId());
    }
    if (db != nullptr && material == byBlock) {
        for (std::size_t i = 0; i < states.size(); ++i) {
            const auto& state = states[states.size() - 1 - i];
            if (state.material == byBlock)
                continue;
            if (state.material == byLayer)
                return byLayerFrom(ctx, i);
            return handleOf(state.material);
        }
        return 0;
    }
    return handleOf(material);
}

void UlvoFaceMaterialIds(const UlvoKvGiContext& ctx, const KvDbEntity& entity, std::vector<std::uint64_t>& ids,
                         UlvoMaterialAppender appender)
{
    const std::uint64_t own = UlvoResolvedMaterialValue(ctx, entity, entity.materialId());
    if (KvDb3dSolid::cast(&entity) != nullptr) {
        KvBrBrep brep;
        KvBrBrepFaceTraverser faces;
        if (brep.set(entity) == Kv::eOk && faces.setBrep(brep) == Kv::eOk) {
            std::vector<std::uint64_t> values;
            bool anyFaceAnswered = false;
            int faceNumber = 0;
            for (; !faces.done(); (void)faces.next()) {
                ++faceNumber;
                KvBrFace face;
                if (faces.getFace(face) != Kv::eOk) {
                    values.push_back(own);
                    continue;
                }
                const KvBrNamedAttribute* attribute = nullptr;
                api_bb_begin();
                const KernelOutcome outcome =
                    api_bb_end(api_find_named_attribute(face.getEntity(), kUlvoFaceMaterialAttribute, attribute));
                if (outcome.ok() && attribute != nullptr) {
                    values.push_back(widenedAttribute(attribute->value));
                    anyFaceAnswered = true;
                    continue;
                }
                KvDbObjectId material;
                if (kvbrFaceMaterial(&entity, faceNumber, material) == Kv::eOk) {
                    values.push_back(UlvoResolvedMaterialValue(ctx, entity, material));
                    anyFaceAnswered = true;
                    continue;
                }
                // A face without a material of its own shows the solid's.
                values.push_back(own);
            }
            if (anyFaceAnswered) {
                for (std::uint64_t v : values)
                    report(v, ids, appender);
                return;
            }
        }
    }
    report(own, ids, appender);
}
