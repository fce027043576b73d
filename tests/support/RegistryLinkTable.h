// A link table that offers nothing but its format registry, for tests of the
// code that finds factories and translators through the scene's link table.
#pragma once

#include "host/Control.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"

class RegistryLinkTable : public Control, public IOrloLinkTable {
public:
    explicit RegistryLinkTable(FormatRegistry* registry) : m_registry(registry) {}
    Class_ID ClassID() override { return kLinkTableClassId; }
    SClass_ID SuperClassID() override { return CTRL_MATRIX3_CLASS_ID; }
    using Control::SetValue;
    void GetValue(TimeValue, void*, Interval&, GetSetMethod) override {}
    void SetValue(TimeValue, void*, int, GetSetMethod) override {}
    void* GetInterface(ULONG id) override
    {
        if (id == kOrloLinkTableInterfaceId)
            return static_cast<IOrloLinkTable*>(this);
        return Control::GetInterface(id);
    }
    using Animatable::GetInterface;
    FormatRegistry* GetFormatRegistry() override { return m_registry; }

private:
    FormatRegistry* m_registry;
};
