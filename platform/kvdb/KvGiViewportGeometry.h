// Drawing-library graphics: the geometry of a viewport draw, the world
// primitives and those given in eye and display coordinates of the viewport.
#pragma once

#include "kvdb/KvGiGeometry.h"

class KvGiViewportGeometry : public KvGiGeometry {
    KVRX_DECLARE_MEMBERS(KvGiViewportGeometry);

public:
    ~KvGiViewportGeometry() override = default;

    virtual bool polylineEye(std::uint32_t count, const KvGePoint3d* points) = 0;
    virtual bool polygonEye(std::uint32_t count, const KvGePoint3d* points) = 0;
    virtual bool polylineDc(std::uint32_t count, const KvGePoint3d* points) = 0;
    virtual bool polygonDc(std::uint32_t count, const KvGePoint3d* points) = 0;
    virtual bool rasterImageDc(const KvGePoint3d& origin, const KvGeVector3d& u, const KvGeVector3d& v,
                               std::uint32_t widthPixels, std::uint32_t heightPixels,
                               const std::uint32_t* pixels) = 0;
    virtual bool ownerDrawDc(std::int32_t vpnumber, std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, const void* ownerDraw) = 0;
    // Whether the viewport geometry draws edges between coplanar faces.
    virtual bool edgesBetweenCoplanarFaces() const = 0;
};
