// The DXF reader's tokenizer: yields the groups of a DXF file (ASCII or
// binary) straight from the file's bytes, without copying them. Used by the
// reader only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct DxfGroup {
    std::string_view text;     // ASCII value line, or a binary string or chunk
    double real = 0.0;         // binary numeric value
    std::int64_t integer = 0;  // binary integer value
    std::uint32_t line = 0;    // ASCII: line of the group code; binary: byte offset
    std::int16_t code = 0;
    bool binaryNumber = false; // the value is in real or integer, not in text
    bool binaryReal = false;
};

class DxfScanner {
public:
    DxfScanner(const char* data, std::size_t size);

    bool isBinary() const { return m_binary; }
    // Next group; false at the end of the data or on an error (see failed()).
    bool next(DxfGroup& g);
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    std::uint32_t errorLine() const { return m_errorLine; }
    bool atEnd() const { return m_pos >= m_end; }

private:
    bool nextAscii(DxfGroup& g);
    bool nextBinary(DxfGroup& g);
    bool fail(std::uint32_t line, std::string message);
    bool readLine(std::string_view& out);

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    std::uint32_t m_line = 0;
    bool m_binary = false;
    bool m_shortCodes = false; // binary files of R12 and older give codes in one byte
    std::string m_error;
    std::uint32_t m_errorLine = 0;
};

// Trimmed numeric parsing of ASCII values (and binary values as they are).
bool dxfParseDouble(std::string_view text, double& out);
bool dxfParseInt(std::string_view text, std::int64_t& out);
bool dxfGroupReal(const DxfGroup& g, double& out);
bool dxfGroupInt(const DxfGroup& g, std::int64_t& out);
// Handles are hexadecimal texts; empty or non-hex texts answer false.
bool dxfParseHandle(std::string_view text, std::uint64_t& out);
