// Drawing-library stand-in: the material value types that materials and
// entities hand out: a mapper (how a map lies on geometry), a colour with
// its method and factor, a map with its source, blend factor, texture and
// mapper, and the textures a map can carry.
#pragma once

#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvRxClass.h"

#include <cstdint>
#include <memory>
#include <string>

class KvGiMapper {
public:
    enum Projection { kInheritProjection = 0, kPlanar = 1, kBox = 2, kCylinder = 3, kSphere = 4 };
    enum Tiling { kInheritTiling = 0, kTile = 1, kCrop = 2, kClamp = 3, kMirror = 4 };
    enum AutoTransform { kInheritAutoTransform = 0, kNone = 1, kObject = 2, kModel = 4 };

    Projection projection() const { return m_projection; }
    Tiling uTiling() const { return m_uTiling; }
    Tiling vTiling() const { return m_vTiling; }
    AutoTransform autoTransform() const { return m_autoTransform; }
    const KvGeMatrix3d& transform() const { return m_transform; }
    void setProjection(Projection p) { m_projection = p; }
    void setUTiling(Tiling t) { m_uTiling = t; }
    void setVTiling(Tiling t) { m_vTiling = t; }
    void setAutoTransform(AutoTransform a) { m_autoTransform = a; }
    void setTransform(const KvGeMatrix3d& m) { m_transform = m; }
    bool operator==(const KvGiMapper& o) const
    {
        return m_projection == o.m_projection && m_uTiling == o.m_uTiling && m_vTiling == o.m_vTiling &&
               m_autoTransform == o.m_autoTransform && m_transform == o.m_transform;
    }

private:
    Projection m_projection = kPlanar;
    Tiling m_uTiling = kTile;
    Tiling m_vTiling = kTile;
    AutoTransform m_autoTransform = kNone;
    KvGeMatrix3d m_transform;
};

class KvGiMaterialColor {
public:
    enum Method { kInherit = 0, kOverride = 1 };

    Method method() const { return m_method; }
    double factor() const { return m_factor; }
    // Packed as the drawing keeps it: 0xAARRGGBB with the colour method in the top byte.
    std::uint32_t color() const { return m_color; }
    void setMethod(Method m) { m_method = m; }
    void setFactor(double f) { m_factor = f; }
    void setColor(std::uint32_t c) { m_color = c; }
    bool operator==(const KvGiMaterialColor& o) const
    {
        return m_method == o.m_method && m_factor == o.m_factor && m_color == o.m_color;
    }

private:
    Method m_method = kInherit;
    double m_factor = 1.0;
    std::uint32_t m_color = 0;
};

// Textures are runtime classes so that a caller can test the kind of a map's texture.
class KvGiMaterialTexture : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvGiMaterialTexture);

public:
    virtual KvGiMaterialTexture* clone() const = 0;
};

class KvGiImageFileTexture : public KvGiMaterialTexture {
    KVRX_DECLARE_MEMBERS(KvGiImageFileTexture);

public:
    explicit KvGiImageFileTexture(std::u16string fileName = {}) : m_fileName(std::move(fileName)) {}
    const char16_t* sourceFileName() const { return m_fileName.c_str(); }
    void setSourceFileName(std::u16string name) { m_fileName = std::move(name); }
    KvGiMaterialTexture* clone() const override { return new KvGiImageFileTexture(m_fileName); }

private:
    std::u16string m_fileName;
};

// A procedural texture (wood, marble, ...) whose definition is not decoded.
class KvGiProceduralTexture : public KvGiMaterialTexture {
    KVRX_DECLARE_MEMBERS(KvGiProceduralTexture);

public:
    KvGiMaterialTexture* clone() const override { return new KvGiProceduralTexture; }
};

class KvGiMaterialMap {
public:
    enum Source { kScene = 0, kFile = 1, kProcedural = 2 };

    KvGiMaterialMap() = default;
    KvGiMaterialMap(const KvGiMaterialMap& o) { *this = o; }
    KvGiMaterialMap& operator=(const KvGiMaterialMap& o)
    {
        if (this != &o) {
            m_source = o.m_source;
            m_blendFactor = o.m_blendFactor;
            m_mapper = o.m_mapper;
            m_texture.reset(o.m_texture ? o.m_texture->clone() : nullptr);
        }
        return *this;
    }

    Source source() const { return m_source; }
    double blendFactor() const { return m_blendFactor; }
    const KvGiMapper& mapper() const { return m_mapper; }
    // The map's texture; null for a map without one. The map owns it.
    const KvGiMaterialTexture* texture() const { return m_texture.get(); }
    void setSource(Source s) { m_source = s; }
    void setBlendFactor(double f) { m_blendFactor = f; }
    void setMapper(const KvGiMapper& m) { m_mapper = m; }
    void setTexture(KvGiMaterialTexture* t) { m_texture.reset(t); }

private:
    Source m_source = kFile;
    double m_blendFactor = 1.0;
    KvGiMapper m_mapper;
    std::unique_ptr<KvGiMaterialTexture> m_texture;
};
