#include "drawing/inproc/UlvoSubEntityTraits.h"

#include "drawing/DrawingTransfer.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoKvGiContext.h"
#include "drawing/inproc/UlvoMapper.h"
#include "drawing/inproc/UlvoRuntimeClasses.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbSymbolTable.h"
#include "drawing/inproc/UlvoAnsiText.h"

#include <new>
#include <string>

namespace {

KvRxClass* runtimeClassOr(UlvoRuntimeClass cls, KvRxClass* fallback)
{
    KvRxClass* desc = UlvoRuntimeClassDesc(cls);
    return desc != nullptr ? desc : fallback;
}

std::u16string widen(const char* text)
{
    return UlvoAnsiToWide(text);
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
    return new (std::nothrow) UlvoSubEntityTraits;
}

void UlvoSubEntityTraits::bind(DrawingTransfer* sink, const UlvoKvGiContext* context)
{
    m_sink = sink;
    m_context = context;
}

void UlvoSubEntityTraits::reset()
{
    m_color = kNoColor;
    m_requestedColor = kNoColor;
    m_layer = KvDbObjectId();
    m_layerSet = false;
    m_colorByLayer = false;
    m_linetype = KvDbObjectId();
    m_trueColor = KvCmColor();
    m_trueColor.setRGB(0, 0, 0);
    m_lineWeight = static_cast<KvDb::LineWeight>(0);
    m_thickness = 0.0;
    m_material = KvDbObjectId();
    m_materialSet = false;
    m_mapper = KvGiMapper();
    m_mapperSet = false;
}

void UlvoSubEntityTraits::copyStateFrom(const UlvoSubEntityTraits& other)
{
    m_color = other.m_color;
    m_requestedColor = other.m_requestedColor;
    m_layer = other.m_layer;
    m_layerSet = other.m_layerSet;
    m_colorByLayer = other.m_colorByLayer;
    m_linetype = other.m_linetype;
    m_trueColor = other.m_trueColor;
    m_lineWeight = other.m_lineWeight;
    m_thickness = other.m_thickness;
    m_material = other.m_material;
    m_materialSet = other.m_materialSet;
    m_mapper = other.m_mapper;
    m_mapperSet = other.m_mapperSet;
}

std::uint16_t UlvoSubEntityTraits::sinkColor() const
{
    return m_sink != nullptr ? m_sink->GetColorIndex() : static_cast<std::uint16_t>(0);
}

void UlvoSubEntityTraits::applyColor(std::uint16_t colorIndex)
{
    if (m_colorByLayer && colorIndex >= 256)
        return;
    const std::uint16_t before = m_color;
    m_requestedColor = colorIndex > 256 ? static_cast<std::uint16_t>(256) : colorIndex;
    if (m_requestedColor == 256) {
        if (m_layerSet) {
            m_color = UlvoLayerColor(m_layer);
            m_colorByLayer = true;
        } else {
            m_color = sinkColor();
        }
    } else if (m_requestedColor == 0) {
        m_color = sinkColor();
    } else {
        m_color = m_requestedColor;
        m_colorByLayer = false;
    }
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
    applyColor(color.colorIndex());
}

void UlvoSubEntityTraits::setLayer(KvDbObjectId layerId)
{
    if (m_layerSet && layerId == m_layer)
        return;
    m_layer = layerId;
    m_layerSet = true;
    m_colorByLayer = false;
    // A colour by layer follows the new layer.
    if (m_requestedColor == 256)
        applyColor(256);
    if (m_sink != nullptr)
        (void)m_sink->SubEntitySetLayer(UlvoId(layerId));
}

void UlvoSubEntityTraits::setLineType(KvDbObjectId linetypeId)
{
    m_linetype = linetypeId;
}

void UlvoSubEntityTraits::setLineWeight(KvDb::LineWeight weight)
{
    m_lineWeight = weight;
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
    m_material = materialId;
    m_materialSet = true;
    if (m_sink != nullptr)
        (void)m_sink->SubEntitySetMaterial(UlvoId(materialId));
}

void UlvoSubEntityTraits::setMapper(const KvGiMapper* mapper)
{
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

KvDbObjectId UlvoSubEntityTraits::layerId() const
{
    if (!m_layer.isNull())
        return m_layer;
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
    if (table->getAt(u"ByLayer", id) != Kv::eOk)
        id = KvDbObjectId();
    (void)table->close();
    return id;
}
