/*
 * Keeps a drawing's layers under the names they get in the scene and puts nodes on the matching
 * scene layers. Update and LayerIsFrozen fill the map, and both build its keys with DecoratedName,
 * as AssignLayerUndecorated does, so lookups meet the entries. PrepareForUpdate supplies the
 * settings, naming mode and layer manager that assignment needs; ConcludeUpdate drops the two
 * pointers, after which AssignLayer answers 0. Save writes only the base data and a version, so
 * the layers have to be read from the drawing again.
 */
#include "grouping/DwgLayerTableImpl.h"

#include "drawing/DrawingDrawable.h"
#include "host/ClassDesc.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "host/SuperClassIds.h"
#include "link/CarrowHold.h"
#include "link/LinkTableRecord.h"
#include "link/DebugTrace.h"
#include "link/GetString.h"
#include "settings/DWGSettings.h"
#include "settings/LinkSettings.h"
#include "translate/ColorIndexConversion.h"
#include "translate/DwgObjAdapter.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

class DwgLayerTableClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override
    {
        auto* table = new (std::nothrow) DwgLayerTableImpl();
        // The pointer leaves as void, so it must be exactly an Animatable pointer: receivers such
        // as RecreateRecordedTranslator cast it straight back to that type.
        return table != nullptr ? static_cast<Animatable*>(table) : nullptr;
    }
    const char* ClassName() override
    {
        const char* text = GetString(20805);
        // The member keeps the text alive after the return; the pointer handed out holds until the
        // next call assigns it again.
        m_name = text != nullptr ? text : "DwgLayerTable";
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return REF_MAKER_CLASS_ID; }
    Class_ID ClassID() override { return kDwgLayerTableClassId; }
    const char* Category() override { return ""; }
    const char* InternalName() override { return "Carrow_DwgLayerTable"; }

private:
    CStr m_name;
};

// The file's name without folder and extension.
WStr BaseName(const WStr& path)
{
    // Both separators count, and the later one wins. For C:\jobs\site.v2.dwg the last slash is at
    // 7, the name is site.v2.dwg, and cutting at its last dot leaves site.v2.
    const int slash = std::max(path.last(u'\\'), path.last(u'/'));
    WStr name = slash >= 0 ? path.Substr(slash + 1, path.Length() - slash - 1) : path;
    const int dot = name.last(u'.');
    // A dot at position 0 is part of the name, so .dwg stays whole instead of becoming empty.
    if (dot > 0)
        name = name.Substr(0, dot);
    return name;
}

}  // namespace

ClassDesc* DwgLayerTableImpl::CLASSDESC()
{
    static DwgLayerTableClassDesc desc;
    return &desc;
}

SClass_ID DwgLayerTableImpl::SuperClassID()
{
    return REF_MAKER_CLASS_ID;
}

void DwgLayerTableImpl::GetClassName(CStr& s)
{
    s = "DwgLayerTable";
}

ReferenceTarget* DwgLayerTableImpl::Clone(RemapDir& remap)
{
    auto* table = new (std::nothrow) DwgLayerTableImpl();
    if (table != nullptr)
        BaseClone(this, table, remap);
    return table;
}

int DwgLayerTableImpl::Init(LinkTableRecord* record)
{
    m_record = record;
    // With a null record the file name of the previous Init stays in place.
    if (record != nullptr) {
        CStr path;
        record->GetFileName(path);
        SetFileName(WStr(path));
    }
    return 1;
}

void DwgLayerTableImpl::SetFileName(const WStr& path)
{
    m_fileName = BaseName(path);
}

void DwgLayerTableImpl::PrepareForUpdate(const LinkSettings* settings)
{
    m_settings = settings;
    // Without settings the mode is 1, for which DecoratedName returns the plain layer name.
    m_namingMode = settings != nullptr ? settings->getInt(DWG_LayerNameBasis) : 1;
    m_layerManager = GetCOREInterface()->GetLayerManager();
}

void DwgLayerTableImpl::ConcludeUpdate(int)
{
    // The entries outlive the pass; only the mark goes, so the first assignment of the next pass
    // looks at each scene layer afresh.
    for (auto& [name, layer] : m_layers)
        layer.flags &= ~DwgLayer::kSetUp;
    m_settings = nullptr;
    m_layerManager = nullptr;
}

int DwgLayerTableImpl::LayerTableTraversalRequired()
{
    // Mode 2 skips the walk even when layers are assigned; LayerIsFrozen can still add entries
    // from the entities themselves.
    if (m_namingMode == 2)
        return 0;
    return m_settings != nullptr && m_settings->getBool(AssigningLayers) ? 1 : 0;
}

// Returns a reference to one shared buffer that the next call overwrites, so a caller that needs
// the name for longer must copy it.
const WStr& DwgLayerTableImpl::DecoratedName(const char16_t* layerName, const char16_t* ownerName)
{
    const WStr layer(layerName);
    const WStr owner(ownerName);
    // Mode 3 replaces any prefix with the drawing's file name and ignores the owner: for the file
    // plan, X|WALL becomes plan|WALL and 0 becomes plan|0. Without a file name the layer name
    // stays plain.
    if (m_namingMode == 3 && !m_fileName.isNull()) {
        const int bar = layer.last(u'|');
        const WStr rest = bar >= 0 ? layer.Substr(bar + 1, layer.Length() - bar - 1) : layer;
        m_nameBuffer.printf(u"%s%c%s", m_fileName.data(), u'|', rest.data());
        return m_nameBuffer;
    }
    // Mode 4 prefixes the last part of the owner, but leaves layer 0 and names that already
    // contain a bar alone. For owner A|B| and layer WALL the search covers A|B, finds the bar at
    // 1, and the prefix B| gives B|WALL; owner A|B gives the same name.
    if (m_namingMode == 4 && !owner.isNull() && layer != u"0" && layer.first(u'|') < 0) {
        // A trailing '|' of the owner is not where its last part starts.
        const int searchEnd = owner[owner.Length() - 1] == u'|' ? owner.Length() - 1 : owner.Length();
        const int bar = owner.Substr(0, searchEnd).last(u'|');
        const WStr prefix = bar >= 0 ? owner.Substr(bar + 1, owner.Length() - bar - 1) : owner;
        if (!prefix.isNull() && prefix[prefix.Length() - 1] == u'|')
            m_nameBuffer.printf(u"%s%s", prefix.data(), layer.data());
        else
            m_nameBuffer.printf(u"%s%c%s", prefix.data(), u'|', layer.data());
        return m_nameBuffer;
    }
    m_nameBuffer = layer;
    return m_nameBuffer;
}

// Finds or adds the entry; the name is copied, so passing DecoratedName's buffer directly is fine.
DwgLayer& DwgLayerTableImpl::Entry(const WStr& name)
{
    auto it = m_layers.find(name);
    if (it == m_layers.end()) {
        DwgLayer layer;
        layer.name = name;
        it = m_layers.emplace(name, layer).first;
    }
    return it->second;
}

const DwgLayer* DwgLayerTableImpl::Find(const char16_t* name) const
{
    const auto it = m_layers.find(WStr(name));
    return it != m_layers.end() ? &it->second : nullptr;
}

int DwgLayerTableImpl::Update(DrawingLayerTableRecord* record, const char16_t* ownerName, int)
{
    const char16_t* name = nullptr;
    if (record == nullptr || record->getName(name) != 0 || name == nullptr) {
        DebugTrace("DwgLayerTable: a layer record without a name");
        return 0;
    }
    DwgLayer& layer = Entry(DecoratedName(name, ownerName != nullptr ? ownerName : u""));
    layer.rgb = PackedColorIndexRgb(record->colorIndex());
    // Only the drawing's states are reset, so a state switched off in the drawing disappears here
    // while the set-up mark survives a refresh.
    layer.flags &= ~(DwgLayer::kOff | DwgLayer::kLocked | DwgLayer::kFrozen);
    if (record->isOff())
        layer.flags |= DwgLayer::kOff;
    if (record->isLocked())
        layer.flags |= DwgLayer::kLocked;
    if (record->isFrozen())
        layer.flags |= DwgLayer::kFrozen;
    return 1;
}

int DwgLayerTableImpl::LayerIsFrozen(DwgObjAdapter* adapter, const char16_t* xrefName, bool inBlockDef,
                                     bool inXref)
{
    if (adapter == nullptr)
        return 0;
    const WStr actual = adapter->ActualLayerName();
    if ((inBlockDef || inXref) && actual == u"0")
        return 0;
    // The owner counts only inside an external reference; elsewhere the key is built as for the
    // host drawing.
    const WStr owner(inXref && xrefName != nullptr ? xrefName : u"");
    const WStr name = DecoratedName(actual.data(), owner.data());
    if (const DwgLayer* layer = Find(name.data()))
        return (layer->flags & DwgLayer::kFrozen) != 0 ? 1 : 0;
    // A layer not yet in the table is entered from the entity's own data, so later entities find
    // it and AssignLayer has a colour and states to apply.
    DwgLayer& layer = Entry(name);
    layer.rgb = adapter->LayerColorRGB();
    if (adapter->LayerIsOff())
        layer.flags |= DwgLayer::kOff;
    if (adapter->LayerIsLocked())
        layer.flags |= DwgLayer::kLocked;
    if (adapter->LayerIsFrozen())
        layer.flags |= DwgLayer::kFrozen;
    return adapter->LayerIsFrozen() ? 1 : 0;
}

int DwgLayerTableImpl::AssignLayerUndecorated(const char16_t* layerName, const char16_t* ownerName, INode* node,
                                              DWORD flags)
{
    const WStr name = DecoratedName(layerName != nullptr ? layerName : u"", ownerName != nullptr ? ownerName : u"");
    return AssignLayer(name.data(), node, flags);
}

int DwgLayerTableImpl::AssignLayer(const char16_t* name, INode* node, DWORD flags)
{
    // The manager and settings are set only between PrepareForUpdate and ConcludeUpdate; outside
    // that span no node is moved.
    if (node == nullptr || m_layerManager == nullptr || m_settings == nullptr || name == nullptr)
        return 0;
    if (!m_settings->getBool(AssigningLayers))
        return 0;
    // A node that is not new stays on its present scene layer unless the settings ask for
    // reassignment on reload.
    if ((flags & kNewNode) == 0 && !m_settings->getBool(ReassignLayersOnReload))
        return 0;
    auto it = m_layers.find(WStr(name));
    // A name without an entry still gets a scene layer and the node; only the drawing's colour and
    // states are not applied.
    DwgLayer* entry = it != m_layers.end() ? &it->second : nullptr;
    const CStr sceneName = WStr(name).ToCStr();
    ILayer* sceneLayer = m_layerManager->GetLayer(sceneName);
    bool created = false;
    if (sceneLayer == nullptr) {
        sceneLayer = m_layerManager->CreateLayer(sceneName);
        created = sceneLayer != nullptr;
    }
    if (sceneLayer == nullptr)
        return 0;
    if (entry != nullptr && (entry->flags & DwgLayer::kSetUp) == 0) {
        // A scene layer the user already has keeps what the user gave it.
        if (created) {
            sceneLayer->SetWireColor(entry->rgb);
            sceneLayer->Hide((entry->flags & DwgLayer::kOff) != 0);
            // The scene layer's freeze follows the drawing's locked state. The drawing's frozen
            // state is not passed on here; LayerIsFrozen reports it to the caller.
            sceneLayer->Freeze((entry->flags & DwgLayer::kLocked) != 0);
        }
        entry->flags |= DwgLayer::kSetUp;
    }
    // The answer is kept in a variable so that Suspend and Resume stay paired even if the blocked
    // state changes during the call.
    const bool suspend = carrowHold.IsUndoRecordingBlocked();
    if (suspend)
        theHold.Suspend();
    sceneLayer->AddToLayer(node);
    if (suspend)
        theHold.Resume();
    if ((flags & kNewNode) != 0) {
        auto* props = dynamic_cast<INodeLayerProperties*>(node->GetInterface(NODE_LAYER_PROPERTIES_INTERFACE));
        // A new node follows its layer's display states, so hiding or
        // freezing the scene layer reaches every object linked on it; its
        // colour stays the entity's own.
        if (props != nullptr)
            props->SetDisplayByLayer(true);
    }
    return 1;
}

IOResult DwgLayerTableImpl::Save(ISave* isave)
{
    isave->BeginChunk(kBaseChunk);
    IOResult res = ReferenceTarget::Save(isave);
    // The chunk is closed before the result is tested, so a failed base save does not leave it
    // open.
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    const std::int32_t version = kVersion;
    ULONG written = 0;
    isave->BeginChunk(kVersionChunk);
    res = isave->Write(&version, sizeof(version), &written);
    isave->EndChunk();
    return res;
}

IOResult DwgLayerTableImpl::Load(ILoad* iload)
{
    IOResult res = IO_OK;
    // The loop ends with IO_END when no chunk is left, which the last line turns into IO_OK; other
    // codes go back to the caller as errors.
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kBaseChunk:
            res = ReferenceTarget::Load(iload);
            break;
        case kVersionChunk: {
            std::int32_t version = 0;
            ULONG read = 0;
            res = iload->Read(&version, sizeof(version), &read);
            break;
        }
        default:
            // An unknown chunk is left unread with res still IO_OK, and CloseChunk moves past it.
            break;
        }
        const IOResult closed = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (closed != IO_OK)
            return closed;
    }
    return res == IO_END ? IO_OK : res;
}
