#pragma once
// The drawing state that a client reports for one remote context: the
// transform and the innermost block's transform (valid after SetTransform,
// until InvalidateTransform), the thickness and the colour index (7 until
// set). Made only by the program (newContext), as ComObject<IPCLocalContext>;
// it lives while anyone, the client context included, holds a reference, and
// holds a lock on the module meanwhile.

#include "com/ComObject.h"
#include "server/CarrowInterfaces.h"

#include <cstdint>

class KvGeMatrix3d;

class IPCLocalContext : public ICarrowLocalContext, public ComObjectBase {
public:
    IPCLocalContext();

    HRESULT InternalQueryInterface(REFIID iid, void** out);
    // The object behind an interface when it is one of these; null for any
    // other implementation (a client's own, or null). No reference is kept.
    static IPCLocalContext* FromInterface(ICarrowLocalContext* local);

    HRESULT SetTransform(const double mat[4][4], const double blockMat[4][4]) override;
    HRESULT InvalidateTransform() override;
    HRESULT SetThickness(double t) override;
    HRESULT SetColorIndex(USHORT c) override;

    // False, m untouched, while the transform is not valid.
    bool transform(KvGeMatrix3d& m) const;
    bool blockTransform(KvGeMatrix3d& m) const;
    double thickness() const { return m_thickness; }
    std::uint16_t colorIndex() const { return m_colorIndex; }

private:
    double m_transform[4][4];
    double m_blockTransform[4][4];
    double m_thickness = 0.0;
    std::uint16_t m_colorIndex = 7;
    bool m_valid = false;
};
