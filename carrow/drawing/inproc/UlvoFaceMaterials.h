#pragma once
// The material values of an entity's faces, as the in-process entity wrapper
// answers DrawingEntity::faceMaterialIds. A material value is a material's
// drawing handle (all 64 bits), or 0 for none; a face attribute's value is
// its signed 32-bit integer widened with its sign.
//
// A 3D solid reports one value per face in face order: the face's
// "BRENZ MATERIAL ID" attribute when the kernel has one, else the material
// the solid gives the face, resolved at the context's nesting. A face that
// answers neither reports the solid's own material, so every value stays
// at its face's position. A solid whose faces cannot be walked or give
// nothing, and every other entity, report one value: the entity's own
// material. By-layer and by-block materials are resolved through the layer
// states of the context. Every value reported is also handed to the
// appender (the process-wide drawing material map), in the same order.
// Kernel errors stay inside the per-face error frame. Not locked.

#include <cstdint>
#include <vector>

class KvDbEntity;
class KvDbObjectId;
class UlvoKvGiContext;

using UlvoMaterialAppender = void (*)(std::uint64_t materialValue);

// The appender the wrappers' faceMaterialIds hands values to; null (none)
// until the entity translation sets it at start-up. Answers the one before.
UlvoMaterialAppender UlvoSetMaterialAppender(UlvoMaterialAppender appender);
UlvoMaterialAppender UlvoCurrentMaterialAppender();

// Appends the entity's values to ids; a null appender registers nothing.
void UlvoFaceMaterialIds(const UlvoKvGiContext& context, const KvDbEntity& entity,
                         std::vector<std::uint64_t>& ids, UlvoMaterialAppender appender);

// The value of material m for the entity at the context's nesting.
std::uint64_t UlvoResolvedMaterialValue(const UlvoKvGiContext& context, const KvDbEntity& entity,
                                        const KvDbObjectId& material);

// The face attribute the kernel may carry on a solid's face.
inline constexpr const char* kUlvoFaceMaterialAttribute = "BRENZ MATERIAL ID";
