/*
 * Turns a line of text into words, and single words into typed values. SplitWords makes one pass
 * over the line and keeps nothing between calls. The parsers each need the whole text to fit and
 * leave the caller's value untouched when they return false.
 */
#include "scene-host/ScriptWords.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <strings.h>

bool SplitWords(const std::string& line, std::vector<ScriptWord>& words, std::string& error)
{
    words.clear();
    error.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // Tested only where a word begins: "a --b" stops after a, while "a--b" stays one word.
        if (c == '-' && i + 1 < n && line[i + 1] == '-')
            break;
        ScriptWord word;
        if (c == '"') {
            word.quoted = true;
            const size_t open = i++;
            bool closed = false;
            while (i < n) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    // A backslash at the very end leaves closed false, so the line fails as an
                    // unterminated quote.
                    if (i >= n)
                        break;
                    char e = line[i++];
                    switch (e) {
                    case '"': word.text += '"'; break;
                    case '\\': word.text += '\\'; break;
                    case 'n': word.text += '\n'; break;
                    case 't': word.text += '\t'; break;
                    default:
                        // i is already two past the backslash, so i - 1 is the backslash's own
                        // column counted from 1.
                        error = std::string("unknown escape \\") + e + " at column " + std::to_string(i - 1);
                        return false;
                    }
                    continue;
                }
                word.text += d;
            }
            if (!closed) {
                error = "unterminated quote from column " + std::to_string(open + 1);
                return false;
            }
        } else {
            // A quote in the middle of a bare word is an ordinary character, so x:"a b" splits at
            // the blank into x:"a and b".
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n')
                word.text += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool ParseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose: 0x10 gives 16, 10 gives 10, 010 gives 8.
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || !end || *end != '\0' || v < -2147483648LL || v > 2147483647LL)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // Trailing characters ("1.5x") fail on end; "inf" and "nan", which strtof accepts, fail on
    // isfinite.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseSwitch(const std::string& text, bool& value)
{
    static const char* const kOn[] = {"on", "true", "yes", "1"};
    static const char* const kOff[] = {"off", "false", "no", "0"};
    for (const char* w : kOn)
        if (strcasecmp(text.c_str(), w) == 0)
            return value = true, true;
    for (const char* w : kOff)
        if (strcasecmp(text.c_str(), w) == 0)
            return value = false, true;
    return false;
}
