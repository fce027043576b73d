// Host stand-in: the base of materials and maps (MtlBase, with a name), the
// material base (Mtl), and a list of materials by reference (MtlBaseLib),
// which serves as the scene's material list and as the material library.
// The material classes themselves (standard, multi) derive from Mtl.
#pragma once

#include "host/CStr.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"

#include <string>
#include <vector>

class MtlBase : public ReferenceTarget {
public:
    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }

    // The base's own block (the name). A derived class writes it as a chunk
    // of its own, or calls these from its Save and Load.
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    CStr m_name;
};

class Mtl : public MtlBase {
public:
    SClass_ID SuperClassID() override { return MATERIAL_CLASS_ID; }
    // Sub-materials (a multi material answers its slots).
    virtual int NumSubMtls() { return 0; }
    virtual Mtl* GetSubMtl(int) { return nullptr; }
};

// Holds its materials as references, in the order added; a material appears
// once. Indices are reference slots: a removed material leaves an empty slot
// (operator[] answers null there) until the list is cleared.
class MtlBaseLib : public ReferenceTarget {
public:
    MtlBaseLib() = default;
    ~MtlBaseLib() override;

    // False for null or a material already in the list. A material removed
    // (or cleared) is deleted when nothing else holds it.
    bool Add(MtlBase* mtl);
    bool Remove(MtlBase* mtl);
    void Clear();
    int Count() const { return static_cast<int>(m_mtls.size()); }
    MtlBase* operator[](int i) const;
    // Index of the first material with exactly this name, or -1.
    int FindMtlByName(const CStr& name) const;
    int FindMtl(const MtlBase* mtl) const;

    Class_ID ClassID() override { return Class_ID(0x0C01, 0); }
    SClass_ID SuperClassID() override { return REF_MAKER_CLASS_ID; }
    int NumRefs() override { return static_cast<int>(m_mtls.size()); }
    RefTargetHandle GetReference(int i) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    std::vector<MtlBase*> m_mtls;
};
