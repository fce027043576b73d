/*
 * Wraps fake client objects through CCarrowDocument::CreateWrapper and checks what the wrappers
 * hand back. The caller lists interface ids, the registry picks a factory for one of them, and the
 * wrapper turns each drawing call into a client call. A fake's log scripts the result code by
 * method name and counts calls, so a test can tell a cached answer from a fresh one and a default
 * from a client value. The refs field shows who still holds the client: 1 is the fake's own
 * reference, 2 means a wrapper holds it too.
 */
#include "server/IPCWrappers.h"

#include "FakeClient.h"
#include "server/CarrowDocument.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace remote_fakes;

// Each test names interfaces of its own that the program does not know, so
// the registry's memory of earlier lists does not leak between tests.
GUID UnknownId(std::uint32_t tag)
{
    // Only the first field varies, so different tags give different ids: tag 1 gives 0xC0FFEE01,
    // tag 2 gives 0xC0FFEE02. A test must not reuse a tag of another test.
    return GUID{0xC0FFEE00u + tag, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// The caller owns the wrapper, and letting the pointer go gives back the client reference. The ids
// are taken by value so that the array outlives the call; an empty list arrives as count 0.
std::unique_ptr<DrawingDrawable> Wrap(IUnknown* object, std::vector<GUID> ids)
{
    return std::unique_ptr<DrawingDrawable>(
        CCarrowDocument::CreateWrapper(object, static_cast<int>(ids.size()), ids.data()));
}

// A context that does not come from the remote back end. The wrappers must notice this and not
// hand it to the client.
class PlainContext : public DrawingContext {
public:
    void popDatabase() override {}
    void popBlockReference() override {}
    bool transform(KvGeMatrix3d&) override { return false; }
    bool blockTransform(KvGeMatrix3d&) override { return false; }
    double thickness() override { return 0.0; }
    std::uint16_t colorIndex() override { return 7; }
};

TEST(WrapperRegistry, LaterIdServesAndIsRememberedForTheFirst)
{
    FakeEntity entity;
    const GUID unknown = UnknownId(1);
    {
        // The unknown id stands first on purpose: it has no factory, so the entity id behind it
        // serves, and the registry then links the unknown id with that factory.
        auto wrapper = Wrap(&entity, {unknown, IID_ICarrowEntity});
        ASSERT_NE(wrapper, nullptr);
        EXPECT_NE(wrapper->asEntity(), nullptr);
        // One reference is the fake's own and one the wrapper's; asEntity() has added none.
        EXPECT_EQ(entity.refs, 2);
    }
    EXPECT_EQ(entity.refs, 1);
    // The unknown id alone now finds the entity factory at once.
    auto again = Wrap(&entity, {unknown});
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isEntity());
    EXPECT_FALSE(again->isBlockReference());
    EXPECT_EQ(again->asLayerTableRecord(), nullptr);
}

TEST(WrapperRegistry, ListsThatGiveNoWrapper)
{
    FakeEntity entity;
    EXPECT_EQ(Wrap(&entity, {}), nullptr);
    // Fresh tags are needed here. Tag 1 may already lead to the entity factory from the test
    // above, and the list would then give a wrapper.
    EXPECT_EQ(Wrap(&entity, {UnknownId(2), UnknownId(3)}), nullptr);
    EXPECT_EQ(Wrap(nullptr, {IID_ICarrowEntity}), nullptr);
    // Only the layer interface is listed and the object does not answer it.
    EXPECT_EQ(Wrap(&entity, {IID_ICarrowLayerTableRecord}), nullptr);
    // Attempts that end without a wrapper must leave no reference on the client.
    EXPECT_EQ(entity.refs, 1);
}

// The layer id has a factory, but the entity does not answer that interface, so the search goes on
// to the object id. The wrapper's kind follows the id that served: the client is an entity, yet
// isEntity() is false.
TEST(WrapperRegistry, FactoryRefusedTriesTheNextId)
{
    FakeEntity entity;
    auto wrapper = Wrap(&entity, {IID_ICarrowLayerTableRecord, IID_ICarrowObject});
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->isObject());
    EXPECT_FALSE(wrapper->isEntity());
}

TEST(RemoteEntity, FailingClientGivesTheDefaults)
{
    FakeEntity entity;
    // The codes are scripted before wrapping, so the getters below have no earlier good value to
    // fall back on.
    for (const char* m : {"GetVisibility", "GetColorIndex", "GetLayerId", "GetLayerName", "GetKvDbHandle",
                          "GetKvDbOwnerHandle", "GetExtensionDictionary", "GetOriginalClassName", "IsAProxy"})
        entity.log.results[m] = E_FAIL;
    auto wrapper = Wrap(&entity, {IID_ICarrowEntity});
    DrawingEntity* e = wrapper->asEntity();
    EXPECT_EQ(e->visibility(), 1);
    EXPECT_EQ(e->colorIndex(), 0);
    EXPECT_EQ(e->layerId(), kNullDrawingObjectId);
    EXPECT_EQ(e->handle(), 0u);
    EXPECT_EQ(e->ownerHandle(), 0u);
    EXPECT_EQ(e->extensionDictionary(), kNullDrawingObjectId);
    EXPECT_FALSE(e->isAProxy());
    EXPECT_EQ(std::u16string(e->originalClassName()), u"");
    // layer() gives the caller an array to free with delete[]. Even on failure it is an empty
    // string and not null, so callers can read it unchecked.
    std::unique_ptr<char16_t[]> layer(e->layer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(std::u16string(layer.get()), u"");
    // No client method for these.
    EXPECT_EQ(e->materialId(), kNullDrawingObjectId);
    EXPECT_EQ(e->database(), nullptr);
}

TEST(RemoteEntity, SuccessCodesAndYesOrNo)
{
    FakeEntity entity;
    entity.log.results["GetColorIndex"] = S_FALSE;  // a getter's S_FALSE still gives its value
    entity.log.results["GetThicknessAndNormal"] = S_FALSE;  // counts on S_OK only
    // For a yes-or-no method S_FALSE means no, although it is a success code.
    entity.log.results["IsAProxy"] = S_FALSE;
    auto wrapper = Wrap(&entity, {IID_ICarrowEntity});
    DrawingEntity* e = wrapper->asEntity();
    EXPECT_EQ(e->colorIndex(), 3);
    // Preset values that the client never gives show that a refused call leaves both arguments
    // untouched.
    double t = -1.0;
    KvGeVector3d n(7.0, 7.0, 7.0);
    EXPECT_FALSE(e->thicknessAndNormal(t, n));
    EXPECT_EQ(t, -1.0);
    EXPECT_EQ(n.x, 7.0);
    EXPECT_FALSE(e->isAProxy());
    // The log is read at each call, so the same wrapper now gets through to the client.
    entity.log.results["GetThicknessAndNormal"] = S_OK;
    EXPECT_TRUE(e->thicknessAndNormal(t, n));
    EXPECT_EQ(t, 2.5);
    EXPECT_EQ(n.y, 1.0);
    KvGeMatrix3d ecs;
    e->getEcs(ecs);
    EXPECT_EQ(ecs.entry[0][3], 12.0);
    EXPECT_EQ(e->handle(), 0x2Au);
}

TEST(RemoteEntity, ClassNameIsCachedOnlyAfterSuccess)
{
    FakeEntity entity;
    entity.log.results["GetZolxClassName"] = E_FAIL;
    auto wrapper = Wrap(&entity, {IID_ICarrowEntity});
    EXPECT_EQ(std::u16string(wrapper->className()), u"");
    entity.log.results["GetZolxClassName"] = S_OK;
    EXPECT_EQ(std::u16string(wrapper->className()), u"AcDbLine");
    EXPECT_EQ(std::u16string(wrapper->className()), u"AcDbLine");
    // Three reads make two client calls: the failed one, which is not kept, and the good one,
    // which answers the third read from the cache.
    EXPECT_EQ(entity.log.Count("GetZolxClassName"), 2);
    EXPECT_TRUE(wrapper->isKindOf(u"AcDbEntity"));
    EXPECT_FALSE(wrapper->isKindOf(u"AcDbCircle"));
}

TEST(RemoteEntity, ContextsOfAnotherBackEndAreNotPassedOn)
{
    FakeEntity entity;
    auto wrapper = Wrap(&entity, {IID_ICarrowEntity});
    DrawingEntity* e = wrapper->asEntity();
    PlainContext foreign;
    // PlainContext::colorIndex() also returns 7, so this value alone does not tell whether the
    // client was asked. The zero call counts below do.
    EXPECT_EQ(e->effectiveColorIndex(&foreign), 7);
    std::unique_ptr<char16_t[]> name(e->effectiveLayerName(&foreign));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name.get()), u"");
    EXPECT_FALSE(e->worldDraw(&foreign, nullptr));
    EXPECT_EQ(entity.log.Count("GetEffectiveColorIndex"), 0);
    EXPECT_EQ(entity.log.Count("GetEffectiveLayerName"), 0);
    EXPECT_EQ(entity.log.Count("WorldDraw"), 0);
}

TEST(RemoteEntity, LayerRecordThatTheClientDoesNotHandOut)
{
    FakeEntity entity;
    auto wrapper = Wrap(&entity, {IID_ICarrowEntity});
    // A pointer that is not null, and is never followed, proves that openLayerRecord writes null
    // itself in both cases.
    DrawingLayerTableRecord* record = reinterpret_cast<DrawingLayerTableRecord*>(1);
    // Success without a record is no record.
    EXPECT_EQ(wrapper->asEntity()->openLayerRecord(record), kDrawingStatusNoWrapper);
    EXPECT_EQ(record, nullptr);
    entity.log.results["GetLayerTableRecord"] = E_FAIL;
    EXPECT_EQ(wrapper->asEntity()->openLayerRecord(record), 61);
    EXPECT_EQ(record, nullptr);
}

TEST(RemoteRecords, LayerRecordAnswers)
{
    FakeLayer layer;
    layer.log.results["IsFrozen"] = S_FALSE;
    auto wrapper = Wrap(&layer, {IID_ICarrowLayerTableRecord});
    DrawingLayerTableRecord* r = wrapper->asLayerTableRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isOff());
    EXPECT_FALSE(r->isFrozen());
    EXPECT_EQ(r->lineWeight(), 25);
    EXPECT_EQ(r->colorIndex(), 1);
    EXPECT_EQ(r->objectId(), kNullDrawingObjectId);
    const char16_t* name = nullptr;
    EXPECT_EQ(r->getName(name), 0);
    EXPECT_EQ(std::u16string(name), u"Walls");
    EXPECT_EQ(r->getName(name), 0);
    // The second getName was served from the cache.
    EXPECT_EQ(layer.log.Count("GetName"), 1);
    // The colour is not cached: it was 1 a moment ago, and a failing client now gives the default
    // 7.
    layer.log.results["GetColorIndex"] = E_FAIL;
    EXPECT_EQ(r->colorIndex(), 7);
}

// A failed name still sets the pointer, to an empty string, and the status tells the caller about
// the failure. The block record's pathName differs: it leaves the pointer alone.
TEST(RemoteRecords, LayerNameFailureGivesTheClientsStatus)
{
    FakeLayer layer;
    layer.log.results["GetName"] = E_FAIL;
    auto wrapper = Wrap(&layer, {IID_ICarrowLayerTableRecord});
    const char16_t* name = nullptr;
    EXPECT_EQ(wrapper->asLayerTableRecord()->getName(name), 52);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), u"");
}

TEST(RemoteRecords, ViewRecordDefaultsOnFailure)
{
    FakeView view;
    for (const char* m : {"GetViewDirection", "GetTarget", "GetLensLength", "GetCenterPoint", "GetHeight", "GetWidth",
                          "GetViewTwist", "GetFrontClipDistance", "GetBackClipDistance"})
        view.log.results[m] = E_FAIL;
    // The flags answer S_FALSE where the getters above fail outright, so false here is the
    // client's own no and not a default.
    for (const char* m : {"IsPerspectiveEnabled", "IsFrontClipEnabled", "IsBackClipEnabled", "IsPaperspaceView"})
        view.log.results[m] = S_FALSE;
    auto wrapper = Wrap(&view, {IID_ICarrowViewTableRecord});
    DrawingViewTableRecord* v = wrapper->asViewTableRecord();
    ASSERT_NE(v, nullptr);
    // The default direction has length 1, so a caller never gets a zero vector from a failed call.
    EXPECT_EQ(v->viewDirection(), KvGeVector3d(0.0, 0.0, 1.0));
    EXPECT_EQ(v->target(), KvGePoint3d(0.0, 0.0, 0.0));
    EXPECT_EQ(v->lensLength(), 60.0);
    EXPECT_EQ(v->centerPoint().x, 0.0);
    EXPECT_EQ(v->height(), 1.0);
    EXPECT_EQ(v->width(), 1.0);
    EXPECT_EQ(v->viewTwist(), 0.0);
    EXPECT_EQ(v->frontClipDistance(), 0.5);
    EXPECT_EQ(v->backClipDistance(), 1.0);
    EXPECT_FALSE(v->perspectiveEnabled());
    EXPECT_FALSE(v->frontClipEnabled());
    EXPECT_FALSE(v->backClipEnabled());
    EXPECT_FALSE(v->isPaperspaceView());
    EXPECT_TRUE(v->isSymbolTableRecord());
    EXPECT_FALSE(v->isEntity());
}

TEST(RemoteMaterial, ChannelSelectionDropsMapCachesOnly)
{
    FakeMaterial material;
    auto wrapper = Wrap(&material, {IID_ICarrowMaterial});
    DrawingMaterial* m = wrapper->asMaterial();
    ASSERT_NE(m, nullptr);
    // Wrapping has already selected channel 0, before the test asks for one.
    EXPECT_EQ(material.channels, std::vector<int>{0});
    double factor = -1.0;
    m->selectChannel(1, &factor);
    EXPECT_EQ(factor, 0.5);
    EXPECT_EQ(std::string(m->name()), "Brick");
    EXPECT_EQ(std::string(m->mapFileName()), "brick.png");
    EXPECT_EQ(m->mapperTransform().entry[0][3], 1.0);
    EXPECT_EQ(std::string(m->mapFileName()), "brick.png");
    // A null factor is allowed when the caller does not want it. The switch drops the map file
    // name and the transform, which belong to a channel, and keeps the material's name.
    m->selectChannel(5, nullptr);
    EXPECT_EQ(std::string(m->mapFileName()), "bump.png");
    EXPECT_EQ(m->mapperTransform().entry[0][3], 5.0);
    EXPECT_EQ(std::string(m->name()), "Brick");
    EXPECT_EQ(material.log.Count("GetName"), 1);
    // Three reads, two client calls: one for channel 1, whose second read came from the cache, and
    // one for channel 5.
    EXPECT_EQ(material.log.Count("GetTextureFileName"), 2);
    EXPECT_EQ(material.log.Count("GetTransform"), 2);
    EXPECT_EQ(m->mapperUTiling(), 4);
    EXPECT_EQ(m->mapperVTiling(), 4);
    EXPECT_EQ(m->mapBlendFactor(), 0.75);
    EXPECT_EQ(m->mode(), 0);
}

TEST(RemoteMaterial, FailingClientGivesTheDefaults)
{
    FakeMaterial material;
    for (const char* m : {"GetColorMethod", "GetColor", "GetColorFactor", "GetMapSource", "GetProjection",
                          "GetTiling", "GetAutoTransform", "GetTransform", "SelectChannel"})
        material.log.results[m] = E_FAIL;
    // SelectChannel already fails while the wrapper is being made, and a usable wrapper still
    // comes back.
    auto wrapper = Wrap(&material, {IID_ICarrowMaterial});
    DrawingMaterial* m = wrapper->asMaterial();
    double factor = -1.0;
    m->selectChannel(2, &factor);
    // A failed selection writes 0.0 over the preset -1.0, so the caller never reads its own old
    // value.
    EXPECT_EQ(factor, 0.0);
    EXPECT_EQ(m->colorMethod(), 1);
    EXPECT_EQ(m->color(), 0u);
    EXPECT_EQ(m->colorFactor(), 1.0);
    EXPECT_EQ(m->mapSource(), 0);
    EXPECT_EQ(m->mapperProjection(), 1);
    EXPECT_EQ(m->mapperUTiling(), 1);
    EXPECT_EQ(m->mapperAutoTransform(), 1);
    EXPECT_EQ(m->mapperTransform(), KvGeMatrix3d());
    // A failed transform is not cached: the client is asked again.
    m->mapperTransform();
    EXPECT_EQ(material.log.Count("GetTransform"), 2);
}

TEST(RemoteObject, CloseReleasesTheClient)
{
    FakeEntity entity;
    // The pointer stays raw because close() ends the use of the wrapper: it gives the client
    // reference back, and the test neither deletes nor touches the wrapper afterwards.
    DrawingDrawable* wrapper = CCarrowDocument::CreateWrapper(&entity, 1, &IID_ICarrowEntity);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(entity.refs, 2);
    wrapper->asObject()->close();
    EXPECT_EQ(entity.refs, 1);
}

} // namespace

namespace {

using namespace remote_fakes;

TEST(RemoteRecords, BlockRecordPathIsCachedOnceNonEmpty)
{
    FakeBlockRecord block;
    block.log.results["GetPathName"] = E_FAIL;
    auto wrapper = std::unique_ptr<DrawingDrawable>(
        CCarrowDocument::CreateWrapper(&block, 1, &IID_ICarrowBlockTableRecord));
    DrawingBlockTableRecord* r = wrapper->asBlockTableRecord();
    ASSERT_NE(r, nullptr);
    const char16_t* path = u"left alone";
    EXPECT_EQ(r->pathName(path), 33);
    // On failure the caller's pointer keeps what it had, so only a status of 0 makes the path
    // valid.
    EXPECT_EQ(std::u16string(path), u"left alone");
    block.log.results["GetPathName"] = S_OK;
    EXPECT_EQ(r->pathName(path), 0);
    EXPECT_EQ(std::u16string(path), u"C:\\xrefs\\site.dwg");
    EXPECT_EQ(r->pathName(path), 0);
    // The failed call and the first good one reached the client; the third read came from the
    // cache.
    EXPECT_EQ(block.log.Count("GetPathName"), 2);
    // The client leaves the status alone: the preset stands.
    EXPECT_EQ(r->xrefStatus(), 2);
    EXPECT_TRUE(r->isLayout());
    EXPECT_FALSE(r->isDynamicBlock());
    const char16_t* name = nullptr;
    EXPECT_EQ(r->getEffectiveName(name), 1);
    EXPECT_EQ(std::u16string(name), u"SITE");
}

TEST(RemoteObject, ExtendedDataCursorStandsOnItsFirstValue)
{
    FakeEntity entity;
    FakeResBuffer cursor;
    auto wrapper = std::unique_ptr<DrawingDrawable>(CCarrowDocument::CreateWrapper(&entity, 1, &IID_ICarrowEntity));
    // Success without a cursor is no extended data.
    EXPECT_EQ(wrapper->asObject()->xData(nullptr), nullptr);
    entity.xdata = &cursor;
    // The caller owns the returned buffer, which holds one reference on the cursor until it is
    // deleted.
    std::unique_ptr<DrawingResBuffer> data(wrapper->asObject()->xData(u"CARROW"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(cursor.refs, 2);
    // The first value can be read without a next() before it. A loop must therefore read first and
    // step afterwards, or it loses that value.
    EXPECT_EQ(data->type(), 1000);
    EXPECT_FALSE(data->isDone());
    EXPECT_EQ(std::u16string(data->getString()), u"CARROW");
    data->next();
    EXPECT_EQ(data->type(), 1010);
    EXPECT_EQ(data->getPoint()[2], 3.0);
    // From here the readers fail and give zeros or an empty string. The cursor itself still moves
    // on, and the step after the second value reaches the end.
    cursor.log.results["GetPoint"] = E_FAIL;
    cursor.log.results["GetString"] = E_FAIL;
    EXPECT_EQ(data->getPoint()[0], 0.0);
    EXPECT_EQ(std::u16string(data->getString()), u"");
    EXPECT_EQ(data->getLong(), 0);
    data->next();
    EXPECT_TRUE(data->isDone());
    data.reset();
    EXPECT_EQ(cursor.refs, 1);
    // The cursor is declared after the entity and so is destroyed first; clearing the pointer
    // keeps the entity from holding a dead address.
    entity.xdata = nullptr;
}

} // namespace
