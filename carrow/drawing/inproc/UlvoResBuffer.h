#pragma once
// The in-process DrawingResBuffer over a chain of library result buffers,
// which it owns and releases when deleted.

#include "drawing/DrawingResBuffer.h"

struct KvResBuf;

class UlvoResBuffer : public DrawingResBuffer {
public:
    // Takes the chain over; the cursor starts on its head.
    explicit UlvoResBuffer(KvResBuf* chain) : m_head(chain), m_cursor(chain) {}
    ~UlvoResBuffer() override;
    UlvoResBuffer(const UlvoResBuffer&) = delete;
    UlvoResBuffer& operator=(const UlvoResBuffer&) = delete;

    void start() override { m_cursor = m_head; }
    void next() override;
    bool isDone() override { return m_cursor == nullptr; }
    std::int16_t type() override;
    const double* getPoint() override;
    const char16_t* getString() override;
    double getReal() override;
    std::int32_t getLong() override;
    std::int16_t getShort() override;

private:
    KvResBuf* m_head;
    KvResBuf* m_cursor;
};
