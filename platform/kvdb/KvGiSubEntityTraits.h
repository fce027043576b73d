// Drawing-library graphics: the properties that the primitives a drawable
// draws next take on (colour, layer, linetype, line weight, material,
// mapper, thickness, fill). A drawable sets them between primitives; the
// implementer decides what each setting does and answers the questions.
// Colour indexes are the drawing's: 0 by block, 256 by layer.
#pragma once

#include "kvdb/KvCmColor.h"
#include "kvdb/KvDb.h"
#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvGiTypes.h"
#include "kvdb/KvRxObject.h"

#include <cstdint>

class KvGiMapper;

class KvGiSubEntityTraits : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvGiSubEntityTraits);

public:
    ~KvGiSubEntityTraits() override = default;

    virtual void setColor(std::uint16_t colorIndex) = 0;
    virtual void setTrueColor(const KvCmColor& color) = 0;
    virtual void setLayer(KvDbObjectId layerId) = 0;
    virtual void setLineType(KvDbObjectId linetypeId) = 0;
    virtual void setSelectionMarker(std::intptr_t marker) = 0;
    virtual void setFillType(KvGiFillType fill) = 0;
    virtual void setLineWeight(KvDb::LineWeight weight) = 0;
    virtual void setLineTypeScale(double scale) = 0;
    virtual void setThickness(double thickness) = 0;
    virtual void setMaterial(KvDbObjectId materialId) = 0;
    // The mapper is the caller's; null sets the identity mapper.
    virtual void setMapper(const KvGiMapper* mapper) = 0;
    virtual void setVisualStyle(KvDbObjectId visualStyleId) = 0;
    // Plot style, transparency, shadows, sectioning and selection geometry;
    // the first three answer whether the setting was taken (1) or not (0).
    virtual int setPlotStyleName(int nameType, KvDbObjectId plotStyleId) = 0;
    virtual int setTransparency(std::uint8_t alpha) = 0;
    virtual int setShadowFlags(int flags) = 0;
    virtual void setSectionable(bool on) = 0;
    virtual void setSelectionGeom(bool on) = 0;
    virtual void setSecondaryTrueColor(const KvCmColor& color) = 0;

    virtual std::uint16_t color() const = 0;
    virtual KvCmColor trueColor() const = 0;
    virtual KvDbObjectId layerId() const = 0;
    virtual KvDbObjectId lineTypeId() const = 0;
    virtual KvGiFillType fillType() const = 0;
    virtual KvDb::LineWeight lineWeight() const = 0;
    virtual double lineTypeScale() const = 0;
    virtual double thickness() const = 0;
    virtual KvDbObjectId visualStyle() const = 0;
    // The plot style: answers its name type and may fill the id.
    virtual int getPlotStyleName(KvDbObjectId& plotStyleId) const = 0;
    virtual std::uint8_t transparency() const = 0;
    virtual KvDbObjectId materialId() const = 0;
    // The mapper last set; null when none was.
    virtual const KvGiMapper* mapper() const = 0;
    virtual bool sectionable() const = 0;
    virtual int shadowFlags() const = 0;
    virtual std::intptr_t selectionMarker() const = 0;
    virtual bool selectionGeom() const = 0;
};
