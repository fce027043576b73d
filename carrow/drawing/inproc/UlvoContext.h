#pragma once
// The in-process DrawingContext: it owns a graphics context that the walk
// fills. Every live UlvoContext is in a process-wide map, made by the first
// and dropped with the last, through which the other in-process classes
// find the UlvoContext of a DrawingContext; a context of another back end
// is not there.

#include "drawing/DrawingContext.h"
#include "drawing/inproc/UlvoKvGiContext.h"

class UlvoContext : public DrawingContext {
public:
    UlvoContext();
    ~UlvoContext() override;
    UlvoContext(const UlvoContext&) = delete;
    UlvoContext& operator=(const UlvoContext&) = delete;

    // The UlvoContext of a context, or null.
    static UlvoContext* find(const DrawingContext* context);
    // Whether the process-wide map exists (it lives while contexts do).
    static bool mapExists();

    UlvoKvGiContext& graphicsContext() { return m_graphics; }

    void popDatabase() override;
    void popBlockReference() override;
    bool transform(KvGeMatrix3d& m) override;
    bool blockTransform(KvGeMatrix3d& m) override;
    double thickness() override;
    std::uint16_t colorIndex() override;

private:
    UlvoKvGiContext m_graphics;
};
