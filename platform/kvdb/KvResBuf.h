// Drawing-library stand-in: result-buffer chains, the form in which the
// library hands out extended data and xrecord data. Each link holds one
// group code (restype) and one value; the value kind follows the code's
// range in the drawing format (strings, points, reals, 16-bit, 32-bit and
// 64-bit integers, handles as text, binary chunks). Chains are allocated by
// the library and released with kvutRelRb; strings the library hands out
// alone are released with kvutDelBuffer.
#pragma once

#include <cstdint>

struct KvResBuf {
    KvResBuf* rbnext = nullptr;
    std::int16_t restype = 0;
    union Value {
        double rreal;
        double rpoint[3];
        std::int16_t rint;
        std::int32_t rlong;
        std::int64_t rint64;
        char16_t* rstring; // owned, zero-terminated UTF-16
        struct {
            std::uint32_t size;
            unsigned char* data; // owned
        } rbinary;
    } resval{};
};

enum class KvResBufKind { kString, kPoint, kReal, kInt16, kInt32, kInt64, kBool, kBinary, kHandle };

// The value kind that the drawing format gives a group code.
KvResBufKind kvutResBufKind(int groupCode);

// A new link with the group code and a zeroed value; null when memory runs out.
KvResBuf* kvutNewRb(int groupCode);
// Releases the whole chain starting at rb (null is fine).
void kvutRelRb(KvResBuf* rb);
// Releases a string or buffer that the library allocated for a caller.
void kvutDelBuffer(char16_t*& buffer);
void kvutDelBuffer(char*& buffer);
// A library-allocated copy of a UTF-16 string, to be released with kvutDelBuffer.
char16_t* kvutNewString(const char16_t* text);
