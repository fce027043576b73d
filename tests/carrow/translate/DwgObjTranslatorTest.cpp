// The drawing translators' records on scene objects, their conversions from
// older releases, the built-in translator picker and the updatable kinds.
#include "translate/DwgObjTranslator.h"

#include "host/Cameras.h"
#include "host/ClassDesc.h"
#include "host/Helpers.h"
#include "host/Lights.h"
#include "host/TriObject.h"
#include "objects/PolymorphicGeom.h"
#include "translate/DbObjAdapter.h"
#include "translate/DwgCameraTrans.h"
#include "translate/DwgGridTrans.h"
#include "translate/DwgLightTrans.h"
#include "translate/DwgPointTrans.h"
#include "translate/DwgSunTrans.h"
#include "translate/DwgWorldDrawTrans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Second part of the key under which the records are stored. The translators' SuperClassID is
// checked against the same value further down.
constexpr SClass_ID kRefTarget = 0x100;

// Zero fill matters: a case writes just the fields it needs, and the rest read as empty names,
// zero handles and a zero count.
std::vector<unsigned char> Bytes(std::size_t length)
{
    return std::vector<unsigned char>(length, 0);
}

// Copies the raw bytes of the value, so the explicit type argument at each call fixes the field's
// width. The offset needs no alignment, but nothing checks the range: offset + sizeof(T) must stay
// within the vector.
template <class T>
void Put(std::vector<unsigned char>& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// The terminating NUL is not copied; the text ends properly because the buffer from Bytes is
// already zero there.
void PutText(std::vector<unsigned char>& bytes, std::size_t offset, const char* text)
{
    std::memcpy(bytes.data() + offset, text, std::strlen(text));
}

// Each char16_t takes two bytes, so character i lands at offset + 2 * i. The terminator again
// comes from the zero fill.
void PutWide(std::vector<unsigned char>& bytes, std::size_t offset, const char16_t* text)
{
    for (std::size_t i = 0; text[i] != 0; ++i)
        Put<char16_t>(bytes, offset + 2 * i, text[i]);
}

// Node data records sit under sub-id 0; the dynamic block name uses sub-id 1 under its own owner.
void Store(Object& object, const std::vector<unsigned char>& bytes, const Class_ID& owner)
{
    object.AddAppDataChunk(owner, kRefTarget, 0, static_cast<DWORD>(bytes.size()), bytes.data());
}

// Returns 0 when no chunk is stored under the owner, so a lost record fails a length check instead
// of crashing the test.
DWORD StoredLength(Object& object, const Class_ID& owner)
{
    AppDataChunk* chunk = object.GetAppDataChunk(owner, kRefTarget, 0);
    return chunk != nullptr ? chunk->length : 0;
}

TEST(NodeDataRecord, OlderLayoutsAreConvertedAndBadOnesReadAsNone)
{
    const Class_ID owner = DwgWorldDrawTrans::smClassID;
    // For a rejected record lengthAfter equals the input length, because a record that is not
    // recognised must keep its size. The fields after it then go unused.
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool recognised;
        DWORD lengthAfter;
        int count;
        std::uint64_t firstHandle;
        std::string layer;
        std::string prefix;
        int colorKind;
    };
    std::vector<Case> cases;
    {
        // The oldest layout keeps its one handle at 264; the current list
        // holds that handle.
        auto b = Bytes(528);
        // Colour kind at 0, colour at 4, layer name at 8, handle at 264 and prefix at 272, which
        // ends at 528. The current layout puts a count at 528 and the handle list at 536, so one
        // handle gives 536 + 8 = 544 bytes.
        Put<std::int32_t>(b, 0, 2);
        Put<std::uint32_t>(b, 4, 0x00FF00);
        PutText(b, 8, "Walls");
        Put<std::uint64_t>(b, 264, 0x1234);
        PutText(b, 272, "ref|");
        cases.push_back({"528 bytes: converted with its handle", b, true, 544, 1, 0x1234, "Walls", "ref|", 2});
    }
    {
        // Three handles need 536 + 3 * 8 = 560 bytes, which matches the count exactly. The middle
        // handle, at 544, stays zero.
        auto b = Bytes(560);
        Put<std::int32_t>(b, 0, 1);
        PutText(b, 8, "A");
        Put<std::uint64_t>(b, 264, 7);
        Put<std::int32_t>(b, 528, 3);
        Put<std::uint64_t>(b, 536, 7);
        Put<std::uint64_t>(b, 552, 9);
        cases.push_back({"current layout as stored", b, true, 560, 3, 7, "A", "", 1});
    }
    {
        // 600 bytes leave room for (600 - 536) / 8 = 8 handles, while a count of 200 would need
        // 2136 bytes.
        auto b = Bytes(600);
        Put<std::int32_t>(b, 0, 1);
        Put<std::int32_t>(b, 528, 200);
        cases.push_back({"a count the record cannot hold", b, false, 600, 0, 0, "", "", 0});
    }
    {
        // With -5 the computed size is 536 - 40 = 496, which a mere "does it fit" comparison with
        // 600 would let through.
        auto b = Bytes(600);
        Put<std::int32_t>(b, 528, -5);
        cases.push_back({"a negative count", b, false, 600, 0, 0, "", "", 0});
    }
    {
        // Longer than the 528-byte layout, yet 4 bytes short of the 544 that a single handle
        // takes.
        auto b = Bytes(540);
        cases.push_back({"between the layouts", b, false, 540, 0, 0, "", "", 0});
    }
    {
        auto b = Bytes(544);
        Put<std::int32_t>(b, 0, 3);
        // Fills the whole field from 8 to 263. Without the cut the layer name would run to 256
        // characters, up to the zero handle at 264; with it, 255 remain and the last byte becomes
        // the NUL.
        std::memset(b.data() + 8, 'x', 256);
        std::memset(b.data() + 272, 'y', 256);
        Put<std::int32_t>(b, 528, 1);
        cases.push_back({"names without their NUL are cut inside the field", b, true, 544, 1, 0,
                         std::string(255, 'x'), std::string(255, 'y'), 3});
    }
    {
        // Many handles: the count accounts for the whole length.
        const int n = 80;
        // This comes to 1176 bytes, more than the 1040 at which handles start in the wide layout,
        // so length alone cannot tell the two layouts apart.
        auto b = Bytes(536 + 8 * n);
        Put<std::int32_t>(b, 0, 1);
        Put<std::int32_t>(b, 528, n);
        Put<std::uint64_t>(b, 536, 42);
        Put<std::uint64_t>(b, 264, 42);
        cases.push_back({"current layout with many handles", b, true, static_cast<DWORD>(536 + 8 * n), n, 42, "", "", 1});
    }
    {
        // The wide layout: its first word is the start of the layer name.
        auto b = Bytes(1040 + 8 * 2);
        // Read as a 32-bit colour kind, the first two characters give a huge number, which rules
        // out the current layout. The converted record shrinks from 1056 bytes to 536 + 2 * 8 =
        // 552.
        PutWide(b, 0, u"Walls");
        PutWide(b, 512, u"site|");
        Put<std::int32_t>(b, 1024, 2);
        Put<std::uint32_t>(b, 1028, 0xABCDEF);
        Put<std::uint16_t>(b, 1032, 2);
        Put<std::uint64_t>(b, 1040, 0x55);
        Put<std::uint64_t>(b, 1048, 0x66);
        cases.push_back({"wide layout converted", b, true, 552, 2, 0x55, "Walls", "site|", 2});
    }
    {
        // Same length as the converted case above, but 9 at offset 1024 is not accepted as a
        // colour kind, so a fitting length is not enough.
        auto b = Bytes(1040 + 8 * 2);
        PutWide(b, 0, u"Walls");
        Put<std::int32_t>(b, 1024, 9);
        cases.push_back({"wide layout with no colour kind", b, false, 1056, 0, 0, "", "", 0});
    }
    {
        // A colour kind where the current layout keeps it, but a count that
        // leaves bytes over, and none where the wide layout keeps it.
        auto b = Bytes(1100);
        // A count of 3 accounts for 560 of the 1100 bytes. The wide layout does not fit either:
        // 1100 - 1040 = 60 is no multiple of 8.
        Put<std::int32_t>(b, 0, 2);
        Put<std::int32_t>(b, 528, 3);
        Put<std::int32_t>(b, 1024, 8);
        cases.push_back({"long record of neither layout", b, false, 1100, 0, 0, "", "", 0});
    }
    {
        auto b = Bytes(100);
        cases.push_back({"any other length", b, false, 100, 0, 0, "", "", 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriObject object;
        Store(object, c.bytes, owner);
        // The read itself converts an older record in place, which is why the stored length is
        // checked only after this call.
        DwgObjTranslator::NodeData* data = DwgWorldDrawTrans::GetWDNodeDataChunk(&object);
        EXPECT_EQ(data != nullptr, c.recognised);
        EXPECT_EQ(StoredLength(object, owner), c.lengthAfter);
        if (data == nullptr)
            continue;
        EXPECT_EQ(data->count, c.count);
        EXPECT_EQ(data->colorKind, c.colorKind);
        EXPECT_EQ(data->firstHandle, c.firstHandle);
        // The first handle is held twice, in its own field and at the head of the list, and both
        // copies must agree.
        if (c.count > 0) {
            EXPECT_EQ(data->Handles()[0], c.firstHandle);
        }
        EXPECT_EQ(std::string(data->layerName), c.layer);
        EXPECT_EQ(std::string(data->prefix), c.prefix);
        // A second read finds the converted record as it is.
        EXPECT_EQ(DwgWorldDrawTrans::GetWDNodeDataChunk(&object), DwgWorldDrawTrans::GetWDNodeDataChunk(&object));
    }
}

TEST(NodeDataRecord, WideNamesAreCutToTheirField)
{
    // Eight bytes follow offset 1040 and the word at 1032 stays zero, yet one handle is expected
    // below: the count has to follow from the length.
    auto b = Bytes(1048);
    // 256 characters fill the wide name field up to 512 and leave no room for a terminator.
    std::u16string longName(256, u'\u00e9');
    for (std::size_t i = 0; i < longName.size(); ++i)
        Put<char16_t>(b, 2 * i, longName[i]);
    Put<std::int32_t>(b, 1024, 1);
    TriObject object;
    Store(object, b, DwgWorldDrawTrans::smClassID);
    DwgObjTranslator::NodeData* data = DwgWorldDrawTrans::GetWDNodeDataChunk(&object);
    ASSERT_NE(data, nullptr);
    // 127 two-byte characters fit in 255 bytes; no half character is left.
    EXPECT_EQ(std::strlen(data->layerName), 254u);
    EXPECT_EQ(data->count, 1);
}

TEST(NodeDataRecord, PointAndWorldDrawRecordsAreKeptApart)
{
    TriObject object;
    DwgObjTranslator::NodeData* made = DwgObjTranslator::NewNodeData(2);
    ASSERT_NE(made, nullptr);
    made->colorKind = 1;
    // Handles are indexed from 0, so with a count of 2 this is the last valid slot.
    made->Handles()[1] = 77;
    DwgObjTranslator::AddNodeDataChunk(&object, made);
    // The caller frees its own record before the stored one is read, so the chunk must not depend
    // on this memory.
    DwgObjTranslator::FreeNodeData(made);
    EXPECT_EQ(StoredLength(object, DwgObjTranslator::kPointNodeDataClassID), 552u);
    // The point record lives under another owner id, so the world-draw lookup on the same object
    // finds nothing.
    EXPECT_EQ(DwgWorldDrawTrans::GetWDNodeDataChunk(&object), nullptr);
    ASSERT_NE(DwgObjTranslator::GetNodeDataChunk(&object), nullptr);
    EXPECT_EQ(DwgObjTranslator::GetNodeDataChunk(&object)->Handles()[1], 77u);
    EXPECT_EQ(DwgObjTranslator::RemoveNodeDataChunk(&object), 1);
    EXPECT_EQ(DwgObjTranslator::GetNodeDataChunk(&object), nullptr);
    EXPECT_EQ(DwgObjTranslator::GetNodeDataChunk(nullptr), nullptr);
}

TEST(DynBlockRecord, NamesAreCutAndOldRecordsConverted)
{
    TriObject object;
    WStr name;
    EXPECT_FALSE(DwgObjTranslator::HasDynBlockData(&object, name));

    // 300 characters are cut to 255, which with the NUL fill the fixed record of 256 bytes.
    const std::u16string longName(300, u'D');
    DwgObjTranslator::SetDynBlockData(&object, WStr(longName.c_str()));
    ASSERT_TRUE(DwgObjTranslator::HasDynBlockData(&object, name));
    EXPECT_EQ(name.Length(), 255);
    AppDataChunk* chunk = object.GetAppDataChunk(DwgObjTranslator::kPointNodeDataClassID, kRefTarget, 1);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->length, 256u);

    // Writing again reuses the record.
    DwgObjTranslator::SetDynBlockData(&object, WStr(u"Door"));
    // The new name is much shorter than the one it replaces, so this also shows that no tail of
    // the old text is read back.
    ASSERT_TRUE(DwgObjTranslator::HasDynBlockData(&object, name));
    EXPECT_EQ(CStr(name), CStr("Door"));

    TriObject old;
    // The old record holds 256 two-byte characters. Reading the name is enough to shrink it to 256
    // bytes, as the length check below shows.
    auto b = Bytes(512);
    PutWide(b, 0, u"Window");
    old.AddAppDataChunk(DwgObjTranslator::kPointNodeDataClassID, kRefTarget, 1, 512, b.data());
    ASSERT_TRUE(DwgObjTranslator::HasDynBlockData(&old, name));
    EXPECT_EQ(CStr(name), CStr("Window"));
    EXPECT_EQ(old.GetAppDataChunk(DwgObjTranslator::kPointNodeDataClassID, kRefTarget, 1)->length, 256u);

    TriObject odd;
    // Ten bytes match neither the 256-byte nor the 512-byte record, so the name is refused
    // although the bytes hold readable characters.
    odd.AddAppDataChunk(DwgObjTranslator::kPointNodeDataClassID, kRefTarget, 1, 10, b.data());
    EXPECT_FALSE(DwgObjTranslator::HasDynBlockData(&odd, name));
    EXPECT_EQ(DwgObjTranslator::RemoveDynBlockDataChunk(&old), 1);
}

class KindAdapter : public DbObjAdapter {
public:
    KindAdapter(ObjType type, bool reference, const char16_t* referenceName)
        : m_type(type), m_reference(reference), m_referenceName(referenceName)
    {
    }
    Class_ID ClassID() override { return Class_ID(9, 9); }
    bool IsType(ObjType type) override { return type == m_type; }
    bool IsAReference() override { return m_reference; }
    // Returns a reference to the member, so the adapter must outlive any use of the name.
    const WStr& ReferenceName() override { return m_referenceName; }

private:
    ObjType m_type;
    bool m_reference;
    WStr m_referenceName;
};

// A light name selects the light translator only when the adapter is a reference: "overhead" on a
// referencing entity gives a light, "OVERHEAD" on a plain entity gives world draw.
TEST(BuiltinTranslator, ByReferenceNameAndByKind)
{
    struct Case {
        const char* name;
        DbObjAdapter::ObjType type;
        bool reference;
        const char16_t* referenceName;
        Class_ID made; // (0, 0): none
        int dataType;
    } cases[] = {
        {"overhead in lower case", DbObjAdapter::kEntity, true, u"overhead", DwgLightTrans::smClassID, 2},
        {"Direct", DbObjAdapter::kLightBlock, true, u"Direct", DwgLightTrans::smClassID, 2},
        {"SH_SPOT", DbObjAdapter::kLightBlock, true, u"SH_SPOT", DwgLightTrans::smClassID, 2},
        {"a block that is no light", DbObjAdapter::kEntity, true, u"Door", DwgWorldDrawTrans::smClassID, -1},
        {"a light name on no reference", DbObjAdapter::kEntity, false, u"OVERHEAD", DwgWorldDrawTrans::smClassID, -1},
        {"camera", DbObjAdapter::kCamera, false, u"", DwgCameraTrans::smClassID, 3},
        {"grid", DbObjAdapter::kGrid, false, u"", DwgGridTrans::smClassID, 4},
        {"sun", DbObjAdapter::kSun, false, u"", DwgSunTrans::smClassID, 7},
        {"point: served by the registered translator", DbObjAdapter::kPoint, false, u"", Class_ID(0, 0), 0},
        {"material record", DbObjAdapter::kTableEntry, false, u"", Class_ID(0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindAdapter adapter(c.type, c.reference, c.referenceName);
        DwgObjTranslator* translator = DwgObjTranslator::GetBuiltinTranslator(&adapter);
        if (c.made == Class_ID(0, 0)) {
            EXPECT_EQ(translator, nullptr);
            continue;
        }
        // A fatal check, since the translator is dereferenced next; a failure here also ends the
        // remaining rows.
        ASSERT_NE(translator, nullptr);
        EXPECT_EQ(translator->ClassID(), c.made);
        EXPECT_EQ(translator->SuperClassID(), 0x100u);
        EXPECT_EQ(translator->TranslationDataType(), c.dataType);
        // Nothing is made for an adapter that is not the drawing adapter.
        EXPECT_EQ(translator->Init(&adapter, nullptr), 0);
        // The picker hands over a new translator that the caller must release.
        translator->DeleteMe();
    }
    EXPECT_EQ(DwgObjTranslator::GetBuiltinTranslator(nullptr), nullptr);

    struct Named {
        DwgObjTranslator* translator;
        const char* name;
    } names[] = {{new DwgWorldDrawTrans, "DwgWorldDrawTrans"}, {new DwgLightTrans, "DwgLightTrans"},
                 {new DwgCameraTrans, "DwgCameraTrans"},       {new DwgSunTrans, "DwgSunTrans"},
                 {new DwgGridTrans, "DwgGridTrans"},           {new DwgPointTrans, "DwgPointTrans"}};
    for (const Named& n : names) {
        SCOPED_TRACE(n.name);
        CStr s;
        n.translator->GetClassName(s);
        EXPECT_EQ(s, CStr(n.name));
        // Each instance was created with new in the table and is released here; the name check
        // above is non-fatal, so a mismatch does not skip the release.
        n.translator->DeleteMe();
    }
}

TEST(BuiltinTranslator, PointTranslatorAnswers)
{
    ClassDesc* desc = GetDwgPointTransDesc();
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->ClassID(), DwgPointTrans::smClassID);
    EXPECT_EQ(desc->SuperClassID(), 0x100u);
    EXPECT_STREQ(desc->Category(), "");
    // The cast steps through Animatable so that the compiler can apply any base-class offset on
    // the way down to DwgPointTrans, which a direct cast from an untyped pointer would not do.
    auto* made = static_cast<DwgPointTrans*>(static_cast<Animatable*>(desc->Create()));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsPointTranslator());
    EXPECT_EQ(made->SupportsFormat(1), 1);
    EXPECT_EQ(made->SupportsFormat(2), 1);
    EXPECT_EQ(made->SupportsFormat(0), 0);
    KindAdapter point(DbObjAdapter::kPoint, false, u"");
    KindAdapter entity(DbObjAdapter::kEntity, false, u"");
    EXPECT_TRUE(made->CanTranslate(&point));
    EXPECT_FALSE(made->CanTranslate(&entity));
    // Not a drawing adapter: no key of its own.
    EXPECT_EQ(made->GetSpecialPacket(&point), nullptr);
    Object* helper = made->CreateObject();
    ASSERT_NE(helper, nullptr);
    // The translator must recognise the kind of object it creates itself and, below, turn down a
    // mesh.
    EXPECT_EQ(made->CreatesThisType(helper), 1);
    TriObject mesh;
    EXPECT_EQ(made->CreatesThisType(&mesh), 0);
    // A helper without its transform record keeps its node as it is.
    EXPECT_TRUE(made->SetupNode(helper, nullptr));
    // The helper is a scene object and goes through DeleteThis, while the translator goes through
    // DeleteMe.
    helper->DeleteThis();
    made->DeleteMe();
}

TEST(BuiltinTranslator, UpdatableKinds)
{
    // The objects live on the stack and are declared before the table, which keeps bare pointers
    // to them.
    PolymorphicGeom geom;
    GenLight light(OMNI_LIGHT);
    GenCamera camera;
    GridHelpObject grid;
    PointHelpObject point;
    TriObject mesh;
    struct Case {
        const char* name;
        ReferenceTarget* object;
        int updatable;
    } cases[] = {
        {"linked object", &geom, 1}, {"light", &light, 1}, {"camera", &camera, 1},   {"grid", &grid, 1},
        {"point", &point, 1},        {"plain mesh", &mesh, 0}, {"nothing", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last row passes a null pointer, which must give 0 just as the plain mesh does.
        EXPECT_EQ(DwgObjTranslator::ObjectIsUpdatable(c.object), c.updatable);
    }
}

} // namespace
