/*
 * Keeps an ordered list of names addressed by index, and turns it into bytes and back. PutU32 and
 * GetU32 fix the byte order by shifting, so the saved form does not depend on the machine.
 * Out-of-range indices are refused or ignored.
 */
#include "host/NameTab.h"

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

bool GetU32(const std::uint8_t* p, std::size_t length, std::size_t& pos, std::uint32_t& v)
{
    // Cannot wrap below zero: pos starts at 0 and moves on only after a check that the bytes are
    // there.
    if (length - pos < 4)
        return false;
    v = static_cast<std::uint32_t>(p[pos]) | (static_cast<std::uint32_t>(p[pos + 1]) << 8) |
        (static_cast<std::uint32_t>(p[pos + 2]) << 16) | (static_cast<std::uint32_t>(p[pos + 3]) << 24);
    pos += 4;
    return true;
}

}  // namespace

int NameTab::AddName(const char16_t* name)
{
    // Reserving here makes a full table grow by m_step entries instead of by the library's own
    // rule.
    if (m_names.size() == m_names.capacity())
        m_names.reserve(m_names.size() + static_cast<std::size_t>(m_step));
    m_names.emplace_back(name);
    return Count() - 1;
}

bool NameTab::SetName(int i, const char16_t* name)
{
    if (i < 0 || i >= Count())
        return false;
    m_names[static_cast<std::size_t>(i)] = WStr(name);
    return true;
}

int NameTab::FindName(const char16_t* name) const
{
    const WStr key(name);
    for (int i = 0; i < Count(); ++i)
        if (m_names[static_cast<std::size_t>(i)].CompareNoCase(key) == 0)
            return i;
    return -1;
}

// Later names move down by one, so indices above i held elsewhere no longer fit.
void NameTab::RemoveName(int i)
{
    if (i >= 0 && i < Count())
        m_names.erase(m_names.begin() + i);
}

void NameTab::SetSize(int n)
{
    m_names.resize(static_cast<std::size_t>(n > 0 ? n : 0));
}

const char16_t* NameTab::operator[](int i) const
{
    if (i < 0 || i >= Count())
        return u"";
    return m_names[static_cast<std::size_t>(i)].data();
}

// An empty table gives 4 bytes. One name of two units gives 12: 4 for the count, 4 for the length
// and 2 for each unit.
std::vector<std::uint8_t> NameTab::SaveBytes() const
{
    std::vector<std::uint8_t> out;
    PutU32(out, static_cast<std::uint32_t>(m_names.size()));
    for (const WStr& name : m_names) {
        PutU32(out, static_cast<std::uint32_t>(name.Length()));
        for (char16_t u : name.str()) {
            out.push_back(static_cast<std::uint8_t>(u & 0xFF));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        }
    }
    return out;
}

bool NameTab::LoadBytes(const void* data, std::size_t length)
{
    if (!data)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t pos = 0;
    std::uint32_t count = 0;
    if (!GetU32(p, length, pos, count))
        return false;
    // Every name needs at least its length word.
    if (count > (length - pos) / 4)
        return false;
    std::vector<WStr> names;
    names.reserve(count);
    for (std::uint32_t n = 0; n < count; ++n) {
        std::uint32_t units = 0;
        // Dividing the bytes left, instead of doubling units, keeps a huge length from overflowing
        // the test.
        if (!GetU32(p, length, pos, units) || units > (length - pos) / 2)
            return false;
        std::u16string s(units, u'\0');
        for (std::uint32_t k = 0; k < units; ++k, pos += 2)
            s[k] = static_cast<char16_t>(p[pos] | (p[pos + 1] << 8));
        names.emplace_back(s);
    }
    // Bytes left over after the last name make the whole block invalid.
    if (pos != length)
        return false;
    // The table changes only here, after every check has passed.
    m_names = std::move(names);
    return true;
}
