/*
 * Creates and frees chains of result buffers and the strings they hold. kvutResBufKind maps a
 * group code to the kind of value stored, and kvutRelRb depends on that mapping to know which
 * member of resval owns memory. Strings come from kvutNewString and go back through kvutDelBuffer,
 * or with the node that holds them.
 */
#include "kvdb/KvResBuf.h"

#include <cstring>
#include <new>

// The tests run in ascending order, so each range begins where the previous one ended: 40 passes
// the test for 18 and stops at 59, a real. Moving a test changes the ranges after it.
KvResBufKind kvutResBufKind(int code)
{
    if (code >= 1000) {
        if (code <= 1009)
            return code == 1004 ? KvResBufKind::kBinary : (code == 1005 ? KvResBufKind::kHandle : KvResBufKind::kString);
        if (code <= 1013)
            return KvResBufKind::kPoint;
        if (code <= 1039)
            return KvResBufKind::kPoint;
        if (code <= 1059)
            return KvResBufKind::kReal;
        if (code <= 1070)
            return KvResBufKind::kInt16;
        return KvResBufKind::kInt32;
    }
    if (code < 0)
        return KvResBufKind::kString;
    if (code <= 9)
        return KvResBufKind::kString;
    if (code <= 18)
        return KvResBufKind::kPoint;
    if (code <= 59)
        return KvResBufKind::kReal;
    if (code <= 79)
        return KvResBufKind::kInt16;
    if (code <= 99)
        return KvResBufKind::kInt32;
    // Has to come before the string range up to 109, which would otherwise claim it.
    if (code == 105)
        return KvResBufKind::kHandle;
    if (code <= 109)
        return KvResBufKind::kString;
    if (code <= 112)
        return KvResBufKind::kPoint;
    if (code <= 149)
        return KvResBufKind::kReal;
    if (code <= 169)
        return KvResBufKind::kInt64;
    if (code <= 179)
        return KvResBufKind::kInt16;
    // Codes 180 to 209 fall past this test and are taken as reals by the next one.
    if (code >= 210 && code <= 219)
        return KvResBufKind::kPoint;
    if (code <= 239)
        return KvResBufKind::kReal;
    if (code <= 289)
        return KvResBufKind::kInt16;
    if (code <= 299)
        return KvResBufKind::kBool;
    if (code <= 309)
        return KvResBufKind::kString;
    if (code <= 319)
        return KvResBufKind::kBinary;
    if (code <= 369)
        return KvResBufKind::kHandle;
    if (code <= 389)
        return KvResBufKind::kInt16;
    if (code <= 399)
        return KvResBufKind::kHandle;
    if (code <= 409)
        return KvResBufKind::kInt16;
    if (code <= 419)
        return KvResBufKind::kString;
    if (code <= 429)
        return KvResBufKind::kInt32;
    if (code <= 439)
        return KvResBufKind::kString;
    if (code <= 459)
        return KvResBufKind::kInt32;
    if (code <= 469)
        return KvResBufKind::kReal;
    if (code <= 479)
        return KvResBufKind::kString;
    if (code <= 481)
        return KvResBufKind::kHandle;
    return KvResBufKind::kString;
}

KvResBuf* kvutNewRb(int groupCode)
{
    auto* rb = new (std::nothrow) KvResBuf;
    if (rb)
        rb->restype = static_cast<std::int16_t>(groupCode);
    return rb;
}

// Frees the whole chain from this node on; null is accepted. The restype must still match the
// value stored, since it alone decides what is deleted, and owned arrays must come from new[].
void kvutRelRb(KvResBuf* rb)
{
    while (rb) {
        // Read before the node is deleted.
        KvResBuf* next = rb->rbnext;
        switch (kvutResBufKind(rb->restype)) {
        case KvResBufKind::kString:
        case KvResBufKind::kHandle: delete[] rb->resval.rstring; break;
        case KvResBufKind::kBinary: delete[] rb->resval.rbinary.data; break;
        default: break;
        }
        delete rb;
        rb = next;
    }
}

// Takes the pointer by reference and nulls it, so a second call does nothing. Other copies of the
// pointer are left dangling.
void kvutDelBuffer(char16_t*& buffer)
{
    delete[] buffer;
    buffer = nullptr;
}

void kvutDelBuffer(char*& buffer)
{
    delete[] buffer;
    buffer = nullptr;
}

// Null text gives an empty string, so a null answer means only that memory ran out. The caller
// owns the result.
char16_t* kvutNewString(const char16_t* text)
{
    std::size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    auto* out = new (std::nothrow) char16_t[n + 1];
    if (!out)
        return nullptr;
    if (n)
        std::memcpy(out, text, n * sizeof(char16_t));
    out[n] = 0;
    return out;
}
