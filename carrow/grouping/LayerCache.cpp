#include "grouping/LayerCache.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/WStr.h"

#include <cstdint>

const LayerCache::Layer* LayerCache::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_layers[static_cast<std::size_t>(index)];
}

int LayerCache::IndexOf(const CStr& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_layers[static_cast<std::size_t>(i)].name == name)
            return i;
    }
    return -1;
}

bool LayerCache::GetName(int index, CStr& name) const
{
    const Layer* layer = At(index);
    if (layer == nullptr)
        return false;
    name = layer->name;
    return true;
}

void LayerCache::SetExcluded(int index, int mode)
{
    if (At(index) == nullptr)
        return;
    Layer& layer = m_layers[static_cast<std::size_t>(index)];
    layer.excluded = mode == -1 ? !layer.excluded : mode == 1;
}

bool LayerCache::IsOff(int index) const
{
    const Layer* layer = At(index);
    return layer != nullptr && layer->off;
}

bool LayerCache::IsFrozen(int index) const
{
    const Layer* layer = At(index);
    return layer != nullptr && layer->frozen;
}

bool LayerCache::IsLocked(int index) const
{
    const Layer* layer = At(index);
    return layer != nullptr && layer->locked;
}

bool LayerCache::IsExcluded(int index) const
{
    const Layer* layer = At(index);
    return layer != nullptr && layer->excluded;
}

int LayerCache::AddLayer(const CStr& name, bool off, bool frozen, bool locked)
{
    int index = IndexOf(name);
    if (index < 0) {
        m_layers.push_back(Layer{name, off, frozen, locked, false});
        return Count() - 1;
    }
    Layer& layer = m_layers[static_cast<std::size_t>(index)];
    layer.off = off;
    layer.frozen = frozen;
    layer.locked = locked;
    return index;
}

IOResult LayerCache::Save(ISave* isave) const
{
    ULONG written = 0;
    const std::int32_t version = kVersion;
    isave->BeginChunk(kVersionChunk);
    IOResult res = isave->Write(&version, sizeof(version), &written);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    for (const Layer& layer : m_layers) {
        if (!layer.excluded)
            continue;
        isave->BeginChunk(kExcludedLayerChunk);
        const WStr wide = layer.name.ToWStr();
        res = isave->WriteWString(wide.data());
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

IOResult LayerCache::Load(ILoad* iload)
{
    while (iload->OpenChunk() == IO_OK) {
        if (iload->CurChunkID() == kExcludedLayerChunk) {
            char16_t* text = nullptr;
            const IOResult res = iload->ReadWStringChunk(&text);
            if (res != IO_OK)
                return res;
            const CStr name(text != nullptr ? text : u"");
            const int index = AddLayer(name, false, false, false);
            SetExcluded(index, 1);
        }
        const IOResult res = iload->CloseChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}
