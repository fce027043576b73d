/*
 * Describes to the host classes that cannot be created yet, from one constant table.
 * GetPendingClassDesc uses the enum value as an index, builds the whole descriptor array on its
 * first call and returns a pointer into it, which the caller must not delete. Each descriptor
 * reads its own table row.
 */
#include "plugin/PendingClassDescs.h"

#include "host/CStr.h"
#include "host/ClassDesc.h"
#include "host/SuperClassIds.h"
#include "link/GetString.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

struct PendingInfo {
    PendingClass which;
    unsigned nameId;
    SClass_ID superClass;
    ULONG idA;
    ULONG idB;
    bool isPublic;
    const char* category;  // null: the string below
    unsigned categoryId;   // 0: no category
};

constexpr PendingInfo kPending[] = {
    {PendingClass::CarrowAsDwgImporter, 20811, SCENE_IMPORT_CLASS_ID, 0x23db1807, 0x1ea041ec, true, "Scene Export",
     0},
};

// This compares counts only; whether the rows stand in enum order is checked at run time in
// GetPendingClassDesc.
static_assert(std::size(kPending) == static_cast<std::size_t>(PendingClass::kCount),
              "one row per pending class");

class PendingClassDesc : public ClassDesc {
public:
    explicit PendingClassDesc(const PendingInfo& info) : m_info(info) {}

    int IsPublic() override { return m_info.isPublic ? 1 : 0; }
    void* Create(BOOL) override { return nullptr; }
    const char* ClassName() override
    {
        // The loader's buffers rotate: the host keeps the pointer longer.
        const char* text = GetString(m_info.nameId);
        m_name = text != nullptr ? text : "";
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return m_info.superClass; }
    Class_ID ClassID() override { return Class_ID(m_info.idA, m_info.idB); }
    const char* Category() override
    {
        // The literal wins over the id: the importer row answers "Scene Export" and its categoryId
        // 0 is not looked at.
        if (m_info.category != nullptr)
            return m_info.category;
        const char* text = m_info.categoryId != 0 ? GetString(m_info.categoryId) : nullptr;
        m_category = text != nullptr ? text : "";
        return m_category.data();
    }

private:
    const PendingInfo& m_info;
    CStr m_name;
    CStr m_category;
};

template <std::size_t... I>
std::array<PendingClassDesc, sizeof...(I)> MakeDescs(std::index_sequence<I...>)
{
    return {PendingClassDesc(kPending[I])...};
}

} // namespace

ClassDesc* GetPendingClassDesc(PendingClass which)
{
    static auto descs = MakeDescs(std::make_index_sequence<std::size(kPending)>());
    const auto index = static_cast<std::size_t>(which);
    // kCount itself, now 1, stops here; a negative value cast to size_t becomes huge and stops
    // here too.
    if (index >= descs.size())
        return nullptr;
    // Rows are in enum order, so the row's own tag must match its slot.
    return kPending[index].which == which ? &descs[index] : nullptr;
}
