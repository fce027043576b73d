// Drawing-library graphics: the viewport a viewport draw shows the drawable
// in: its transforms, camera, clipping and display answers.
#pragma once

#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint2d.h"
#include "kvdb/KvRxObject.h"

#include <cstdint>

class KvGiContextualColors;

class KvGiViewport : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvGiViewport);

public:
    ~KvGiViewport() override = default;

    virtual void getModelToEyeTransform(KvGeMatrix3d& matrix) const = 0;
    virtual void getEyeToModelTransform(KvGeMatrix3d& matrix) const = 0;
    virtual void getWorldToEyeTransform(KvGeMatrix3d& matrix) const = 0;
    virtual void getEyeToWorldTransform(KvGeMatrix3d& matrix) const = 0;
    virtual bool isPerspective() const = 0;
    // Move a point in and out of the perspective projection; false when it could not.
    virtual bool doPerspective(KvGePoint3d& point) const = 0;
    virtual bool doInversePerspective(KvGePoint3d& point) const = 0;
    virtual void getNumPixelsInUnitSquare(const KvGePoint3d& point, KvGePoint2d& pixelArea,
                                          bool includePerspective = true) const = 0;
    virtual KvGePoint3d getCameraLocation() const = 0;
    virtual KvGePoint3d getCameraTarget() const = 0;
    virtual KvGeVector3d getCameraUpVector() const = 0;
    virtual std::uint32_t viewportId() const = 0;
    virtual std::int16_t windowId() const = 0;
    virtual void getViewportDcCorners(KvGePoint2d& lowerLeft, KvGePoint2d& upperRight) const = 0;
    // Whether the viewport clips in front of (behind) the given distance.
    virtual bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const = 0;
    virtual double linetypeScaleMultiplier() const = 0;
    virtual double linetypeGenerationCriteria() const = 0;
    virtual bool layerVisible(const KvDbObjectId& layerId) const = 0;
    virtual KvGeVector3d viewDir() const = 0;
    // Colours the viewport shows some graphics in; null for none.
    virtual const KvGiContextualColors* contextualColors() const = 0;
};
