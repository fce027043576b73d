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
    {PendingClass::DBManUI, 20687, UTILITY_CLASS_ID, 0xa5ba7dc1, 0x8ba766d6, true, nullptr, 20688},
    {PendingClass::DwgTableRecord, 20739, REF_TARGET_CLASS_ID, 0x2a080200, 0x496b6ca2, false, nullptr, 0},
    {PendingClass::LinkOriginPtHelper, 20733, HELPER_CLASS_ID, 0x49dd4a8c, 0x786d436e, false, nullptr, 0},
    {PendingClass::DwgLayerFilter, 20761, REF_TARGET_CLASS_ID, 0x00e34294, 0x11732bb3, false, nullptr, 0},
    {PendingClass::DwgColorFilter, 20762, REF_TARGET_CLASS_ID, 0x5d2213a3, 0x43f55ded, false, nullptr, 0},
    {PendingClass::DwgHandleFilter, 20764, REF_TARGET_CLASS_ID, 0x5bf703fa, 0x67b062c0, false, nullptr, 0},
    {PendingClass::DwgExtrusionFilter, 20763, REF_TARGET_CLASS_ID, 0x2d205f3b, 0x22f51e19, false, nullptr, 0},
    {PendingClass::DwgBlockDefFilter, 20766, REF_TARGET_CLASS_ID, 0x5afa67eb, 0x28462d9b, false, nullptr, 0},
    {PendingClass::DwgBlockInsFilter, 20768, REF_TARGET_CLASS_ID, 0x25013fdc, 0x017535e0, false, nullptr, 0},
    {PendingClass::DwgFilterList, 20744, REF_TARGET_CLASS_ID, 0x2599190e, 0x61c21ada, false, nullptr, 0},
    {PendingClass::DwgBlockInstanceFilter, 20789, REF_TARGET_CLASS_ID, 0x76862eef, 0x01a52422, false, nullptr, 0},
    {PendingClass::DwgAlwaysEqualFilter, 20796, REF_TARGET_CLASS_ID, 0x09ec1286, 0x44b97bcd, false, nullptr, 0},
    {PendingClass::DwgBlockInsAsNodeHierarchyFilter, 20802, REF_TARGET_CLASS_ID, 0x59f02893, 0x16e75465, false,
     nullptr, 0},
    {PendingClass::DwgPluginTranslatorForwardingFilter, 20822, REF_TARGET_CLASS_ID, 0x669e5265, 0x24325d51, false,
     nullptr, 0},
    {PendingClass::CarrowAsDwgImporter, 20811, SCENE_IMPORT_CLASS_ID, 0x23db1807, 0x1ea041ec, true, "Scene Export",
     0},
    {PendingClass::DwgEnhancedLayerFilter, 20818, REF_TARGET_CLASS_ID, 0x29362f03, 0x3bfa3c6b, false, nullptr, 0},
    {PendingClass::DwgLayerSplitByMaterialFilter, 20090, REF_TARGET_CLASS_ID, 0x52e61239, 0x0bf110a3, false, nullptr,
     0},
    {PendingClass::DwgMaterialFilter, 20847, REF_TARGET_CLASS_ID, 0x33f70bc4, 0x3174308d, false, nullptr, 0},
};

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
    if (index >= descs.size())
        return nullptr;
    // Rows are in enum order, so the row's own tag must match its slot.
    return kPending[index].which == which ? &descs[index] : nullptr;
}
