/*
 * Checks number parsing and group reading for DXF text. Numbers are compared with strtod, and
 * malformed ones must be refused. For groups, scanAll drains a DxfScanner into a list of code,
 * text and line, and reports whether the scan ended in failure or at a plain end of data. Each row
 * then compares both the groups and that flag.
 */
#include "kvdb/DxfScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every decimal the reader takes must be the double the C library makes of
// it, whichever road the parser takes.
TEST(DxfNumberTest, DecimalsMatchTheLibraryConversion)
{
    const char* good[] = {"0", "-0", "1", "12.5", "-123.4567", "0.4142135624", "1234567.8901234", ".5", "5.",
                          "+2.25", "99999999", "123456789012", "0.000000000123456789", "-98765432.12345678",
                          "9007199254740993", "12345678901234567890", "1e3", "-2.5E-4", " 7.5", "7.5 ", "\t3",
                          "1234567890.0987654321"};
    for (const char* text : good) {
        SCOPED_TRACE(text);
        double got = -1;
        ASSERT_TRUE(dxfParseDouble(text, got));
        double want = std::strtod(text, nullptr);
        // The bytes are compared because == would take -0 for 0 and hide a lost sign; it also
        // leaves no room for an error in the last bit.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " != " << want;
    }
    const char* bad[] = {"", "-", "+", ".", "1.2.3", "12a", "0x10", "--1", "1,5", "nan", "inf", "1e999", "- 1"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        double got = 0;
        EXPECT_FALSE(dxfParseDouble(text, got));
    }
}

struct Scanned {
    int code;
    std::string text;
    std::uint32_t line;
};

// Copies every group into a string of its own, so the results do not depend on the scanner or its
// buffer. The flag is read after the loop, since next() returns false both at the end and on bad
// input.
std::vector<Scanned> scanAll(const std::string& data, bool& failed)
{
    DxfScanner scan(data.data(), data.size());
    std::vector<Scanned> out;
    DxfGroup g;
    while (scan.next(g))
        out.push_back({g.code, std::string(g.text), g.line});
    failed = scan.failed();
    return out;
}

// The quick road of the scanner (eight bytes or more left) and the careful
// one (near the end, odd shapes) must read the same groups.
TEST(DxfNumberTest, ScannerReadsEveryShapeOfGroup)
{
    struct Case {
        const char* name;
        std::string data;
        std::vector<Scanned> want;
        bool failed;
    } cases[] = {
        {"plain", "0\nSECTION\n2\nHEADER\n", {{0, "SECTION", 1}, {2, "HEADER", 3}}, false},
        {"crlf", "10\r\n1.5\r\n20\r\n-2.25\r\n", {{10, "1.5", 1}, {20, "-2.25", 3}}, false},
        {"padded codes", "  10\n0.125\n 1071\n7\n", {{10, "0.125", 1}, {1071, "7", 3}}, false},
        {"long value", "1\nA value longer than eight bytes\n999\nx\n",
         {{1, "A value longer than eight bytes", 1}, {999, "x", 3}}, false},
        {"no final feed", "0\nSECTION\n1\nend", {{0, "SECTION", 1}, {1, "end", 3}}, false},
        {"empty value", "1\n\n2\nname\n", {{1, "", 1}, {2, "name", 3}}, false},
        {"negative code", "-5\nx\n0\nEOF\n", {{-5, "x", 1}, {0, "EOF", 3}}, false},
        {"code too large", "0\nSECTION\n1072\nx\n", {{0, "SECTION", 1}}, true},
        {"five digits", "0\nSECTION\n10000\nx\n", {{0, "SECTION", 1}}, true},
        {"no value", "0\nSECTION\n10\n", {{0, "SECTION", 1}}, true},
        {"letters", "0\nSECTION\nab\nx\n", {{0, "SECTION", 1}}, true},
        {"tab in code", "0\nSECTION\n\t10\n5.5\n", {{0, "SECTION", 1}, {10, "5.5", 3}}, false},
        {"blank tail", "0\nEOF\n\n\n  \n", {{0, "EOF", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool failed = false;
        // Groups read before a fault are still delivered: with code 1072 the SECTION group comes
        // back first and then failed is true. The line is that of the code, counted from 1, so the
        // second group of a plain file is at 3.
        auto got = scanAll(c.data, failed);
        EXPECT_EQ(failed, c.failed);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].code, c.want[k].code);
            EXPECT_EQ(got[k].text, c.want[k].text);
            EXPECT_EQ(got[k].line, c.want[k].line);
        }
    }
}

} // namespace
