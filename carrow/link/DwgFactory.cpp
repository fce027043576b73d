/*
 * Builds what the link code needs for drawing files: records through the host's class directory,
 * and settings, adapters and the data objects of GetInterface with non-throwing new, so callers
 * must be ready for null. An adapter takes the owner record that was set on the factory
 * beforehand, and asks it whether the drawing is still the linked one. Whether a scene object is
 * updatable is asked of the base factory first, then decided by its interface, superclass or
 * class.
 */
#include "link/DwgFactory.h"

#include "host/Animatable.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/Object.h"
#include "host/SuperClassIds.h"
#include "kvdb/KvDbDatabase.h"
#include "link/DwgExcludeLayers.h"
#include "link/DwgOpenFileDb.h"
#include "link/DwgRescaleFileUnits.h"
#include "link/DwgTableRecord.h"
#include "link/GetString.h"
#include "link/LinkTableRecord.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"
#include "win/WinText.h"

#include <new>
#include <string>

namespace {

// The points run round the outline in order, with the arrow tips at (0, 4.2233) and (4.2255,
// -0.0006). The constructor copies them into m_outline with z = 0.
constexpr float kOutline[DwgFactory::kOutlinePoints][2] = {
    {-0.7773f, -0.7767f}, {-0.7773f, 3.0583f}, {-1.165f, 3.0583f},  {0.0f, 4.2233f},
    {1.165f, 3.0583f},    {0.7773f, 3.0583f},  {0.7773f, 0.7767f},  {3.0605f, 0.7767f},
    {3.0605f, 1.1645f},   {4.2255f, -0.0006f}, {3.0605f, -1.1656f}, {3.0605f, -0.7767f},
};

// Interface of the linked scene objects that the drawing translators make.
constexpr ULONG kLinkTargetInterfaceId = 0x1173f;
constexpr Class_ID kGridHelperClassId(0x2010, 0);
constexpr Class_ID kPointHelperClassId(0x2013, 0);

// The kinds of scene object that the built-in drawing translators make.
int BuiltinObjectIsUpdatable(ReferenceTarget* object)
{
    if (object == nullptr)
        return 0;
    // The interface is looked for on the base object, so whatever is stacked on top of linked
    // geometry does not hide it.
    if (auto* obj = dynamic_cast<Object*>(object)) {
        Object* base = obj->FindBaseObject();
        if (base != nullptr && base->GetInterface(kLinkTargetInterfaceId) != nullptr)
            return 1;
    }
    const SClass_ID sid = object->SuperClassID();
    // Lights and cameras pass by superclass, whatever their class; the two helpers pass only by
    // their exact class id.
    if (sid == LIGHT_CLASS_ID || sid == CAMERA_CLASS_ID)
        return 1;
    const Class_ID cid = object->ClassID();
    return cid == kGridHelperClassId || cid == kPointHelperClassId ? 1 : 0;
}

CStr Text(unsigned id)
{
    return CStr(GetString(id));
}

// The entity adapter of a drawing-file record: a reload trusts what it kept
// of an object only when the drawing is still the one linked.
class DwgRecordAdapter : public DwgObjAdapter {
public:
    explicit DwgRecordAdapter(DwgTableRecord* owner) : m_owner(owner) {}
    bool IsSameDrawing() override { return m_owner == nullptr || m_owner->SameDrawing() != 0; }

private:
    // Borrowed, and fixed when the adapter is made: a later SetOwnerRecord does not reach existing
    // adapters.
    DwgTableRecord* m_owner;
};

class DwgFactoryClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override
    {
        auto* f = new (std::nothrow) DwgFactory;
        // The cast to Animatable comes before the conversion to void* because CreateRecord, for
        // one, casts such a result straight back to Animatable.
        return f != nullptr ? static_cast<Animatable*>(f) : nullptr;
    }
    const char* ClassName() override
    {
        // Kept: the host holds on to the answer.
        m_name = Text(20771);
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kDwgFactoryClassId; }
    const char* Category() override { return ""; }

private:
    CStr m_name;
};

}  // namespace

ClassDesc* GetDwgFactoryDesc()
{
    static DwgFactoryClassDesc desc;
    return &desc;
}

DwgFactory::DwgFactory()
{
    m_name = Text(20665);
    m_description = Text(20674);
    m_fileSpec = Text(20684);
    m_exts.AddName(Text(20685).data());
    m_exts.AddName(Text(20686).data());
    for (int i = 0; i < kOutlinePoints; ++i)
        m_outline[i] = Point3(kOutline[i][0], kOutline[i][1], 0.0f);
}

void* DwgFactory::GetInterface(ULONG id)
{
    switch (id) {
    case kExcludeLayersInterfaceId:
        // DwgExcludeLayers has two bases, so the pointer must become the interface type before it
        // turns into void*; the caller can only cast it back to that type.
        return static_cast<IExcludeLayers*>(new (std::nothrow) DwgExcludeLayers);
    case kRescaleFileUnitsInterfaceId:
        return static_cast<IRescaleFileUnits*>(new (std::nothrow) DwgRescaleFileUnits);
    case kLinkableFileInterfaceId:
        return static_cast<ILinkableFile*>(new (std::nothrow) DwgOpenFileDb(this));
    default:
        return FormatFactory::GetInterface(id);
    }
}

LinkTableRecord* DwgFactory::CreateRecord()
{
    void* made = GetClassDirectory().CreateInstance(REF_TARGET_CLASS_ID, kDwgTableRecordClassId);
    if (made == nullptr)
        return nullptr;
    auto* anim = static_cast<Animatable*>(made);
    auto* record = dynamic_cast<LinkTableRecord*>(anim);
    // An instance of some other kind is destroyed here rather than leaked, and the caller gets
    // null just as for a missing class.
    if (record == nullptr)
        anim->DeleteThis();
    return record;
}

DbObjAdapter* DwgFactory::CreateAdapter()
{
    return new (std::nothrow) DwgRecordAdapter(m_owner);
}

// The drawing format's filter list cannot be made yet; until it can, this
// answers null (no list), which every caller already treats as "cannot make
// it".
LinkFilterList* DwgFactory::CreateFilterList()
{
    return nullptr;
}

LinkSettings* DwgFactory::CloneSettings(const LinkSettings* source)
{
    if (source == nullptr)
        return nullptr;
    return new (std::nothrow) DWGSettings(*source);
}

LinkSettings* DwgFactory::CreateSettings()
{
    return new (std::nothrow) DWGSettings;
}

LinkObjTranslator* DwgFactory::GetTranslator(DbObjAdapter* adapter)
{
    return FormatFactory::GetTranslator(adapter);
}

int DwgFactory::ObjectIsUpdatable(ReferenceTarget* object)
{
    if (FormatFactory::ObjectIsUpdatable(object) != 0)
        return 1;
    return BuiltinObjectIsUpdatable(object);
}

Point3* DwgFactory::GetOutline(Point3*& points, int& count)
{
    points = m_outline;
    count = kOutlinePoints;
    return m_outline;
}

void DwgFactory::DisplayPreview(const char* fileName, HWND window)
{
    if (fileName == nullptr)
        return;
    // With a length of -1 the count includes the terminator: "a.dwg" gives 6, which sizes the
    // buffer for the second call.
    const int n = MultiByteToWideChar(CP_ACP, 0, fileName, -1, nullptr, 0);
    if (n <= 0)
        return;
    std::u16string wide(static_cast<std::size_t>(n), u'\0');
    if (MultiByteToWideChar(CP_ACP, 0, fileName, -1, wide.data(), n) <= 0)
        return;
    kvdbDisplayPreviewFromDwg(wide.c_str(), window, nullptr);
}
