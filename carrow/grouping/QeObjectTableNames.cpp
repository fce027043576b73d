#include "grouping/QeObjectTable.h"
#include "grouping/QeObjectTableNames.h"

#include "host/NameMaker.h"
#include "link/GetString.h"

#include <cctype>

namespace {

NameMaker* g_passNameMaker = nullptr;

}  // namespace

void SetObjectTableNameMaker(NameMaker* maker)
{
    g_passNameMaker = maker;
}

NameMaker* GetObjectTableNameMaker()
{
    return g_passNameMaker;
}

void QeObjectTable::MakeNameUnique(CStr& name)
{
    if (name.Length() == 0) {
        const char* text = GetString(20772);
        name = text != nullptr ? text : "Unnamed";
        return;
    }
    if (g_passNameMaker == nullptr)
        return;
    bool hasLetter = false;
    for (int i = 0; i < name.Length() && !hasLetter; ++i)
        hasLetter = std::isalpha(static_cast<unsigned char>(name[i])) != 0;
    if (!hasLetter)
        return;
    // The maker numbers after the last character; the full stop keeps the
    // number apart from digits the name ends with.
    if (name[name.Length() - 1] != '.')
        name += ".";
    g_passNameMaker->MakeUniqueName(name);
}
