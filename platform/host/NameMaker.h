// Host stand-in: the unique-name maker, which the core interface makes from
// the names of the scene's nodes (Interface::NewNameMaker).
#pragma once

#include "host/CStr.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

// Makes names unique among a set of names: the name gets a three-digit
// number after it (trailing digits of the name are replaced), the lowest
// free one above the numbers this maker gave that name before; the new name
// joins the set.
class NameMaker {
public:
    void AddName(const CStr& name);
    bool NameExists(const CStr& name) const;
    void MakeUniqueName(CStr& name);

private:
    std::unordered_set<std::string> m_names;
    // Where the search for a free number resumes, per name base: numbers
    // below it are taken (names are never given back).
    std::unordered_map<std::string, int> m_nextNumber;
};
