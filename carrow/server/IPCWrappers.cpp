#include "server/IPCWrappers.h"

#include "server/CarrowDocument.h"
#include "server/CCarrowTransfer.h"

#include <map>

namespace {

using DrawableWrapper = IPCDrawable<DrawingDrawable, ICarrowDrawable>;
using ObjectWrapper = IPCObject<DrawingObject, ICarrowObject>;
using EntityWrapper = IPCEntity<DrawingEntity, ICarrowEntity>;
using BlockReferenceWrapper = IPCBlockReference<DrawingBlockReference, ICarrowBlockReference>;
using CurveWrapper = IPCCurve<DrawingCurve, ICarrowCurve>;
using ProxyEntityWrapper = IPCProxyEntity<DrawingProxyEntity, ICarrowProxyEntity>;
using PointWrapper = IPCPoint<DrawingPoint, ICarrowPoint>;
using RasterImageWrapper = IPCRasterImage<DrawingRasterImage, ICarrowRasterImage>;
using MaterialWrapper = IPCMaterial<DrawingMaterial, ICarrowMaterial>;
using SymbolTableRecordWrapper = IPCSymbolTableRecord<DrawingSymbolTableRecord, ICarrowSymbolTableRecord>;
using BlockTableRecordWrapper = IPCBlockTableRecord<DrawingBlockTableRecord, ICarrowBlockTableRecord>;
using LayerTableRecordWrapper = IPCLayerTableRecord<DrawingLayerTableRecord, ICarrowLayerTableRecord>;
using UCSTableRecordWrapper = IPCUCSTableRecord<DrawingUCSTableRecord, ICarrowUCSTableRecord>;
using ViewTableRecordWrapper = IPCViewTableRecord<DrawingViewTableRecord, ICarrowViewTableRecord>;

using Factory = DrawingDrawable* (*)(IUnknown*);

template <class W, class I>
DrawingDrawable* Make(IUnknown* object, const IID& iid)
{
    void* answer = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(iid, &answer)) || answer == nullptr)
        return nullptr;
    auto held = ComPtr<I>::Adopt(static_cast<I*>(answer));
    return new (std::nothrow) W(held.Get());
}

struct Row {
    const IID* iid;
    Factory factory;
};

// One row per wrapper, from the least to the most derived; built from the
// last row up.
const Row kRows[] = {
    {&IID_ICarrowDrawable, [](IUnknown* o) { return Make<DrawableWrapper, ICarrowDrawable>(o, IID_ICarrowDrawable); }},
    {&IID_ICarrowObject, [](IUnknown* o) { return Make<ObjectWrapper, ICarrowObject>(o, IID_ICarrowObject); }},
    {&IID_ICarrowEntity, [](IUnknown* o) { return Make<EntityWrapper, ICarrowEntity>(o, IID_ICarrowEntity); }},
    {&IID_ICarrowBlockReference,
     [](IUnknown* o) { return Make<BlockReferenceWrapper, ICarrowBlockReference>(o, IID_ICarrowBlockReference); }},
    {&IID_ICarrowCurve, [](IUnknown* o) { return Make<CurveWrapper, ICarrowCurve>(o, IID_ICarrowCurve); }},
    {&IID_ICarrowProxyEntity,
     [](IUnknown* o) { return Make<ProxyEntityWrapper, ICarrowProxyEntity>(o, IID_ICarrowProxyEntity); }},
    {&IID_ICarrowPoint, [](IUnknown* o) { return Make<PointWrapper, ICarrowPoint>(o, IID_ICarrowPoint); }},
    {&IID_ICarrowRasterImage,
     [](IUnknown* o) { return Make<RasterImageWrapper, ICarrowRasterImage>(o, IID_ICarrowRasterImage); }},
    {&IID_ICarrowMaterial, [](IUnknown* o) { return Make<MaterialWrapper, ICarrowMaterial>(o, IID_ICarrowMaterial); }},
    {&IID_ICarrowSymbolTableRecord,
     [](IUnknown* o) {
         return Make<SymbolTableRecordWrapper, ICarrowSymbolTableRecord>(o, IID_ICarrowSymbolTableRecord);
     }},
    {&IID_ICarrowBlockTableRecord,
     [](IUnknown* o) {
         return Make<BlockTableRecordWrapper, ICarrowBlockTableRecord>(o, IID_ICarrowBlockTableRecord);
     }},
    {&IID_ICarrowLayerTableRecord,
     [](IUnknown* o) {
         return Make<LayerTableRecordWrapper, ICarrowLayerTableRecord>(o, IID_ICarrowLayerTableRecord);
     }},
    {&IID_ICarrowUCSTableRecord,
     [](IUnknown* o) { return Make<UCSTableRecordWrapper, ICarrowUCSTableRecord>(o, IID_ICarrowUCSTableRecord); }},
    {&IID_ICarrowViewTableRecord,
     [](IUnknown* o) { return Make<ViewTableRecordWrapper, ICarrowViewTableRecord>(o, IID_ICarrowViewTableRecord); }},
};

std::map<GUID, Factory>& Registry()
{
    static std::map<GUID, Factory> registry;
    static bool built = false;
    if (!built) {
        for (auto row = std::rbegin(kRows); row != std::rend(kRows); ++row)
            registry.emplace(*row->iid, row->factory);
        built = true;
    }
    return registry;
}

} // namespace

DrawingDrawable* CCarrowDocument::CreateWrapper(IUnknown* object, int idCount, const GUID* ids)
{
    if (idCount < 1 || ids == nullptr || object == nullptr)
        return nullptr;
    auto& registry = Registry();
    for (int i = 0; i < idCount; ++i) {
        const auto it = registry.find(ids[i]);
        if (it == registry.end())
            continue;
        DrawingDrawable* wrapper = it->second(object);
        if (wrapper == nullptr)
            continue;
        // The next object whose list starts the same way is wrapped at the
        // first try.
        if (i != 0)
            registry.emplace(ids[0], it->second);
        return wrapper;
    }
    return nullptr;
}

int IPCWrapLayerRecord(ICarrowLayerTableRecord* record, DrawingLayerTableRecord*& out)
{
    out = nullptr;
    // A client that reports success without a record gives nothing to wrap.
    if (record == nullptr)
        return kDrawingStatusNoWrapper;
    out = new (std::nothrow) LayerTableRecordWrapper(record);
    return out ? kDrawingStatusOk : kDrawingStatusNoWrapper;
}

int IPCWrapBlockRecord(ICarrowBlockTableRecord* record, DrawingBlockTableRecord*& out)
{
    out = nullptr;
    if (record == nullptr)
        return kDrawingStatusNoWrapper;
    out = new (std::nothrow) BlockTableRecordWrapper(record);
    return out ? kDrawingStatusOk : kDrawingStatusNoWrapper;
}

bool IPCWorldDraw(ICarrowDrawable* obj, DrawingContext* context, DrawingTransfer* sink)
{
    IPCContext* found = IPCContext::Find(context);
    if (found == nullptr || obj == nullptr || sink == nullptr)
        return false;
    ComObject<CCarrowTransfer>* transfer = nullptr;
    if (FAILED(ComObject<CCarrowTransfer>::CreateInstance(&transfer, sink, CCarrowDocument::Current())))
        return false;
    auto held = ComPtr<ICarrowTransfer>::Adopt(transfer);
    return obj->WorldDraw(found->client(), held.Get()) == S_OK;
}
