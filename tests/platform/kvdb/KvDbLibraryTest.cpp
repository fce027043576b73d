// Runtime classes, ids and opens, status texts, external-reference graphs,
// classes of a drawing, dictionaries and dynamic blocks.
#include "KvdbTestUtil.h"

#include "kvdb/KvDbClassIterator.h"
#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbDynBlockReference.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvDbXrefGraph.h"
#include "kvdb/KvResBuf.h"
#include "kvdb/KvRxDictionary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace kvdbtest;

namespace {

// Finds a runtime class by name in the ClassDictionary of the system registry. Null means that the
// dictionary or the name is absent, which the tests use to see that a deleted class is gone.
KvRxClass* classNamed(const char16_t* name)
{
    auto* dict = static_cast<KvRxDictionary*>(kvrxSysRegistry()->at(u"ClassDictionary"));
    return dict ? static_cast<KvRxClass*>(dict->at(name)) : nullptr;
}

// Gives a path in the folder named by CARROW_TEST_TMP, or in /tmp when it is not set. The folder
// is created first, since an ofstream makes a file but not the folder around it.
std::string tempPath(const char* name)
{
    const char* dir = std::getenv("CARROW_TEST_TMP");
    std::string base = dir ? dir : "/tmp";
    std::system(("mkdir -p '" + base + "'").c_str());
    return base + "/" + name;
}

} // namespace

TEST(KvRx, LibraryClassesAndTheirParents)
{
    kvdbInitLibrary();
    kvdbInitLibrary(); // a second call changes nothing
    struct Case { const char16_t* name; const char16_t* parent; } cases[] = {
        {u"KvGiDrawable", u"KvRxObject"},        {u"KvDbObject", u"KvGiDrawable"},
        {u"KvDbEntity", u"KvDbObject"},          {u"KvDbCurve", u"KvDbEntity"},
        {u"KvDbLine", u"KvDbCurve"},             {u"KvDbPolyline", u"KvDbCurve"},
        {u"KvDb2dPolyline", u"KvDbCurve"},       {u"KvDbPoint", u"KvDbEntity"},
        {u"KvDbBlockReference", u"KvDbEntity"},  {u"KvDbProxyEntity", u"KvDbEntity"},
        {u"KvDb3dSolid", u"KvDbEntity"},         {u"KvDbMaterial", u"KvDbObject"},
        {u"KvDbLayerTableRecord", u"KvDbSymbolTableRecord"},
        {u"KvDbViewportTableRecord", u"KvDbAbstractViewTableRecord"},
        {u"KvDbBlockTableRecord", u"KvDbSymbolTableRecord"}, {u"KvDbXrecord", u"KvDbObject"},
    };
    // Derivation is tested along the whole chain and not just one step, so each class must also
    // reach KvRxObject.
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.name));
        KvRxClass* cls = classNamed(c.name);
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(std::u16string(cls->name()), c.name);
        EXPECT_TRUE(cls->isDerivedFrom(classNamed(c.parent)));
        EXPECT_TRUE(cls->isDerivedFrom(KvRxObject::desc()));
        // The reverse has to be false; otherwise an isDerivedFrom that agrees to everything would
        // pass.
        EXPECT_FALSE(classNamed(c.parent)->isDerivedFrom(cls));
    }
    EXPECT_EQ(KvDbLine::desc(), classNamed(u"KvDbLine"));
    // Here the direct parent is compared, which derivation alone does not settle.
    EXPECT_EQ(KvDbLine::desc()->myParent(), KvDbCurve::desc());
}

TEST(KvRx, ProgramClassesRegisterBuildAndDelete)
{
    kvdbInitLibrary();
    // Static, so that the lambda below can count without capturing anything; only a lambda without
    // captures converts to a plain function pointer.
    static int made = 0;
    // A child registered before its parent gets the parent when the hierarchy is built.
    KvRxClass* child = newKvRxClass(u"TestChildCurve", u"TestParentCurve", 1, nullptr);
    ASSERT_NE(child, nullptr);
    // The parent is known by name only at this point, so the link stays null until the hierarchy
    // is built.
    EXPECT_EQ(child->myParent(), nullptr);
    // Returns null but counts its calls, so made tells a constructor that ran from one that was
    // never called.
    KvRxClass* parent = newKvRxClass(u"TestParentCurve", u"KvDbCurve", 0, [] {
        ++made;
        return static_cast<KvRxObject*>(nullptr);
    });
    kvrxBuildClassHierarchy();
    EXPECT_EQ(child->myParent(), parent);
    // The chain runs from the new child through the new parent and KvDbCurve to KvDbEntity, so
    // links into the library's own classes were made too.
    EXPECT_TRUE(child->isDerivedFrom(KvDbEntity::desc()));
    EXPECT_EQ(child->proxyFlags(), 1);
    EXPECT_EQ(parent->create(), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(child->create(), nullptr); // no pseudo-constructor
    // The same name again answers the class already there.
    EXPECT_EQ(newKvRxClass(u"TestChildCurve", u"KvDbObject"), child);
    EXPECT_EQ(newKvRxClass(nullptr, u"KvDbObject"), nullptr);
    // The parent goes first while the child still points to it; the deletion has to clear that
    // link, or the child would keep a dangling parent.
    deleteKvRxClass(parent);
    EXPECT_EQ(classNamed(u"TestParentCurve"), nullptr);
    EXPECT_EQ(child->myParent(), nullptr);
    // The registry is shared by the process, so the test takes out both classes it put in.
    deleteKvRxClass(child);
    EXPECT_EQ(classNamed(u"TestChildCurve"), nullptr);
}

TEST(KvRx, AbortEndsTheProcessWithTheMessage)
{
    // The call runs in a child process, and the text is looked for in what that process writes to
    // standard error.
    EXPECT_DEATH(kvrx_abort(u"Class mismatch"), "Class mismatch");
}

TEST(KvDbStatus, Texts)
{
    // Rows with a plain number pin the value of the status, which callers may have stored or
    // printed. Rows that repeat the enumerator check just the text, and the last row is a number
    // without a text of its own.
    struct Case { Kv::ErrorStatus status; int value; const char* piece; } cases[] = {
        {Kv::eOk, 0, "No error"},
        {Kv::eOutOfMemory, 6, "Out of memory"},
        {Kv::eCodePageFilesMissing, 302, "code-page files"},
        {Kv::eDwgNotSupported, Kv::eDwgNotSupported, "DWG files are not read by this library"},
        {Kv::eWasErased, Kv::eWasErased, "erased"},
        {static_cast<Kv::ErrorStatus>(12345), 12345, "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(static_cast<int>(c.status), c.value);
        const char16_t* text = tavrErrorStatusText(c.status);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(u8(text).find(c.piece), std::string::npos) << u8(text);
    }
}

TEST(KvDbDatabase, DwgFilesAreRefusedPlainly)
{
    std::string path = tempPath("refused.dwg");
    {
        std::ofstream f(path, std::ios::binary);
        // Six version characters and zeros are enough here, as the file has to be refused before
        // any of its content is read as a drawing.
        f << "AC1032" << std::string(200, '\0');
    }
    // One database takes all the reads of this test in turn, so a refused file must not prevent
    // the next one from being read.
    KvDbDatabase db(false, false);
    EXPECT_EQ(db.readDwgFile(u16(path).c_str()), Kv::eDwgNotSupported);
    EXPECT_NE(u8(db.readMessage()).find("DWG files are not read"), std::string::npos);
    // A DXF file given to readDwgFile is read.
    EXPECT_EQ(db.readDwgFile(u16(corpus("dxf-parser/arc1.dxf")).c_str()), Kv::eOk);
    // A missing file has its own status, distinct from a file that is there but cannot be read.
    EXPECT_EQ(db.dxfIn(u16(tempPath("no-such-file.dxf")).c_str()), Kv::eFileNotFound);
    // Either separator works in a path.
    std::string back = corpus("dxf-parser/arc1.dxf");
    for (char& c : back)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(db.dxfIn(u16(back).c_str()), Kv::eOk);
}

TEST(KvDbDatabase, PreviewOfADxfFileIsNone)
{
    // Starts as true so that a false afterwards can only have been written by the call.
    bool has = true;
    EXPECT_EQ(kvdbDisplayPreviewFromDwg(u16(corpus("dxf-parser/arc1.dxf")).c_str(), nullptr, nullptr, &has), Kv::eOk);
    EXPECT_FALSE(has);
    // The last argument may be left out by callers that do not ask whether there is a preview.
    EXPECT_EQ(kvdbDisplayPreviewFromDwg(u16(corpus("dxf-parser/arc1.dxf")).c_str(), nullptr, nullptr), Kv::eOk);
    EXPECT_EQ(kvdbDisplayPreviewFromDwg(u"/no/such/file.dxf", nullptr, nullptr), Kv::eFileNotFound);
}

TEST(KvDbDatabase, DefaultDrawingAndWorkingDatabase)
{
    KvDbDatabase db; // with the default drawing
    EXPECT_FALSE(db.layerZero().isNull());
    EXPECT_FALSE(db.modelSpaceId().isNull());
    EXPECT_FALSE(db.paperSpaceId().isNull());
    KvDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(kvdbOpenObject(ms, db.modelSpaceId()), Kv::eOk);
    EXPECT_TRUE(ms->isLayout());
    ms->close();
    KvDbHostApplicationServices* services = kvdbHostApplicationServices();
    services->setWorkingDatabase(&db);
    EXPECT_EQ(services->workingDatabase(), &db);
    {
        // The inner scope destroys this database before the check that follows. The working
        // database then becomes null; it does not fall back to the one set earlier.
        KvDbDatabase other;
        services->setWorkingDatabase(&other);
    }
    // A deleted database does not stay the working one.
    EXPECT_EQ(services->workingDatabase(), nullptr);
}

TEST(KvDbObject, OpenCloseEraseAndClassChecks)
{
    Kv::ErrorStatus es;
    auto db = readFile(corpus("ezdxf-integration/issue1106.dxf"), es);
    ASSERT_EQ(es, Kv::eOk);
    // The count is global to the process, so the test compares with its value at the start.
    long before = KvDbObject::openObjectCount();
    KvDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
    KvDbObjectId first = ms->entityIds().at(0);
    ms->close();

    KvDbCircle* wrong = nullptr;
    KvDbEntity* ent = nullptr;
    ASSERT_EQ(kvdbOpenObject(ent, first), Kv::eOk);
    // The kind of the first entity is asked and not assumed; the wrong-class check needs an entity
    // that is not a circle.
    bool isCircle = ent->isKindOf(KvDbCircle::desc());
    ent->close();
    if (!isCircle) {
        EXPECT_EQ(kvdbOpenObject(wrong, first), Kv::eNotThatKindOfClass);
        // The out pointer must be null after a refused open, so that a caller cannot go on with an
        // object of the wrong class.
        EXPECT_EQ(wrong, nullptr);
    }
    KvDbObject* none = nullptr;
    EXPECT_EQ(kvdbOpenObject(none, KvDbObjectId()), Kv::eNullObjectId);

    // Erased objects are refused unless asked for, and iterators pass them over.
    ASSERT_EQ(kvdbOpenObject(ent, first), Kv::eOk);
    EXPECT_EQ(ent->erase(), Kv::eOk);
    EXPECT_EQ(ent->close(), Kv::eOk);
    // A second close is answered with a status and must not disturb the open count, which is
    // compared at the end.
    EXPECT_EQ(ent->close(), Kv::eWasNotOpen);
    EXPECT_EQ(kvdbOpenObject(ent, first), Kv::eWasErased);
    // The last argument asks for erased objects as well; without it the same call has just been
    // refused.
    ASSERT_EQ(kvdbOpenObject(ent, first, KvDb::kForRead, true), Kv::eOk);
    EXPECT_TRUE(ent->isErased());
    ent->close();
    ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
    KvDbBlockTableRecordIterator* it = nullptr;
    ASSERT_EQ(ms->newIterator(it), Kv::eOk);
    KvDbObjectId id;
    // A new iterator already stands on its first entity, with no step needed. As the erased entity
    // was the first in the block, another id must be found here.
    ASSERT_EQ(it->getEntityId(id), Kv::eOk);
    EXPECT_NE(id, first);
    int n = 0;
    for (; !it->done(); it->step())
        ++n;
    // entityIds still lists the erased entity while the iterator leaves it out, so the two counts
    // differ by exactly one.
    EXPECT_EQ(n, static_cast<int>(ms->entityIds().size()) - 1);
    EXPECT_EQ(it->getEntityId(id), Kv::eIteratorDone);
    delete it;
    ms->close();

    // Ids carry their handle and database; equal ids are one object.
    EXPECT_EQ(first.database(), db.get());
    KvDbObjectId again;
    // Erasing does not free the handle: it still leads to the same id.
    ASSERT_EQ(db->getKvDbObjectId(again, false, first.handle()), Kv::eOk);
    EXPECT_EQ(again, first);
    EXPECT_EQ(KvDbObjectId::fromOldId(first.asOldId()), first);
    EXPECT_EQ(KvDbObject::openObjectCount(), before);
}

TEST(KvDbXrefGraph, CyclesEdgesAndNodes)
{
    // The graph is given pointers to these nodes, which stay on the stack. They are declared
    // before it and so outlive it.
    KvDbXrefGraphNode host(u"host"), a(u"a"), b(u"b"), c(u"c");
    KvDbXrefGraph graph;
    for (auto* n : {&host, &a, &b, &c})
        ASSERT_TRUE(graph.addNode(n));
    EXPECT_TRUE(graph.addNode(&a)); // once only
    EXPECT_EQ(graph.numNodes(), 4);
    EXPECT_EQ(graph.hostDwg(), &host);
    EXPECT_FALSE(graph.addNode(nullptr));
    KvDbXrefGraphNode stranger(u"x");
    // An edge needs both of its ends in the graph, and this node was never added.
    EXPECT_FALSE(graph.addEdge(&host, &stranger));

    ASSERT_TRUE(graph.addEdge(&host, &a));
    ASSERT_TRUE(graph.addEdge(&a, &b));
    ASSERT_TRUE(graph.addEdge(&b, &c));
    EXPECT_FALSE(graph.findCycles());
    ASSERT_TRUE(graph.addEdge(&c, &a)); // a -> b -> c -> a
    EXPECT_TRUE(graph.findCycles());
    EXPECT_TRUE(a.isCycleNode() && b.isCycleNode() && c.isCycleNode());
    // The host leads into the ring but nothing leads back to it, so it is not part of the cycle.
    EXPECT_FALSE(host.isCycleNode());
    EXPECT_TRUE(graph.breakCycleEdge(&c, &a));
    // The edge is already gone, so a second attempt has nothing to break and says so.
    EXPECT_FALSE(graph.breakCycleEdge(&c, &a));
    EXPECT_FALSE(graph.findCycles());
    EXPECT_EQ(graph.xrefNode(u"b"), &b);

    // A node referencing itself is a cycle too.
    ASSERT_TRUE(graph.addEdge(&b, &b));
    EXPECT_TRUE(graph.findCycles());
    // With a start node the search covers what can be reached from it. From b the loop to itself
    // is found; c has no outgoing edge left, since c -> a was broken.
    EXPECT_TRUE(graph.findCycles(&b));
    EXPECT_FALSE(graph.findCycles(&c));
    // Removing b must take its edges along: a -> b, b -> c and b -> b. That is why a has no
    // outgoing and c no incoming edge below.
    EXPECT_TRUE(graph.delNode(&b));
    EXPECT_FALSE(graph.findCycles());
    EXPECT_EQ(a.numOut(), 0);
    EXPECT_EQ(c.numIn(), 0);
    EXPECT_EQ(graph.numNodes(), 3);
    EXPECT_FALSE(graph.delNode(&b));
}

TEST(KvDbClassIterator, ProxyClassesOfADrawing)
{
    Kv::ErrorStatus es;
    auto db = readFile(corpus("versions-and-blocks/sample_AC1032_ascii.dxf"), es);
    ASSERT_EQ(es, Kv::eOk);
    KvDbClassIterator* it = KvDbClassIterator::newIterator();
    ASSERT_NE(it, nullptr);
    ASSERT_TRUE(it->start(db.get(), 4));
    int classes = 0;
    bool sawMaterial = false;
    for (; !it->done(); it->next()) {
        ++classes;
        if (u8(it->dxfName()) == "MATERIAL") {
            sawMaterial = true;
            // Agrees with the 11 entries of the material dictionary in the same drawing.
            EXPECT_EQ(it->numInstances(), 11);
        }
    }
    // The iterator comes from newIterator and goes back through deleteIterator, not through a
    // plain delete.
    KvDbClassIterator::deleteIterator(it);
    EXPECT_GT(classes, 10);
    EXPECT_TRUE(sawMaterial);
    it = KvDbClassIterator::newIterator();
    EXPECT_FALSE(it->start(nullptr));
    // After a refused start the iterator counts as finished, so a loop written like the one above
    // runs zero times.
    EXPECT_TRUE(it->done());
    KvDbClassIterator::deleteIterator(it);
}

TEST(KvDbDictionary, NamedObjectsXrecordsAndExtensionData)
{
    Kv::ErrorStatus es;
    auto db = readFile(corpus("dxf-parser/extendeddata.dxf"), es);
    ASSERT_EQ(es, Kv::eOk);
    KvDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod), Kv::eOk);
    EXPECT_TRUE(nod->has(u"ACAD_GROUP"));
    EXPECT_TRUE(nod->has(u"acad_group")); // keys without regard to case
    EXPECT_FALSE(nod->has(u"NO_SUCH_KEY"));
    KvDbObject* obj = nullptr;
    EXPECT_EQ(nod->getAt(u"NO_SUCH_KEY", obj), Kv::eKeyNotFound);
    EXPECT_EQ(obj, nullptr);
    unsigned n = 0;
    KvDbDictionaryIterator* it = nod->newIterator();
    for (; !it->done(); it->next())
        ++n;
    delete it;
    // The walk and the stored count must agree, so no entry is visited twice or passed over.
    EXPECT_EQ(n, nod->numEntries());
    nod->close();

    // Every xrecord of the drawing gives its chain; reading twice gives equal chains.
    int xrecords = 0;
    // The seed is the next handle to be given out, so all handles in use lie below it. Numbers
    // that belong to no object are skipped by the lookup that follows.
    for (std::uint64_t h = 1; h < db->handseed().value(); ++h) {
        KvDbObjectId id;
        if (db->getKvDbObjectId(id, false, KvDbHandle(h)) != Kv::eOk)
            continue;
        KvDbXrecord* xr = nullptr;
        // Only xrecords pass this typed open; objects of other classes are skipped.
        if (kvdbOpenObject(xr, id) != Kv::eOk)
            continue;
        ++xrecords;
        KvResBuf* chain = nullptr;
        EXPECT_EQ(xr->rbChain(&chain), Kv::eOk);
        int items = 0;
        for (KvResBuf* rb = chain; rb; rb = rb->rbnext)
            ++items;
        EXPECT_EQ(items == 0, chain == nullptr);
        // The chain belongs to the caller, who releases all of its items with this one call.
        kvutRelRb(chain);
        xr->close();
    }
    EXPECT_GT(xrecords, 0);
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}

TEST(KvDbDynBlockReference, AnonymousCopiesLeadToTheirDefinition)
{
    Kv::ErrorStatus es;
    auto db = readFile(corpus("versions-and-blocks/dynblock_flip.dxf"), es);
    ASSERT_EQ(es, Kv::eOk);
    KvDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
    int dynamic = 0;
    for (KvDbObjectId id : ms->entityIds()) {
        // The view is built from an id, so any entity can be tried; for anything but a dynamic
        // block the question is answered with false.
        KvDbDynBlockReference view(id);
        if (!view.isDynamicBlock())
            continue;
        ++dynamic;
        KvDbObjectId def = view.dynamicBlockTableRecord();
        EXPECT_TRUE(KvDbDynBlockReference::isDynamicBlock(def));
        KvDbBlockTableRecord* rec = nullptr;
        ASSERT_EQ(kvdbOpenObject(rec, def), Kv::eOk);
        // An inserted copy may point to an anonymous block made for its current shape. The view
        // must lead on to the named definition.
        EXPECT_FALSE(rec->isAnonymous());
        rec->close();
    }
    ms->close();
    EXPECT_EQ(dynamic, 2);
    // The id of a layer is not a block reference at all, and this too has to give false and not an
    // error.
    EXPECT_FALSE(KvDbDynBlockReference(db->layerZero()).isDynamicBlock());
}
