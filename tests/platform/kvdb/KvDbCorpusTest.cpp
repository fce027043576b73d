// Every drawing of the shared corpus is read; the figures below were counted
// independently over the files (an awk pass over their group pairs).
#include "KvdbTestUtil.h"

#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbMaterial.h"
#include "kvdb/KvResBuf.h"
#include "kvdb/KvDbSymbolTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

using namespace kvdbtest;

namespace {

// Tallies of one block's entities, used both against fixed figures and to compare two drawings
// with each other.
struct Census {
    std::map<std::string, int> kinds;  // runtime class name -> count in model space
    std::map<std::string, int> layers; // layer name -> count in model space
    std::size_t total = 0;
};

// Opens the block, steps through its entities and closes each one before the next, so that no
// object stays open afterwards. If the block cannot be opened the tally is returned empty, and the
// caller's comparison of totals then fails as well.
Census census(KvDbDatabase&, KvDbObjectId space)
{
    Census c;
    KvDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(kvdbOpenObject(ms, space), Kv::eOk);
    if (!ms)
        return c;
    KvDbBlockTableRecordIterator* it = nullptr;
    EXPECT_EQ(ms->newIterator(it), Kv::eOk);
    for (; !it->done(); it->step()) {
        KvDbObjectId id;
        EXPECT_EQ(it->getEntityId(id), Kv::eOk);
        KvDbEntity* e = nullptr;
        // An entity that does not open is left out of all three tallies, so it shows up as a total
        // that is too low.
        if (kvdbOpenObject(e, id) != Kv::eOk)
            continue;
        ++c.kinds[u8(e->isA()->name())];
        // The layer name is a buffer handed to the caller, so it is copied into the map key and
        // then released.
        char16_t* layer = e->layer();
        ++c.layers[u8(layer)];
        kvutDelBuffer(layer);
        ++c.total;
        e->close();
    }
    // The iterator belongs to the caller once newIterator has returned it.
    delete it;
    ms->close();
    return c;
}

} // namespace

TEST(KvDbCorpus, ModelSpaceCensus)
{
    // The total covers the whole model space, while the two maps may name just some of the kinds
    // and layers. An empty version means the file names none.
    struct Case {
        const char* file;
        const char* version;
        std::size_t total;
        std::map<std::string, int> kinds;
        std::map<std::string, int> layers;
    } cases[] = {
        {"versions-and-blocks/sample_AC1009_ascii.dxf", "AC1009", 157,
         {{"KvDbBlockReference", 45}, {"KvDbLine", 28}, {"KvDbText", 29}, {"KvDbDimension", 11}, {"KvDbCircle", 8},
          {"KvDbShape", 1}, {"KvDbFace", 1}, {"KvDbSolid", 1}, {"KvDbPoint", 6}, {"KvDbArc", 1}},
         {{"0", 128}, {"LAYER1", 9}, {"LAYER2", 9}, {"LAYER_LT_DASH", 6}}},
        {"versions-and-blocks/sample_AC1009_binary.dxf", "AC1009", 157,
         {{"KvDbBlockReference", 45}, {"KvDbLine", 28}, {"KvDbText", 29}},
         {{"0", 128}, {"LAYER1", 9}}},
        {"versions-and-blocks/sample_AC1015_ascii.dxf", "AC1015", 163,
         {{"KvDbLine", 26}, {"KvDbPolyline", 21}, {"KvDbHatch", 8}, {"KvDbMText", 5}, {"KvDbSpline", 2},
          {"KvDbSubDMesh", 2}, {"KvDb3dSolid", 2}, {"KvDbRegion", 1}, {"KvDbFcf", 3}, {"KvDbRasterImage", 1}},
         {}},
        {"versions-and-blocks/sample_AC1032_ascii.dxf", "AC1032", 163,
         {{"KvDbLine", 26}, {"KvDbPolyline", 21}, {"KvDbHatch", 8}, {"KvDbText", 29}, {"KvDbBlockReference", 6},
          {"KvDbDimension", 11}, {"KvDbEllipse", 1}, {"KvDbXline", 1}, {"KvDbRay", 1}, {"KvDbLeader", 1},
          // MLINE 3, WIPEOUT 1, PDFUNDERLAY 1, ACAD_TABLE 2, MULTILEADER 15 are kept as proxies.
          {"KvDbProxyEntity", 22}},
         {{"0", 129}, {"Layer1", 12}, {"Layer2", 9}, {"Layer_Lt_dash", 6}, {"Layer_true_color", 3},
          {"Layer_color_80", 2}, {"Layer_Lock", 1}, {"Layer_color_book", 1}}},
        {"versions-and-blocks/sample_AC1032_binary.dxf", "AC1032", 163, {{"KvDbLine", 26}, {"KvDbHatch", 8}},
         {{"0", 129}, {"Layer1", 12}}},
        {"netdxf/sample.dxf", "AC1032", 59,
         {{"KvDbLine", 16}, {"KvDbDimension", 8}, {"KvDbHatch", 3}, {"KvDbCircle", 3}, {"KvDbArc", 2},
          {"KvDbMText", 2}, {"KvDbPolyFaceMesh", 1}, {"KvDbPolygonMesh", 1}, {"KvDb3dPolyline", 2},
          {"KvDb2dPolyline", 1}, {"KvDbSubDMesh", 1}},
         {{"Layer1", 25}, {"Layer2", 21}, {"Groups", 5}, {"EntityProperties", 4}, {"ConstructionLines", 2},
          {"0", 2}}},
        {"ezdxf-integration/POLI-ALL210_12.DXF", "AC1009", 31, {{"KvDb2dPolyline", 30}, {"KvDbFace", 1}},
         {{"T-2DPLINE-ALL", 30}, {"0", 1}}},
        // No header: the version is not named.
        {"dxf-parser/polylines.dxf", "", 12, {{"KvDb3dPolyline", 12}}, {{"LaserWeb", 12}}},
        {"ezdxf-integration/Leica_Disto_S910.dxf", "AC1009", 32,
         {{"KvDbLine", 10}, {"KvDbPoint", 11}, {"KvDbText", 11}},
         {{"LEICA_DISTO_3D", 10}, {"LEICA_DISTO_POINT_ENTITY", 11}, {"LEICA_DISTO_ID", 11}}},
        {"ezdxf-integration/bin_dxf_r12.dxf", "AC1009", 3, {{"KvDbLine", 3}}, {}},
        {"ezdxf-integration/bin_dxf_r2000.dxf", "AC1015", 1, {{"KvDbText", 1}}, {}},
        {"ezdxf-integration/AC1003_LINE_Example.dxf", "AC1003", 22, {{"KvDbLine", 13}, {"KvDbArc", 9}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Kv::ErrorStatus es;
        auto db = readFile(corpus(c.file), es);
        // The database is there even after a failed read, which is why its message can be printed
        // here. The assertion stops the test, as the counts below would mean nothing.
        ASSERT_EQ(es, Kv::eOk) << u8(db->readMessage());
        EXPECT_EQ(u8(db->originalFileVersionName()), c.version);
        Census got = census(*db, db->modelSpaceId());
        EXPECT_EQ(got.total, c.total);
        // Only the listed kinds are compared: the first row names 131 of its 157 entities. A kind
        // missing from the drawing gets the count 0 from operator[] and so fails against n.
        for (auto& [kind, n] : c.kinds)
            EXPECT_EQ(got.kinds[kind], n) << kind;
        for (auto& [layer, n] : c.layers)
            EXPECT_EQ(got.layers[layer], n) << layer;
        // Checked inside the loop so that a leaked open is reported under the file that caused it.
        EXPECT_EQ(KvDbObject::openObjectCount(), 0);
    }
}

TEST(KvDbCorpus, EveryFileReadsOrAnswersWithALine)
{
    // The broken files of the corpus: each must answer its status and a
    // message that names the place, never a crash or a half-read database.
    const std::map<std::string, Kv::ErrorStatus> broken = {
        {"duplicate_handles.dxf", Kv::eDuplicateHandle},
        {"r12_blocks_with_no_names.dxf", Kv::eDxfSyntaxError},
        {"r2000_blocks_with_no_names.dxf", Kv::eDxfSyntaxError},
        {"r2000_blocks_with_no_name_and_no_block_record.dxf", Kv::eDxfSyntaxError},
        {"recover01.dxf", Kv::eDxfSyntaxError},
        {"recover02.dxf", Kv::eDxfSyntaxError},
    };
    // Counts the drawings seen, for the check at the end that the walk found a corpus at all.
    int files = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(CARROW_CORPUS_DIR)) {
        std::string ext = entry.path().extension().string();
        // Just these two spellings are taken; other files in the tree are passed over.
        if (ext != ".dxf" && ext != ".DXF")
            continue;
        ++files;
        // The lookup goes by file name without its folder, so a file of the same name anywhere in
        // the tree is expected to fail in the same way.
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        Kv::ErrorStatus es;
        auto db = readFile(entry.path().string(), es);
        auto it = broken.find(name);
        // A file not listed as broken has to read without error, so a new drawing added to the
        // corpus is tested without any change here.
        if (it == broken.end()) {
            EXPECT_EQ(es, Kv::eOk) << u8(db->readMessage());
            // Even the smallest readable file must end up with a model space and layer 0, whether
            // or not it spells them out.
            EXPECT_FALSE(db->modelSpaceId().isNull());
            EXPECT_FALSE(db->layerZero().isNull());
        } else {
            EXPECT_EQ(es, it->second);
            std::string msg = u8(db->readMessage());
            // The text before the colon is free; what counts is that a line is named.
            EXPECT_NE(msg.find(": line "), std::string::npos) << msg;
            // A failed read leaves an empty drawing, not part of the file.
            KvDbBlockTableRecord* ms = nullptr;
            // The model space must still open after a failed read, so callers can use the database
            // without checking for a missing block.
            ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
            EXPECT_TRUE(ms->entityIds().empty());
            ms->close();
        }
    }
    // With an empty corpus folder the loop would run zero times and pass, so a minimum number of
    // files is demanded.
    EXPECT_GT(files, 50);
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}

TEST(KvDbCorpus, BinaryAndAsciiReadTheSame)
{
    const char* pairs[][2] = {
        {"versions-and-blocks/sample_AC1009_ascii.dxf", "versions-and-blocks/sample_AC1009_binary.dxf"},
        {"versions-and-blocks/sample_AC1015_ascii.dxf", "versions-and-blocks/sample_AC1015_binary.dxf"},
        {"versions-and-blocks/sample_AC1032_ascii.dxf", "versions-and-blocks/sample_AC1032_binary.dxf"},
    };
    for (auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        // One status for each read, so that the second does not overwrite the first before both
        // are checked.
        Kv::ErrorStatus e1, e2;
        auto a = readFile(corpus(p[0]), e1);
        auto b = readFile(corpus(p[1]), e2);
        ASSERT_EQ(e1, Kv::eOk);
        ASSERT_EQ(e2, Kv::eOk);
        // Makes sure that the binary reader really ran; a text file under the second name would
        // make the comparison pointless.
        EXPECT_TRUE(b->isBinaryDxf());
        // The two files were saved separately, so handles differ; the drawing is the same.
        EXPECT_TRUE(a->extmin().isEqualTo(b->extmin(), KvGeTol(1e-9, 1e-9)));
        EXPECT_TRUE(a->extmax().isEqualTo(b->extmax(), KvGeTol(1e-9, 1e-9)));
        // Here the whole maps are compared, so a kind or layer present in just one of the drawings
        // fails too, unlike in the census by fixed figures.
        Census ca = census(*a, a->modelSpaceId()), cb = census(*b, b->modelSpaceId());
        EXPECT_EQ(ca.kinds, cb.kinds);
        EXPECT_EQ(ca.layers, cb.layers);
        // Entity by entity: the same kinds in the same order, and the geometry of lines.
        KvDbBlockTableRecord *ma = nullptr, *mb = nullptr;
        ASSERT_EQ(kvdbOpenObject(ma, a->modelSpaceId()), Kv::eOk);
        ASSERT_EQ(kvdbOpenObject(mb, b->modelSpaceId()), Kv::eOk);
        // The loop below indexes both lists with the same i and is bounded by the first, so the
        // sizes must agree before it starts.
        ASSERT_EQ(ma->entityIds().size(), mb->entityIds().size());
        for (std::size_t i = 0; i < ma->entityIds().size(); ++i) {
            KvDbObjectId ia = ma->entityIds()[i], ib = mb->entityIds()[i];
            KvDbEntity *ea = nullptr, *eb = nullptr;
            ASSERT_EQ(kvdbOpenObject(ea, ia), Kv::eOk);
            ASSERT_EQ(kvdbOpenObject(eb, ib), Kv::eOk);
            // Runtime classes are single objects, so comparing the pointers compares the kinds.
            EXPECT_EQ(ea->isA(), eb->isA());
            EXPECT_EQ(ea->colorIndex(), eb->colorIndex());
            // Both are closed before the same ids are opened again as lines, so each object is
            // open once at a time.
            ea->close();
            eb->close();
            KvDbLine *la = nullptr, *lb = nullptr;
            // The typed open doubles as the filter: it fails for anything that is not a line, and
            // such entities are passed over. If it succeeds for the first drawing, it has to
            // succeed for the second.
            if (kvdbOpenObject(la, ia) == Kv::eOk) {
                ASSERT_EQ(kvdbOpenObject(lb, ib), Kv::eOk);
                // The coordinates passed through decimal text in one file and binary doubles in
                // the other, so they are compared within 1e-9 and not bit for bit.
                EXPECT_TRUE(la->startPoint().isEqualTo(lb->startPoint(), KvGeTol(1e-9, 1e-9)));
                EXPECT_TRUE(la->endPoint().isEqualTo(lb->endPoint(), KvGeTol(1e-9, 1e-9)));
                la->close();
                lb->close();
            }
        }
        ma->close();
        mb->close();
    }
}

TEST(KvDbCorpus, HeaderValues)
{
    Kv::ErrorStatus es;
    auto db = readFile(corpus("versions-and-blocks/geoloc.dxf"), es);
    ASSERT_EQ(es, Kv::eOk);
    EXPECT_EQ(db->insunits(), KvDb::kUnitsInches);
    EXPECT_EQ(db->lunits(), 2);
    EXPECT_EQ(db->luprec(), 4);
    EXPECT_DOUBLE_EQ(db->latitude(), 55.844);
    EXPECT_DOUBLE_EQ(db->longitude(), -4.230999999999999);
    EXPECT_DOUBLE_EQ(db->northDirection(), 0.0);
    EXPECT_EQ(db->tdcreate().julianDay(), 2460705);
    // The time is a fraction of a day: 0.567905093 * 86400 gives 49067 seconds, or 13:37:47. The
    // tolerance of 1e-9 day is less than a tenth of a millisecond.
    EXPECT_NEAR(db->tdcreate().julianFraction(), 0.567905093, 1e-9);
    EXPECT_NEAR(db->tdupdate().julianFraction(), 0.514224537, 1e-9);
    short month, day, year;
    db->tdcreate().getDate(month, day, year);
    EXPECT_EQ(year, 2025);
    // Each successful query hands over a buffer, which is released before the pointer is used for
    // the next one.
    char16_t* guid = nullptr;
    ASSERT_EQ(db->getFingerprintGuid(guid), Kv::eOk);
    EXPECT_EQ(u8(guid), "{519E1D13-E437-9D45-96C4-8FD28F8FA457}");
    kvutDelBuffer(guid);
    ASSERT_EQ(db->getVersionGuid(guid), Kv::eOk);
    EXPECT_EQ(u8(guid), "{603CA4C5-1DE8-9E4B-8EF5-49C7F7D20A77}");
    kvutDelBuffer(guid);
    // Handles are hexadecimal in the file, so the expected value is written that way; it is 585 in
    // decimal.
    EXPECT_EQ(db->handseed().value(), 0x249u);

    auto s = readFile(corpus("versions-and-blocks/sample_AC1032_ascii.dxf"), es);
    ASSERT_EQ(es, Kv::eOk);
    EXPECT_TRUE(s->extmin().isEqualTo({0.0, -566.1685822008871, -5.091688756873281}));
    EXPECT_TRUE(s->extmax().isEqualTo({1852.185633549592, 111.2354950897658, 5.478600204237469}));
    // An old drawing has no GUIDs: the query says so.
    auto old = readFile(corpus("versions-and-blocks/sample_AC1009_ascii.dxf"), es);
    ASSERT_EQ(es, Kv::eOk);
    EXPECT_EQ(old->getFingerprintGuid(guid), Kv::eKeyNotFound);
    // A failed query must leave a null pointer, not the address of the buffer released earlier.
    EXPECT_EQ(guid, nullptr);
}

TEST(KvDbCorpus, LayersMaterialsAndBlocks)
{
    Kv::ErrorStatus es;
    auto db = readFile(corpus("versions-and-blocks/sample_AC1032_ascii.dxf"), es);
    ASSERT_EQ(es, Kv::eOk);
    KvDbLayerTable* layers = nullptr;
    ASSERT_EQ(db->getSymbolTable(layers), Kv::eOk);
    // One layer for each state and one plain layer, so a flag read from the wrong bit shows up in
    // the row of another flag.
    struct Case { const char16_t* name; bool off, frozen, locked; int color; } cases[] = {
        {u"0", false, false, false, 7},           {u"Layer_Off", true, false, false, 7},
        {u"Layer_Freeze", false, true, false, 7}, {u"Layer_Lock", false, false, true, 7},
        {u"Layer_color_80", false, false, false, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.name));
        KvDbLayerTableRecord* rec = nullptr;
        ASSERT_EQ(layers->getAt(c.name, rec), Kv::eOk);
        EXPECT_EQ(rec->isOff(), c.off);
        EXPECT_EQ(rec->isFrozen(), c.frozen);
        EXPECT_EQ(rec->isLocked(), c.locked);
        // DXF marks a layer that is off by a negative colour number. Layer_Off must therefore come
        // back as off with colour 7, not -7.
        EXPECT_EQ(rec->color().colorIndex(), c.color);
        rec->close();
    }
    KvDbLayerTableRecord* tc = nullptr;
    ASSERT_EQ(layers->getAt(u"Layer_true_color", tc), Kv::eOk);
    // A true colour is not an index, so this layer is checked apart from the table above.
    EXPECT_TRUE(tc->color().isByColor());
    tc->close();
    KvDbLayerTableRecord* missing = nullptr;
    EXPECT_EQ(layers->getAt(u"No such layer", missing), Kv::eKeyNotFound);
    layers->close();

    KvDbDictionary* mats = nullptr;
    ASSERT_EQ(db->getMaterialDictionary(mats), Kv::eOk);
    // The same figure appears as the instance count of the MATERIAL class in the class iterator
    // test on this drawing.
    EXPECT_EQ(mats->numEntries(), 11u);
    KvDbDictionaryIterator* it = mats->newIterator();
    // Collecting the names in a set keeps the test independent of the order in which the
    // dictionary lists its entries.
    std::set<std::string> names;
    for (; !it->done(); it->next()) {
        KvDbObject* o = nullptr;
        ASSERT_EQ(it->getObject(o), Kv::eOk);
        // The cast gives a second pointer to the same open object, so a single close through o is
        // enough.
        auto* m = KvDbMaterial::cast(o);
        ASSERT_NE(m, nullptr);
        names.insert(u8(m->name()));
        // This material is looked at more closely because it has an image map; the texture is cast
        // to the file kind to reach its path.
        if (u8(m->name()) == "Bamboo") {
            KvGiMaterialColor color;
            KvGiMaterialMap map;
            m->diffuse(color, map);
            auto* tex = KvGiImageFileTexture::cast(map.texture());
            ASSERT_NE(tex, nullptr);
            // Only the end of the path is of interest, as the stored name may include folders.
            EXPECT_NE(u8(tex->sourceFileName()).find("Bamboo.jpg"), std::string::npos);
        }
        o->close();
    }
    delete it;
    mats->close();
    EXPECT_TRUE(names.count("Global") && names.count("ByLayer") && names.count("ByBlock") && names.count("Bamboo"));
    EXPECT_FALSE(db->globalMaterial().isNull());
    EXPECT_FALSE(db->byLayerMaterial().isNull());
    // The two built-in materials must not end up sharing one id.
    EXPECT_NE(db->byLayerMaterial(), db->byBlockMaterial());
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}

TEST(KvDbCorpus, OwnFixtures)
{
    // The seed drawing of the fuzz target, with one entity of each sequenced kind.
    Kv::ErrorStatus es;
    auto db = readFile(std::string(CARROW_TEST_DATA_DIR) + "/kvdb/kinds_r2000.dxf", es);
    ASSERT_EQ(es, Kv::eOk) << u8(db->readMessage());
    Census c = census(*db, db->modelSpaceId());
    EXPECT_EQ(c.total, 6u);
    // Six kinds with one entity each make up the total of 6, so there is no room for an entity of
    // another kind.
    for (const char* kind : {"KvDbPolyline", "KvDbHatch", "KvDbSpline", "KvDbSubDMesh", "KvDbBlockReference",
                             "KvDbText"})
        EXPECT_EQ(c.kinds[kind], 1) << kind;
    KvDbObjectId id;
    // The handles used in this test are those written in the fixture, so they have to be kept when
    // that file is edited.
    ASSERT_EQ(db->getKvDbObjectId(id, false, KvDbHandle(0x31)), Kv::eOk);
    KvDbHatch* hatch = nullptr;
    ASSERT_EQ(kvdbOpenObject(hatch, id), Kv::eOk);
    // The two loops cover both ways of giving a boundary: the first by three vertices, the second
    // by two edges that start with an arc. The counts are asserted first since the lines below
    // index into them.
    ASSERT_EQ(hatch->numLoops(), 2);
    EXPECT_EQ(hatch->loops()[0].vertices.size(), 3u);
    ASSERT_EQ(hatch->loops()[1].edges.size(), 2u);
    EXPECT_EQ(hatch->loops()[1].edges[0].type, KvDbHatch::kCirArc);
    EXPECT_DOUBLE_EQ(hatch->loops()[1].edges[0].radius, 0.2);
    ASSERT_EQ(hatch->numPatternDefinitions(), 1);
    EXPECT_EQ(hatch->patternLines()[0].dashes.size(), 2u);
    // Pattern angles are handed out in radians; M_PI / 4 is 45 degrees.
    EXPECT_NEAR(hatch->patternLines()[0].angle, M_PI / 4, 1e-12);
    EXPECT_EQ(hatch->seedPoints().size(), 1u);
    hatch->close();
    ASSERT_EQ(db->getKvDbObjectId(id, false, KvDbHandle(0x35)), Kv::eOk);
    KvDbText* text = nullptr;
    ASSERT_EQ(kvdbOpenObject(text, id), Kv::eOk);
    EXPECT_EQ(std::u16string(text->textString()), u"Hi\nthere"); // "^J" is a line feed
    text->close();
    ASSERT_EQ(db->getKvDbObjectId(id, false, KvDbHandle(0x33)), Kv::eOk);
    KvDbSubDMesh* mesh = nullptr;
    ASSERT_EQ(kvdbOpenObject(mesh, id), Kv::eOk);
    EXPECT_EQ(mesh->numOfVertices(), 3);
    EXPECT_EQ(mesh->numOfFaces(), 1);
    mesh->close();
}

TEST(KvDbCorpus, ProxiesKeepTheirClassAndGraphics)
{
    // MULTILEADER 15, ACAD_TABLE 2 and WIPEOUT 1 carry stored graphics; MLINE 3 and PDFUNDERLAY 1 carry none.
    Kv::ErrorStatus es;
    auto db = readFile(corpus("versions-and-blocks/sample_AC1032_ascii.dxf"), es);
    ASSERT_EQ(es, Kv::eOk);
    KvDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
    std::map<std::string, int> byClass;
    int full = 0, none = 0;
    for (KvDbObjectId id : ms->entityIds()) {
        KvDbProxyEntity* p = nullptr;
        // Opening as a proxy picks the proxies out; every other entity answers an error and is
        // skipped.
        if (kvdbOpenObject(p, id) != Kv::eOk)
            continue;
        EXPECT_TRUE(p->isAProxy());
        // The proxy remembers the class it stands for, and that name, not the proxy's own, is the
        // key.
        ++byClass[u8(p->originalClassName())];
        if (p->proxyGraphicsType() == KvDbProxyEntity::kFullGraphics)
            ++full;
        else if (p->proxyGraphicsType() == KvDbProxyEntity::kNoMetafile)
            ++none;
        p->close();
    }
    ms->close();
    EXPECT_EQ(byClass["AcDbMLeader"], 15);
    EXPECT_EQ(byClass["AcDbTable"], 2);
    // 15 + 2 + 1 with graphics and 3 + 1 without make 22, the proxy count in the census of this
    // drawing, so no proxy falls into a third group.
    EXPECT_EQ(full, 18);
    EXPECT_EQ(none, 4);
}
