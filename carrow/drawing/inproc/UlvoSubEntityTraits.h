#pragma once
// The sub-entity traits of the capture's world draw. The library sets the
// properties of what an entity draws next on them; each change that alters
// what the geometry sink holds is forwarded to the sink once (a setting
// equal to the current one calls nothing), and the library's questions are
// answered from what was set.
//
// Inside a compound object (the layer states of the capture's context) the
// traits resolve what the drawing leaves to the enclosing references before
// the sink hears it: layer "0" becomes the layer of the innermost reference
// that is not on layer "0"; colour, material and line weight by block take
// the innermost reference's (by layer there: its layer's); colour, material
// and line weight by layer take the resolved layer's. Outside any compound
// object a colour by block is the sink's own colour. OrloDrawableTraits and
// OrloDrawableTraitsW
// add the naming properties of building components (8-bit and 16-bit).
// Not locked: the thread that reads drawings.

#include "kvdb/KvGiDrawableTraits.h"
#include "kvdb/KvGiMaterial.h"

#include <cstdint>

class DrawingTransfer;
class UlvoKvGiContext;

class OrloDrawableTraits : public KvGiDrawableTraits {
public:
    static KvRxClass* desc();
    KvRxClass* isA() const override;

    virtual void setStyleName(const char* name, bool displayPropertiesOverride) = 0;
    virtual void setComponentName(const char* name, bool materialOverride) = 0;
    virtual void setComponentSubtype(std::int32_t subtype) = 0;
};

class OrloDrawableTraitsW : public OrloDrawableTraits {
public:
    static KvRxClass* desc();
    KvRxClass* isA() const override;

    using OrloDrawableTraits::setComponentName;
    using OrloDrawableTraits::setStyleName;
    virtual void setStyleName(const char16_t* name, bool displayPropertiesOverride) = 0;
    virtual void setComponentName(const char16_t* name, bool materialOverride) = 0;
};

class UlvoSubEntityTraits : public OrloDrawableTraitsW {
public:
    static constexpr std::uint16_t kNoColor = 0xFFFF;

    UlvoSubEntityTraits() { reset(); }
    UlvoSubEntityTraits(const UlvoSubEntityTraits&) = delete;
    UlvoSubEntityTraits& operator=(const UlvoSubEntityTraits&) = delete;

    static KvRxClass* desc();
    KvRxClass* isA() const override;
    static KvRxObject* pseudoConstructor();

    // The sink the changes go to and the context whose database answers the
    // layer and linetype questions while none is set; either may be null.
    void bind(DrawingTransfer* sink, const UlvoKvGiContext* context);
    // Back to the initial values: no colour, no layer, no material.
    void reset();
    // Takes over what another traits object holds (a capture inside a
    // capture draws into the same sink and starts from what it holds).
    void copyStateFrom(const UlvoSubEntityTraits& other);

    void setColor(std::uint16_t colorIndex) override;
    void setTrueColor(const KvCmColor& color) override;
    void setLayer(KvDbObjectId layerId) override;
    void setLineType(KvDbObjectId linetypeId) override;
    void setSelectionMarker(std::intptr_t) override {}
    void setFillType(KvGiFillType) override {}
    void setLineWeight(KvDb::LineWeight weight) override;
    void setLineTypeScale(double) override {}
    void setThickness(double thickness) override;
    void setMaterial(KvDbObjectId materialId) override;
    void setMapper(const KvGiMapper* mapper) override;
    void setVisualStyle(KvDbObjectId) override {}
    int setPlotStyleName(int, KvDbObjectId) override { return 1; }
    int setTransparency(std::uint8_t) override { return 1; }
    int setShadowFlags(int) override { return 1; }
    void setSectionable(bool) override {}
    void setSelectionGeom(bool) override {}
    void setSecondaryTrueColor(const KvCmColor&) override {}

    void setStyleName(const char* name, bool displayPropertiesOverride) override;
    void setStyleName(const char16_t* name, bool displayPropertiesOverride) override;
    void setComponentName(const char* name, bool materialOverride) override;
    void setComponentName(const char16_t* name, bool materialOverride) override;
    void setComponentSubtype(std::int32_t subtype) override;

    std::uint16_t color() const override;
    KvCmColor trueColor() const override { return m_trueColor; }
    KvDbObjectId layerId() const override;
    KvDbObjectId lineTypeId() const override;
    KvGiFillType fillType() const override { return kKvGiFillNever; }
    KvDb::LineWeight lineWeight() const override;
    double lineTypeScale() const override { return 1.0; }
    double thickness() const override { return m_thickness; }
    KvDbObjectId visualStyle() const override { return {}; }
    int getPlotStyleName(KvDbObjectId&) const override { return 1; }
    std::uint8_t transparency() const override { return 0; }
    KvDbObjectId materialId() const override { return m_material; }
    const KvGiMapper* mapper() const override { return m_mapperSet ? &m_mapper : nullptr; }
    bool sectionable() const override { return false; }
    int shadowFlags() const override { return 0; }
    std::intptr_t selectionMarker() const override { return 0; }
    bool selectionGeom() const override { return false; }

    // The colour index last handed to the sink; kNoColor while none was.
    std::uint16_t currentColor() const { return m_color; }
    // The layer the sink was told (layer "0" resolved), null while none was.
    KvDbObjectId effectiveLayer() const { return m_effectiveLayer; }
    // The material the sink was told (by layer and by block resolved).
    KvDbObjectId effectiveMaterial() const { return m_effectiveMaterial; }

private:
    void applyColor(std::uint16_t colorIndex);
    std::uint16_t sinkColor() const;
    std::uint16_t byBlockColor() const;
    KvDbObjectId resolveLayer(KvDbObjectId layer) const;
    KvDbObjectId resolveMaterial(KvDbObjectId material) const;

    DrawingTransfer* m_sink = nullptr;
    const UlvoKvGiContext* m_context = nullptr;
    std::uint16_t m_color = kNoColor;
    std::uint16_t m_requestedColor = kNoColor;
    KvDbObjectId m_layer;
    KvDbObjectId m_effectiveLayer;
    bool m_layerSet = false;
    bool m_colorByLayer = false;
    KvDbObjectId m_linetype;
    KvCmColor m_trueColor;
    // Kept as its number: line weights in hundredths of a millimetre lie
    // outside the values the library's enumeration names.
    std::int32_t m_lineWeight = 0;
    double m_thickness = 0.0;
    KvDbObjectId m_material;
    KvDbObjectId m_effectiveMaterial;
    bool m_materialSet = false;
    // A copy: the library's mapper is valid for the setting call only.
    KvGiMapper m_mapper;
    bool m_mapperSet = false;
};
