#pragma once
// Turns one drawing material into a standard host material: its name, the
// diffuse colour and map, and the opacity, bump, reflection and
// self-illumination channels. One translator serves a whole update pass of
// a material table; Init binds it to the next material.
//
// The scene name of a material is the name under which the adapter met it
// ("xref|name" inside an external reference); the owner prefix is that
// name up to and including its last '|' (empty in the host drawing).

#include "host/CStr.h"
#include "host/WStr.h"

#include <cstdint>

class DrawingMaterial;
class DwgObjAdapter;
class LinkTableRecord;
class Mtl;

class DwgMtlTranslator {
public:
    DwgMtlTranslator() = default;
    DwgMtlTranslator(const DwgMtlTranslator&) = delete;
    DwgMtlTranslator& operator=(const DwgMtlTranslator&) = delete;
    virtual ~DwgMtlTranslator() = default;

    // Binds the translator to the adapter's material; the adapter outlives
    // every later call until the next Init.
    virtual void Init(DwgObjAdapter* adapter, LinkTableRecord* record);
    // False when the adapter holds no readable drawing material.
    virtual bool ReadMaterialDefinition();

    const WStr& GetGUID() const { return m_guid; }
    const WStr& GetOwnerPrefix() const { return m_ownerPrefix; }
    const WStr& GetName() const { return m_name; }
    std::uint64_t GetHandle() const { return m_handle; }

    // The name the scene material gets (8-bit).
    virtual CStr MakeMtlName();
    // Whether the material is named as this translator would name it.
    virtual bool MtlNameMatches(Mtl* mtl);
    // Updates mtl in place when it is a standard material, else makes a new
    // one and answers it through mtl. 1 on success, 0 (mtl untouched) when
    // no material is bound or none can be made.
    virtual int CreateOrUpdateMtl(Mtl*& mtl);

protected:
    WStr m_guid;
    WStr m_ownerPrefix;
    WStr m_name;
    WStr m_sceneName;
    std::uint64_t m_handle = 0;
    DrawingMaterial* m_material = nullptr;
    DwgObjAdapter* m_adapter = nullptr;
    LinkTableRecord* m_record = nullptr;
};
