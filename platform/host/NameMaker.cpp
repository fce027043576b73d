/*
 * Makes names unique by splitting off trailing digits, then trying numbers until an insert into
 * the name set succeeds.
 */
#include "host/NameMaker.h"

#include <cctype>
#include <cstdio>

namespace {

// The part of a name before its trailing digits.
std::string NameBase(const std::string& name)
{
    size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    return name.substr(0, end);
}

} // namespace

void NameMaker::AddName(const CStr& name)
{
    m_names.insert(name.str());
}

bool NameMaker::NameExists(const CStr& name) const
{
    return m_names.count(name.str()) != 0;
}

// Box07 becomes Box001, or Box002 if that is taken; a name not yet in the set is renumbered too.
// Three digits are a minimum, so 999 is followed by 1000.
void NameMaker::MakeUniqueName(CStr& name)
{
    const std::string base = NameBase(name.str());
    int& next = m_nextNumber.try_emplace(base, 1).first->second;
    for (int n = next;; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%03d", n);
        std::string candidate = base + suffix;
        if (m_names.insert(candidate).second) {
            name = candidate;
            next = n + 1;
            return;
        }
    }
}
