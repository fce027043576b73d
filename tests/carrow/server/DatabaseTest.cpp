/*
 * Runs the wrappers that make a client's database and drawing context look like local ones,
 * against fakes that log calls and count references. Values are read from the client by name, with
 * fallbacks where it has none. Traversals travel both ways: the client hands over items, the
 * wrapper turns them into local objects for a callback, and the callback's answer goes back to
 * tell the client whether to continue. Live databases and contexts are kept in registries, through
 * which a local pointer is traced to its client object.
 */
#include "server/IPCDatabase.h"

#include "FakeClient.h"
#include "drawing/DrawingCallbacks.h"
#include "drawing/DrawingDrawable.h"
#include "kvdb/KvGeMatrix3d.h"
#include "server/CarrowDocument.h"
#include "server/IPCBackEnd.h"
#include "server/IPCContext.h"
#include "server/IPCLocalContext.h"
#include "server/RemoteBackEnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace remote_fakes;

// The type field says which member of the value is valid, so both have to be set together.
_CarrowVariable Point(double x, double y, double z)
{
    _CarrowVariable v{};
    v.type = kCarrowVariablePoint;
    v.value.point[0] = x;
    v.value.point[1] = y;
    v.value.point[2] = z;
    return v;
}

_CarrowVariable Short(SHORT s)
{
    _CarrowVariable v{};
    v.type = kCarrowVariableShort;
    v.value.shortValue = s;
    return v;
}

// Covers missing values, values of the wrong type and empty texts, for which the wrapper falls
// back instead of reporting an error.
TEST(RemoteDatabase, NamedVariablesAndTheirFallbacks)
{
    FakeDatabase client;
    client.strings["EXTMIN"] = u"not a point";
    client.variables["EXTMAX"] = Point(1.0, 2.0, 3.0);
    client.strings["FINGERPRINTGUID"] = u"";
    client.strings["VERSIONGUID"] = u"{ABC}";
    client.variables["LUPREC"] = Point(4.0, 0.0, 0.0); // wrong type counts as missing
    IPCDatabase db(&client);
    // Both answers are the fallback 2: LUNITS is not there yet, and LUPREC is there as a point
    // instead of a short.
    EXPECT_EQ(db.lunits(), 2);
    EXPECT_EQ(db.luprec(), 2);
    // Added after the first read and seen by the next one, so the wrapper does not keep the
    // earlier answer.
    client.variables["LUNITS"] = Short(4);
    EXPECT_EQ(db.lunits(), 4);
    // EXTMIN exists only as text, which is no point, so the origin is answered.
    EXPECT_EQ(db.extMin(), KvGePoint3d(0.0, 0.0, 0.0));
    EXPECT_EQ(db.extMax(), KvGePoint3d(1.0, 2.0, 3.0));
    std::string text = "untouched";
    // An empty identifier counts as none: the answer is false and the caller's text is left as it
    // was.
    EXPECT_FALSE(db.fingerprintGuid(text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(db.versionGuid(text));
    EXPECT_EQ(text, "{ABC}");
}

// The matrix is sent as four named variables, one for each column, with the first three rows in
// each.
TEST(RemoteDatabase, InsertTransformGoesColumnByColumn)
{
    FakeDatabase client;
    IPCDatabase db(&client);
    KvGeMatrix3d m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.entry[r][c] = 10.0 * r + c;
    // Column 1 fails, yet all four columns must still be written.
    client.log.results["SetVariable XREF_INSERT_TM_COL1"] = E_FAIL;
    db.setXrefInsertTransform(m);
    ASSERT_EQ(client.written.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(client.written[static_cast<std::size_t>(c)].first, "XREF_INSERT_TM_COL" + std::to_string(c));
        // Entries are 10 times the row plus the column, so column 2 has to arrive as 2, 12, 22. A
        // matrix sent by rows would give 20, 21, 22.
        EXPECT_EQ(client.written[static_cast<std::size_t>(c)].second, (std::vector<double>{0.0 + c, 10.0 + c, 20.0 + c}));
    }
    // Only the last column's status counts.
    EXPECT_EQ(db.lastXrefTransformStatus(), 0);
    client.log.results["SetVariable XREF_INSERT_TM_COL3"] = S_FALSE;
    db.setXrefInsertTransform(m);
    // S_FALSE on the last column is already enough for the status 3, although it is a success
    // code.
    EXPECT_EQ(db.lastXrefTransformStatus(), 3);
}

TEST(RemoteDatabase, DatesAndFixedAnswers)
{
    FakeDatabase client;
    // SYSTEMTIME has the day of the week between month and day: here 2 is the weekday and 15 the
    // day.
    client.created = {2024, 3, 2, 15, 10, 20, 30, 400};
    IPCDatabase db(&client);
    const KvDbDate date = db.createDate();
    short month = 0, day = 0, year = 0;
    date.getDate(month, day, year);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 15);
    client.created.wDayOfWeek = 6;
    // Another weekday gives the same date, so that field takes no part in the conversion.
    EXPECT_EQ(db.createDate(), date);
    client.log.results["GetCreateTime"] = E_FAIL;
    // A failed query gives a default date and not the one read before.
    EXPECT_EQ(db.createDate(), KvDbDate());

    // The three questions that follow are answered without asking the client, so the number of
    // logged calls must not change.
    const std::size_t before = client.log.calls.size();
    EXPECT_EQ(db.viewportCount(), 0u);
    EXPECT_EQ(db.namedDictionaryCount(u"ACAD_MATERIAL"), 0u);
    EXPECT_EQ(db.globalMaterial(), kNullDrawingObjectId);
    EXPECT_EQ(client.log.calls.size(), before);
    EXPECT_EQ(db.insunits(), 4);
    EXPECT_EQ(std::string(db.coordinateSystem()), "UTM83-10");
    // Asked a second time on purpose: the text is the same, and the client has been called once.
    EXPECT_EQ(std::string(db.coordinateSystem()), "UTM83-10");
    EXPECT_EQ(client.log.Count("GetCoordSys"), 1);
}

TEST(RemoteDatabase, LiveRegistryTellsRemoteDatabases)
{
    FakeDatabase client;
    RemoteBackEnd& backEnd = IPCBackEnd();
    std::unique_ptr<DrawingDatabase> db(backEnd.NewDatabase(&client));
    ASSERT_NE(db, nullptr);
    // One reference is the fake's own, the other belongs to the wrapper.
    EXPECT_EQ(client.refs, 2);
    EXPECT_EQ(backEnd.ClientDatabase(db.get()), &client);
    // Kept as a bare address for the lookup below. The object is gone by then, so the registry has
    // to compare addresses without reading through them.
    DrawingDatabase* gone = db.get();
    db.reset();
    EXPECT_EQ(client.refs, 1);
    EXPECT_EQ(backEnd.ClientDatabase(gone), nullptr);
    EXPECT_EQ(backEnd.ClientDatabase(nullptr), nullptr);
}

// Records what a walk hands over; closes what it processes.
template <class Base, class Item>
class Recorder : public Base {
public:
    std::vector<int> errors;
    int processed = 0;
    // What both callbacks return: true lets the walk go on, false ends it.
    bool answer = true;
    bool process(Item* item) override
    {
        ++processed;
        // The callback receives the item open and has to close it, which gives back the reference
        // on the client's object.
        item->close();
        return answer;
    }
    bool error(int status) override
    {
        errors.push_back(status);
        return answer;
    }
};
using LayerRecorder = Recorder<DrawingCallbackLayerRecord, DrawingLayerTableRecord>;
using ObjectRecorder = Recorder<DrawingCallbackObject, DrawingObject>;

// Sends four items through a layer walk: a layer, an entity, an object with an unknown interface,
// and no object at all. One is processed and three become errors.
TEST(RemoteTraversal, ItemsReachTheCallbackByKind)
{
    FakeDatabase client;
    FakeLayer layer;
    FakeEntity entity;
    const GUID strange = {0xBADC0DE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    client.items = {{&layer, {IID_ICarrowLayerTableRecord}},
                    {&entity, {IID_ICarrowEntity}},
                    {&entity, {strange}},
                    {nullptr, {}}};
    IPCDatabase db(&client);
    LayerRecorder callback;
    EXPECT_TRUE(db.traverseLayers(callback));
    EXPECT_EQ(callback.processed, 1);
    // An entity is no layer record (13); an unknown list gives no wrapper
    // (16); the client's own error is passed on.
    EXPECT_EQ(callback.errors, (std::vector<int>{13, 16, 41}));
    // The callback answered true each time, errors included, so the client was told to go on after
    // each item.
    EXPECT_EQ(client.walkAnswers, (std::vector<HRESULT>{S_OK, S_OK, S_OK, S_OK}));
    // Back to the fakes' own single reference, for the processed item as well as the refused ones.
    EXPECT_EQ(layer.refs, 1);
    EXPECT_EQ(entity.refs, 1);
}

// Two items are offered, but the callback's false after the first reaches the client as S_FALSE
// and ends the walk.
TEST(RemoteTraversal, CallbackStopsTheWalk)
{
    FakeDatabase client;
    FakeEntity entity;
    client.items = {{&entity, {IID_ICarrowEntity}}, {&entity, {IID_ICarrowEntity}}};
    IPCDatabase db(&client);
    ObjectRecorder callback;
    callback.answer = false;
    EXPECT_FALSE(db.traverseBlockTableRecord(u"*Model_Space", callback));
    EXPECT_EQ(callback.processed, 1);
    EXPECT_EQ(client.walkAnswers, std::vector<HRESULT>{S_FALSE});
    EXPECT_EQ(entity.refs, 1);

    // The wrong kind answers what the callback's error said.
    LayerRecorder layers;
    layers.answer = false;
    EXPECT_FALSE(db.traverseLayers(layers));
    EXPECT_EQ(layers.errors, std::vector<int>{13});
    EXPECT_EQ(client.walkAnswers, std::vector<HRESULT>{S_FALSE});

    // The client's own failure makes the walk answer false although the callback would have gone
    // on.
    client.log.results["TraverseMaterialTable"] = E_FAIL;
    ObjectRecorder materials;
    EXPECT_FALSE(db.traverseMaterials(materials));
    EXPECT_EQ(materials.processed, 0);
}

// Follows a context from its defaults through the state the client reports to its end, and watches
// the registry appear and disappear with it.
TEST(RemoteContext, LocalStateAndRegistry)
{
    RemoteBackEnd& backEnd = IPCBackEnd();
    FakeClientContext client;
    FakeDatabase clientDb;
    IPCDatabase db(&clientDb);
    ICarrowLocalContext* local = backEnd.NewLocalContext();
    ASSERT_NE(local, nullptr);
    std::unique_ptr<DrawingContext> context(backEnd.NewContext(&client, local));
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(IPCContext::RegistryExists());

    KvGeMatrix3d m;
    // A marker value, to show that a question without a transform leaves the caller's matrix
    // untouched.
    m.entry[0][3] = 42.0;
    EXPECT_FALSE(context->transform(m));
    EXPECT_FALSE(context->blockTransform(m));
    EXPECT_EQ(m.entry[0][3], 42.0);
    // With nothing reported yet, the color index is 7 and the thickness 0.
    EXPECT_EQ(context->colorIndex(), 7);
    EXPECT_EQ(context->thickness(), 0.0);

    double mat[4][4] = {{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}, {0, 0, 0, 1}};
    double block[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};
    local->SetTransform(mat, block);
    local->SetColorIndex(3);
    local->SetThickness(1.5);
    EXPECT_TRUE(context->transform(m));
    // The translation sits in the last column, so row 1 of it holds the 6 given above.
    EXPECT_EQ(m.entry[1][3], 6.0);
    EXPECT_TRUE(context->blockTransform(m));
    EXPECT_EQ(m.entry[0][0], 2.0);
    EXPECT_EQ(context->colorIndex(), 3);
    EXPECT_EQ(context->thickness(), 1.5);
    // Takes the transform back: the next question answers false and leaves the matrix alone again.
    local->InvalidateTransform();
    m.entry[1][3] = -1.0;
    EXPECT_FALSE(context->transform(m));
    EXPECT_EQ(m.entry[1][3], -1.0);

    // The database finds the client's context through the registry.
    EXPECT_TRUE(db.initContext(context.get()));
    EXPECT_EQ(client.initDb, static_cast<ICarrowDatabase*>(&clientDb));
    context->popBlockReference();
    EXPECT_EQ(client.log.Count("PopBlockReference"), 1);

    // Gives up the test's reference. The local context was used up to here, so it must not be
    // released earlier.
    local->Release();
    context.reset();
    // The registry ends with the last context, and the next one has to create it afresh.
    EXPECT_FALSE(IPCContext::RegistryExists());
    EXPECT_EQ(client.refs, 1);
    // A null context is refused, here at a moment when no registry exists.
    EXPECT_FALSE(db.initContext(nullptr));

    // The next context makes the registry again.
    ICarrowLocalContext* second = backEnd.NewLocalContext();
    std::unique_ptr<DrawingContext> again(backEnd.NewContext(&client, second));
    second->Release();
    EXPECT_TRUE(IPCContext::RegistryExists());
    EXPECT_TRUE(db.pushIntoContext(again.get()));
}

TEST(RemoteContext, ForeignLocalContextIsRefused)
{
    // A local context the back end did not make carries no state it can read.
    struct Foreign final : FakeUnknown<ICarrowLocalContext> {
        HRESULT SetTransform(const double[4][4], const double[4][4]) override { return S_OK; }
        HRESULT InvalidateTransform() override { return S_OK; }
        HRESULT SetThickness(double) override { return S_OK; }
        HRESULT SetColorIndex(USHORT) override { return S_OK; }
    } foreign;
    FakeClientContext client;
    // The refusal must leave both objects with the references they had, since no context exists
    // that could release them later.
    EXPECT_EQ(IPCBackEnd().NewContext(&client, &foreign), nullptr);
    EXPECT_EQ(client.refs, 1);
    EXPECT_EQ(foreign.refs, 1);
}

} // namespace

namespace {

// The hook in the class entry installs the back end when called with true and removes it when
// called with false. Both calls are made here, so none stays installed for later tests.
TEST(RemoteBackEndStartUp, DocumentClassHookInstallsAndRemovesIt)
{
    const ComObjectMapEntry entry = CarrowDocumentClassEntry();
    ASSERT_NE(entry.objectMain, nullptr);
    entry.objectMain(true);
    EXPECT_EQ(GetRemoteBackEnd(), &IPCBackEnd());
    entry.objectMain(false);
    EXPECT_EQ(GetRemoteBackEnd(), nullptr);
}

} // namespace
