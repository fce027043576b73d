// Drawing objects for the adapter's tests: each answers what a test set in
// its fields. Objects that the adapter opens (layer and block records) are
// made on the heap and free themselves in close; g_openRecords counts those
// still open, so a test can check that every one was closed.
#pragma once

#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingResBuffer.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Being inline, this is one counter shared by all translation units that include the header.
// HeapCopy raises it and close on a heap object lowers it, so it returns to its earlier value once
// each opened record has been closed exactly once.
inline int g_openRecords = 0;

// An entry holds a type code and text only. FakeResBuffer therefore answers numeric reads with 0
// whatever the entry's type is.
struct XItem {
    std::int16_t type;
    std::u16string text;
};

// A cursor over its own copy of the items, so it stays usable after the object it came from is
// closed. Reading past the end is allowed: with two items, two calls of next make isDone true,
// type -1 and the string empty.
class FakeResBuffer : public DrawingResBuffer {
public:
    explicit FakeResBuffer(std::vector<XItem> items) : m_items(std::move(items)) {}
    void start() override { m_pos = 0; }
    void next() override { ++m_pos; }
    bool isDone() override { return m_pos >= m_items.size(); }
    std::int16_t type() override { return isDone() ? -1 : m_items[m_pos].type; }
    const double* getPoint() override { return m_point; }
    // The pointer leads into m_items and is good only as long as this buffer lives.
    const char16_t* getString() override { return isDone() ? u"" : m_items[m_pos].text.c_str(); }
    double getReal() override { return 0; }
    std::int32_t getLong() override { return 0; }
    std::int16_t getShort() override { return 0; }

private:
    std::vector<XItem> m_items;
    std::size_t m_pos = 0;
    double m_point[3] = {};
};

// The object part every fake shares. kinds: the class names isKindOf(name)
// answers true for (the class itself first).
template <class Base>
class FakeObject : public Base {
public:
    // Must keep at least one entry, because className takes the front without a check. Derived
    // constructors replace the whole list, so a class that should also answer for a base kind has
    // to name that kind itself.
    std::vector<std::u16string> kinds{u"KvDbObject"};
    // Left empty, originalClassName falls back to className.
    std::u16string original;
    std::uint64_t handleValue = 0x2A;
    // HeapCopy sets this on the copies it makes. Fakes on the stack or held as members keep it
    // false, so close merely counts for them and does not delete.
    bool heap = false;
    // Counts closes on this very object. For a heap copy the count is destroyed with the object,
    // so there g_openRecords is the one to check.
    int closes = 0;
    bool hasXData = false;
    std::vector<XItem> xdata;

    const char16_t* className() override { return kinds.front().c_str(); }
    // The class-descriptor overload matches nothing, so kind checks on a fake can succeed only
    // through the overload that takes a name.
    bool isKindOf(const KvRxClass*) override { return false; }
    bool isKindOf(const char16_t* name) override
    {
        // The comparison is by text, exact and case-sensitive.
        for (const auto& k : kinds)
            if (k == name)
                return true;
        return false;
    }
    bool worldDraw(DrawingContext*, DrawingTransfer*) override { return false; }
    void assertReadEnabled() override {}
    bool isAProxy() override { return false; }
    void close() override
    {
        ++closes;
        if (heap) {
            --g_openRecords;
            // Nothing may touch a member after this, and the caller's pointer is dead as well.
            // That is why both counters are changed first.
            delete this;
        }
    }
    // Each call makes a new buffer with new, which the caller must delete. The application name is
    // ignored. With hasXData true and no items, the caller gets a buffer that is done from the
    // start, not null.
    DrawingResBuffer* xData(const char16_t*) override { return hasXData ? new FakeResBuffer(xdata) : nullptr; }
    DrawingObjectId extensionDictionary() override { return 0; }
    std::uint64_t handle() override { return handleValue; }
    std::uint64_t ownerHandle() override { return 0; }
    const char16_t* originalClassName() override { return original.empty() ? className() : original.c_str(); }
    DrawingDatabase* database() override { return nullptr; }
};

template <class Base>
class FakeRecord : public FakeObject<Base> {
public:
    std::u16string name;
    bool dependent = false;
    // When false, getName returns 3 and leaves the caller's pointer untouched, which is how a test
    // plays a record whose name cannot be read.
    bool nameReadable = true;
    bool isDependent() override { return dependent; }
    int getName(const char16_t*& out) override
    {
        if (!nameReadable)
            return 3;
        // The text belongs to the record. Closing a heap copy frees it, so a caller that needs the
        // name later must copy it before close.
        out = name.c_str();
        return 0;
    }
};

class FakeLayerRecord : public FakeRecord<DrawingLayerTableRecord> {
public:
    std::uint16_t color = 7;
    bool off = false, frozen = false, locked = false;
    DrawingObjectId id = 0x10;
    int lineWeight() override { return 25; }
    bool isOff() override { return off; }
    bool isFrozen() override { return frozen; }
    bool isLocked() override { return locked; }
    std::uint16_t colorIndex() override { return color; }
    DrawingObjectId materialId() override { return 0; }
    DrawingObjectId objectId() override { return id; }
};

class FakeBlockRecord : public FakeRecord<DrawingBlockTableRecord> {
public:
    // These flags are independent. Setting overlay does not set xref, for example, so a test must
    // set each one the code under test looks at.
    bool layout = false, xref = false, overlay = false, dynamic = false, sourceOfFirst = false;
    int status = 0;
    std::u16string path;
    bool isLayout() override { return layout; }
    bool isFromExternalReference() override { return xref; }
    bool isFromOverlayReference() override { return overlay; }
    int xrefStatus() override { return status; }
    int pathName(const char16_t*& out) override
    {
        // An empty path stands for a failed read: status 3 and out unchanged. A path that is
        // readable but empty cannot be played.
        if (path.empty())
            return 3;
        out = path.c_str();
        return 0;
    }
    bool isDynamicBlock() override { return dynamic; }
    bool isDynamicBlockOfFirstReference() override { return sourceOfFirst; }
    // Goes through getName, so nameReadable = false makes both name reads fail together.
    int getEffectiveName(const char16_t*& out) override { return getName(out); }
};

// Plays opening a record: the caller gets its own copy with heap set and must call close on it.
// The prototype stays as the test made it, and changes made to it later do not reach copies
// already open.
template <class T>
T* HeapCopy(const T& proto)
{
    T* copy = new T(proto);
    copy->heap = true;
    ++g_openRecords;
    return copy;
}

// The entity part every fake entity shares.
template <class Base>
class FakeEntityOf : public FakeObject<Base> {
public:
    int visible = 0;
    std::uint16_t color = 256;
    // With the defaults this differs from color (256) and from the layer's 7, so an answer of 3
    // shows that the effective colour was asked for.
    std::uint16_t effectiveColor = 3;
    // Separate from layerRecord.name, though both start as "Walls". A test that renames the layer
    // must set both if the entity and its opened record are to agree.
    std::u16string layerName = u"Walls";
    bool hasLayer = true;
    FakeLayerRecord layerRecord;
    bool planar = false;
    double thickness = 0;
    KvGeVector3d normalValue{0, 0, 1};
    std::vector<std::uint64_t> materials;
    KvGeMatrix3d ecs = KvGeMatrix3d::kIdentity;

    // kinds comes from a base that depends on the template parameter, so it is found only through
    // this->. Constructors of derived fakes run after this one and overwrite the list.
    FakeEntityOf() { this->kinds = {u"KvDbLine", u"KvDbCurve", u"KvDbEntity"}; layerRecord.name = u"Walls"; }

    int visibility() override { return visible; }
    DrawingObjectId layerId() override { return layerRecord.id; }
    std::uint16_t colorIndex() override { return color; }
    void getEcs(KvGeMatrix3d& m) override { m = ecs; }
    DrawingObjectId materialId() override { return 0; }
    int materialMapper(KvGiMapper&) override { return 1; }
    // Returns a new[] array that the caller owns and must free with delete[]. The extra element
    // carries the terminator: "Walls" takes 6 elements, 12 bytes.
    char16_t* layer_copy() const
    {
        auto* s = new char16_t[layerName.size() + 1];
        std::memcpy(s, layerName.c_str(), (layerName.size() + 1) * sizeof(char16_t));
        return s;
    }
    char16_t* layer() override { return layer_copy(); }
    bool thicknessAndNormal(double& t, KvGeVector3d& n) override
    {
        // For a non-planar entity t and n keep whatever the caller had in them, so they may be
        // read only after a true answer.
        if (!planar)
            return false;
        t = thickness;
        n = normalValue;
        return true;
    }
    int openLayerRecord(DrawingLayerTableRecord*& out) override
    {
        // A failed open gives both a null pointer and a nonzero status, so there is nothing to
        // close.
        if (!hasLayer) {
            out = nullptr;
            return 3;
        }
        out = HeapCopy(layerRecord);
        return 0;
    }
    char16_t* effectiveLayerName(DrawingContext*) override { return layer_copy(); }
    std::uint16_t effectiveColorIndex(DrawingContext*) override { return effectiveColor; }
    // Replaces the caller's list instead of adding to it.
    void faceMaterialIds(DrawingContext*, std::vector<std::uint64_t>& ids) override { ids = materials; }
};

using FakeEntity = FakeEntityOf<DrawingEntity>;

class FakeCurve : public FakeEntityOf<DrawingCurve> {
public:
    bool closed = false;
    bool isClosed() override { return closed; }
};

class FakeProxy : public FakeEntityOf<DrawingProxyEntity> {
public:
    int graphics = 2;
    int extentsStatus = 0;
    // The original name differs from the class name, so code that reports one in place of the
    // other shows up.
    FakeProxy() { kinds = {u"KvDbProxyEntity", u"KvDbEntity"}; original = u"KvDbWidget"; }
    int proxyGraphicsType() override { return graphics; }
    int geomExtents(KvDbExtents&) override { return extentsStatus; }
};

class FakeBlockReference : public FakeEntityOf<DrawingBlockReference> {
public:
    FakeBlockRecord block;
    bool blockOpens = true;
    bool dynamic = false;
    FakeBlockRecord source;
    bool sourceOpens = true;

    // source gets no name here, so getName on it succeeds with an empty text until a test sets
    // one.
    FakeBlockReference() { kinds = {u"KvDbBlockReference", u"KvDbEntity"}; block.name = u"Door"; }

    KvGePoint3d position() override { return KvGePoint3d(); }
    KvGeVector3d normal() override { return KvGeVector3d(0, 0, 1); }
    KvGeMatrix3d blockTransform() override { return KvGeMatrix3d::kIdentity; }
    void pushIntoContext(DrawingContext*) override {}
    int blockTableRecord(DrawingBlockTableRecord*& out) override
    {
        // Pointer and status always agree: a copy with 0, or null with 3. A successful open must
        // be closed by the caller.
        out = blockOpens ? HeapCopy(block) : nullptr;
        return blockOpens ? 0 : 3;
    }
    bool isDynamicBlock() override { return dynamic; }
    // Does not look at dynamic. A test of a dynamic block sets dynamic, and also sourceOpens when
    // the open should fail.
    int dynamicBlockTableRecord(DrawingBlockTableRecord*& out) override
    {
        out = sourceOpens ? HeapCopy(source) : nullptr;
        return sourceOpens ? 0 : 3;
    }
};

class FakeViewRecord : public FakeRecord<DrawingViewTableRecord> {
public:
    bool paper = false;
    FakeViewRecord() { kinds = {u"KvDbViewTableRecord"}; name = u"Front"; }
    KvGeVector3d viewDirection() override { return KvGeVector3d(0, 0, 1); }
    bool perspectiveEnabled() override { return false; }
    KvGePoint3d target() override { return KvGePoint3d(); }
    double lensLength() override { return 50; }
    KvGePoint2d centerPoint() override { return KvGePoint2d(); }
    double height() override { return 1; }
    double width() override { return 1; }
    double viewTwist() override { return 0; }
    bool frontClipEnabled() override { return false; }
    bool backClipEnabled() override { return false; }
    double frontClipDistance() override { return 0; }
    double backClipDistance() override { return 0; }
    bool isPaperspaceView() override { return paper; }
};

class FakeUcsRecord : public FakeRecord<DrawingUCSTableRecord> {
public:
    FakeUcsRecord() { kinds = {u"KvDbUCSTableRecord"}; name = u"North"; }
    KvGePoint3d origin() override { return KvGePoint3d(); }
    KvGeVector3d xAxis() override { return KvGeVector3d(1, 0, 0); }
    KvGeVector3d yAxis() override { return KvGeVector3d(0, 1, 0); }
};

class FakeViewportRecord : public FakeRecord<DrawingViewportTableRecord> {
public:
    FakeViewportRecord() { kinds = {u"KvDbViewportTableRecord"}; name = u"*Active"; }
    KvDbSun* sun() override { return nullptr; }
    double latitude() override { return 0; }
    double longitude() override { return 0; }
    double northDirection() override { return 0; }
};

class FakeMaterial : public FakeObject<DrawingMaterial> {
public:
    std::string materialName = "Brick";
    KvGeMatrix3d transform = KvGeMatrix3d::kIdentity;
    FakeMaterial() { kinds = {u"KvDbMaterial"}; }
    const char* name() override { return materialName.c_str(); }
    std::uint32_t materialValue() override { return 0; }
    // Channel choice is ignored, so each channel of the material answers with the same values.
    void selectChannel(int, double*) override {}
    int colorMethod() override { return 0; }
    std::uint32_t color() override { return 0; }
    double colorFactor() override { return 1; }
    int mapSource() override { return 0; }
    const char* mapFileName() override { return ""; }
    double mapBlendFactor() override { return 1; }
    int mapperProjection() override { return 1; }
    int mapperUTiling() override { return 1; }
    int mapperVTiling() override { return 1; }
    int mapperAutoTransform() override { return 1; }
    // Returns a reference to the member, so it must not outlive the material.
    const KvGeMatrix3d& mapperTransform() override { return transform; }
    DrawingResBuffer* extensionXrecord(const char*) override { return nullptr; }
    int mode() override { return 0; }
    int illuminationModel() override { return 0; }
};
