/*
 * Turns one line of script text into a call or a property assignment and runs it by name.
 * RunScriptLine has ParseScriptLine fill a ScriptCall, then passes its parts to SetPropertyByName
 * or CallByName. The parser is a recursive descent over a single cursor, m_pos: a reader starts at
 * its first character and, on success, leaves the cursor just past what it consumed. A value
 * reader that fails stores its reason in m_why, and Parse adds the column where the cursor then
 * stands, so the cursor's place at failure is part of the message.
 */
#include "host/ScriptLine.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Arrays may nest, but a line is outside input: the depth is bounded so
// that a hostile line cannot exhaust the stack.
constexpr int kMaxArrayDepth = 16;

// Plain ASCII ranges instead of isalpha, so the answer depends on neither the locale nor the
// signedness of char.
bool IsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Folds only a, so b must be given in lower case. The last test needs both texts to end together:
// "ON" matches "on", but "one" does not.
bool EqualsNoCase(const std::string& a, const char* b)
{
    size_t k = 0;
    for (; k < a.size() && b[k]; ++k) {
        char x = a[k], y = b[k];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (x != y)
            return false;
    }
    return k == a.size() && !b[k];
}

class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    // Appends to the lists in call and only ever sets assignment to true, so call must come in
    // freshly reset. After an error it may be partly filled.
    ScriptParse Parse(ScriptCall& call, std::string& error)
    {
        SkipSpace();
        if (AtEnd())
            return ScriptParse::Empty;
        if (!Ident(call.interfaceName))
            return Fail("expected an interface name", error);
        if (Peek() != '.')
            return Fail("expected '.' after the interface name", error);
        ++m_pos;
        if (!Ident(call.member))
            return Fail("expected a function or property name", error);

        // Skipping first lets "A.b=1" and "A.b = 1" both count as assignments, and it records in
        // m_sawSpace whether the first argument stands apart from the member name.
        SkipSpace();
        if (Peek() == '=') {
            ++m_pos;
            SkipSpace();
            call.assignment = true;
            if (!Value(call.assigned, 0))
                return Fail(m_why, error);
            SkipSpace();
            if (!AtEnd())
                return Fail("unexpected text after the value", error);
            return ScriptParse::Call;
        }

        while (!AtEnd()) {
            if (!m_sawSpace)
                return Fail("expected a space before the argument", error);
            size_t start = m_pos;
            std::string name;
            // A leading word may be a keyword name or a value such as true; only a ':' directly
            // after it decides. For "on" the cursor returns to start and Value reads the word
            // again.
            if (Ident(name) && Peek() == ':') {
                ++m_pos;
                SkipSpaceOnly();
                FPNamedArg kw;
                kw.name = name;
                if (!Value(kw.value, 0))
                    return Fail(m_why, error);
                call.keywords.push_back(std::move(kw));
            } else {
                m_pos = start;
                FPValue v;
                if (!Value(v, 0))
                    return Fail(m_why, error);
                call.positional.push_back(std::move(v));
            }
            SkipSpace();
        }
        return ScriptParse::Call;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    // Columns count from 1 while m_pos counts from 0: for the line "Mgr" the missing '.' is
    // noticed at m_pos 3 and reported at column 4.
    ScriptParse Fail(const std::string& why, std::string& error)
    {
        error = why + " at column " + std::to_string(m_pos + 1);
        return ScriptParse::Error;
    }

    bool Why(const char* why)
    {
        m_why = why;
        return false;
    }

    void SkipSpaceOnly()
    {
        while (!AtEnd() && IsSpace(Peek()))
            ++m_pos;
    }

    // Spaces and a trailing comment; remembers whether anything was skipped
    // so that arguments must stand apart.
    void SkipSpace()
    {
        size_t start = m_pos;
        SkipSpaceOnly();
        // When m_pos equals the text size, compare sees an empty piece and finds no match, so no
        // end test is needed. Between arguments "--5" is therefore a comment, not a number. Arrays
        // skip with SkipSpaceOnly and so take no comments inside.
        if (m_text.compare(m_pos, 2, "--") == 0)
            m_pos = m_text.size();
        m_sawSpace = m_pos != start;
    }

    bool Ident(std::string& out)
    {
        if (!IsIdentStart(Peek()))
            return false;
        size_t start = m_pos;
        while (!AtEnd() && IsIdentChar(Peek()))
            ++m_pos;
        out = m_text.substr(start, m_pos - start);
        return true;
    }

    // Picks the reader from the first character. depth is the number of arrays already open around
    // this value, 0 for an argument or an assigned value.
    bool Value(FPValue& out, int depth)
    {
        char c = Peek();
        if (c == '"')
            return String(out);
        if (c == '#') {
            ++m_pos;
            if (Peek() == '(')
                return Array(out, depth);
            std::string name;
            if (!Ident(name))
                return Why("expected a name after '#'");
            out = FPValue::MakeName(name);
            return true;
        }
        if (c == '$') {
            ++m_pos;
            size_t start = m_pos;
            // Stopping at ',' and ')' is what lets "#($Wall, $Door)" split into two node names.
            while (!AtEnd() && !IsSpace(Peek()) && Peek() != ',' && Peek() != ')' && Peek() != '(')
                ++m_pos;
            if (m_pos == start)
                return Why("expected a node name after '$'");
            out = FPValue::MakeNodeRef(m_text.substr(start, m_pos - start));
            return true;
        }
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))
            return Number(out);
        std::string word;
        if (Ident(word)) {
            if (EqualsNoCase(word, "true") || EqualsNoCase(word, "on")) {
                out = FPValue::MakeBool(true);
                return true;
            }
            if (EqualsNoCase(word, "false") || EqualsNoCase(word, "off")) {
                out = FPValue::MakeBool(false);
                return true;
            }
            return Why("unknown word (strings must be quoted)");
        }
        return Why("expected a value");
    }

    // Starts on the opening quote. Escapes are decoded here, so a backslash as the last character
    // of the line ends the loop and is reported as an unterminated string.
    bool String(FPValue& out)
    {
        ++m_pos;
        std::string text;
        while (!AtEnd()) {
            char c = m_text[m_pos++];
            if (c == '"') {
                out = FPValue::MakeString(std::move(text));
                return true;
            }
            if (c != '\\') {
                text += c;
                continue;
            }
            if (AtEnd())
                break;
            char e = m_text[m_pos++];
            switch (e) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            default:
                // Steps back so that the reported column is that of the unknown escape letter.
                --m_pos;
                return Why("unknown escape in string");
            }
        }
        return Why("unterminated string");
    }

    // Either a '.' or an exponent makes the value a float: "5" is an integer, while "5.", ".5" and
    // "5e0" are floats. Failures put the cursor back to the start of the number, so the column
    // points there.
    bool Number(FPValue& out)
    {
        size_t start = m_pos;
        if (Peek() == '-' || Peek() == '+')
            ++m_pos;
        bool digits = false, isFloat = false;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
            ++m_pos;
            digits = true;
        }
        if (Peek() == '.') {
            isFloat = true;
            ++m_pos;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
                ++m_pos;
                digits = true;
            }
        }
        // One digit on either side of the '.' is enough; a lone "-" or "." fails here.
        if (!digits) {
            m_pos = start;
            return Why("malformed number");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            isFloat = true;
            ++m_pos;
            if (Peek() == '-' || Peek() == '+')
                ++m_pos;
            bool expDigits = false;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
                ++m_pos;
                expDigits = true;
            }
            if (!expDigits) {
                m_pos = start;
                return Why("malformed number");
            }
        }
        // Without this check "12abc" or "1.2.3" would be cut in two and the error would name the
        // leftover text.
        if (!AtEnd() && (IsIdentChar(Peek()) || Peek() == '.')) {
            m_pos = start;
            return Why("malformed number");
        }
        std::string text = m_text.substr(start, m_pos - start);
        // strtoll and strtod set errno on a range error but do not clear it on success, so an
        // older ERANGE would otherwise be taken for this number's.
        errno = 0;
        if (!isFloat) {
            long long v = std::strtoll(text.c_str(), nullptr, 10);
            // long long is wider than int here, so 2147483648 is read exactly and then refused
            // instead of wrapping.
            if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
                m_pos = start;
                return Why("integer out of range");
            }
            out = FPValue::MakeInt(static_cast<int>(v));
            return true;
        }
        double v = std::strtod(text.c_str(), nullptr);
        // The limit is tested before the narrowing cast, since a double such as 1e39 has no float
        // value.
        if (errno == ERANGE || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
            m_pos = start;
            return Why("number out of range");
        }
        out = FPValue::MakeFloat(static_cast<float>(v));
        return true;
    }

    bool Array(FPValue& out, int depth)
    {
        // The outermost array has depth 0, so 16 levels may nest and the 17th is refused.
        if (depth >= kMaxArrayDepth)
            return Why("arrays nested too deeply");
        ++m_pos;  // '('
        std::vector<FPValue> items;
        SkipSpaceOnly();
        if (Peek() == ')') {
            ++m_pos;
            out = FPValue::MakeArray(std::move(items));
            return true;
        }
        for (;;) {
            // A value must follow each ',', so "#(1,)" fails with "expected a value"; only "#()"
            // may hold none.
            SkipSpaceOnly();
            FPValue v;
            if (!Value(v, depth + 1))
                return false;
            items.push_back(std::move(v));
            SkipSpaceOnly();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == ')') {
                ++m_pos;
                out = FPValue::MakeArray(std::move(items));
                return true;
            }
            return Why("expected ',' or ')' in array");
        }
    }

    // A reference, not a copy: the text must outlive the parser.
    const std::string& m_text;
    size_t m_pos = 0;
    bool m_sawSpace = false;
    std::string m_why;
};

} // namespace

ScriptParse ParseScriptLine(const std::string& line, ScriptCall& call, std::string& error)
{
    // Clears what an earlier line left, since a reused call would otherwise keep its old arguments
    // and assignment flag.
    call = ScriptCall();
    error.clear();
    Parser parser(line);
    return parser.Parse(call, error);
}

FPStatus RunScriptLine(const std::string& line, FPValue& result, std::string& error,
                       const FPCallOptions& options)
{
    // Reset before parsing, so that empty lines, malformed lines and assignments do not hand back
    // an earlier result.
    result = FPValue();
    ScriptCall call;
    switch (ParseScriptLine(line, call, error)) {
    case ScriptParse::Empty:
        return FPS_OK;
    case ScriptParse::Error:
        return FPS_BAD_ARGUMENTS;
    case ScriptParse::Call:
        break;
    }
    if (call.assignment)
        return SetPropertyByName(call.interfaceName, call.member, call.assigned, error, options);
    return CallByName(call.interfaceName, call.member, call.positional, call.keywords, result,
                      error, options);
}
