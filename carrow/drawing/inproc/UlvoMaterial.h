#pragma once
// The in-process DrawingMaterial over an opened library material, read one
// channel at a time: selectChannel copies a channel's colour and map into
// the wrapper, and the colour, map and mapper operations read them. Until
// the first selectChannel the ambient channel is current.

#include "drawing/inproc/UlvoWrappers.h"
#include "kvdb/KvDbMaterial.h"

#include <string>

class UlvoMaterial : public UlvoObjectT<DrawingMaterial, KvDbMaterial> {
public:
    explicit UlvoMaterial(KvDbMaterial* material);

    const char* name() override;
    std::uint32_t materialValue() override { return m_value; }
    void selectChannel(int channel, double* factor) override;
    int colorMethod() override { return m_color.method(); }
    std::uint32_t color() override;
    double colorFactor() override { return m_color.factor(); }
    int mapSource() override { return m_map.source(); }
    const char* mapFileName() override;
    double mapBlendFactor() override { return m_map.blendFactor(); }
    int mapperProjection() override { return m_map.mapper().projection(); }
    int mapperUTiling() override { return m_map.mapper().uTiling(); }
    int mapperVTiling() override { return m_map.mapper().vTiling(); }
    int mapperAutoTransform() override { return m_map.mapper().autoTransform(); }
    const KvGeMatrix3d& mapperTransform() override { return m_map.mapper().transform(); }
    DrawingResBuffer* extensionXrecord(const char* key) override;
    int mode() override { return m_object->mode(); }
    int illuminationModel() override { return m_object->illuminationModel(); }

private:
    std::uint32_t m_value = 0;
    KvGiMaterialColor m_color;
    KvGiMaterialMap m_map;
    std::string m_nameText;
    std::string m_mapFileText;
};
