#include "grouping/QeObjectTable.h"

#include "host/CStr.h"
#include "host/NameMaker.h"
#include "host/WStr.h"
#include "link/GetString.h"

#include <cctype>
#include <memory>

namespace {

// One maker for the whole process: passes never overlap (they all run under
// the dynamic-reload lock), and the node creation of the keys reaches it
// through the static MakeNameUnique without a table at hand.
std::unique_ptr<NameMaker> g_uniqueNames;

// Whether the 8-bit (UTF-8) name holds a letter. Bytes of a multibyte
// character are read as one character; characters beyond Latin-1's symbols
// are taken as letters, since the scripts they belong to name things with
// them.
bool HasLetter(const CStr& name)
{
    const int n = name.Length();
    for (int i = 0; i < n;) {
        const auto lead = static_cast<unsigned char>(name[i]);
        if (lead < 0x80) {
            if (std::isalpha(lead) != 0)
                return true;
            ++i;
            continue;
        }
        int len = 1;
        unsigned code = 0;
        if ((lead & 0xE0) == 0xC0) {
            len = 2;
            code = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            len = 3;
            code = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            len = 4;
            code = lead & 0x07u;
        } else {
            ++i;  // a stray continuation byte is no character
            continue;
        }
        bool whole = i + len <= n;
        for (int k = 1; whole && k < len; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xC0) != 0x80)
                whole = false;
            else
                code = (code << 6) | (next & 0x3Fu);
        }
        if (!whole) {
            ++i;
            continue;
        }
        if (code >= 0xC0 && code != 0xD7 && code != 0xF7)
            return true;
        i += len;
    }
    return false;
}

}  // namespace

void QeObjectTable::SetUniqueNameMaker(NameMaker* maker)
{
    g_uniqueNames.reset(maker);
}

void QeObjectTable::MakeNameUnique(CStr& name)
{
    if (name.Length() == 0) {
        const char* text = GetString(20772);
        name = text != nullptr ? text : "Unnamed";
        return;
    }
    if (g_uniqueNames == nullptr || !HasLetter(name))
        return;
    if (name[name.Length() - 1] != '.')
        name += '.';
    g_uniqueNames->MakeUniqueName(name);
}

void QeObjectTable::MakeNameUnique(WStr& name)
{
    CStr narrow = name.ToCStr();
    MakeNameUnique(narrow);
    name = WStr(narrow);
}
