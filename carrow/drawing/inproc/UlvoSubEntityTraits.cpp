/*
 * Keeps the properties set for what is drawn next, resolves those left to the layer or to an
 * enclosing reference, and passes results to the bound sink. Colour, layer and material are held
 * twice, as requested and as resolved, and the sink hears of them when the resolved value changes
 * or is first set. Line weight and linetype are not sent; they are stored and worked out when
 * asked for. The context's reference states are read from the last, the innermost, back to the
 * first. A colour by layer rests on the effective layer, so a layer change resolves it again.
 */
#include "drawing/inproc/UlvoSubEntityTraits.h"

#include "drawing/DrawingTransfer.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoKvGiContext.h"
#include "drawing/inproc/UlvoMapper.h"
#include "drawing/inproc/UlvoRuntimeClasses.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbSymbolTable.h"
#include "drawing/inproc/UlvoText.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Lets isA() give a usable class while the runtime classes are not registered: each class falls
// back to its parent's answer, ending at the library's own KvGiDrawableTraits.
KvRxClass* runtimeClassOr(UlvoRuntimeClass cls, KvRxClass* fallback)
{
    KvRxClass* desc = UlvoRuntimeClassDesc(cls);
    return desc != nullptr ? desc : fallback;
}

std::u16string widen(const char* text)
{
    // A null name becomes an empty string, so the 16-bit setters get a valid pointer from the
    // 8-bit ones.
    return text != nullptr ? UlvoWiden(text) : std::u16string();
}

// The layer record's material and line weight; none and the default line
// weight when the layer cannot be read.
KvDbObjectId layerMaterial(KvDbObjectId layer)
{
    KvDbLayerTableRecord* record = nullptr;
    if (layer.isNull() || kvdbOpenObject(record, layer) != Kv::eOk || record == nullptr)
        return {};
    // The id is copied out before the close, as the record must not be read after it.
    const KvDbObjectId material = record->materialId();
    (void)record->close();
    return material;
}

std::int32_t layerLineWeight(KvDbObjectId layer)
{
    KvDbLayerTableRecord* record = nullptr;
    if (layer.isNull() || kvdbOpenObject(record, layer) != Kv::eOk || record == nullptr)
        return KvDb::kLnWtByLwDefault;
    const std::int32_t weight = record->lineWeight();
    (void)record->close();
    return weight;
}

// The number a line weight stands for, read without loading it as the
// enumeration (whose named values do not cover the weights themselves).
std::int32_t weightNumber(const KvDb::LineWeight& weight)
{
    // The copy below takes exactly four bytes, so a different size of the enumeration has to stop
    // the build.
    static_assert(sizeof(KvDb::LineWeight) == sizeof(std::int32_t));
    std::int32_t n = 0;
    std::memcpy(&n, &weight, sizeof n);
    return n;
}

KvDb::LineWeight asLineWeight(std::int32_t n)
{
    return static_cast<KvDb::LineWeight>(n);
}

} // namespace

KvRxClass* OrloDrawableTraits::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::DrawableTraits);
}

KvRxClass* OrloDrawableTraits::isA() const
{
    return runtimeClassOr(UlvoRuntimeClass::DrawableTraits, KvGiDrawableTraits::desc());
}

KvRxClass* OrloDrawableTraitsW::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::DrawableTraitsW);
}

KvRxClass* OrloDrawableTraitsW::isA() const
{
    return runtimeClassOr(UlvoRuntimeClass::DrawableTraitsW, OrloDrawableTraits::isA());
}

KvRxClass* UlvoSubEntityTraits::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::SubEntityTraits);
}

KvRxClass* UlvoSubEntityTraits::isA() const
{
    return runtimeClassOr(UlvoRuntimeClass::SubEntityTraits, OrloDrawableTraitsW::isA());
}

KvRxObject* UlvoSubEntityTraits::pseudoConstructor()
{
    // Gives null when memory runs out. The new object is unbound: until bind() is called it stores
    // settings but forwards nothing.
    return new (std::nothrow) UlvoSubEntityTraits;
}

void UlvoSubEntityTraits::bind(DrawingTransfer* sink, const UlvoKvGiContext* context)
{
    // Both pointers are borrowed and must stay valid while bound. Binding sends nothing to the
    // sink and does not resolve earlier settings again.
    m_sink = sink;
    m_context = context;
}

// The binding stays and the sink is not told. The cleared flags make the next layer or material go
// out even if it equals the one before the reset.
void UlvoSubEntityTraits::reset()
{
    m_color = kNoColor;
    m_requestedColor = kNoColor;
    m_layer = KvDbObjectId();
    m_effectiveLayer = KvDbObjectId();
    m_layerSet = false;
    m_colorByLayer = false;
    m_linetype = KvDbObjectId();
    m_trueColor = KvCmColor();
    m_trueColor.setRGB(0, 0, 0);
    m_lineWeight = 0;
    m_thickness = 0.0;
    m_material = KvDbObjectId();
    m_effectiveMaterial = KvDbObjectId();
    m_materialSet = false;
    m_mapper = KvGiMapper();
    m_mapperSet = false;
}

// Copies requested and resolved values together with their flags, so that later comparisons hold.
// The sink and context are left out and need their own bind().
void UlvoSubEntityTraits::copyStateFrom(const UlvoSubEntityTraits& other)
{
    m_color = other.m_color;
    m_requestedColor = other.m_requestedColor;
    m_layer = other.m_layer;
    m_effectiveLayer = other.m_effectiveLayer;
    m_layerSet = other.m_layerSet;
    m_colorByLayer = other.m_colorByLayer;
    m_linetype = other.m_linetype;
    m_trueColor = other.m_trueColor;
    m_lineWeight = other.m_lineWeight;
    m_thickness = other.m_thickness;
    m_material = other.m_material;
    m_effectiveMaterial = other.m_effectiveMaterial;
    m_materialSet = other.m_materialSet;
    m_mapper = other.m_mapper;
    m_mapperSet = other.m_mapperSet;
}

std::uint16_t UlvoSubEntityTraits::sinkColor() const
{
    return m_sink != nullptr ? m_sink->GetColorIndex() : static_cast<std::uint16_t>(0);
}

KvDbObjectId UlvoSubEntityTraits::resolveLayer(KvDbObjectId layer) const
{
    // Only layer "0" inside a reference is replaced; with no reference states it stays layer "0".
    if (m_context == nullptr || m_context->layerStates().empty() || layer != m_context->currentLayerZero())
        return layer;
    return m_context->effectiveLayerOfLayerZero();
}

std::uint16_t UlvoSubEntityTraits::byBlockColor() const
{
    if (m_context == nullptr)
        return sinkColor();
    const auto& states = m_context->layerStates();
    const KvDbObjectId zero = m_context->currentLayerZero();
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list skips the loop. References that are by block themselves (0) are passed over.
    for (std::size_t i = states.size(); i-- > 0;) {
        const std::uint16_t c = states[i].colorIndex;
        if (c == 0)
            continue;
        if (c != 256)
            return c;
        // By layer at that reference: its layer, or for layer "0" the
        // layer of the next reference out that is not on layer "0".
        for (std::size_t j = i + 1; j-- > 0;) {
            if (states[j].layer != zero)
                return UlvoLayerColor(states[j].layer);
        }
        return UlvoLayerColor(zero);
    }
    return sinkColor();
}

KvDbObjectId UlvoSubEntityTraits::resolveMaterial(KvDbObjectId material) const
{
    KvDbDatabase* db = m_context != nullptr ? m_context->database() : nullptr;
    if (db == nullptr)
        return material;
    // With no effective layer a by-layer material falls through and is returned unresolved.
    if (material == db->byLayerMaterial() && !m_effectiveLayer.isNull())
        return layerMaterial(m_effectiveLayer);
    if (material != db->byBlockMaterial())
        return material;
    const auto& states = m_context->layerStates();
    // The innermost reference that is not by block decides. If none does, the by-block id itself
    // is returned below.
    for (std::size_t i = states.size(); i-- > 0;) {
        const KvDbObjectId m = states[i].material;
        if (m == db->byBlockMaterial())
            continue;
        if (m == db->byLayerMaterial())
            return layerMaterial(states[i].layer);
        return m;
    }
    return material;
}

void UlvoSubEntityTraits::applyColor(std::uint16_t colorIndex)
{
    // The colour already follows the layer, so another by-layer request would change nothing.
    if (m_colorByLayer && colorIndex >= 256)
        return;
    const std::uint16_t before = m_color;
    // Indexes above 256 count as by layer: 300 is stored as 256.
    m_requestedColor = colorIndex > 256 ? static_cast<std::uint16_t>(256) : colorIndex;
    if (m_requestedColor == 256) {
        if (m_layerSet) {
            m_color = UlvoLayerColor(m_effectiveLayer);
            m_colorByLayer = true;
        } else {
            // The flag stays false here, so a by-layer request made once a layer is set is
            // resolved in full.
            m_color = sinkColor();
        }
    } else if (m_requestedColor == 0) {
        m_color = byBlockColor();
        m_colorByLayer = false;
    } else {
        m_color = m_requestedColor;
        m_colorByLayer = false;
    }
    // Compares resolved colours: going from index 3 to by layer on a layer of colour 3 sends
    // nothing.
    if (m_color != before && m_sink != nullptr)
        (void)m_sink->SubEntitySetColor(m_color);
}

void UlvoSubEntityTraits::setColor(std::uint16_t colorIndex)
{
    applyColor(colorIndex);
}

void UlvoSubEntityTraits::setTrueColor(const KvCmColor& color)
{
    m_trueColor = color;
    // The sink gets the index only; the full colour is kept for trueColor().
    applyColor(color.colorIndex());
}

void UlvoSubEntityTraits::setLayer(KvDbObjectId layerId)
{
    if (m_layerSet && layerId == m_layer)
        return;
    const KvDbObjectId before = m_effectiveLayer;
    const bool wasSet = m_layerSet;
    m_layer = layerId;
    m_effectiveLayer = resolveLayer(layerId);
    m_layerSet = true;
    // Must be cleared before applyColor(256), which would otherwise return early and keep the old
    // layer's colour. The effective layer must be in place by then too, as the colour is read from
    // it.
    m_colorByLayer = false;
    // A colour by layer follows the new layer.
    if (m_requestedColor == 256)
        applyColor(256);
    // Inside a reference on layer A, setting "0" and then A resolves to A both times, so the sink
    // is told once.
    if (m_sink != nullptr && (!wasSet || before != m_effectiveLayer))
        (void)m_sink->SubEntitySetLayer(UlvoId(m_effectiveLayer));
}

void UlvoSubEntityTraits::setLineType(KvDbObjectId linetypeId)
{
    m_linetype = linetypeId;
}

void UlvoSubEntityTraits::setLineWeight(KvDb::LineWeight weight)
{
    // Stored unresolved; lineWeight() looks up by layer and by block at the time of the question,
    // so it follows later layer changes.
    m_lineWeight = weightNumber(weight);
}

void UlvoSubEntityTraits::setThickness(double thickness)
{
    m_thickness = thickness;
    if (m_sink != nullptr)
        (void)m_sink->SubEntitySetThickness(thickness);
}

void UlvoSubEntityTraits::setMaterial(KvDbObjectId materialId)
{
    if (m_materialSet && materialId == m_material)
        return;
    const KvDbObjectId before = m_effectiveMaterial;
    const bool wasSet = m_materialSet;
    m_material = materialId;
    // Resolved against the effective layer and the reference states as they stand at this call.
    m_effectiveMaterial = resolveMaterial(materialId);
    m_materialSet = true;
    if (m_sink != nullptr && (!wasSet || before != m_effectiveMaterial))
        (void)m_sink->SubEntitySetMaterial(UlvoId(m_effectiveMaterial));
}

void UlvoSubEntityTraits::setMapper(const KvGiMapper* mapper)
{
    // Null selects a default mapper. It still counts as set, so mapper() then answers that default
    // and not null.
    m_mapper = mapper != nullptr ? *mapper : KvGiMapper();
    m_mapperSet = true;
    if (m_sink == nullptr)
        return;
    // The sink takes the copy over; without memory for it the sink keeps
    // the mapper it had.
    if (DrawingMapper* copy = new (std::nothrow) UlvoMapper(&m_mapper))
        (void)m_sink->SubEntitySetMapper(copy);
}

void UlvoSubEntityTraits::setStyleName(const char* name, bool displayPropertiesOverride)
{
    // The widened text ends with this call, so the sink must be done with the pointer, or have
    // copied the name, when it returns.
    const std::u16string wide = widen(name);
    setStyleName(wide.c_str(), displayPropertiesOverride);
}

void UlvoSubEntityTraits::setStyleName(const char16_t* name, bool displayPropertiesOverride)
{
    if (m_sink != nullptr)
        (void)m_sink->SubEntitySetStyleName(name != nullptr ? name : u"", displayPropertiesOverride);
}

void UlvoSubEntityTraits::setComponentName(const char* name, bool materialOverride)
{
    const std::u16string wide = widen(name);
    setComponentName(wide.c_str(), materialOverride);
}

void UlvoSubEntityTraits::setComponentName(const char16_t* name, bool materialOverride)
{
    if (m_sink != nullptr)
        (void)m_sink->SubEntitySetComponentName(name != nullptr ? name : u"", materialOverride);
}

void UlvoSubEntityTraits::setComponentSubtype(std::int32_t subtype)
{
    if (m_sink != nullptr)
        (void)m_sink->SubEntitySetComponentSubtype(subtype);
}

std::uint16_t UlvoSubEntityTraits::color() const
{
    return m_color != kNoColor ? m_color : sinkColor();
}

KvDb::LineWeight UlvoSubEntityTraits::lineWeight() const
{
    if (m_lineWeight == KvDb::kLnWtByLayer && !m_effectiveLayer.isNull())
        return asLineWeight(layerLineWeight(m_effectiveLayer));
    // A weight by layer without an effective layer also leaves here, as the by-layer number
    // itself.
    if (m_lineWeight != KvDb::kLnWtByBlock || m_context == nullptr)
        return asLineWeight(m_lineWeight);
    const auto& states = m_context->layerStates();
    // With an outer reference by layer on A and an inner one by block, the inner is skipped and
    // the weight of layer A is returned.
    for (std::size_t i = states.size(); i-- > 0;) {
        const std::int32_t w = states[i].lineWeight;
        if (w == KvDb::kLnWtByBlock)
            continue;
        return asLineWeight(w == KvDb::kLnWtByLayer ? layerLineWeight(states[i].layer) : w);
    }
    return asLineWeight(m_lineWeight);
}

KvDbObjectId UlvoSubEntityTraits::layerId() const
{
    // While no layer is set the answer is the database's layer "0", or a null id without a
    // database.
    if (!m_effectiveLayer.isNull())
        return m_effectiveLayer;
    KvDbDatabase* db = m_context != nullptr ? m_context->database() : nullptr;
    return db != nullptr ? db->layerZero() : KvDbObjectId();
}

KvDbObjectId UlvoSubEntityTraits::lineTypeId() const
{
    if (!m_linetype.isNull())
        return m_linetype;
    KvDbDatabase* db = m_context != nullptr ? m_context->database() : nullptr;
    if (db == nullptr)
        return {};
    KvDbLinetypeTable* table = nullptr;
    if (db->getSymbolTable(table) != Kv::eOk || table == nullptr)
        return {};
    KvDbObjectId id;
    // The entry is looked up by name, and a failed lookup is made to give a null id whatever getAt
    // left in it. The table is closed in both cases.
    if (table->getAt(u"ByLayer", id) != Kv::eOk)
        id = KvDbObjectId();
    (void)table->close();
    return id;
}
