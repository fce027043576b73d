#include "link/GetString.h"

#include "resources/StringTable.h"
#include "win/WinResources.h"

#include <vector>

namespace {

char g_buffers[4][carrow_detail::kStringBufferSize];
// -1 so that the first load uses buffer 0.
int g_index = -1;
HINSTANCE g_module = nullptr;

}  // namespace

void SetStringModuleHandle(HINSTANCE module)
{
    g_module = module;
}

HINSTANCE GetStringModuleHandle()
{
    return g_module;
}

const ResString* GetStringResources(std::size_t* count)
{
    static const std::vector<ResString> resources = [] {
        std::size_t n = 0;
        const CarrowString* table = CarrowStringTable(&n);
        std::vector<ResString> out;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(ResString{table[i].id, table[i].text});
        return out;
    }();
    if (count != nullptr)
        *count = resources.size();
    return resources.data();
}

char* carrow_detail::NextStringBuffer()
{
    g_index = (g_index + 1) % 4;
    return g_buffers[g_index];
}

const char* GetString(unsigned id)
{
    char* buffer = carrow_detail::NextStringBuffer();
    if (g_module == nullptr)
        return nullptr;
    if (LoadStringA(g_module, id, buffer, static_cast<int>(carrow_detail::kStringBufferSize)) == 0)
        return nullptr;
    return buffer;
}
