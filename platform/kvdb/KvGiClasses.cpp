/*
 * Registers the graphics runtime classes and turns an entity's display properties into calls on a
 * set of traits. kvgiInitClasses fills the static descriptor of each class, going from parent to
 * child. setupForEntity reads the entity through its getters and hands the values to the trait
 * setters, taking the thickness from kvgiEntityThickness, which finds it by trying one entity
 * class after another.
 */
#include "kvdb/KvGiClasses.h"

#include "kvdb/KvDbEntities.h"
#include "kvdb/KvGiContext.h"
#include "kvdb/KvGiDrawableTraits.h"
#include "kvdb/KvGiViewport.h"
#include "kvdb/KvGiViewportDraw.h"
#include "kvdb/KvGiViewportGeometry.h"
#include "kvdb/KvGiWorldDraw.h"
#include "kvdb/KvGiWorldGeometry.h"


KVRX_DEFINE_MEMBERS(KvGiGeometry);
KVRX_DEFINE_MEMBERS(KvGiWorldGeometry);
KVRX_DEFINE_MEMBERS(KvGiViewportGeometry);
KVRX_DEFINE_MEMBERS(KvGiCommonDraw);
KVRX_DEFINE_MEMBERS(KvGiWorldDraw);
KVRX_DEFINE_MEMBERS(KvGiViewportDraw);
KVRX_DEFINE_MEMBERS(KvGiViewport);
KVRX_DEFINE_MEMBERS(KvGiContext);
KVRX_DEFINE_MEMBERS(KvGiSubEntityTraits);
KVRX_DEFINE_MEMBERS(KvGiDrawableTraits);

void kvgiInitClasses()
{
    // A class names its parent by string, and parents from this list are created before the
    // classes that name them. Keep that order when adding one. KvRxObject is named here but not
    // created here.
    KvGiGeometry::g_kvrxDesc = newKvRxClass(u"KvGiGeometry", u"KvRxObject");
    KvGiWorldGeometry::g_kvrxDesc = newKvRxClass(u"KvGiWorldGeometry", u"KvGiGeometry");
    KvGiViewportGeometry::g_kvrxDesc = newKvRxClass(u"KvGiViewportGeometry", u"KvGiGeometry");
    KvGiCommonDraw::g_kvrxDesc = newKvRxClass(u"KvGiCommonDraw", u"KvRxObject");
    KvGiWorldDraw::g_kvrxDesc = newKvRxClass(u"KvGiWorldDraw", u"KvGiCommonDraw");
    KvGiViewportDraw::g_kvrxDesc = newKvRxClass(u"KvGiViewportDraw", u"KvGiCommonDraw");
    KvGiViewport::g_kvrxDesc = newKvRxClass(u"KvGiViewport", u"KvRxObject");
    KvGiContext::g_kvrxDesc = newKvRxClass(u"KvGiContext", u"KvRxObject");
    KvGiSubEntityTraits::g_kvrxDesc = newKvRxClass(u"KvGiSubEntityTraits", u"KvRxObject");
    KvGiDrawableTraits::g_kvrxDesc = newKvRxClass(u"KvGiDrawableTraits", u"KvGiSubEntityTraits");
}

int KvGiContext::fillMode() const { return 1; }

void KvGiDrawableTraits::setupForEntity(const KvDbEntity* entity)
{
    if (!entity)
        return;
    const KvCmColor& color = entity->color();
    // A true colour is passed on whole; any other colour goes by its index, so one of the two
    // setters is called, not both.
    if (color.isByColor())
        setTrueColor(color);
    else
        setColor(color.colorIndex());
    setLayer(entity->layerId());
    setLineType(entity->linetypeId());
    setLineTypeScale(entity->linetypeScale());
    setLineWeight(entity->lineWeight());
    setMaterial(entity->materialId());
    // Only a mapper of the entity's own is set: the traits start with the
    // identity mapper.
    KvGiMapper mapper;
    if (entity->materialMapper(mapper) == Kv::eOk && !(mapper == KvGiMapper()))
        setMapper(&mapper);
    setThickness(kvgiEntityThickness(entity));
}

double kvgiEntityThickness(const KvDbEntity* entity)
{
    // The first cast that succeeds decides. A kind with a thickness needs its own line here, or it
    // is reported as 0.
    if (auto* e = KvDbLine::cast(entity))
        return e->thickness();
    if (auto* e = KvDbCircle::cast(entity))
        return e->thickness();
    if (auto* e = KvDbArc::cast(entity))
        return e->thickness();
    if (auto* e = KvDbPolyline::cast(entity))
        return e->thickness();
    if (auto* e = KvDb2dPolyline::cast(entity))
        return e->thickness();
    if (auto* e = KvDbPoint::cast(entity))
        return e->thickness();
    if (auto* e = KvDbTrace::cast(entity))
        return e->thickness();
    if (auto* e = KvDbSolid::cast(entity))
        return e->thickness();
    return 0.0;
}
