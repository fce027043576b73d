#pragma once
// The in-process graphics context: four stacks (model transforms, layer
// states, clip boundaries, databases) that the drawing walk fills through a
// UlvoContext and the capture through the library's own calls, and the
// answers that follow from them. Stacks grow at the top; walks over them go
// from the innermost nesting outward; popping an empty stack does nothing.
// Ids are compared by id equality of the library.

#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGiContext.h"

#include <cstdint>
#include <vector>

class KvDbBlockReference;
class KvDbEntity;
struct KvGiClipBoundary;
class UlvoDatabase;

class UlvoKvGiContext : public KvGiContext {
public:
    struct LayerState {
        std::uint16_t colorIndex = 256; // 0 by block, 256 by layer
        KvDbObjectId layer;
        std::int32_t lineWeight = KvDb::kLnWtByLayer;
        KvDbObjectId object;
        KvDbObjectId material;
    };

    UlvoKvGiContext() = default;
    UlvoKvGiContext(const UlvoKvGiContext&) = delete;
    UlvoKvGiContext& operator=(const UlvoKvGiContext&) = delete;
    ~UlvoKvGiContext() override = default;

    // The runtime class registered by UlvoHost; null until then.
    static KvRxClass* desc();
    KvRxClass* isA() const override;
    static KvRxObject* pseudoConstructor();

    // Empties every stack and makes db (with its layer "0") the only database.
    void initialize(UlvoDatabase* db);
    void pushDatabase(UlvoDatabase* db);
    void popDatabase();
    UlvoDatabase* currentDatabase() const;
    KvDbObjectId currentLayerZero() const;

    void pushModelTransform(const KvGeMatrix3d& m);
    void pushModelTransform(const KvGeVector3d& normal);
    void popModelTransform();
    bool hasModelTransform() const { return !m_transforms.empty(); }
    KvGeMatrix3d modelToWorld() const;
    KvGeMatrix3d worldToModel() const;
    KvGeMatrix3d blockTransform() const;

    void pushLayerState(const LayerState& state);
    void popLayerState();
    const std::vector<LayerState>& layerStates() const { return m_layerStates; }
    // Its layer state, then its block transform.
    void pushBlockReference(const KvDbBlockReference& reference);
    void popBlockReference();

    bool pushClipBoundary(KvGiClipBoundary* boundary);
    void popClipBoundary();
    std::size_t clipDepth() const { return m_clips.size(); }

    // The colour index the entity shows at this nesting.
    std::uint16_t effectiveColor(const KvDbEntity& entity) const;
    // The layer the entity shows under at this nesting.
    KvDbObjectId effectiveLayer(const KvDbEntity& entity) const;
    // The layer of the innermost layer state not on layer "0"; layer "0"
    // when there is none.
    KvDbObjectId effectiveLayerOfLayerZero() const;

    // The library's questions.
    KvDbDatabase* database() const override;
    bool isPsOut() const override { return false; }
    bool isPlotGeneration() const override { return false; }
    bool isBoundaryClipping() const override { return false; }
    bool isNesting() const override { return !m_layerStates.empty(); }
    KvCmColor effectiveColor() const override;
    KvDbObjectId byBlockPlotStyleNameId() const override { return {}; }
    KvDbObjectId byBlockMaterialId() const override { return {}; }
    KvDb::LineWeight byBlockLineWeight() const override;
    KvDb::LineWeight byLayerLineWeight() const override;
    bool disableFastMoveDrag() const override { return false; }
    bool isLayerFrozen(KvDbObjectId) const override { return false; }
    int displayLinetypeScale() const override { return 0; }
    int commandId() const override { return -1; }

private:
    bool isLayerZero(KvDbObjectId layer) const;
    // Walks the layer states from index `from` outward past those on layer
    // "0" and answers the colour of the first other state's layer.
    std::uint16_t colorOfLayerZeroGeometry(std::size_t from) const;

    struct Transform {
        KvGeMatrix3d pushed;
        KvGeMatrix3d accumulated;
    };
    struct DatabaseEntry {
        UlvoDatabase* database;
        KvDbObjectId layerZero;
    };
    std::vector<Transform> m_transforms;
    std::vector<LayerState> m_layerStates;
    std::vector<KvGiClipBoundary*> m_clips;
    std::vector<DatabaseEntry> m_databases;
};

// The colour index of a layer (7 when the layer cannot be read).
std::uint16_t UlvoLayerColor(KvDbObjectId layer);
