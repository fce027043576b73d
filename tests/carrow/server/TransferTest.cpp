/*
 * Drives the transfer object that a client's entities draw through, and checks what reaches a
 * recording sink and which result codes come back. The first tests call a transfer without a
 * document and cover forwarding, refused arguments, copied mappers, nested drawables and the
 * module lock. The later ones use a fixture that creates a named memory mapping, lets a document
 * open it through its client, and places a shell record in it by hand. One of these goes the whole
 * way, from the wrapper's worldDraw through the entity and the transfer to the sink.
 */
#include "server/CCarrowTransfer.h"

#include "FakeClient.h"
#include "com/ComPtr.h"
#include "drawing/DrawingContext.h"
#include "drawing/DrawingDrawable.h"
#include "RecordingSink.h"
#include "plugin/PluginEntry.h"
#include "server/CarrowDocument.h"
#include "server/IPCBackEnd.h"
#include "server/MappedShells.h"
#include "server/RemoteBackEnd.h"
#include "win/WinFile.h"
#include "win/WinMapping.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

using namespace remote_fakes;

using Calls = std::vector<std::string>;

// EXPECT is used because the ASSERT macros need a function returning void. Adopt takes over the
// reference the new object came with, so the object goes when the returned pointer does.
ComPtr<ICarrowTransfer> NewTransfer(DrawingTransfer* sink, CCarrowDocument* document)
{
    ComObject<CCarrowTransfer>* transfer = nullptr;
    EXPECT_EQ(ComObject<CCarrowTransfer>::CreateInstance(&transfer, sink, document), S_OK);
    return ComPtr<ICarrowTransfer>::Adopt(transfer);
}

TEST(Transfer, ForwardsToTheSinkWithItsAnswer)
{
    RecordingSink sink;
    auto transfer = NewTransfer(&sink, nullptr);
    const double c[3] = {1.0, 2.0, 3.0};
    const double n[3] = {0.0, 0.0, 1.0};
    const double pts[2][3] = {{0, 0, 0}, {4, 0, 0}};
    // The sink's drawAnswer starts as false, which comes back as S_FALSE, a success code in COM.
    // The same call gives S_OK once the sink answers true.
    EXPECT_EQ(transfer->DrawCircle(c, 2.0, n), S_FALSE);
    sink.drawAnswer = true;
    EXPECT_EQ(transfer->DrawCircle(c, 2.0, n), S_OK);
    // A polyline without a normal reaches the sink with +Z.
    EXPECT_EQ(transfer->DrawPolyline(2, pts, nullptr), S_OK);
    USHORT color = 0;
    double deviation = 0.0;
    EXPECT_EQ(transfer->GetColorIndex(&color), S_OK);
    EXPECT_EQ(transfer->GetDeviation(&deviation), S_OK);
    EXPECT_EQ(color, 42);
    EXPECT_EQ(deviation, 0.25);
    // Property setters answer S_OK whatever the sink says.
    EXPECT_EQ(transfer->SubEntitySetColor(9), S_OK);
    EXPECT_EQ(transfer->SubEntitySetLayer(5), S_OK);
    BSTR style = SysAllocString(u"Dash");
    EXPECT_EQ(transfer->SubEntitySetStyleName(style, 1), S_OK);
    SysFreeString(style);
    // The null name must reach the sink as an empty string, since the sink builds a string from
    // it. This is the "component 0 0" line below.
    EXPECT_EQ(transfer->SubEntitySetComponentName(nullptr, 0), S_OK);
    EXPECT_EQ(transfer->SetModelToWorldTransform(nullptr), S_OK);
    EXPECT_EQ(sink.calls, (Calls{"circle 1.000000 2.000000", "circle 1.000000 2.000000", "polyline 2 4.000000",
                                 "color 9", "layer 5", "style 4 1", "component 0 0", "transform null"}));
}

TEST(Transfer, MissingArraysAreRefusedBeforeTheSink)
{
    RecordingSink sink;
    auto transfer = NewTransfer(&sink, nullptr);
    const double p[3] = {0, 0, 0};
    EXPECT_EQ(transfer->DrawCircle(nullptr, 1.0, p), E_POINTER);
    EXPECT_EQ(transfer->DrawPolygon(3, nullptr), E_POINTER);
    EXPECT_EQ(transfer->DrawShell(3, nullptr, 4, nullptr, nullptr, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(transfer->DrawPline(2, nullptr, p, 0, 0.0, 0, 1), E_POINTER);
    EXPECT_EQ(transfer->GetColorIndex(nullptr), E_POINTER);
    // The error codes alone would not show that the sink was left out of it; the empty log does.
    EXPECT_TRUE(sink.calls.empty());
}

TEST(Transfer, MapperRecordIsCopiedForTheSink)
{
    RecordingSink sink;
    auto transfer = NewTransfer(&sink, nullptr);
    auto record = std::make_unique<_CarrowMapper>();
    record->mProjection = 2;
    record->mTiling = 4;
    record->mAutoTransform = 1;
    std::memset(record->mTransform, 0, sizeof record->mTransform);
    record->mTransform[2][3] = 8.0;
    EXPECT_EQ(transfer->SubEntitySetMapper(record.get()), S_OK);
    // Destroyed before the mapper is looked at, so the values read below can only come from a
    // copy.
    record.reset();
    EXPECT_EQ(transfer->SubEntitySetMapper(nullptr), S_OK);
    ASSERT_EQ(sink.calls, (Calls{"mapper 2", "mapper null"}));
    DrawingMapper* mapper = sink.mappers[0].get();
    EXPECT_EQ(mapper->vTiling(), 4);
    EXPECT_EQ(mapper->autoTransform(), 1);
    KvGeMatrix3d m;
    EXPECT_EQ(mapper->transform(m).entry[2][3], 8.0);
}

TEST(Transfer, NestedDrawablesNeedAKnownId)
{
    RecordingSink sink;
    auto transfer = NewTransfer(&sink, nullptr);
    FakeEntity entity;
    const GUID strange = {0xFEEDF00D, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
    EXPECT_EQ(transfer->Draw(&entity, 1, &strange, 1), S_FALSE);
    EXPECT_EQ(transfer->Draw(&entity, 0, nullptr, 1), S_FALSE);
    // The sink would answer false here anyway, so S_FALSE does not prove a refusal. The empty log
    // shows that the sink was never asked.
    EXPECT_TRUE(sink.calls.empty());
    sink.drawAnswer = true;
    EXPECT_EQ(transfer->Draw(&entity, 1, &IID_ICarrowEntity, 4), S_OK);
    EXPECT_EQ(sink.calls, Calls{"draw 4"});
    // The wrapper lives for the sink's call only.
    EXPECT_EQ(entity.refs, 1);
}

TEST(Transfer, HoldsTheModuleWhileItLives)
{
    RecordingSink sink;
    const LONG before = CarrowComModule().GetLockCount();
    {
        // The inner scope ends the transfer's life before the second count is read.
        auto transfer = NewTransfer(&sink, nullptr);
        EXPECT_EQ(CarrowComModule().GetLockCount(), before + 1);
    }
    EXPECT_EQ(CarrowComModule().GetLockCount(), before);
}

TEST(Transfer, MappedShellsNeedTheDocumentsMemory)
{
    RecordingSink sink;
    auto transfer = NewTransfer(&sink, nullptr);
    // Without a document there is no shared memory to read from, and the answer is S_FALSE, not an
    // error code.
    EXPECT_EQ(transfer->DrawShellMapped(100, 0, 0, 0), S_FALSE);
    EXPECT_TRUE(sink.calls.empty());
}

// A client with shared memory: the document maps it, and an entity of the
// client draws a line and a run of shells through the transfer.
class SharedMemoryClient : public ::testing::Test {
protected:
    static constexpr DWORD kSize = 4096;

    void SetUp() override
    {
        // Installed before the document gets its client, and removed in TearDown only after the
        // document has been released.
        SetRemoteBackEnd(&IPCBackEnd());
        // The process id keeps test runs going on at the same time from opening each other's
        // mapping.
        const std::string name = "Local\\CarrowShells" + std::to_string(getpid());
        m_mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str());
        ASSERT_NE(m_mapping, nullptr);
        m_view = static_cast<unsigned char*>(MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, 0));
        ASSERT_NE(m_view, nullptr);
        // The document learns the name from the client during SetClient, so the mapping has to
        // exist and the name has to be set before that call.
        client.mapName = Utf16FromUtf8(name);
        ComObject<CCarrowDocument>* doc = nullptr;
        ASSERT_EQ(ComObject<CCarrowDocument>::CreateInstance(&doc), S_OK);
        document = doc;
        ASSERT_EQ(document->SetClient(&client), S_OK);
        ASSERT_NE(document->SharedMemory(), nullptr);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT in SetUp has failed, so each piece is
        // checked before it is undone.
        if (document) {
            // Detaches the client before the fixture's own reference is dropped, because the
            // client is a member of the fixture and not a heap object.
            document->SetClient(nullptr);
            document->Release();
        }
        if (m_view)
            UnmapViewOfFile(m_view);
        if (m_mapping)
            CloseHandle(m_mapping);
        SetRemoteBackEnd(nullptr);
    }

    // One triangle record at 0 with its arrays after it; mapper at 256.
    void WriteTriangle(std::uint32_t material, std::uint32_t color)
    {
        // Copies four bytes to a byte offset, which avoids writing through a cast pointer.
        auto put = [this](std::uint32_t at, std::uint32_t v) { std::memcpy(m_view + at, &v, 4); };
        // Clears whatever an earlier record left, so fields not written below read as zero.
        std::memset(m_view, 0, 512);
        put(0, kShellRecordHeaderSize);
        put(8, material);
        put(16, color);
        put(20, 3);   // vertices
        put(24, 64);  // at 64, 72 bytes
        put(28, 4);   // face-list entries
        put(32, 136); // at 136, 16 bytes
        // Three points of three doubles take 72 bytes, from 64 up to 136, where the face list
        // begins. Its 16 bytes end at 152, the size DrawLineAndShells passes.
        const double pts[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        std::memcpy(m_view + 64, pts, sizeof pts);
        // One face: the vertex count 3, then the indices 0, 1 and 2. That makes the four entries
        // announced at offset 28.
        const std::int32_t faces[4] = {3, 0, 1, 2};
        std::memcpy(m_view + 136, faces, sizeof faces);
    }

    FakeClient client;
    CCarrowDocument* document = nullptr;

private:
    HANDLE m_mapping = nullptr;
    unsigned char* m_view = nullptr;
};

// Plays the part of the entity's own drawing code. Only the result of the mapped shells is
// returned; the polyline's is dropped. The size 152 covers exactly the record that WriteTriangle
// lays down.
HRESULT DrawLineAndShells(ICarrowContext*, ICarrowTransfer* transfer)
{
    const double pts[2][3] = {{0, 0, 0}, {5, 0, 0}};
    const double n[3] = {0, 0, 1};
    transfer->DrawPolyline(2, pts, n);
    return transfer->DrawShellMapped(152, 0, 7, 2);
}

TEST_F(SharedMemoryClient, WorldDrawCarriesLineAndShellsToTheSink)
{
    WriteTriangle(7, 1);
    std::unique_ptr<DrawingContext> context(document->newContext());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(client.context.log.Count("SetLocalContext"), 1);
    FakeEntity entity;
    entity.draw = &DrawLineAndShells;
    std::unique_ptr<DrawingDrawable> wrapper(CCarrowDocument::CreateWrapper(&entity, 1, &IID_ICarrowEntity));
    RecordingSink sink;
    EXPECT_TRUE(wrapper->worldDraw(context.get(), &sink));
    EXPECT_EQ(entity.drawnContext, &client.context);
    // Material 7 and color 1 come from the record and precede its shell. The closing "color 2" is
    // the last argument of the mapped call, while material 7, the same in both, appears once.
    EXPECT_EQ(sink.calls, (Calls{"polyline 2 5.000000", "mapper null", "material 7", "color 1", "shell 3 4",
                                 "color 2"}));
    // An ASSERT, because the lines below index the first entry. They read the arrays through the
    // pointers the sink kept, so the arrays must outlast the drawing call.
    ASSERT_EQ(sink.shellArgs.size(), 1u);
    EXPECT_EQ(sink.shellArgs[0].points[1].x, 1.0);
    EXPECT_EQ(sink.shellArgs[0].faceList[3], 2);

    // The client's WorldDraw answer decides.
    entity.log.results["WorldDraw"] = S_FALSE;
    EXPECT_FALSE(wrapper->worldDraw(context.get(), &sink));
}

TEST_F(SharedMemoryClient, SizeBeyondTheMappingIsRefused)
{
    WriteTriangle(1, 1);
    RecordingSink sink;
    auto transfer = NewTransfer(&sink, document);
    EXPECT_EQ(transfer->DrawShellMapped(kSize + 1, 0, 0, 0), E_INVALIDARG);
    EXPECT_TRUE(sink.calls.empty());
    // The limit itself is accepted: 4096 passes where 4097 was refused. The zero bytes after the
    // record add no further shell, so the count stays at one.
    EXPECT_EQ(transfer->DrawShellMapped(kSize, 0, 1, 1), S_OK);
    EXPECT_EQ(sink.shells, 1);
}

} // namespace
