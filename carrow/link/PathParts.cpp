/*
 * Splits path text at its last separator and its last dot, with LastPathSeparator as the one place
 * that decides where the folder ends.
 */
#include "link/PathParts.h"

#include <string>

int LastPathSeparator(const CStr& path)
{
    const std::string text = path.data() != nullptr ? path.data() : "";
    const std::size_t at = text.find_last_of("\\/");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CStr PathFolder(const CStr& path)
{
    const std::string text = path.data() != nullptr ? path.data() : "";
    const int at = LastPathSeparator(path);
    if (at < 0)
        return CStr();
    // A root separator stays: cutting it would turn "C:\" into "C:", which
    // names the current folder of the drive instead.
    const bool root = at == 0 || (at == 2 && text[1] == ':');
    // For "C:/a.dwg" the separator is at 2 after a colon, so three characters stay, "C:/"; for
    // "C:/p/a.dwg" it is at 4 and four stay, "C:/p".
    return CStr(text.substr(0, static_cast<std::size_t>(root ? at + 1 : at)).c_str());
}

CStr PathFileName(const CStr& path)
{
    const std::string text = path.data() != nullptr ? path.data() : "";
    const int at = LastPathSeparator(path);
    // Without a separator the index is -1, so the copy starts at 0 and takes the whole text; a
    // path ending in a separator gives an empty name.
    return CStr(text.substr(static_cast<std::size_t>(at + 1)).c_str());
}

void SplitPathName(const CStr& path, CStr& folder, CStr& name, CStr& ext)
{
    folder = PathFolder(path);
    const std::string file = PathFileName(path).data();
    const std::size_t dot = file.find_last_of('.');
    // The search sees the file name only, so a dot in a folder name never counts. "a.b.dwg" gives
    // "a.b" and ".dwg"; ".dwg" is all name.
    if (dot == std::string::npos || dot == 0) {
        name = CStr(file.c_str());
        ext = CStr();
        return;
    }
    name = CStr(file.substr(0, dot).c_str());
    ext = CStr(file.substr(dot).c_str());
}
