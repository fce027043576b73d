#include "drawing/inproc/UlvoMaterial.h"

#include "drawing/inproc/UlvoText.h"

UlvoMaterial::UlvoMaterial(KvDbMaterial* material) : UlvoObjectT(material)
{
    if (material != nullptr)
        material->ambient(m_color);
}

const char* UlvoMaterial::name()
{
    m_nameText = UlvoNarrow(m_object->name());
    return m_nameText.c_str();
}

void UlvoMaterial::selectChannel(int channel, double* factor)
{
    double f = 0.0;
    KvGiMaterialColor color;
    KvGiMaterialMap map;
    switch (channel) {
    case 1:
        m_object->diffuse(color, map);
        break;
    case 2:
        m_object->specular(color, map, f);
        break;
    case 3:
        m_object->reflection(map);
        break;
    case 4:
        m_object->opacity(f, map);
        break;
    case 5:
        m_object->bump(map);
        break;
    case 6:
        m_object->refraction(f, map);
        break;
    case 8:
        f = (m_object->channelFlags() & 0x1) ? 1.0 : 0.0;
        break;
    case 9:
        f = (m_object->channelFlags() & 0x2) ? 1.0 : 0.0;
        break;
    case 10:
        f = m_object->translucence();
        break;
    case 11:
        f = m_object->selfIllumination();
        break;
    case 12:
        f = m_object->reflectivity();
        break;
    default:
        m_object->ambient(color);
        break;
    }
    m_color = color;
    m_map = map;
    if (factor != nullptr)
        *factor = f;
}

std::uint32_t UlvoMaterial::color()
{
    const std::uint32_t c = m_color.color();
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

const char* UlvoMaterial::mapFileName()
{
    const KvGiMaterialTexture* texture = m_map.texture();
    const auto* image = texture != nullptr && texture->isKindOf(KvGiImageFileTexture::desc())
                            ? static_cast<const KvGiImageFileTexture*>(texture)
                            : nullptr;
    m_mapFileText = image != nullptr ? UlvoNarrow(image->sourceFileName()) : std::string();
    return m_mapFileText.c_str();
}

DrawingResBuffer* UlvoMaterial::extensionXrecord(const char* key)
{
    const KvDbObjectId dictId = m_object->extensionDictionary();
    if (dictId.isNull())
        return nullptr;
    KvDbDictionary* dict = nullptr;
    if (kvdbOpenObject(dict, dictId) != Kv::eOk || dict == nullptr)
        return nullptr;
    KvDbObject* entry = nullptr;
    DrawingResBuffer* result = nullptr;
    if (dict->getAt(UlvoWiden(key).c_str(), entry) == Kv::eOk && entry != nullptr) {
        if (const KvDbXrecord* xrecord = KvDbXrecord::cast(entry)) {
            KvResBuf* chain = nullptr;
            if (xrecord->rbChain(&chain) == Kv::eOk && chain != nullptr) {
                result = new (std::nothrow) UlvoResBuffer(chain);
                if (result == nullptr)
                    kvutRelRb(chain);
            } else if (chain != nullptr) {
                kvutRelRb(chain);
            }
        }
        entry->close();
    }
    dict->close();
    return result;
}
