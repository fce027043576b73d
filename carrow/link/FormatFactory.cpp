#include "link/FormatFactory.h"

#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "translate/LinkObjTranslator.h"

namespace {

FormatRegistry* Registry()
{
    IOrloLinkTable* table = GetLinkTable();
    return table != nullptr ? table->GetFormatRegistry() : nullptr;
}

}  // namespace

LinkObjTranslator* FormatFactory::GetTranslator(DbObjAdapter* adapter)
{
    FormatRegistry* registry = Registry();
    if (registry == nullptr)
        return nullptr;
    for (int i = registry->NumTranslators() - 1; i >= 0; --i) {
        LinkObjTranslator* t = nullptr;
        if (registry->CanImportType(i, adapter, t) != 0)
            return t;
    }
    return nullptr;
}

int FormatFactory::ObjectIsUpdatable(ReferenceTarget* object)
{
    FormatRegistry* registry = Registry();
    if (registry == nullptr)
        return 0;
    const int code = GetFormatCode();
    for (int i = registry->NumTranslators() - 1; i >= 0; --i) {
        LinkObjTranslator* t = nullptr;
        if (registry->SupportsFormat(i, code, t) == 0)
            continue;
        const int creates = t->CreatesThisType(object);
        t->DeleteThis();
        if (creates != 0)
            return 1;
    }
    return 0;
}

Point3* FormatFactory::GetOutline(Point3*&, int&)
{
    return nullptr;
}

void FormatFactory::DisplayPreview(const char*, HWND) {}
