/*
 * Describes the panel to the host as a utility class, loading its name and category by string id
 * and keeping its own copies of them.
 */
#include "ui/DBManUIClassDesc.h"

#include "host/CStr.h"
#include "host/ClassDesc.h"
#include "host/SuperClassIds.h"
#include "link/GetString.h"
#include "settings/DBManUI.h"

namespace {

class DBManUIClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 1; }
    void* Create(BOOL) override { return GetDBManUI(); }
    const char* ClassName() override
    {
        // The loader's buffers rotate: the host keeps the pointer longer.
        const char* text = GetString(20687);
        // A missing text gives an empty name, never null. The pointer holds until the next call
        // assigns m_name again.
        m_name = text != nullptr ? text : "";
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return UTILITY_CLASS_ID; }
    Class_ID ClassID() override { return Class_ID(0xa5ba7dc1, 0x8ba766d6); }
    const char* Category() override
    {
        const char* text = GetString(20688);
        m_category = text != nullptr ? text : "";
        return m_category.data();
    }

private:
    CStr m_name;
    CStr m_category;
};

} // namespace

ClassDesc* GetDBManUIClassDesc()
{
    // Built on the first call and kept until the process ends.
    static DBManUIClassDesc desc;
    return &desc;
}
