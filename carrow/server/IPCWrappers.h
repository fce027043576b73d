#pragma once
// The remote back end's drawing objects: each wrapper holds one interface of
// the client and turns every drawing operation into one call of it, with a
// fixed answer when the call fails (no operation raises an error). A level
// of the family derives from the level before it and from nothing else, the
// innermost from the drawing class D that it implements; I is the client
// interface it wraps.
//
// Results follow the client contract: a yes-or-no method says yes with S_OK
// only; a getter's value is taken on any success code (bit 31 clear), and a
// method with a status parameter gets that status preset and handed back
// unchanged when the call fails. Strings the client hands out are freed here.
//
// Names and matrices the translators ask for again and again are fetched
// once and served from the wrapper afterwards; a failed fetch is not cached,
// so the next request asks the client again. Answers that are pointers stay
// valid while the wrapper lives and the cache holds (a material's map file
// name and transform until its next channel selection).
//
// Ownership: a wrapper belongs to whoever received it; close releases the
// client interface and deletes the wrapper.

#include "com/ComPtr.h"
#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingObjectId.h"
#include "kvdb/KvDbExtents.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvRxClass.h"
#include "server/CarrowInterfaces.h"
#include "server/IPCContext.h"
#include "server/IPCResBuffer.h"
#include "server/IPCText.h"

#include <cstring>
#include <new>
#include <string>

// Draws obj through the client into sink under context (see worldDraw).
bool IPCWorldDraw(ICarrowDrawable* obj, DrawingContext* context, DrawingTransfer* sink);

namespace ipc_detail {
// A new copy of text for a caller that frees it with delete[]; null when
// memory runs out.
inline char16_t* NewCopy(const std::u16string& text)
{
    auto* copy = new (std::nothrow) char16_t[text.size() + 1];
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
    copy[text.size()] = u'\0';
    return copy;
}

// The wide string an out-BSTR getter gave; empty when it failed.
struct CachedWide {
    std::u16string text;
    bool cached = false;
};
} // namespace ipc_detail

template <class D, class I>
class IPCDrawable : public D {
public:
    explicit IPCDrawable(I* client) : m_client(client) {}
    IPCDrawable(const IPCDrawable&) = delete;
    IPCDrawable& operator=(const IPCDrawable&) = delete;
    ~IPCDrawable() override = default;

    const char16_t* className() override
    {
        if (!m_className.cached) {
            IPCBstr name;
            if (!m_client || FAILED(m_client->GetZolxClassName(name.out())))
                return u"";
            m_className.text = name.wide();
            m_className.cached = true;
        }
        return m_className.text.c_str();
    }
    bool isKindOf(const KvRxClass* cls) override { return cls != nullptr && isKindOf(cls->name()); }
    bool isKindOf(const char16_t* className) override
    {
        if (!m_client)
            return false;
        IPCBstr name(className);
        return m_client->IsKindOf(name.get()) == S_OK;
    }
    bool worldDraw(DrawingContext* context, DrawingTransfer* transfer) override
    {
        return m_client && IPCWorldDraw(m_client.Get(), context, transfer);
    }

    I* client() const { return m_client.Get(); }

protected:
    // Drops the client's interface before the wrapper goes.
    void releaseClient() { m_client.Reset(); }
    ComPtr<I> m_client;

private:
    ipc_detail::CachedWide m_className;
};

template <class D, class I>
class IPCObject : public IPCDrawable<D, I> {
public:
    using IPCDrawable<D, I>::IPCDrawable;

    void assertReadEnabled() override
    {
        if (this->m_client)
            this->m_client->AssertReadEnabled();
    }
    bool isAProxy() override { return this->m_client && this->m_client->IsAProxy() == S_OK; }
    void close() override
    {
        this->releaseClient();
        delete this;
    }
    DrawingResBuffer* xData(const char16_t* regappName) override
    {
        if (!this->m_client)
            return nullptr;
        IPCBstr app(regappName);
        ICarrowResBuffer* cursor = nullptr;
        if (FAILED(this->m_client->GetXData(app.get(), &cursor)) || cursor == nullptr) {
            if (cursor)
                cursor->Release();
            return nullptr;
        }
        auto buffer = ComPtr<ICarrowResBuffer>::Adopt(cursor);
        return new (std::nothrow) IPCResBuffer(buffer.Get());
    }
    DrawingObjectId extensionDictionary() override
    {
        ULONG_PTR id = 0;
        if (!this->m_client || FAILED(this->m_client->GetExtensionDictionary(&id)))
            return kNullDrawingObjectId;
        return static_cast<DrawingObjectId>(id);
    }
    std::uint64_t handle() override
    {
        LONGLONG h = 0;
        if (!this->m_client || FAILED(this->m_client->GetKvDbHandle(&h)))
            return 0;
        return static_cast<std::uint64_t>(h);
    }
    std::uint64_t ownerHandle() override
    {
        LONGLONG h = 0;
        if (!this->m_client || FAILED(this->m_client->GetKvDbOwnerHandle(&h)))
            return 0;
        return static_cast<std::uint64_t>(h);
    }
    const char16_t* originalClassName() override
    {
        if (!m_originalClassName.cached) {
            IPCBstr name;
            if (!this->m_client || FAILED(this->m_client->GetOriginalClassName(name.out())) || name.get() == nullptr)
                return u"";
            m_originalClassName.text = name.wide();
            m_originalClassName.cached = true;
        }
        return m_originalClassName.text.c_str();
    }
    // A remote object belongs to no in-process database.
    DrawingDatabase* database() override { return nullptr; }

private:
    ipc_detail::CachedWide m_originalClassName;
};

// The layer record that a client handed out, as a new wrapper (Status 0),
// or the status to answer.
int IPCWrapLayerRecord(ICarrowLayerTableRecord* record, DrawingLayerTableRecord*& out);
int IPCWrapBlockRecord(ICarrowBlockTableRecord* record, DrawingBlockTableRecord*& out);

template <class D, class I>
class IPCEntity : public IPCObject<D, I> {
public:
    using IPCObject<D, I>::IPCObject;

    int visibility() override
    {
        int v = 1;
        if (!this->m_client || FAILED(this->m_client->GetVisibility(&v)))
            return 1;
        return v;
    }
    DrawingObjectId layerId() override
    {
        ULONG_PTR id = 0;
        if (!this->m_client || FAILED(this->m_client->GetLayerId(&id)))
            return kNullDrawingObjectId;
        return static_cast<DrawingObjectId>(id);
    }
    std::uint16_t colorIndex() override
    {
        unsigned short index = 0;
        if (!this->m_client || FAILED(this->m_client->GetColorIndex(&index)))
            return 0;
        return index;
    }
    void getEcs(KvGeMatrix3d& ecs) override
    {
        if (this->m_client)
            this->m_client->GetEcs(ecs.entry);
    }
    DrawingObjectId materialId() override { return kNullDrawingObjectId; }
    int materialMapper(KvGiMapper&) override { return 1; }
    char16_t* layer() override
    {
        IPCBstr name;
        if (!this->m_client || FAILED(this->m_client->GetLayerName(name.out())))
            return ipc_detail::NewCopy(std::u16string());
        return ipc_detail::NewCopy(name.wide());
    }
    bool thicknessAndNormal(double& thickness, KvGeVector3d& normal) override
    {
        double t = 0.0;
        double n[3] = {0.0, 0.0, 0.0};
        if (!this->m_client || this->m_client->GetThicknessAndNormal(&t, n) != S_OK)
            return false;
        thickness = t;
        normal = KvGeVector3d(n[0], n[1], n[2]);
        return true;
    }
    int openLayerRecord(DrawingLayerTableRecord*& record) override
    {
        record = nullptr;
        if (!this->m_client)
            return kDrawingStatusNoWrapper;
        ICarrowLayerTableRecord* ltr = nullptr;
        unsigned int es = 13;
        const HRESULT hr = this->m_client->GetLayerTableRecord(&ltr, &es);
        auto held = ComPtr<ICarrowLayerTableRecord>::Adopt(ltr);
        if (FAILED(hr))
            return static_cast<int>(es);
        return IPCWrapLayerRecord(held.Get(), record);
    }
    char16_t* effectiveLayerName(DrawingContext* context) override
    {
        ICarrowContext* client = IPCContext::ClientContextOf(context);
        IPCBstr name;
        if (client == nullptr || !this->m_client ||
            FAILED(this->m_client->GetEffectiveLayerName(client, name.out())))
            return ipc_detail::NewCopy(std::u16string());
        return ipc_detail::NewCopy(name.wide());
    }
    std::uint16_t effectiveColorIndex(DrawingContext* context) override
    {
        ICarrowContext* client = IPCContext::ClientContextOf(context);
        unsigned short index = 7;
        if (client == nullptr || !this->m_client ||
            FAILED(this->m_client->GetEffectiveColorIndex(client, &index)))
            return 7;
        return index;
    }
    void faceMaterialIds(DrawingContext*, std::vector<std::uint64_t>&) override {}
};

template <class D, class I>
class IPCBlockReference : public IPCEntity<D, I> {
public:
    using IPCEntity<D, I>::IPCEntity;

    KvGePoint3d position() override
    {
        double p[3] = {0.0, 0.0, 0.0};
        if (!this->m_client || FAILED(this->m_client->GetPosition(p)))
            return KvGePoint3d(0.0, 0.0, 0.0);
        return KvGePoint3d(p[0], p[1], p[2]);
    }
    KvGeVector3d normal() override
    {
        double n[3] = {0.0, 0.0, 1.0};
        if (!this->m_client || FAILED(this->m_client->GetNormal(n)))
            return KvGeVector3d(0.0, 0.0, 1.0);
        return KvGeVector3d(n[0], n[1], n[2]);
    }
    KvGeMatrix3d blockTransform() override
    {
        KvGeMatrix3d m;
        if (!this->m_client || FAILED(this->m_client->GetBlockTransform(m.entry)))
            return KvGeMatrix3d();
        return m;
    }
    void pushIntoContext(DrawingContext* context) override
    {
        ICarrowContext* client = IPCContext::ClientContextOf(context);
        if (client != nullptr && this->m_client)
            this->m_client->PushIntoContext(client);
    }
    int blockTableRecord(DrawingBlockTableRecord*& record) override
    {
        record = nullptr;
        if (!this->m_client)
            return kDrawingStatusNoWrapper;
        ICarrowBlockTableRecord* btr = nullptr;
        unsigned int es = 13;
        const HRESULT hr = this->m_client->GetBlockTableRecord(&btr, &es);
        auto held = ComPtr<ICarrowBlockTableRecord>::Adopt(btr);
        if (FAILED(hr))
            return static_cast<int>(es);
        return IPCWrapBlockRecord(held.Get(), record);
    }
    bool isDynamicBlock() override { return false; }
    int dynamicBlockTableRecord(DrawingBlockTableRecord*& record) override
    {
        record = nullptr;
        return 1;
    }
};

template <class D, class I>
class IPCCurve : public IPCEntity<D, I> {
public:
    using IPCEntity<D, I>::IPCEntity;
    bool isClosed() override { return this->m_client && this->m_client->IsClosed() == S_OK; }
};

template <class D, class I>
class IPCProxyEntity : public IPCEntity<D, I> {
public:
    using IPCEntity<D, I>::IPCEntity;
    int proxyGraphicsType() override
    {
        int type = 0;
        if (!this->m_client || FAILED(this->m_client->GetGraphicsMetafileType(&type)))
            return 0;
        return type;
    }
    int geomExtents(KvDbExtents& extents) override
    {
        if (!this->m_client)
            return 13;
        double lo[3] = {0.0, 0.0, 0.0};
        double hi[3] = {0.0, 0.0, 0.0};
        unsigned int es = 13;
        if (FAILED(this->m_client->GetExtents(lo, hi, &es)))
            return static_cast<int>(es);
        extents.set(KvGePoint3d(lo[0], lo[1], lo[2]), KvGePoint3d(hi[0], hi[1], hi[2]));
        return 0;
    }
};

template <class D, class I>
class IPCPoint : public IPCEntity<D, I> {
public:
    using IPCEntity<D, I>::IPCEntity;
    KvGePoint3d position() override
    {
        double p[3] = {0.0, 0.0, 0.0};
        if (!this->m_client || FAILED(this->m_client->GetPosition(p)))
            return KvGePoint3d(0.0, 0.0, 0.0);
        return KvGePoint3d(p[0], p[1], p[2]);
    }
    KvGeVector3d normal() override
    {
        double n[3] = {0.0, 0.0, 0.0};
        if (!this->m_client || FAILED(this->m_client->GetNormal(n)))
            return KvGeVector3d(0.0, 0.0, 0.0);
        return KvGeVector3d(n[0], n[1], n[2]);
    }
};

template <class D, class I>
class IPCRasterImage : public IPCEntity<D, I> {
public:
    using IPCEntity<D, I>::IPCEntity;

    // Nothing in the system asks a raster image for its data; these pass
    // the client's answers on unchanged.
    HRESULT imageData(void* arguments) { return this->m_client ? this->m_client->GetImageData(arguments) : E_POINTER; }
    bool isImageShown() { return this->m_client && this->m_client->IsImageShown() == S_OK; }
    bool isImageClipped() { return this->m_client && this->m_client->IsImageClipped() == S_OK; }
    // 8-bit; cached after the first answer that gives a string.
    const char* imageName()
    {
        if (!m_nameCached) {
            IPCBstr text;
            if (!this->m_client || FAILED(this->m_client->GetImageName(text.out())) || text.get() == nullptr)
                return "";
            m_name = text.utf8();
            m_nameCached = true;
        }
        return m_name.c_str();
    }

private:
    std::string m_name;
    bool m_nameCached = false;
};

template <class D, class I>
class IPCMaterial : public IPCObject<D, I> {
public:
    explicit IPCMaterial(I* client) : IPCObject<D, I>(client)
    {
        // The client's channel starts out on the ambient channel, as the
        // drawing's own material does.
        double factor = 0.0;
        if (this->m_client)
            this->m_client->SelectChannel(0, &factor);
    }

    const char* name() override
    {
        if (!m_nameCached) {
            IPCBstr text;
            if (!this->m_client || FAILED(this->m_client->GetName(text.out())) || text.get() == nullptr)
                return "";
            m_name = text.utf8();
            m_nameCached = true;
        }
        return m_name.c_str();
    }
    std::uint32_t materialValue() override
    {
        unsigned int value = 0;
        if (!this->m_client || FAILED(this->m_client->GetMaterialValue(&value)))
            return 0;
        return value;
    }
    void selectChannel(int channel, double* factor) override
    {
        double value = 0.0;
        if (!this->m_client || FAILED(this->m_client->SelectChannel(channel, &value)))
            value = 0.0;
        if (factor != nullptr)
            *factor = value;
        m_mapFileCached = false;
        m_mapFile.clear();
        m_transformCached = false;
    }
    int colorMethod() override { return GetInt(&I::GetColorMethod, 1); }
    std::uint32_t color() override
    {
        unsigned int value = 0;
        if (!this->m_client || FAILED(this->m_client->GetColor(&value)))
            return 0;
        return value;
    }
    double colorFactor() override
    {
        double value = 1.0;
        if (!this->m_client || FAILED(this->m_client->GetColorFactor(&value)))
            return 1.0;
        return value;
    }
    int mapSource() override { return GetInt(&I::GetMapSource, 0); }
    const char* mapFileName() override
    {
        if (!m_mapFileCached) {
            IPCBstr text;
            if (!this->m_client || FAILED(this->m_client->GetTextureFileName(text.out())) || text.get() == nullptr)
                return "";
            m_mapFile = text.utf8();
            m_mapFileCached = true;
        }
        return m_mapFile.c_str();
    }
    // The client keeps one factor per channel.
    double mapBlendFactor() override { return colorFactor(); }
    int mapperProjection() override { return GetInt(&I::GetProjection, 1); }
    int mapperUTiling() override { return mapperTiling(); }
    int mapperVTiling() override { return mapperTiling(); }
    int mapperAutoTransform() override { return GetInt(&I::GetAutoTransform, 1); }
    const KvGeMatrix3d& mapperTransform() override
    {
        if (!m_transformCached) {
            m_transform.setToIdentity();
            if (!this->m_client || FAILED(this->m_client->GetTransform(m_transform.entry))) {
                m_transform.setToIdentity();
                return m_transform;
            }
            m_transformCached = true;
        }
        return m_transform;
    }
    DrawingResBuffer* extensionXrecord(const char* key) override
    {
        if (!this->m_client)
            return nullptr;
        IPCBstr name{std::string(key ? key : "")};
        ICarrowResBuffer* cursor = nullptr;
        const HRESULT hr = this->m_client->GetExtensionXRecord(name.get(), &cursor);
        auto held = ComPtr<ICarrowResBuffer>::Adopt(cursor);
        if (FAILED(hr) || !held)
            return nullptr;
        return new (std::nothrow) IPCResBuffer(held.Get());
    }
    int mode() override { return 0; }
    int illuminationModel() override { return 0; }
    // The one tiling the client keeps for both directions.
    virtual int mapperTiling() { return GetInt(&I::GetTiling, 1); }

private:
    template <class M>
    int GetInt(M method, int fallback)
    {
        int value = fallback;
        if (!this->m_client || FAILED((this->m_client.Get()->*method)(&value)))
            return fallback;
        return value;
    }

    std::string m_name;
    bool m_nameCached = false;
    std::string m_mapFile;
    bool m_mapFileCached = false;
    KvGeMatrix3d m_transform;
    bool m_transformCached = false;
};

template <class D, class I>
class IPCSymbolTableRecord : public IPCObject<D, I> {
public:
    using IPCObject<D, I>::IPCObject;

    bool isDependent() override { return this->m_client && this->m_client->IsDependent() == S_OK; }
    int getName(const char16_t*& name) override
    {
        if (!m_name.cached) {
            IPCBstr text;
            unsigned int es = 13;
            if (!this->m_client || FAILED(this->m_client->GetName(text.out(), &es))) {
                name = u"";
                return static_cast<int>(es);
            }
            m_name.text = text.wide();
            m_name.cached = true;
        }
        name = m_name.text.c_str();
        return 0;
    }

private:
    ipc_detail::CachedWide m_name;
};

template <class D, class I>
class IPCLayerTableRecord : public IPCSymbolTableRecord<D, I> {
public:
    using IPCSymbolTableRecord<D, I>::IPCSymbolTableRecord;

    int lineWeight() override
    {
        unsigned int weight = 0;
        if (!this->m_client || FAILED(this->m_client->GetLineWeight(&weight)))
            return 0;
        return static_cast<int>(weight);
    }
    bool isOff() override { return this->m_client && this->m_client->IsOff() == S_OK; }
    bool isFrozen() override { return this->m_client && this->m_client->IsFrozen() == S_OK; }
    bool isLocked() override { return this->m_client && this->m_client->IsLocked() == S_OK; }
    std::uint16_t colorIndex() override
    {
        unsigned short index = 7;
        if (!this->m_client || FAILED(this->m_client->GetColorIndex(&index)))
            return 7;
        return index;
    }
    DrawingObjectId materialId() override { return kNullDrawingObjectId; }
    DrawingObjectId objectId() override { return kNullDrawingObjectId; }
};

template <class D, class I>
class IPCBlockTableRecord : public IPCSymbolTableRecord<D, I> {
public:
    using IPCSymbolTableRecord<D, I>::IPCSymbolTableRecord;

    bool isLayout() override { return this->m_client && this->m_client->IsLayout() == S_OK; }
    bool isFromExternalReference() override
    {
        return this->m_client && this->m_client->IsFromExternalReference() == S_OK;
    }
    bool isFromOverlayReference() override
    {
        return this->m_client && this->m_client->IsFromOverlayReference() == S_OK;
    }
    int xrefStatus() override
    {
        int status = 2;
        if (this->m_client)
            this->m_client->GetXrefStatus(&status);
        return status;
    }
    int pathName(const char16_t*& path) override
    {
        if (m_path.empty()) {
            IPCBstr text;
            unsigned int es = 13;
            if (!this->m_client || FAILED(this->m_client->GetPathName(text.out(), &es)))
                return static_cast<int>(es);
            m_path = text.wide();
        }
        path = m_path.c_str();
        return 0;
    }
    bool isDynamicBlock() override { return false; }
    bool isDynamicBlockOfFirstReference() override { return false; }
    int getEffectiveName(const char16_t*& name) override
    {
        this->getName(name);
        return 1;
    }

private:
    std::u16string m_path;
};

template <class D, class I>
class IPCUCSTableRecord : public IPCSymbolTableRecord<D, I> {
public:
    using IPCSymbolTableRecord<D, I>::IPCSymbolTableRecord;

    KvGePoint3d origin() override { return KvGePoint3d::kOrigin + Get(&I::GetOrigin); }
    KvGeVector3d xAxis() override { return Get(&I::GetXAxis); }
    KvGeVector3d yAxis() override { return Get(&I::GetYAxis); }

private:
    template <class M>
    KvGeVector3d Get(M method)
    {
        double v[3] = {0.0, 0.0, 0.0};
        if (!this->m_client || FAILED((this->m_client.Get()->*method)(v)))
            return KvGeVector3d(0.0, 0.0, 0.0);
        return KvGeVector3d(v[0], v[1], v[2]);
    }
};

template <class D, class I>
class IPCViewTableRecord : public IPCSymbolTableRecord<D, I> {
public:
    using IPCSymbolTableRecord<D, I>::IPCSymbolTableRecord;

    KvGeVector3d viewDirection() override { return GetVector(&I::GetViewDirection, {0.0, 0.0, 1.0}); }
    bool perspectiveEnabled() override { return Ask(&I::IsPerspectiveEnabled); }
    KvGePoint3d target() override { return KvGePoint3d::kOrigin + GetVector(&I::GetTarget, {0.0, 0.0, 0.0}); }
    double lensLength() override { return GetDouble(&I::GetLensLength, 60.0); }
    KvGePoint2d centerPoint() override
    {
        double c[2] = {0.0, 0.0};
        if (!this->m_client || FAILED(this->m_client->GetCenterPoint(c)))
            return KvGePoint2d(0.0, 0.0);
        return KvGePoint2d(c[0], c[1]);
    }
    double height() override { return GetDouble(&I::GetHeight, 1.0); }
    double width() override { return GetDouble(&I::GetWidth, 1.0); }
    double viewTwist() override { return GetDouble(&I::GetViewTwist, 0.0); }
    bool frontClipEnabled() override { return Ask(&I::IsFrontClipEnabled); }
    bool backClipEnabled() override { return Ask(&I::IsBackClipEnabled); }
    double frontClipDistance() override { return GetDouble(&I::GetFrontClipDistance, 0.5); }
    double backClipDistance() override { return GetDouble(&I::GetBackClipDistance, 1.0); }
    bool isPaperspaceView() override { return Ask(&I::IsPaperspaceView); }

private:
    template <class M>
    bool Ask(M method)
    {
        return this->m_client && (this->m_client.Get()->*method)() == S_OK;
    }
    template <class M>
    double GetDouble(M method, double fallback)
    {
        double value = fallback;
        if (!this->m_client || FAILED((this->m_client.Get()->*method)(&value)))
            return fallback;
        return value;
    }
    template <class M>
    KvGeVector3d GetVector(M method, KvGeVector3d fallback)
    {
        double v[3] = {fallback.x, fallback.y, fallback.z};
        if (!this->m_client || FAILED((this->m_client.Get()->*method)(v)))
            return fallback;
        return KvGeVector3d(v[0], v[1], v[2]);
    }
};
