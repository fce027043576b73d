#include "kvdb/KvCmColor.h"

#include <mutex>
#include <unordered_set>

namespace {

const std::string kNoBook;

} // namespace

const std::string& KvCmColor::colorBookName() const
{
    return m_bookName ? *m_bookName : kNoBook;
}

void KvCmColor::setColorBookName(const std::string& name)
{
    if (name.empty()) {
        m_bookName = nullptr;
        return;
    }
    static std::mutex lock;
    static auto* names = new std::unordered_set<std::string>;
    std::lock_guard<std::mutex> guard(lock);
    m_bookName = &*names->insert(name).first;
}

std::uint16_t KvCmColor::colorIndex() const
{
    switch (m_method) {
    case kByLayer: return 256;
    case kByBlock: return 0;
    default: return m_index;
    }
}

void KvCmColor::setColorIndex(std::uint16_t index)
{
    if (index == 256) {
        m_method = kByLayer;
    } else if (index == 0) {
        m_method = kByBlock;
    } else {
        m_method = kByACI;
    }
    m_index = index;
}

void KvCmColor::setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    if (m_method == kByLayer || m_method == kByBlock)
        m_index = 7;
    m_method = kByColor;
    m_rgb = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}
