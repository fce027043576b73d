/*
 * Decides whether an object of the drawing is linked and collects what grouping and translation
 * later ask about it: type, names, layer, colours, face materials, placement, extrusion and
 * coordinate system. Init binds an open object, IsImportable runs the filters and fills the fields
 * on the way, and Close releases the object and resets the adapter for the next one. Some values
 * are read during IsImportable, others on first request; bits in m_flags record which are present,
 * so clearing the flags is what invalidates them. The special packet of an object follows from the
 * type that IsImportable settled on.
 */
#include "translate/DwgObjAdapter.h"

#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingHost.h"
#include "drawing/DrawingResBuffer.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/LinkPropertyFilter.h"
#include "host/Matrix3.h"
#include "kvdb/KvDbExtents.h"
#include "kvdb/KvGeTol.h"
#include "link/DebugTrace.h"
#include "link/FormatRegistry.h"
#include "link/GeometryHelpers.h"
#include "link/GetLinkTable.h"
#include "link/DwgTableRecord.h"
#include "link/IOrloLinkTable.h"
#include "server/GetDrawingHost.h"
#include "settings/DWGSettings.h"
#include "translate/ColorIndexConversion.h"
#include "translate/LinkObjTranslator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Largest finite and smallest normal single-precision values, held as doubles so that
// ExtrudeHeight can compare before it narrows.
constexpr double kFloatMax = 3.4028234663852886e38;
constexpr double kFloatMin = 1.1754943508222875e-38;
constexpr char16_t kNestSeparator = u'|';

// Classes whose entities are never linked by the built-in rules (each test
// also takes the classes derived from it).
constexpr const char16_t* kRefusedClasses[] = {
    u"KvDbRay", u"KvDbXline", u"KvDbShape", u"KvDbText", u"KvDbMText", u"KvDbDimension",
    u"KvDbFcf", u"KvDbLeader", u"KvDbImage", u"KvDbFrame", u"KvDbVertex", u"KvDbSequenceEnd",
};

// Both lists are matched through NameIn against the whole block name without regard to case, so
// "Overhead" is a light block and "OVERHEAD2" is not.
constexpr const char16_t* kNeverLinkedBlocks[] = {u"PLW_GLOBAL", u"PLW_RENDER", u"RM_SDB", u"QUMINE_ZZ"};
constexpr const char16_t* kLightBlocks[] = {u"OVERHEAD", u"DIRECT", u"SH_SPOT"};

// "outer|inner", cut to the nested-name limit.
WStr NestedName(const WStr& outer, const WStr& inner)
{
    WStr name = outer;
    name += kNestSeparator;
    name += inner;
    // The cut takes characters from the end, so an overlong result loses part of the inner name
    // first.
    if (name.Length() > DwgObjAdapter::kMaxNestedName)
        name.Resize(DwgObjAdapter::kMaxNestedName);
    return name;
}

bool NameIn(const WStr& name, const char16_t* const* names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (name.CompareNoCase(WStr(names[i])) == 0)
            return true;
    }
    return false;
}

bool LayerExcluded(const DWGSettings* settings, const WStr& layerName)
{
    // The cache holds 8-bit names, so the wanted name is converted once and compared without case.
    // An entry whose name cannot be read excludes nothing.
    const LayerCache& layers = settings->GetLayers();
    const CStr wanted = layerName.ToCStr();
    CStr name;
    for (int i = 0; i < layers.Count(); ++i) {
        if (layers.IsExcluded(i) && layers.GetName(i, name) && name.CompareNoCase(wanted) == 0)
            return true;
    }
    return false;
}

// For names the drawing side allocates with new[] and hands over: the text is copied, then the
// array is freed. A null gives an empty string.
WStr TakeOwnedName(char16_t* name)
{
    WStr result(name ? name : u"");
    delete[] name;
    return result;
}

WStr FileBaseName(const CStr& path)
{
    std::string s = path.str();
    // The directory goes first, so a dot in a folder name is not taken for the extension.
    // "C:\jobs.old\plan.v2.dwg" gives "plan.v2"; a path without separator or dot passes unchanged.
    const std::size_t slash = s.find_last_of("\\/");
    if (slash != std::string::npos)
        s = s.substr(slash + 1);
    const std::size_t dot = s.rfind('.');
    if (dot != std::string::npos)
        s = s.substr(0, dot);
    return WStr(CStr(s));
}

// Opens a layer record through the current drawing host; null when it cannot.
DrawingLayerTableRecord* OpenLayer(std::uint64_t layerId)
{
    // The caller must close the record it gets, as each GetLayer method below does once it has
    // read its value.
    DrawingLayerTableRecord* record = nullptr;
    if (GetDrawingHost()->getLayerTableRecord(record, layerId) != kDrawingStatusOk || !record)
        return nullptr;
    return record;
}

} // namespace

DwgObjAdapter::DwgObjAdapter()
{
    m_flags.SetSize(kFlagCount);
}

DwgObjAdapter::~DwgObjAdapter()
{
    if (m_object)
        m_object->close();
    m_object = nullptr;
    m_entity = nullptr;
    FreeXData();
}

void DwgObjAdapter::Init(DrawingObject* object, const CStr& fileName, DwgTableRecord* record)
{
    // The adapter holds its object open, so binding another one closes the previous; binding the
    // same object again must not close it, since it is read right below. Flags and cached values
    // are not reset here: that is the work of Close, which belongs between two different objects.
    if (m_object && m_object != object)
        m_object->close();
    m_object = object;
    m_entity = nullptr;
    if (m_object)
        m_object->assertReadEnabled();
    m_fileName = fileName;
    m_record = record;
}

void DwgObjAdapter::Close()
{
    if (m_object)
        m_object->close();
    m_object = nullptr;
    m_entity = nullptr;
    DropTranslator();
    m_type = kEntity;
    // Also drops the marks of the values computed on request (colour, coordinate system,
    // extrusion), so the next object computes its own instead of answering with those of this one.
    m_flags.ClearAll();
    // The special flags describe the key of one object: kept across objects,
    // one incomplete key would send every later entity of the traversal back
    // through the partial-reload filter. The layer id belongs to one entity
    // too: a stale one would become the insert layer of a later reference
    // whose layer record cannot be opened.
    m_specialFlags = 0;
    m_layerId = 0;
    m_referenceName = WStr();
    m_xrefPath = CStr();
    m_ownerName = WStr();
    m_contextPath = WStr();
    m_typedName = WStr();
    m_layerName = WStr();
    m_fileName = CStr();
    m_actualLayerName = WStr();
    m_layerOff = m_layerLocked = m_layerFrozen = false;
    m_handle = 0;
    m_xrefOwnerHandle = 0;
    m_colorIndex = 0;
    m_rgb = kDefaultRgb;
    m_layerColorIndex = 0;
    m_layerRgb = kDefaultRgb;
    m_materials.clear();
    m_actualColorIndex = 0;
    m_actualRgb = kDefaultActualRgb;
    m_ecs = KvGeMatrix3d::kIdentity;
    m_thickness = 0.0;
    m_direction[0] = 0.0;
    m_direction[1] = 0.0;
    m_direction[2] = 1.0;
    FreeXData();
    m_record = nullptr;
}

bool DwgObjAdapter::IsRemoteHost()
{
    return GetDrawingHost()->isRemote();
}

// The tests run from cheap to costly and partly depend on each other: the type is needed before
// translators are asked, the layer exclusion needs only a name, and the proxy, block and
// frozen-layer tests need what FillFromEntity has stored. A refusal can leave fields and flags
// half filled, which Close clears.
bool DwgObjAdapter::IsImportable(DWGSettings* settings, DrawingContext* context, DwgLayerTable* layerTable,
                                 bool inXref, const WStr& xrefName, bool inBlockDef, const WStr& ownerName)
{
    if (!m_object || !settings)
        return false;
    m_object->assertReadEnabled();
    m_entity = m_object->asEntity();

    // Set before the translators are asked, because they are given this adapter and can look at
    // its type.
    if (m_object->isKindOf(u"KvDbPoint"))
        m_type = kPoint;

    bool plugin = IsImportableWithPluginTranslator();
    // A point goes through the class rule (DWG_TranslatePoints) even when a
    // translator takes it; the translator stays attached.
    if (m_type == kPoint)
        plugin = false;

    if (m_entity) {
        if (m_entity->visibility() == 1)
            return false;
        // The exclusion list is searched with the nested name inside an external reference: layer
        // "Walls" of xref "site" is looked up as "site|Walls". m_layerName, filled later, keeps
        // the name without this prefix.
        WStr layer = TakeOwnedName(m_entity->effectiveLayerName(context));
        if (inXref)
            layer = NestedName(xrefName, layer);
        if (LayerExcluded(settings, layer))
            return false;
    }

    // Without a plug-in translator, an object that is no entity can pass only as a symbol table
    // record or a material. Those return here, before FillFromEntity, which would replace the
    // typed name they were just given with the class name.
    if (!plugin) {
        if (!m_entity) {
            bool accepted = false;
            if (m_object->isSymbolTableRecord())
                accepted = RecordIsImportable();
            else if (m_object->isMaterial())
                accepted = MaterialIsImportable(inXref, xrefName);
            if (!accepted)
                return false;
            MarkPlacement(inXref, inBlockDef, ownerName);
            return true;
        }
        if (!ClassIsImportable(settings))
            return false;
    }

    // From here on the typed name is the class name until the proxy or block test puts a better
    // one in its place, so neither test may move above this call.
    FillFromEntity(context);
    if (inXref)
        m_contextPath = xrefName;

    if (!plugin && m_entity && m_entity->isProxyEntity() && !ProxyIsImportable())
        return false;

    // Block references are tested even when a plug-in translator took them, since this step also
    // resolves the reference name and the external-reference flags.
    if (m_entity) {
        if (m_entity->isBlockReference() && !BlockReferenceIsImportable(settings, inXref, xrefName))
            return false;
        // With a layer table its answer counts (it never reports layer "0"
        // of a block or an external reference frozen); without one the
        // cached state of the entity's own layer does.
        if (!settings->getBool(DWG_TranslateFrozenLayers)) {
            const bool frozen = layerTable != nullptr
                                    ? layerTable->LayerIsFrozen(this, xrefName.data(), inBlockDef, inXref) != 0
                                    : m_layerFrozen;
            if (frozen)
                return false;
        }
        if (!plugin) {
            DrawingCurve* curve = m_entity->asCurve();
            if (curve && curve->isClosed())
                m_flags.Set(kClosedCurve);
        }
    }

    // Reached by accepted objects only, so a refused one gets no handle, owner or definition flags
    // from this pass.
    MarkPlacement(inXref, inBlockDef, ownerName);
    return true;
}

// Records where the accepted object lies. kReferenceDef is the common mark for "inside a
// definition" and is set for blocks and external references alike; NeedsSpecialPacket relies on
// it.
void DwgObjAdapter::MarkPlacement(bool inXref, bool inBlockDef, const WStr& ownerName)
{
    m_handle = m_object->handle();
    m_ownerName = ownerName;
    m_flags.Set(kOwnerSet);
    if (inBlockDef) {
        m_flags.Set(kReferenceDef);
        m_flags.Set(kBlockDef);
        // Whether the definition belongs to a dynamic block is known only to
        // the reference being expanded, not to the objects inside it.
        if (DwgObjAdapter* top = m_record != nullptr ? m_record->AdapterStackElement(0) : nullptr) {
            m_flags.Set(kDynBlockDef, top->IsDynBlockRef());
            m_flags.Set(kDynBlockSourceDef, top->IsDynBlockRefToSourceDef());
        }
    }
    if (inXref) {
        m_flags.Set(kXReferenceDef);
        m_flags.Set(kReferenceDef);
    }
}

const WStr& DwgObjAdapter::DynBlockSourceDefName() const
{
    // A static empty string, so that the returned reference has something lasting to refer to when
    // no reference is being expanded. Otherwise the answer is the typed name
    // BlockReferenceIsImportable stored, which for a dynamic block is the source definition's name
    // when that could be read.
    static const WStr none;
    DwgObjAdapter* top = m_record != nullptr ? m_record->AdapterStackElement(0) : nullptr;
    return top != nullptr ? top->TypedName() : none;
}

bool DwgObjAdapter::IsImportableWithPluginTranslator()
{
    m_fromPlugin = false;
    IOrloLinkTable* table = GetLinkTable();
    FormatRegistry* registry = table ? table->GetFormatRegistry() : nullptr;
    if (!registry)
        return false;
    // Goes from the last registered translator to the first, so when several accept the object the
    // latest registration wins.
    for (int i = registry->NumTranslators() - 1; i >= 0; --i) {
        LinkObjTranslator* translator = nullptr;
        if (registry->CanImportType(i, this, translator) && translator) {
            SetObjTranslator(translator, true);
            return true;
        }
    }
    return false;
}

bool DwgObjAdapter::ClassIsImportable(DWGSettings* settings)
{
    for (const char16_t* cls : kRefusedClasses) {
        if (m_object->isKindOf(cls))
            return false;
    }
    const char16_t* name = m_object->className();
    // An exact comparison of the class name, unlike the isKindOf tests around it: a class derived
    // from KvDbLight is not refused by this line.
    if (name && WStr(name) == u"KvDbLight")
        return false;
    if (m_object->isKindOf(u"KvDbHatch") && !settings->getBool(DWG_TranslateHatches))
        return false;
    if (m_object->isKindOf(u"KvDbPoint") && !settings->getBool(DWG_TranslatePoints))
        return false;
    return true;
}

// Picks the type from the kind of table record, and GetSpecialPacket later picks the packet from
// that type. Dependent records, paper-space views and other kinds of record are refused. A record
// whose name cannot be read is still accepted, with an empty typed name.
bool DwgObjAdapter::RecordIsImportable()
{
    DrawingSymbolTableRecord* record = m_object->asSymbolTableRecord();
    if (!record || record->isDependent())
        return false;
    const char16_t* name = nullptr;
    const WStr recordName = (record->getName(name) == kDrawingStatusOk && name) ? WStr(name) : WStr();
    if (record->isViewportTableRecord()) {
        m_type = kSun;
    } else if (DrawingViewTableRecord* view = record->asViewTableRecord()) {
        if (view->isPaperspaceView())
            return false;
        m_type = kCamera;
    } else if (record->isUCSTableRecord()) {
        // Grids get a fixed colour, marked as cached, because this path never reads an entity
        // colour.
        m_rgb = kGridRgb;
        m_flags.Set(kColorCached);
        m_type = kGrid;
    } else {
        return false;
    }
    SetTypedName(recordName);
    return true;
}

bool DwgObjAdapter::MaterialIsImportable(bool inXref, const WStr& xrefName)
{
    DrawingMaterial* material = m_object->asMaterial();
    if (!material)
        return false;
    m_type = kTableEntry;
    const char* name = material->name();
    const WStr wide(CStr(name ? name : ""));
    // DwgMtlTranslator splits this name at its last bar to get the owner prefix, so the
    // "xref|name" form must be kept in step with it.
    SetTypedName(inXref ? NestedName(xrefName, wide) : wide);
    return true;
}

void DwgObjAdapter::FillFromEntity(DrawingContext* context)
{
    const char16_t* cls = m_object->className();
    SetTypedName(WStr(cls ? cls : u""));
    if (!m_entity)
        return;
    // These are the effective values, resolved with the drawing context. SetOtherLayerInfo and
    // ReadActualColor store beside them what the entity itself carries, and the two sets can
    // differ.
    SetLayerName(TakeOwnedName(m_entity->effectiveLayerName(context)));
    SetOtherLayerInfo();
    SetColorByIndex(m_entity->effectiveColorIndex(context));
    ReadActualColor();
    std::vector<std::uint64_t> handles;
    m_entity->faceMaterialIds(context, handles);
    SetMaterialId(handles);
}

void DwgObjAdapter::SetOtherLayerInfo()
{
    // Defaults come first so that a layer that cannot be opened counts as colour 7, on, unlocked
    // and thawed, with layer id 0. kLayerInfoRead is set in that case too, while kLayerIdRead and
    // kActualLayerNameRead are set only for values really read.
    m_layerColorIndex = 7;
    m_layerOff = m_layerLocked = m_layerFrozen = false;
    m_layerId = 0;
    DrawingLayerTableRecord* record = nullptr;
    if (m_entity && m_entity->openLayerRecord(record) == kDrawingStatusOk && record) {
        m_layerColorIndex = record->colorIndex();
        m_layerOff = record->isOff();
        m_layerLocked = record->isLocked();
        m_layerFrozen = record->isFrozen();
        const char16_t* name = nullptr;
        if (record->getName(name) == kDrawingStatusOk && name) {
            m_actualLayerName = name;
            m_flags.Set(kActualLayerNameRead);
        }
        m_layerId = record->objectId();
        m_flags.Set(kLayerIdRead);
        record->close();
    }
    m_layerRgb = KvIndexToRgb(m_layerColorIndex);
    m_flags.Set(kLayerInfoRead);
}

void DwgObjAdapter::ReadActualColor()
{
    m_actualColorIndex = m_entity->colorIndex();
    // Only 1 to 255 name a colour of their own. The by-block and by-layer indices 0 and 256 fall
    // outside and get the default, which is why ActualRGBColor also reports whether its answer is
    // a real colour.
    m_actualRgb = (m_actualColorIndex >= 1 && m_actualColorIndex <= 255) ? KvIndexToRgb(m_actualColorIndex)
                                                                          : kDefaultActualRgb;
    m_flags.Set(kActualColorRead);
}

bool DwgObjAdapter::ProxyIsImportable()
{
    DrawingProxyEntity* proxy = m_entity->asProxyEntity();
    if (!proxy)
        return false;
    // Kind 0 is refused outright, kind 1 is accepted only if its extents can be computed, and
    // other kinds pass without that test.
    const int kind = proxy->proxyGraphicsType();
    if (kind == 0)
        return false;
    if (kind == 1) {
        KvDbExtents extents;
        if (proxy->geomExtents(extents) != kDrawingStatusOk)
            return false;
    }
    // Replaces the class name stored by FillFromEntity, which is that of the proxy, with the class
    // the object had originally.
    const char16_t* original = m_object->originalClassName();
    SetTypedName(WStr(original ? original : u""));
    return true;
}

// Opens the block definition behind the reference, decides by its kind, name and the settings, and
// stores the names under which the reference is grouped. Each return after the definition was
// opened must have closed it; the name tests at the end work on copied strings and need it no
// longer.
bool DwgObjAdapter::BlockReferenceIsImportable(DWGSettings* settings, bool inXref, const WStr& xrefName)
{
    DrawingBlockReference* reference = m_entity->asBlockReference();
    if (!reference)
        return false;
    DrawingBlockTableRecord* block = nullptr;
    const int status = reference->blockTableRecord(block);
    if (status != kDrawingStatusOk || !block) {
        DebugTrace("block record of reference %llu not opened: %d", static_cast<unsigned long long>(m_object->handle()),
                   status);
        return false;
    }
    if (block->isLayout()) {
        block->close();
        return false;
    }
    const char16_t* rawName = nullptr;
    if (block->getName(rawName) != kDrawingStatusOk || !rawName) {
        SetReferenceName(WStr(u"Unnamed"));
        block->close();
        return true;
    }
    const WStr blockName(rawName);

    const bool external = block->isFromExternalReference() || block->isFromOverlayReference();
    if (external) {
        // Set before the refusals below, so the adapter shows an external reference or overlay
        // even when the reference is then not linked.
        m_flags.Set(block->isFromOverlayReference() ? kXRefOverlay : kXReference);
        if (!settings->getBool(DWG_ResolveXrefs)) {
            block->close();
            return false;
        }
        const int xrefStatus = block->xrefStatus();
        if (xrefStatus == 2 || xrefStatus == 4) {
            SetReferenceName(blockName);
            block->close();
            return false;
        }
        const char16_t* path = nullptr;
        if (block->pathName(path) == kDrawingStatusOk && path) {
            m_xrefPath = CStr(path);
            m_flags.Set(kXRefPathSet);
        }
    }

    const bool dynamic = reference->isDynamicBlock();
    m_flags.Set(kDynBlockRef, dynamic);
    // Stays empty when the source definition cannot be opened or named; the typed name then falls
    // back to the name of the block actually referenced.
    WStr sourceName;
    if (dynamic) {
        DrawingBlockTableRecord* source = nullptr;
        if (reference->dynamicBlockTableRecord(source) == kDrawingStatusOk && source) {
            const char16_t* name = nullptr;
            if (source->getName(name) == kDrawingStatusOk && name)
                sourceName = name;
            source->close();
        } else {
            DebugTrace("dynamic block record of reference %llu not opened",
                       static_cast<unsigned long long>(m_object->handle()));
        }
        m_flags.Set(kDynBlockRefToSourceDef, block->isDynamicBlockOfFirstReference());
    }
    block->close();

    // With hatches switched off, blocks named "*X..." are dropped as well: "*X12" is refused,
    // "*U3" is not. A dynamic reference is exempt whatever its block is called.
    if (!settings->getBool(DWG_TranslateHatches) && !dynamic && blockName.Length() >= 2 && blockName[0] == u'*' &&
        (blockName[1] == u'X' || blockName[1] == u'x'))
        return false;
    if (NameIn(blockName, kNeverLinkedBlocks, std::size(kNeverLinkedBlocks)))
        return false;
    // A light block becomes a light rather than a reference to geometry: its typed name comes from
    // its extended data and its reference name from the block. Inside an external reference it is
    // refused regardless of the lights setting.
    if (NameIn(blockName, kLightBlocks, std::size(kLightBlocks))) {
        if (!settings->getBool(DWG_TranslateLights) || inXref)
            return false;
        m_type = kLightBlock;
        SetTypedName(ReadLightName());
        m_flags.Set(kReference);
        SetReferenceName(blockName);
        return true;
    }

    m_flags.Set(kReference);
    SetTypedName(dynamic && !sourceName.isNull() ? sourceName : blockName);
    // A block inside an external reference gets that reference's name in front, so "door" in xref
    // "site" becomes "site|door" and stays apart from a "door" of the host drawing. An external
    // reference keeps its own block name.
    if (inXref && !external)
        SetReferenceName(NestedName(xrefName, blockName));
    else
        SetReferenceName(blockName);
    return true;
}

WStr DwgObjAdapter::ReadLightName()
{
    DrawingResBuffer* data = nullptr;
    if (!GetXData(nullptr, data) || !data)
        return WStr(u"Unnamed");
    int depth = 0;
    int opened = 0;
    WStr name(u"Unnamed");
    // Takes the first string (type 1000) lying directly in the first brace group. For { "Key" {
    // "x" } "y" } that is "Key"; in { { "x" } "y" } nothing qualifies, because the inner brace has
    // raised opened to 2 for good, and the name stays "Unnamed".
    for (data->start(); !data->isDone(); data->next()) {
        const int type = data->type();
        if (type == 1002) {
            const char16_t* control = data->getString();
            const WStr text(control ? control : u"");
            if (text == u"{") {
                ++depth;
                ++opened;
            } else if (text == u"}") {
                --depth;
            }
        } else if (type == 1000 && depth == 1 && opened == 1) {
            const char16_t* text = data->getString();
            name = WStr(text ? text : u"");
            break;
        }
    }
    // Frees the buffer only after the loop, as the strings read above belong to it; name holds its
    // own copy.
    FreeXData();
    return name;
}

void DwgObjAdapter::SetReferenceName(const WStr& name)
{
    m_referenceName = name;
    m_flags.Set(kReferenceNameSet);
}

bool DwgObjAdapter::BelongsInCollection()
{
    return m_type == kEntity || Bit(kBelongsInCollection);
}

void DwgObjAdapter::SetSpecialFlag(DWORD mask, bool on)
{
    if (on)
        m_specialFlags |= mask;
    else
        m_specialFlags &= ~mask;
}

CStr DwgObjAdapter::UniqueId()
{
    char text[32];
    // The handle in decimal. MarkPlacement fills it, so before an object is accepted this gives
    // "0" on a freshly closed adapter.
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(m_handle));
    return CStr(text);
}

// True when the object needs a key of its own instead of the filters' keys. The order counts: a
// material needs one even inside a definition, whereas a camera or grid inside a definition does
// not, because kReferenceDef is tested before the type.
bool DwgObjAdapter::NeedsSpecialPacket(LinkPropertyFilter* filter)
{
    if (m_type == kTableEntry)
        return true;
    if (Bit(kReferenceDef))
        return false;
    if (m_type == kEntity)
        return false;
    if (!m_translator || !m_fromPlugin)
        return true;
    // A plug-in translator that groups like entity geometry takes the
    // filters' keys unless the filter hands the adapter on to a child.
    if (!m_translator->WantsGroupingKey())
        return true;
    return filter == nullptr || !filter->Promotes(this);
}

DataPacket* DwgObjAdapter::GetSpecialPacket()
{
    // Table entries are keyed ahead of the base class, whose packet otherwise takes precedence
    // over the types below. A plain entity for which the base has none gets null.
    if (m_type == kTableEntry)
        return new DwgTableEntryPacket(m_typedName, m_handle, 0x200);
    if (DataPacket* packet = DbObjAdapter::GetSpecialPacket())
        return packet;
    switch (m_type) {
    case kLightBlock: return new DwgLightPacket(m_referenceName, m_typedName);
    case kCamera: return new DwgCameraPacket(m_typedName);
    case kGrid: return new DwgGridPacket(m_typedName);
    // Keyed by handle alone, so two points of one drawing do not share a key.
    case kPoint: return new Int64Packet(m_handle);
    case kSun: return new DwgSunPacket(m_typedName);
    default: return nullptr;
    }
}

void DwgObjAdapter::SetTypedName(const WStr& name)
{
    m_typedName = name;
    m_flags.Set(kTypedNameSet);
}

void DwgObjAdapter::SetLayerName(const WStr& name)
{
    m_layerName = name;
    m_flags.Set(kLayerNameSet);
}

void DwgObjAdapter::SetColorByIndex(std::uint16_t index)
{
    m_colorIndex = index;
    m_rgb = KvIndexToRgb(index);
    m_flags.Set(kColorCached);
}

void DwgObjAdapter::SetObjectIsInXrefModelSpace(std::uint64_t xrefId)
{
    m_xrefOwnerHandle = xrefId;
    m_flags.Set(kInXrefModelSpace);
}

void DwgObjAdapter::SetMaterialId(const std::vector<std::uint64_t>& handles)
{
    m_materials = handles;
    m_flags.Set(kMaterialsSet);
}

void DwgObjAdapter::SetMaterialId(std::uint64_t handle)
{
    m_materials.assign(1, handle);
    m_flags.Set(kMaterialsSet);
}

std::uint16_t DwgObjAdapter::ColorIndex()
{
    // After FillFromEntity this returns the effective colour. The code below serves an adapter
    // that was not filled: 0 becomes 7, 256 takes the colour of the entity's layer, or 7 if that
    // layer cannot be opened. The result is cached until Close.
    if (Bit(kColorCached))
        return m_colorIndex;
    std::uint16_t index = 7;
    if (m_entity || (m_object && (m_entity = m_object->asEntity()))) {
        index = m_entity->colorIndex();
        if (index == 0) {
            index = 7;
        } else if (index == 256) {
            index = 7;
            DrawingLayerTableRecord* record = nullptr;
            if (m_entity->openLayerRecord(record) == kDrawingStatusOk && record) {
                index = record->colorIndex();
                record->close();
            }
        }
    }
    SetColorByIndex(index);
    return index;
}

Matrix3 DwgObjAdapter::ECS()
{
    Matrix3 result;
    if (!Bit(kEcsComputed)) {
        // Without an entity the answer is identity and is not marked as computed, so a later call
        // tries again.
        DrawingEntity* entity = m_entity ? m_entity : (m_object ? m_object->asEntity() : nullptr);
        if (!entity) {
            GeMatrixToMatrix3(KvGeMatrix3d::kIdentity, result);
            return result;
        }
        entity->getEcs(m_ecs);
        m_flags.Set(kEcsComputed);
    }
    GeMatrixToMatrix3(m_ecs, result);
    return result;
}

void DwgObjAdapter::ComputeExtrusion()
{
    if (Bit(kExtrusionComputed))
        return;
    // Marked before the work is done, so an object without entity or thickness is asked only once.
    // Success is told by the separate kExtrusion bit.
    m_flags.Set(kExtrusionComputed);
    DrawingEntity* entity = m_entity ? m_entity : (m_object ? m_object->asEntity() : nullptr);
    if (!entity)
        return;
    entity->assertReadEnabled();
    double thickness = 0.0;
    KvGeVector3d normal(0.0, 0.0, 1.0);
    if (!entity->thicknessAndNormal(thickness, normal))
        return;
    // Normalized because ExtrudeDirection hands this vector out as a direction, with the length
    // given separately by ExtrudeHeight.
    normal.normalize(kvgeDefaultTol);
    m_thickness = thickness;
    m_direction[0] = normal.x;
    m_direction[1] = normal.y;
    m_direction[2] = normal.z;
    m_flags.Set(kExtrusion);
}

bool DwgObjAdapter::ExtrusionApplies()
{
    ComputeExtrusion();
    return Bit(kExtrusion);
}

Point3 DwgObjAdapter::ExtrudeDirection()
{
    ComputeExtrusion();
    return Point3(static_cast<float>(m_direction[0]), static_cast<float>(m_direction[1]),
                  static_cast<float>(m_direction[2]));
}

float DwgObjAdapter::ExtrudeHeight()
{
    ComputeExtrusion();
    if (!Bit(kExtrusion))
        return 0.0f;
    // A thickness that is not a number is no thickness: taken as a bound it
    // would extrude the entity across the whole single-precision range.
    if (std::isnan(m_thickness))
        return 0.0f;
    // Clamped in double, since narrowing a value beyond the float range is undefined: 1e39 becomes
    // the largest float. Amounts too small for a normal float, such as 1e-40, count as no
    // extrusion. The sign is kept, so a negative thickness extrudes against the direction.
    const double held = std::clamp(m_thickness, -kFloatMax, kFloatMax);
    if (std::fabs(held) <= kFloatMin)
        return 0.0f;
    return static_cast<float>(held);
}

void DwgObjAdapter::ActualKVIColor(std::uint16_t& index, bool& byLayer, bool& byBlock)
{
    index = m_actualColorIndex;
    byLayer = KviIsByLayer(index);
    byBlock = KviIsByBlock(index);
}

bool DwgObjAdapter::ActualRGBColor(DWORD& rgb)
{
    rgb = m_actualRgb;
    return !KviIsByLayer(m_actualColorIndex) && !KviIsByBlock(m_actualColorIndex);
}

WStr DwgObjAdapter::GenerateOrloLayerName(const DWGSettings* settings) const
{
    // Basis 2 names the layer after the file and 3 after both: for "C:\jobs\site.dwg" and layer
    // "Walls" the results are "site" and "site|Walls". Any other basis, null settings or an empty
    // file name give "Walls".
    const int basis = settings ? settings->getInt(DWG_LayerNameBasis) : 0;
    if (basis != 2 && basis != 3)
        return m_layerName;
    const WStr file = FileBaseName(m_fileName);
    if (file.isNull())
        return m_layerName;
    if (basis == 2)
        return file;
    WStr name = file;
    name += kNestSeparator;
    name += m_layerName;
    return name;
}

bool DwgObjAdapter::GetXData(const char16_t* application, DrawingResBuffer*& buffer)
{
    // The adapter owns the buffer it hands out and keeps one at a time: it is valid until the next
    // GetXData, FreeXData or Close, and callers must not delete it.
    FreeXData();
    if (m_object)
        m_xdata = m_object->xData(application);
    buffer = m_xdata;
    return m_xdata != nullptr;
}

void DwgObjAdapter::FreeXData()
{
    delete m_xdata;
    m_xdata = nullptr;
}

DWORD DwgObjAdapter::KvIndexToRgb(std::uint16_t index)
{
    return PackedColorIndexRgb(index);
}

std::uint16_t DwgObjAdapter::RgbToKvi(DWORD rgb)
{
    // Red is the lowest byte, as in the other packed colours here; each byte is scaled to 0..1 for
    // the conversion.
    const auto channel = [rgb](int shift) { return std::clamp(((rgb >> shift) & 0xFFu) / 255.0, 0.0, 1.0); };
    return RgbToColorIndex(channel(0), channel(8), channel(16));
}

std::uint16_t DwgObjAdapter::GetLayerColor(std::uint64_t layerId)
{
    DrawingLayerTableRecord* record = OpenLayer(layerId);
    // A layer that cannot be opened answers with a neutral value in this and the following
    // lookups: colour 7, material 0, not off, not locked, line weight 0.
    if (!record)
        return 7;
    const std::uint16_t index = record->colorIndex();
    record->close();
    return index;
}

std::uint64_t DwgObjAdapter::GetLayerMaterialId(std::uint64_t layerId)
{
    DrawingLayerTableRecord* record = OpenLayer(layerId);
    if (!record)
        return 0;
    const std::uint64_t id = record->materialId();
    record->close();
    return id;
}

bool DwgObjAdapter::GetLayerIsOff(std::uint64_t layerId)
{
    DrawingLayerTableRecord* record = OpenLayer(layerId);
    if (!record)
        return false;
    const bool off = record->isOff();
    record->close();
    return off;
}

bool DwgObjAdapter::GetLayerIsLocked(std::uint64_t layerId)
{
    DrawingLayerTableRecord* record = OpenLayer(layerId);
    if (!record)
        return false;
    const bool locked = record->isLocked();
    record->close();
    return locked;
}

int DwgObjAdapter::GetLayerLineWeight(std::uint64_t layerId)
{
    DrawingLayerTableRecord* record = OpenLayer(layerId);
    if (!record)
        return 0;
    const int weight = record->lineWeight();
    record->close();
    return weight;
}

// Builds a full coordinate system from a normal alone by the arbitrary axis rule of drawing files,
// so that the same normal always gives the same axes.
void DwgObjAdapter::ArbAxisGe(const KvGeVector3d& normal, KvGeMatrix3d& matrix)
{
    constexpr double kArbBound = 1.0 / 64.0;
    const KvGeVector3d n = normal.normal(kvgeDefaultTol);
    // The X axis normally comes from Z x n, but that product nearly vanishes when n is close to Z,
    // so Y is used when both x and y lie under 1/64. Normal (0,0,1) gives X (1,0,0) and Y (0,1,0);
    // normal (1,0,0) gives X (0,1,0) and Y (0,0,1).
    const KvGeVector3d xAxis = (std::fabs(n.x) < kArbBound && std::fabs(n.y) < kArbBound)
                                   ? KvGeVector3d::kYAxis.crossProduct(n).normal(kvgeDefaultTol)
                                   : KvGeVector3d::kZAxis.crossProduct(n).normal(kvgeDefaultTol);
    const KvGeVector3d yAxis = n.crossProduct(xAxis).normal(kvgeDefaultTol);
    matrix.setCoordSystem(KvGePoint3d::kOrigin, xAxis, yAxis, n);
}
