#pragma once
// A cursor over extended data or xrecord values that the client keeps. Made
// over a cursor the client handed out, it takes its own reference and moves
// to the first value at once. Type codes are the client's, passed through
// (0 before any). The caller owns it; deleting it releases the client's
// cursor.

#include "com/ComPtr.h"
#include "drawing/DrawingResBuffer.h"

#include <string>

struct ICarrowResBuffer;

class IPCResBuffer : public DrawingResBuffer {
public:
    explicit IPCResBuffer(ICarrowResBuffer* cursor);
    IPCResBuffer(const IPCResBuffer&) = delete;
    IPCResBuffer& operator=(const IPCResBuffer&) = delete;
    ~IPCResBuffer() override;

    void start() override;
    void next() override;
    // True without a client cursor.
    bool isDone() override;
    std::int16_t type() override { return m_type; }
    // (0, 0, 0) when the client cannot give a point.
    const double* getPoint() override;
    // Valid until the next string request; "" when the client gives none.
    const char16_t* getString() override;
    double getReal() override;
    std::int32_t getLong() override { return 0; }
    std::int16_t getShort() override { return 0; }

private:
    ComPtr<ICarrowResBuffer> m_cursor;
    std::int16_t m_type = 0;
    double m_value[3] = {0.0, 0.0, 0.0};
    std::u16string m_string;
};
