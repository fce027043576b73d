// The concrete drawing filters: keys, item names, applicability and the
// objects the handle and block-instance filters make.

#include "grouping/DwgFilters.h"

#include "drawing/DrawingDrawable.h"
#include "grouping/DwgFilterList.h"
#include "grouping/DwgFilterSupport.h"
#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/QeMaterialTableImpl.h"
#include "grouping/QeObjectTable.h"
#include "grouping/SortKey.h"
#include "host/ClassDesc.h"
#include "host/INode.h"
#include "host/Matrix3.h"
#include "host/Mtl.h"
#include "host/Object.h"
#include "link/GetString.h"
#include "link/MessageBoxes.h"
#include "objects/ILinkTarget.h"
#include "objects/LinkBlockInstance.h"
#include "objects/LinkComposite.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"
#include "translate/LinkObjTranslator.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <type_traits>

namespace {

// Heights up to this size, of either sign, count as no extrusion in the newer keys and names; the
// older packet raises smaller heights to it.
constexpr float kExtrusionEpsilon = 0.0001f;
const WStr kModelSpace(u"*Model_Space");

WStr Text(unsigned id)
{
    const char* text = GetString(id);
    return WStr(text != nullptr ? text : "");
}

// Formats one wide or 8-bit argument into a string-table format; %s in
// those formats takes 8-bit text, so wide arguments are narrowed first.
WStr Format(unsigned id, const WStr& arg)
{
    const CStr narrow = arg.ToCStr();
    CStr out;
    out.printf(Text(id).ToCStr().data(), narrow.data());
    return WStr(out);
}

// The tests run left to right, so an adapter that is no DwgObjAdapter, or one that holds no
// object, ends in false before asEntity is reached.
bool IsEntity(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    return d != nullptr && d->GetObject() != nullptr && d->GetObject()->asEntity() != nullptr;
}

bool IsXRef(DwgObjAdapter* d)
{
    return d != nullptr && (d->IsAnXReference() || d->IsAnXRefOverlay());
}

// The file-name part of a path: no folder, no extension.
WStr FileTitle(const CStr& path)
{
    // The folder goes first, so a dot in a folder name cannot pass for the extension:
    // "jobs.old/plan.v2.dwg" becomes "plan.v2.dwg", then "plan.v2". A name whose last dot is its
    // first character, such as ".dwg", stays whole instead of becoming empty.
    std::string s(path.data());
    const std::size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos)
        s.erase(0, slash + 1);
    const std::size_t dot = s.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        s.erase(dot);
    return WStr(CStr(s.c_str()));
}

// Extrusions need their height and direction in single precision; the
// count of entities dropped waits for the pass's one report.
int g_overflows = 0;

}  // namespace

// Layer

const WStr& DwgLayerFilter::ItemName(DbObjAdapter* adapter)
{
    // An adapter of another kind leaves the buffer as it was, so the answer is then an earlier
    // text. The result refers to that buffer, and a later call may overwrite it.
    if (DwgObjAdapter* d = DwgObjAdapter::Cast(adapter))
        ItemNameBuffer() = d->LayerName().Length() > 0 ? Format(20746, d->LayerName()) : Text(20747);
    return ItemNameBuffer();
}

DataPacket* DwgLayerFilter::GetPacket(DbObjAdapter* adapter)
{
    // An adapter of another kind keys as the empty layer name. The allocation gives null when
    // memory runs out, so callers must allow for a null packet.
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    return new (std::nothrow) StringPacket(d != nullptr ? d->LayerName().data() : u"");
}

bool DwgLayerFilter::AppliesTo(DbObjAdapter* adapter)
{
    return IsEntity(adapter);
}

// Enhanced layer

const WStr& DwgEnhancedLayerFilter::ItemName(DbObjAdapter* adapter)
{
    if (DwgObjAdapter* d = DwgObjAdapter::Cast(adapter))
        ItemNameBuffer() = d->LayerName().Length() > 0 ? Format(20746, d->LayerName()) : Text(20747);
    return ItemNameBuffer();
}

// Works out the flags that go into the key beside the layer name. Older attachments judge by the
// translator the filter already holds; newer ones read the translator for this adapter and also
// ask how the entity is extruded. There a type 1 entity without extrusion gets kPacketIsShape,
// while the same entity with a height gets 0.
DWORD DwgEnhancedLayerFilter::LayerKeyFlags(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    if (d == nullptr)
        return 0;
    if (AttachVersion() < kEnhancedKeysVersion) {
        LinkObjTranslator* held = GetTranslator();
        return held != nullptr && held->TranslationDataType() == 1 ? kPacketIsShape : 0;
    }
    LinkObjTranslator* translator = ReadTranslator(adapter);
    const int type = translator != nullptr ? translator->TranslationDataType() : -1;
    if (type == -1)
        return kPacketAnyType;
    if (type == 1 && ListExtrusionTreatment(adapter) == DwgFilterList::kNoExtrusion)
        return kPacketIsShape;
    return 0;
}

DataPacket* DwgEnhancedLayerFilter::GetPacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    if (d == nullptr)
        return new (std::nothrow) DwgEnhLayerPacket(WStr(), 0);
    const DWORD flags = LayerKeyFlags(adapter);
    return new (std::nothrow) DwgEnhLayerPacket(d->LayerName(), flags);
}

bool DwgEnhancedLayerFilter::AppliesTo(DbObjAdapter* adapter)
{
    return IsEntity(adapter);
}

namespace {

// Entities of many colours share one object here, so the object's own node
// data cannot keep the colour of whichever entity came first.
void MarkColourByLayer(Object* object)
{
    if (DwgObjTranslator::NodeData* data = FilterNodeData(object))
        data->colorKind = 2;
}

}  // namespace

Object* DwgEnhancedLayerFilter::MakeLeaf(DbObjAdapter* adapter, Matrix3& tm)
{
    Object* object = DwgPropertyFilter::MakeLeaf(adapter, tm);
    if (object != nullptr)
        MarkColourByLayer(object);
    return object;
}

bool DwgEnhancedLayerFilter::AppendLeaf(DbObjAdapter* adapter, Object* object, Matrix3& tm)
{
    // The mark is set again after each successful append, so the colour kind ends as 2 whatever
    // the base left there.
    if (!DwgPropertyFilter::AppendLeaf(adapter, object, tm))
        return false;
    if (object != nullptr)
        MarkColourByLayer(object);
    return true;
}

DataPacket* DwgLayerMaterialFilter::GetPacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    // IntPacket is another class than DwgLayerMaterialPacket, so this fallback cannot equal a real
    // layer and material key.
    if (d == nullptr)
        return new (std::nothrow) IntPacket(0);
    const DWORD flags = LayerKeyFlags(adapter);
    return new (std::nothrow) DwgLayerMaterialPacket(d->LayerName(), d->GetMaterialId(), flags);
}

// Colour

const WStr& DwgColorFilter::ItemName(DbObjAdapter* adapter)
{
    if (DwgObjAdapter* d = DwgObjAdapter::Cast(adapter)) {
        CStr out;
        out.printf(Text(20748).ToCStr().data(), static_cast<unsigned short>(d->ColorIndex()));
        ItemNameBuffer() = WStr(out);
    }
    return ItemNameBuffer();
}

DataPacket* DwgColorFilter::GetPacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    if (d == nullptr)
        return new (std::nothrow) IntPacket(0);
    const std::uint16_t index = d->ColorIndex();
    // Older attachments key on the index alone. Newer ones add flags, so colour 3 gives (3,
    // kPacketIsShape) for a type 1 entity without extrusion and (3, 0) for an extruded one.
    if (AttachVersion() < kEnhancedKeysVersion)
        return new (std::nothrow) IntPacket(index);
    LinkObjTranslator* translator = ReadTranslator(adapter);
    const int type = translator != nullptr ? translator->TranslationDataType() : -1;
    if (type == -1)
        return new (std::nothrow) DwgEnhColorPacket(index, kPacketAnyType);
    const bool shape = type == 1 && ListExtrusionTreatment(adapter) == DwgFilterList::kNoExtrusion;
    return new (std::nothrow) DwgEnhColorPacket(index, shape ? kPacketIsShape : 0);
}

bool DwgColorFilter::AppliesTo(DbObjAdapter* adapter)
{
    return IsEntity(adapter);
}

// Handle

const WStr& DwgHandleFilter::ItemName(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    // External references are tested first, so one that also answers IsAReference still gets the
    // texts for external references.
    if (IsXRef(d)) {
        ItemNameBuffer() = d->ReferenceName().Length() == 0 ? Text(20788) : Format(20787, d->ReferenceName());
    } else if (adapter != nullptr && adapter->IsAReference()) {
        const WStr& typed = adapter->TypedName();
        ItemNameBuffer() = typed.Length() > 0 ? Format(20749, typed) : Text(20750);
    } else {
        WStr name = adapter != nullptr ? adapter->TypedName() : WStr();
        const WStr prefix = Text(20699);
        // Strips a leading prefix by comparing four characters; the length tests keep both Substr
        // calls in range. A name made of just those four characters becomes empty and takes text
        // 20751.
        if (name.Length() > 3 && prefix.Length() >= 4 && name.Substr(0, 4) == prefix.Substr(0, 4))
            name = name.Substr(4, name.Length() - 4);
        ItemNameBuffer() = name.Length() > 0 ? Format(20752, name) : Text(20751);
    }
    return ItemNameBuffer();
}

DataPacket* DwgHandleFilter::GetPacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    return new (std::nothrow) Int64Packet(d != nullptr ? d->GetHandle() : 1);
}

// Turns tm into the placement along the extrusion direction. The work is done in a local matrix
// that reaches tm just before the final return, so false means tm is unchanged. An entity without
// extrusion returns true, also with tm as it was.
bool DwgHandleFilter::PlaceExtrusion(DbObjAdapter* adapter, Matrix3& tm, bool overflowOnly)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    if (d == nullptr || !d->ExtrusionApplies())
        return true;
    // The adapter holds heights at the largest single-precision value of
    // their sign, so either bound, like any height that is not finite,
    // stands for a thickness too large to link.
    const float height = d->ExtrudeHeight();
    if (!std::isfinite(height) || std::fabs(height) >= std::numeric_limits<float>::max())
        return false;
    // The floating-point flags are sticky. They are cleared first so that an earlier fault is not
    // blamed on this placement, and again after the test so that its own faults do not reach later
    // checks.
    std::feclearexcept(FE_ALL_EXCEPT);
    Matrix3 axis;
    ArbAxis(d->ExtrudeDirection(), axis);
    // The axis matrix comes first, so a point is turned to the extrusion direction and then placed
    // by tm. An identity tm needs no product.
    Matrix3 placed = tm.IsIdentity() ? axis : axis * tm;
    const int faults = std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
    std::feclearexcept(FE_ALL_EXCEPT);
    bool finite = true;
    for (int r = 0; r < 4 && finite; ++r) {
        const Point3 row = placed.GetRow(r);
        finite = std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z);
    }
    // Overflows and values that are not finite fail in both modes. A division by zero that still
    // leaves a finite matrix fails for MakeLeaf, which passes false, but passes for AppendLeaf,
    // which passes true.
    const bool overflow = !finite || (faults & FE_OVERFLOW) != 0 || (!overflowOnly && faults != 0);
    if (overflow)
        return false;
    tm = placed;
    return true;
}

int DwgHandleFilter::TakeOverflowCount()
{
    // Without the reset the next pass would count on from the old number, and its first dropped
    // entity would show no message.
    const int n = g_overflows;
    g_overflows = 0;
    return n;
}

namespace {

// One report per pass: the first dropped entity shows the message, later
// ones of the same pass are only counted (ConcludeUpdate of the tree ends
// the pass, see ReportOverflow's caller).
void ReportOverflow()
{
    // The count goes up on every call: three drops show one message, at the first, and leave the
    // count at 3.
    if (g_overflows++ > 0)
        return;
    CarrowMessageBox(GetActiveWindow(), 20056, 20049, MB_OK);
}

}  // namespace

Object* DwgHandleFilter::MakeLeaf(DbObjAdapter* adapter, Matrix3& tm)
{
    Matrix3 placed = tm;
    if (!PlaceExtrusion(adapter, placed, false)) {
        ReportOverflow();
        return nullptr;
    }
    tm = placed;
    return DwgPropertyFilter::MakeLeaf(adapter, tm);
}

bool DwgHandleFilter::AppendLeaf(DbObjAdapter* adapter, Object* object, Matrix3& tm)
{
    Object* base = object != nullptr ? object->FindBaseObject() : nullptr;
    // The test looks at the base object, beneath any modifiers. For a composite that keeps world
    // space, success is answered with no placement, no base append and tm as passed in.
    if (auto* composite = dynamic_cast<LinkComposite*>(base))
        if (composite->KeepWorldSpace())
            return true;
    Matrix3 placed = tm;
    // Other faults than an overflow are left to the base's append, which
    // never lets one escape either: a fault is reported as a dropped entity.
    if (!PlaceExtrusion(adapter, placed, true)) {
        ReportOverflow();
        return false;
    }
    tm = placed;
    return DwgPropertyFilter::AppendLeaf(adapter, object, tm);
}

// Extrusion

bool DwgExtrusionFilter::AppliesTo(DbObjAdapter* adapter)
{
    const LinkSettings* settings = GetSettings();
    if (settings == nullptr)
        return false;
    // Under the capping setting a closed entity applies whatever its height, zero included, so
    // this comes before the height test.
    if (settings->getBool(CapClosedEntities) && adapter != nullptr && adapter->IsClosed())
        return true;
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    return d != nullptr && d->ExtrusionApplies() && d->ExtrudeHeight() != 0.0f;
}

// Newer attachments name by the extrusion alone and tell a missing one (20831) from a negligible
// one (20832). Older ones go by AppliesTo, so a capped closed entity of height 0 takes 20754, and
// a height of 0.00005 is still printed as a height.
const WStr& DwgExtrusionFilter::ItemName(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    auto extrusionText = [](float h) {
        CStr out;
        out.printf(Text(20755).ToCStr().data(), static_cast<double>(h));
        return WStr(out);
    };
    if (AttachVersion() >= kEnhancedKeysVersion) {
        if (d != nullptr && d->ExtrusionApplies()) {
            const float h = d->ExtrudeHeight();
            // The limit itself counts as none, matching the strict comparison in GetPacket; if the
            // two differed, an entity's name could contradict its key.
            ItemNameBuffer() = std::fabs(h) <= kExtrusionEpsilon ? Text(20832) : extrusionText(h);
        } else {
            ItemNameBuffer() = Text(20831);
        }
        return ItemNameBuffer();
    }
    if (!AppliesTo(adapter)) {
        ItemNameBuffer() = Text(20756);
    } else if (d != nullptr) {
        const float h = d->ExtrudeHeight();
        ItemNameBuffer() = h != 0.0f ? extrusionText(h) : Text(20754);
    }
    return ItemNameBuffer();
}

DataPacket* DwgExtrusionFilter::GetPacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    const bool applies = d != nullptr && d->ExtrusionApplies();
    // Older keys fold height and direction into one point. Along (0, 0, 1), a height of 2.5 gives
    // (0, 0, 2.5), and 0.00002 is raised to give (0, 0, 0.0001). Entities to which no extrusion
    // applies share the zero point.
    if (AttachVersion() < kEnhancedKeysVersion) {
        if (!applies)
            return new (std::nothrow) PointPacket(Point3(0.0f, 0.0f, 0.0f));
        float h = d->ExtrudeHeight();
        // A tiny thickness still keys apart from entities without one.
        if (std::fabs(h) < kExtrusionEpsilon)
            h = kExtrusionEpsilon;
        return new (std::nothrow) PointPacket(d->ExtrudeDirection() * h);
    }
    // In newer keys a height above the limit gives kind 3 with its height and direction. At or
    // below it, a missing translator gives 1 and type 1 data gives 1 or 2, depending on the
    // extrude modifier. Everything else falls through to the default packet.
    if (applies) {
        const float h = d->ExtrudeHeight();
        if (std::fabs(h) > kExtrusionEpsilon)
            return new (std::nothrow) DwgExtrusionPacket(h, d->ExtrudeDirection(), 3);
        LinkObjTranslator* translator = ReadTranslator(adapter);
        if (translator == nullptr)
            return new (std::nothrow) DwgExtrusionPacket(1);
        if (translator->TranslationDataType() == 1)
            return new (std::nothrow)
                DwgExtrusionPacket(ListExtrusionTreatment(adapter) == DwgFilterList::kExtrudeByModifier ? 2 : 1);
    }
    return new (std::nothrow) DwgExtrusionPacket();
}

// Block definition

const WStr& DwgBlockDefFilter::ItemName(DbObjAdapter* adapter)
{
    // AppliesTo must come first, because it rejects a null adapter before OwnerName is called.
    if (AppliesTo(adapter) && adapter->OwnerName().Length() > 0)
        ItemNameBuffer() = Format(20757, adapter->OwnerName());
    else
        ItemNameBuffer() = Text(20758);
    return ItemNameBuffer();
}

DataPacket* DwgBlockDefFilter::GetPacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    if (d == nullptr)
        return new (std::nothrow) DwgTableEntryPacket(WStr(), 0, 0);
    std::uint64_t id = 0;
    // Objects in an external reference's model space take their id from XrefOwnerHandle instead of
    // their direct owner. With neither source the id stays 0.
    if (d->ObjectIsInXrefModelSpace())
        id = d->XrefOwnerHandle();
    else if (d->GetObject() != nullptr)
        id = d->GetObject()->ownerHandle();
    DWORD flags = 0;
    // The bits add up: a definition that is both a block and an external reference, with the
    // object outside the reference's model space, gets 2 + 16 + 64 = 82.
    if (d->IsABlockDef())
        flags |= 2;
    if (d->IsDynBlockDef())
        flags |= 4;
    if (d->IsDynBlockSourceDef())
        flags |= 8;
    if (d->IsAnXReferenceDef()) {
        flags |= 16;
        if (!d->ObjectIsInXrefModelSpace())
            flags |= 64;
    }
    return new (std::nothrow) DwgTableEntryPacket(d->OwnerName(), id, flags);
}

bool DwgBlockDefFilter::AppliesTo(DbObjAdapter* adapter)
{
    return adapter != nullptr && adapter->IsAReferenceDef();
}

// Block reference and block instance

namespace {

// Serves two filters whose texts changed at different versions; threshold is the last version with
// the older form. With threshold 6, version 6 uses olderForm and version 7 the newer texts.
// AppliesTo has to reject a null adapter, because ReferenceName is called on it right after.
WStr ReferenceItemName(DwgPropertyFilter* filter, DbObjAdapter* adapter, int threshold, unsigned olderForm,
                       unsigned otherwise)
{
    if (!filter->AppliesTo(adapter) || adapter->ReferenceName().Length() == 0)
        return Text(otherwise);
    if (filter->AttachVersion() > threshold) {
        DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
        if (IsXRef(d))
            return Format(20803, adapter->ReferenceName());
        return Format(20759, adapter->TypedName());
    }
    return Format(olderForm, adapter->ReferenceName());
}

DataPacket* ReferencePacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    // The fallback below is an IntPacket, another class than Int64Packet, so it cannot equal a
    // reference's key even when that handle is 1.
    if (d != nullptr && d->IsAReference())
        return new (std::nothrow) Int64Packet(d->GetHandle());
    return new (std::nothrow) IntPacket(1);
}

}  // namespace

const WStr& DwgBlockInsFilter::ItemName(DbObjAdapter* adapter)
{
    ItemNameBuffer() = ReferenceItemName(this, adapter, 6, 20759, 20760);
    return ItemNameBuffer();
}

DataPacket* DwgBlockInsFilter::GetPacket(DbObjAdapter* adapter)
{
    return ReferencePacket(adapter);
}

bool DwgBlockInsFilter::AppliesTo(DbObjAdapter* adapter)
{
    return adapter != nullptr && adapter->IsAReference();
}

const WStr& DwgBlockInstanceFilter::ItemName(DbObjAdapter* adapter)
{
    ItemNameBuffer() = ReferenceItemName(this, adapter, 4, 20790, 20791);
    return ItemNameBuffer();
}

DataPacket* DwgBlockInstanceFilter::GetPacket(DbObjAdapter* adapter)
{
    return ReferencePacket(adapter);
}

bool DwgBlockInstanceFilter::AppliesTo(DbObjAdapter* adapter)
{
    return adapter != nullptr && adapter->IsAReference();
}

Object* DwgBlockInstanceFilter::MakeCollection(const SortKey& key, DbObjAdapter* adapter, Matrix3& tm)
{
    const bool inModelSpace = adapter != nullptr && adapter->OwnerName().CompareNoCase(kModelSpace) == 0;
    if (!key.IsReference() || !inModelSpace)
        return DwgPropertyFilter::MakeCollection(key, adapter, tm);
    // Reached just for references whose adapter lies directly in model space. The block is made
    // from the key, the instance holds the block's base object, and the node further down is made
    // for the block itself.
    Object* block = MakeBlock(key, &tm);
    if (block == nullptr)
        return nullptr;
    Object* base = block->FindBaseObject();
    if (ILinkTarget* target = GetLinkTarget(base))
        target->SetKeepWorldSpace(true);
    auto* instance = new (std::nothrow) LinkBlockInstance(base);
    if (instance == nullptr)
        return nullptr;
    instance->SetKey(const_cast<SortKey*>(&key));
    // The test above used the adapter's owner; this one uses the owner name held by the key. If
    // that is not model space, the instance is returned without a node.
    if (key.GetOwnerName().CompareNoCase(kModelSpace) == 0) {
        CStr name = ItemName(adapter).ToCStr();
        QeObjectTable::MakeNameUnique(name);
        // CreateNode takes this by reference and can clear it; the adapter's wireframe colour is
        // then not set on the node.
        bool useWireColour = true;
        if (INode* node = CreateNode(block, adapter, useWireColour, name)) {
            if (useWireColour)
                node->SetWireColor(adapter->WireframeColor());
            node->SetAFlag(0x400000);
            instance->SetNode(node);
        }
    }
    return instance;
}

// Always equal

const WStr& DwgAlwaysEqualFilter::ItemName(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    // The item is named after the drawing's file, so "site/house.dwg" gives "house". Without a
    // title, text 20753 is used.
    const WStr title = d != nullptr ? FileTitle(d->FileName()) : WStr();
    ItemNameBuffer() = title.Length() > 0 ? title : Text(20753);
    return ItemNameBuffer();
}

DataPacket* DwgAlwaysEqualFilter::GetPacket(DbObjAdapter*)
{
    // The adapter is not looked at: making the same value for each entity is what brings them
    // together.
    return new (std::nothrow) BoolPacket(true);
}

// Material

CStr DwgMaterialFilter::MaterialName(DwgObjAdapter*, std::uint64_t handle)
{
    if (m_materials == nullptr)
        m_materials = GetMaterialTable();
    if (m_materials == nullptr)
        return CStr("??");
    // While an external reference is walked its materials are kept under
    // its name; the host drawing's under none.
    const std::set<std::uint64_t> handles{handle};
    const int info = m_materials->Find(handles, u"", 0);
    if (info < 0 || info >= m_materials->NumKeyInfos())
        return CStr("??");
    // Find answers a key-info position; the material sits at the index that
    // key info records.
    const Mtl* mtl = m_materials->GetMaterial(m_materials->GetKeyInfo(info).index);
    return mtl != nullptr ? mtl->GetName() : CStr("??");
}

const WStr& DwgMaterialFilter::ItemName(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    if (d == nullptr)
        return ItemNameBuffer();
    const std::vector<std::uint64_t>& handles = d->GetMaterialId();
    // A material name is looked up just for a single handle; no handle and several handles have
    // fixed texts.
    if (handles.empty()) {
        ItemNameBuffer() = Text(20846);
    } else if (handles.size() >= 2) {
        ItemNameBuffer() = Text(20852);
    } else {
        const CStr name = MaterialName(d, handles.front());
        CStr out;
        out.printf(Text(20845).ToCStr().data(), name.data());
        ItemNameBuffer() = WStr(out);
    }
    return ItemNameBuffer();
}

DataPacket* DwgMaterialFilter::GetPacket(DbObjAdapter* adapter)
{
    DwgObjAdapter* d = DwgObjAdapter::Cast(adapter);
    return new (std::nothrow) DwgMaterialPacket(d != nullptr ? d->GetMaterialId() : std::vector<std::uint64_t>());
}

bool DwgMaterialFilter::AppliesTo(DbObjAdapter* adapter)
{
    return IsEntity(adapter);
}

// Plug-in translator forwarding

const WStr& DwgPluginTranslatorForwardingFilter::ItemName(DbObjAdapter*)
{
    // The name is the one GetPacket stored for the entity it last handled with a plug-in.
    // GetPacket therefore has to run first, and the adapter passed here is ignored.
    if (ItemNameBuffer().Length() == 0)
        ItemNameBuffer() = WStr(u"No forwarded item name");
    return ItemNameBuffer();
}

DataPacket* DwgPluginTranslatorForwardingFilter::GetPacket(DbObjAdapter* adapter)
{
    LinkObjTranslator* plugin = adapter != nullptr ? adapter->GetPluginTranslator() : nullptr;
    if (plugin != nullptr) {
        DataPacket* packet = plugin->GetSpecialPacket(adapter);
        // Cleared before the plug-in writes: if it sets no name, ItemName falls back to its fixed
        // text instead of showing the previous entity's name.
        ItemNameBuffer() = WStr();
        plugin->GetItemName(adapter, ItemNameBuffer());
        if (packet != nullptr)
            return packet;
    }
    return new (std::nothrow) BoolPacket(false);
}

bool DwgPluginTranslatorForwardingFilter::AcceptsPromotion(DbObjAdapter* adapter)
{
    LinkObjTranslator* plugin = adapter != nullptr ? adapter->GetPluginTranslator() : nullptr;
    return plugin != nullptr && plugin->CanTranslate(adapter);
}

INode* DwgPluginTranslatorForwardingFilter::CreateNode(Object* object, DbObjAdapter* adapter, bool& useWireColour,
                                                       const char* name)
{
    // The translator is made anew for this call, so each path releases it with DeleteMe after its
    // last use. When the object yields no translator, or one that makes no nodes, the base creates
    // the node.
    if (LinkObjTranslator* translator = RecreateRecordedTranslator(object)) {
        if (translator->CreatesNode()) {
            INode* node = translator->CreateNode(object, adapter, useWireColour, name);
            translator->DeleteMe();
            return node;
        }
        translator->DeleteMe();
    }
    return DwgPropertyFilter::CreateNode(object, adapter, useWireColour, name);
}

bool DwgPluginTranslatorForwardingFilter::UpdateNode(Object* object, INode* node, DbObjAdapter* adapter)
{
    LinkObjTranslator* translator = RecreateRecordedTranslator(object);
    // Unlike CreateNode, this does not fall back to the base: without a translator for the object
    // the answer is false.
    if (translator == nullptr)
        return false;
    const bool updated = translator->UpdateNode(object, node, adapter);
    translator->DeleteMe();
    return updated;
}

bool DwgPluginTranslatorForwardingFilter::NodeUpdateRequired(Object* object)
{
    LinkObjTranslator* translator = RecreateRecordedTranslator(object);
    if (translator == nullptr)
        return false;
    // The answer is kept in a local because the translator must not be used after DeleteMe.
    const bool required = translator->NodeUpdateRequired(object);
    translator->DeleteMe();
    return required;
}

// Class descriptors

namespace {

template <class F>
class DwgFilterClassDesc : public ClassDesc {
public:
    explicit DwgFilterClassDesc(unsigned nameId) : m_nameId(nameId) {}
    int IsPublic() override { return 0; }
    void* Create(BOOL loading) override
    {
        F* f = new (std::nothrow) F();
        if (f == nullptr)
            return nullptr;
        // A new tree's handle and extrusion filters manage the extrude
        // modifier; a loaded one keeps the list the scene saved.
        if constexpr (std::is_same_v<F, DwgHandleFilter> || std::is_same_v<F, DwgExtrusionFilter>)
            if (!loading)
                f->ModifierList().push_back(kExtrudeModifierClassID);
        // The host receives a bare pointer and reads it as an Animatable, so the conversion has to
        // happen here; with several base classes the two addresses may differ.
        return static_cast<Animatable*>(f);
    }
    const char* ClassName() override
    {
        const char* text = GetString(m_nameId);
        return text != nullptr ? text : "";
    }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return F::CLASSID; }
    const char* Category() override { return ""; }

private:
    unsigned m_nameId;
};

}  // namespace

// Each use defines a getter with its own static descriptor, built at the first call and kept from
// then on, so the pointer handed out stays valid. Id is the string id that ClassName looks up.
#define CARROW_FILTER_DESC(Name, Id)                  \
    ClassDesc* Get##Name##ClassDesc()                 \
    {                                                 \
        static DwgFilterClassDesc<Name> desc(Id);     \
        return &desc;                                 \
    }

CARROW_FILTER_DESC(DwgLayerFilter, 20761)
CARROW_FILTER_DESC(DwgEnhancedLayerFilter, 20818)
CARROW_FILTER_DESC(DwgLayerMaterialFilter, 20090)
CARROW_FILTER_DESC(DwgColorFilter, 20762)
CARROW_FILTER_DESC(DwgHandleFilter, 20764)
CARROW_FILTER_DESC(DwgExtrusionFilter, 20763)
CARROW_FILTER_DESC(DwgBlockDefFilter, 20766)
CARROW_FILTER_DESC(DwgBlockInsFilter, 20768)
CARROW_FILTER_DESC(DwgBlockInstanceFilter, 20789)
CARROW_FILTER_DESC(DwgBlockInsAsNodeHierarchyFilter, 20802)
CARROW_FILTER_DESC(DwgAlwaysEqualFilter, 20796)
CARROW_FILTER_DESC(DwgMaterialFilter, 20847)
CARROW_FILTER_DESC(DwgPluginTranslatorForwardingFilter, 20822)

#undef CARROW_FILTER_DESC
