/*
 * Keeps the layers of a scene as a manager's list of references and stores them in chunks. A node
 * points to its layer and the layer has no node list, so membership is found by scanning the
 * scene. Names are checked against the manager, which a layer reaches through its dependents. On
 * loading, the manager reads only the index of the current layer; the layers themselves come back
 * afterwards through SetReference.
 */
#include "host/LayerManager.h"

#include "host/HostClassDesc.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Interface.h"

namespace {

// These ids are written to scene files. Load passes over ids it does not know, so a changed value
// would silently lose the data of older files.
constexpr USHORT kLayerNameChunk = 0x0100;
constexpr USHORT kLayerStateChunk = 0x0110;  // wire colour, hidden, frozen
constexpr USHORT kCurrentLayerChunk = 0x0200;

} // namespace

bool ILayer::SetName(const CStr& name)
{
    if (name.isNull())
        return false;
    // The managers that hold this layer (one, in a scene) know the names taken.
    for (ReferenceMaker* maker : Dependents()) {
        auto* manager = dynamic_cast<ILayerManager*>(maker);
        if (!manager)
            continue;
        // Finding itself is no clash, so giving a layer the name it already has succeeds.
        if (ILayer* other = manager->GetLayer(name); other && other != this)
            return false;
    }
    m_name = name;
    return true;
}

bool ILayer::AddToLayer(INode* node)
{
    if (!node || node->IsRootNode())
        return false;
    node->SetLayer(this);
    return true;
}

// Walks all nodes of the scene on each call, so keep the result rather than calling it in a loop.
INodeTab ILayer::Nodes()
{
    INodeTab all = GetCOREInterface()->AllNodes();
    INodeTab mine;
    for (int i = 0; i < all.Count(); ++i)
        if (all[i]->GetLayer() == this)
            mine.Append(1, &all[i]);
    return mine;
}

IOResult ILayer::Save(ISave* isave)
{
    isave->BeginChunk(kLayerNameChunk);
    IOResult res = isave->WriteCString(m_name.data());
    // The chunk is closed before the result is checked, so begin and end stay paired when the
    // write fails.
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    DWORD state[3] = {m_wireColor, m_hidden ? 1u : 0u, m_frozen ? 1u : 0u};
    isave->BeginChunk(kLayerStateChunk);
    res = isave->Write(state, sizeof state, nullptr);
    isave->EndChunk();
    return res;
}

IOResult ILayer::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        if (iload->CurChunkID() == kLayerNameChunk) {
            char* text = nullptr;
            if (iload->ReadCStringChunk(&text) != IO_OK)
                return IO_ERROR;
            m_name = text;
        } else if (iload->CurChunkID() == kLayerStateChunk) {
            DWORD state[3];
            // The length must match exactly, so a block of another size is an error and the state
            // stays as it was.
            if (iload->CurChunkLength() != sizeof state || iload->Read(state, sizeof state, nullptr) != IO_OK)
                return IO_ERROR;
            // Keeps the low 24 bits, as SetWireColor does: 0xFF102030 becomes 0x102030.
            m_wireColor = state[0] & 0xFFFFFF;
            m_hidden = state[1] != 0;
            m_frozen = state[2] != 0;
        }
        iload->CloseChunk();
    }
    return res == IO_END ? IO_OK : res;
}

ILayerManager::ILayerManager()
{
    MakeDefaultLayer();
}

ILayerManager::~ILayerManager() = default;

void ILayerManager::MakeDefaultLayer()
{
    auto* layer = new ILayer();
    layer->m_name = "0";
    ReplaceReference(0, layer);
    m_current = 0;
}

// Null for an index out of range, and also for a slot that holds no layer.
ILayer* ILayerManager::GetLayer(int i) const
{
    if (i < 0 || i >= GetLayerCount())
        return nullptr;
    return m_layers[static_cast<size_t>(i)];
}

ILayer* ILayerManager::GetLayer(const CStr& name) const
{
    for (ILayer* l : m_layers)
        if (l && l->GetName() == name)
            return l;
    return nullptr;
}

ILayer* ILayerManager::CreateLayer(const CStr& name)
{
    if (name.isNull() || GetLayer(name))
        return nullptr;
    auto* layer = new ILayer();
    layer->m_name = name;
    // The index is one past the end, which makes SetReference grow the list: with two layers,
    // index 2 resizes it to three.
    ReplaceReference(GetLayerCount(), layer);
    return layer;
}

// Falls back to the first layer when m_current points at nothing, as when a file says 7 but holds
// three layers.
ILayer* ILayerManager::GetCurrentLayer() const
{
    ILayer* layer = GetLayer(m_current);
    return layer ? layer : GetLayer(0);
}

// Without a match the current layer stays and false is returned.
bool ILayerManager::SetCurrentLayer(const CStr& name)
{
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (m_layers[static_cast<size_t>(i)] && m_layers[static_cast<size_t>(i)]->GetName() == name) {
            m_current = i;
            return true;
        }
    }
    return false;
}

RefTargetHandle ILayerManager::GetReference(int i)
{
    return GetLayer(i);
}

// Grows the list as needed, with null in the gaps. Clearing a reference leaves a null slot instead
// of closing it up, so the other indexes and m_current keep their meaning. A target that is not a
// layer is stored as null.
void ILayerManager::SetReference(int i, RefTargetHandle rtarg)
{
    if (i < 0)
        return;
    if (static_cast<size_t>(i) >= m_layers.size())
        m_layers.resize(static_cast<size_t>(i) + 1, nullptr);
    m_layers[static_cast<size_t>(i)] = dynamic_cast<ILayer*>(rtarg);
}

IOResult ILayerManager::Save(ISave* isave)
{
    LONG current = m_current;
    isave->BeginChunk(kCurrentLayerChunk);
    IOResult res = isave->Write(&current, sizeof current, nullptr);
    isave->EndChunk();
    return res;
}

IOResult ILayerManager::Load(ILoad* iload)
{
    // The saved layers arrive as references after this block; the default
    // layer made by the constructor gives way to them.
    DeleteAllRefsFromMe();
    // Brings the reference count back to 0, so the list grows again from the saved references.
    m_layers.clear();
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        if (iload->CurChunkID() == kCurrentLayerChunk) {
            LONG current = 0;
            if (iload->CurChunkLength() != sizeof current || iload->Read(&current, sizeof current, nullptr) != IO_OK)
                return IO_ERROR;
            // Only negative values can be corrected here. The layers are not loaded yet, so an
            // index that is too large is left to GetCurrentLayer.
            m_current = current < 0 ? 0 : current;
        }
        iload->CloseChunk();
    }
    return res == IO_END ? IO_OK : res;
}

ClassDesc* GetLayerClassDesc()
{
    static HostClassDesc<ILayer> desc("Layer", REF_TARGET_CLASS_ID, LAYER_CLASS_ID);
    return &desc;
}

ClassDesc* GetLayerManagerClassDesc()
{
    static HostClassDesc<ILayerManager> desc("LayerManager", REF_MAKER_CLASS_ID, LAYER_MANAGER_CLASS_ID);
    return &desc;
}
