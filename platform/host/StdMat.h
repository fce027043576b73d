// Host stand-in: the standard material (super class MATERIAL_CLASS_ID, class
// STDMAT_CLASS_ID): shading colours and amounts, flags, and one map slot per
// channel (ID_AM .. ID_DP) whose maps it holds as references 0..NTEXMAPS-1.
// Colours are 0..1 per channel; amounts 0..1 (shininess and strength too)
// and are clamped there. Values are not animated: t is accepted and every
// time has the same value.
#pragma once

#include "host/Color.h"
#include "host/Mtl.h"
#include "host/TimeValue.h"
#include "win/WinTypes.h"

class Texmap;

inline const Class_ID STDMAT_CLASS_ID(0x0002, 0);

inline constexpr int ID_AM = 0;  // ambient
inline constexpr int ID_DI = 1;  // diffuse
inline constexpr int ID_SP = 2;  // specular
inline constexpr int ID_SH = 3;  // shininess
inline constexpr int ID_SS = 4;  // shininess strength
inline constexpr int ID_SI = 5;  // self-illumination
inline constexpr int ID_OP = 6;  // opacity
inline constexpr int ID_FI = 7;  // filter colour
inline constexpr int ID_BU = 8;  // bump
inline constexpr int ID_RL = 9;  // reflection
inline constexpr int ID_RR = 10; // refraction
inline constexpr int ID_DP = 11; // displacement
inline constexpr int NTEXMAPS = 12;

class StdMat : public Mtl {
public:
    StdMat();

    Class_ID ClassID() override { return STDMAT_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Standard"; }

    void SetAmbient(Color c, TimeValue) { m_ambient = c; }
    void SetDiffuse(Color c, TimeValue) { m_diffuse = c; }
    void SetSpecular(Color c, TimeValue) { m_specular = c; }
    void SetFilter(Color c, TimeValue) { m_filter = c; }
    Color GetAmbient(TimeValue) const { return m_ambient; }
    Color GetDiffuse(TimeValue) const { return m_diffuse; }
    Color GetSpecular(TimeValue) const { return m_specular; }
    Color GetFilter(TimeValue) const { return m_filter; }
    void SetShininess(float v, TimeValue);
    void SetShinStr(float v, TimeValue);
    void SetSelfIllum(float v, TimeValue);
    void SetOpacity(float v, TimeValue);
    float GetShininess(TimeValue) const { return m_shininess; }
    float GetShinStr(TimeValue) const { return m_shinStr; }
    float GetSelfIllum(TimeValue) const { return m_selfIllum; }
    float GetOpacity(TimeValue) const { return m_opacity; }
    void SetTwoSided(BOOL on) { m_twoSided = on != FALSE; }
    void SetWire(BOOL on) { m_wire = on != FALSE; }
    void SetFaceted(BOOL on) { m_faceted = on != FALSE; }
    BOOL GetTwoSided() const { return m_twoSided; }
    BOOL GetWire() const { return m_wire; }
    BOOL GetFaceted() const { return m_faceted; }

    // Map slots; an id outside 0..NTEXMAPS-1 does nothing and reads null.
    int NumSubTexmaps() { return NTEXMAPS; }
    Texmap* GetSubTexmap(int id);
    void SetSubTexmap(int id, Texmap* map);
    void EnableMap(int id, BOOL on);
    BOOL MapEnabled(int id);
    void SetTexmapAmt(int id, float amount, TimeValue t);
    float GetTexmapAmt(int id, TimeValue t);

    int NumRefs() override { return NTEXMAPS; }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    Color m_ambient{0.588f, 0.588f, 0.588f};
    Color m_diffuse{0.588f, 0.588f, 0.588f};
    Color m_specular{0.9f, 0.9f, 0.9f};
    Color m_filter{0.5f, 0.5f, 0.5f};
    float m_shininess = 0.1f;
    float m_shinStr = 0.0f;
    float m_selfIllum = 0.0f;
    float m_opacity = 1.0f;
    bool m_twoSided = false;
    bool m_wire = false;
    bool m_faceted = false;
    Texmap* m_maps[NTEXMAPS] = {};
    bool m_mapOn[NTEXMAPS];
    float m_mapAmt[NTEXMAPS];
};

StdMat* NewDefaultStdMat();
