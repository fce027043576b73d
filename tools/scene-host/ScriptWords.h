// Splits a line of a host-command script or an answers file into words:
// blanks separate words, a double-quoted word may hold blanks and the
// escapes \" \\ \n \t, and "--" outside quotes starts a comment.
#pragma once

#include <string>
#include <vector>

struct ScriptWord {
    std::string text;
    bool quoted = false;
};

// False, with error set, for an unterminated quote or a bad escape.
bool SplitWords(const std::string& line, std::vector<ScriptWord>& words, std::string& error);

// Parses a whole decimal (or 0x hexadecimal) integer; false for anything else.
bool ParseInt(const std::string& text, int& value);
bool ParseFloat(const std::string& text, float& value);
// on/off, true/false, yes/no, 1/0.
bool ParseSwitch(const std::string& text, bool& value);
