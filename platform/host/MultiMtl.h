// Host stand-in: the multi/sub-object material (super class
// MATERIAL_CLASS_ID, class MULTIMTL_CLASS_ID). Slot i holds the material for
// faces of material id i and has a name of its own; slot i is reference i.
// Setting a slot past the end grows the material to hold it (up to
// kMaxSlots); a slot may be empty.
#pragma once

#include "host/Mtl.h"

#include <vector>

inline const Class_ID MULTIMTL_CLASS_ID(0x0200, 0);

class MultiMtl : public Mtl {
public:
    static constexpr int kMaxSlots = 1000;

    MultiMtl() = default;

    Class_ID ClassID() override { return MULTIMTL_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Multi/Sub-Object"; }

    int NumSubMtls() override { return static_cast<int>(m_mtls.size()); }
    Mtl* GetSubMtl(int i) override;
    // Slots beyond n are dropped (their materials deleted when nothing else
    // holds them); new slots are empty and unnamed. Clamped to 0..kMaxSlots.
    void SetNumSubMtls(int n);
    // False for a slot below 0 or beyond kMaxSlots.
    bool SetSubMtl(int i, Mtl* m);
    bool SetSubMtlAndName(int i, Mtl* m, const CStr& name);
    // The slot's name; empty for a slot that is unnamed or does not exist.
    CStr GetSubMtlSlotName(int i) const;
    bool SetSubMtlSlotName(int i, const CStr& name);
    // The first slot holding m, or -1.
    int FindSubMtl(const Mtl* m) const;

    int NumRefs() override { return NumSubMtls(); }
    RefTargetHandle GetReference(int i) override;
    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    void Grow(int n);

    std::vector<Mtl*> m_mtls;
    std::vector<CStr> m_names;
};

MultiMtl* NewDefaultMultiMtl();
