// Drawing-library stand-in: a material object (its channels as colours and
// maps, and the scalar values) and the sun of a viewport.
#pragma once

#include "kvdb/KvCmColor.h"
#include "kvdb/KvDbObject.h"
#include "kvdb/KvGiMaterial.h"

#include <string>

// Holds one material as plain stored values; the channel getters copy them into the caller's
// variables. There are no setters: the fields are private and KVDB_FILER_ACCESS opens them to the
// reader and writer classes, so the initialisers below decide what a caller sees for a value that
// was never filled in.
class KvDbMaterial : public KvDbObject {
    KVRX_DECLARE_MEMBERS(KvDbMaterial);
    KVDB_FILER_ACCESS;

public:
    enum Mode { kRealistic = 0, kAdvanced = 1 };
    enum IlluminationModel { kBlinnShader = 0, kMetalShader = 1 };
    // Each flag is its own bit, so flags combine with | and are tested with &: 0x11 means diffuse
    // plus bump.
    enum ChannelFlags { kNone = 0, kUseDiffuse = 0x1, kUseSpecular = 0x2, kUseReflection = 0x4, kUseOpacity = 0x8,
                        kUseBump = 0x10, kUseRefraction = 0x20, kUseNormalMap = 0x40 };

    // Points into m_name, so the pointer must not outlive the material or a change of its name.
    const char16_t* name() const { return m_name.c_str(); }
    const char16_t* description() const { return m_description.c_str(); }
    void ambient(KvGiMaterialColor& color) const { color = m_ambient; }
    void diffuse(KvGiMaterialColor& color, KvGiMaterialMap& map) const
    {
        color = m_diffuse;
        map = m_diffuseMap;
    }
    void specular(KvGiMaterialColor& color, KvGiMaterialMap& map, double& gloss) const
    {
        color = m_specular;
        map = m_specularMap;
        gloss = m_gloss;
    }
    void reflection(KvGiMaterialMap& map) const { map = m_reflectionMap; }
    void opacity(double& percentage, KvGiMaterialMap& map) const
    {
        percentage = m_opacity;
        map = m_opacityMap;
    }
    void bump(KvGiMaterialMap& map) const { map = m_bumpMap; }
    void refraction(double& index, KvGiMaterialMap& map) const
    {
        index = m_refractionIndex;
        map = m_refractionMap;
    }
    double translucence() const { return m_translucence; }
    double selfIllumination() const { return m_selfIllumination; }
    double reflectivity() const { return m_reflectivity; }
    // The field is a plain int and the cast keeps whatever number was stored, so a switch over the
    // result needs a default branch.
    IlluminationModel illuminationModel() const { return static_cast<IlluminationModel>(m_illumination); }
    ChannelFlags channelFlags() const { return static_cast<ChannelFlags>(m_channelFlags); }
    Mode mode() const { return static_cast<Mode>(m_mode); }
    bool twoSided() const { return m_twoSided; }

private:
    std::u16string m_name, m_description;
    KvGiMaterialColor m_ambient, m_diffuse, m_specular;
    KvGiMaterialMap m_diffuseMap, m_specularMap, m_reflectionMap, m_opacityMap, m_bumpMap, m_refractionMap;
    double m_gloss = 0.5, m_opacity = 1.0, m_refractionIndex = 1.0;
    double m_translucence = 0.0, m_selfIllumination = 0.0, m_reflectivity = 0.0;
    // 0x3f is 0x1 + 0x2 + 0x4 + 0x8 + 0x10 + 0x20: a new material has each channel flag set except
    // kUseNormalMap (0x40).
    int m_illumination = 0, m_channelFlags = 0x3f, m_mode = 0;
    bool m_twoSided = true;
};

// Follows the same pattern as the material: private fields with defaults, filled through friend
// access and read through getters.
class KvDbSun : public KvDbObject {
    KVRX_DECLARE_MEMBERS(KvDbSun);
    KVDB_FILER_ACCESS;

public:
    bool isOn() const { return m_on; }
    double intensity() const { return m_intensity; }
    const KvCmColor& sunColor() const { return m_color; }
    bool shadowsOn() const { return m_shadows; }
    // Julian day and the time of day in seconds past midnight.
    int julianDay() const { return m_julianDay; }
    // Noon, for instance, is 12 * 3600 = 43200.
    int secondsPastMidnight() const { return m_seconds; }
    bool isDaylightSavingsOn() const { return m_daylightSaving; }
    int shadowType() const { return m_shadowType; }
    int shadowMapSize() const { return m_shadowMapSize; }
    int shadowSoftness() const { return m_shadowSoftness; }

private:
    bool m_on = true, m_shadows = false, m_daylightSaving = false;
    double m_intensity = 1.0;
    KvCmColor m_color;
    int m_julianDay = 0, m_seconds = 0, m_shadowType = 0, m_shadowMapSize = 256, m_shadowSoftness = 1;
};
