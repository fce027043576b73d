#pragma once
// The nesting state of a drawing walk: the databases entered (the host
// drawing, then external references) and the block references entered,
// with the transform and properties that follow from them. The walk fills
// it through DrawingDatabase::initContext and pushIntoContext,
// DrawingBlockReference::pushIntoContext and the pops below. It belongs to
// whoever asked for it (DrawingHost::newContext).

#include <cstdint>

class KvGeMatrix3d;

class DrawingContext {
public:
    virtual ~DrawingContext() = default;
    // Leaves the innermost database (the walk leaves an external reference).
    virtual void popDatabase() = 0;
    // Leaves the innermost block reference (its layer state and transform).
    virtual void popBlockReference() = 0;
    // The model-to-world transform at this nesting; false (m untouched) when
    // there is none.
    virtual bool transform(KvGeMatrix3d& m) = 0;
    // The innermost block reference's own transform; false when none.
    virtual bool blockTransform(KvGeMatrix3d& m) = 0;
    virtual double thickness() = 0;
    virtual std::uint16_t colorIndex() = 0;
};
