#pragma once
// A cursor over a chain of typed values (extended data or an xrecord). The
// caller owns it; deleting it releases the whole chain. With no current
// value, type answers -1 and every getter its empty value. The getters read
// the value as the type asked for: callers check type first.

#include <cstdint>

class DrawingResBuffer {
public:
    virtual ~DrawingResBuffer() = default;
    virtual void start() = 0;
    virtual void next() = 0;
    // True when the cursor stands on no value.
    virtual bool isDone() = 0;
    // The drawing format's group code of the current value (1000 a string,
    // 1002 a control string "{" or "}").
    virtual std::int16_t type() = 0;
    // Three doubles.
    virtual const double* getPoint() = 0;
    virtual const char16_t* getString() = 0;
    virtual double getReal() = 0;
    virtual std::int32_t getLong() = 0;
    virtual std::int16_t getShort() = 0;
};
