// Helpers shared by the drawing-database tests.
#pragma once

#include "kvdb/KvDbDatabase.h"

#include <memory>
#include <string>

namespace kvdbtest {

inline std::u16string u16(const std::string& s)
{
    std::u16string out;
    // Reading through unsigned char keeps byte 0xE9 as 0x00E9, where a signed char would widen to
    // 0xFFE9. Each byte becomes one unit, with no UTF-8 decoding.
    for (unsigned char c : s)
        out.push_back(c);
    return out;
}

// A null pointer gives an empty string, and a surrogate pair gives two question marks.
inline std::string u8(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s)
        out.push_back(*s < 0x80 ? static_cast<char>(*s) : '?');
    return out;
}

inline std::string corpus(const std::string& rel)
{
    return std::string(CARROW_CORPUS_DIR) + "/" + rel;
}

// Reads DXF text from memory into a new database.
inline std::unique_ptr<KvDbDatabase> readText(const std::string& text, Kv::ErrorStatus& es)
{
    // The database comes back even when es reports a failure, so es must be checked before the
    // contents are used.
    auto db = std::make_unique<KvDbDatabase>(false, false);
    es = db->dxfInFromMemory(text.data(), text.size(), u"fixture");
    return db;
}

inline std::unique_ptr<KvDbDatabase> readFile(const std::string& path, Kv::ErrorStatus& es)
{
    auto db = std::make_unique<KvDbDatabase>(false, false);
    es = db->dxfIn(u16(path).c_str());
    return db;
}

} // namespace kvdbtest
