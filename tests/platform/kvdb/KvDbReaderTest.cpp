// The reader on small drawings written here: what each entity keeps, and
// how malformed input is answered.
#include "KvdbTestUtil.h"

#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvResBuf.h"
#include "kvdb/KvRxDictionary.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvdbtest;

namespace {

// Group pairs to DXF text: "code\nvalue\n" each.
std::string pairs(std::initializer_list<std::pair<int, const char*>> groups)
{
    std::string out;
    for (auto& [code, value] : groups)
        out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// The body has to be finished group text that ends in a newline, as pairs() returns it, or the
// ENDSEC code would run into its last value. An empty body gives a section with nothing between
// its name and ENDSEC.
std::string section(const char* name, const std::string& body)
{
    return pairs({{0, "SECTION"}, {2, name}}) + body + pairs({{0, "ENDSEC"}});
}

// HEADER, TABLES, BLOCKS and ENTITIES are written even when their body is empty, and in this
// order. Tests below search for text that spans two neighbouring sections, so changing the order
// or the wording of a section start breaks those searches.
std::string drawing(const std::string& tables, const std::string& blocks, const std::string& entities,
                    const std::string& objects = "")
{
    // The value 4 of $INSUNITS is what the first test expects back as millimeters.
    std::string out = section("HEADER", pairs({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$INSUNITS"}, {70, "4"}}));
    out += section("TABLES", tables);
    out += section("BLOCKS", blocks);
    out += section("ENTITIES", entities);
    // A drawing without objects gets no OBJECTS section at all, so the tests that leave the
    // argument out also cover a file that lacks that section.
    if (!objects.empty())
        out += section("OBJECTS", objects);
    return out + pairs({{0, "EOF"}});
}

// In a layer record the sign of group 62 is the on/off switch and its size is the colour: -3 is
// colour 3, switched off. In group 70, 1 means frozen and 4 means locked. Layer "0" is not listed
// although the entities below use it, and the read must still succeed.
const std::string kLayers = pairs({{0, "TABLE"}, {2, "LAYER"}, {70, "2"},
                                   {0, "LAYER"}, {2, "Walls"}, {70, "4"}, {62, "-3"}, {6, "CONTINUOUS"},
                                   {0, "LAYER"}, {2, "Frozen"}, {70, "1"}, {62, "5"}, {6, "CONTINUOUS"},
                                   {0, "ENDTAB"}});

// Door inserts Knob before Knob is defined, so a block name can't be resolved at the moment the
// INSERT is read. Door's base point is (1,1,0) rather than the origin, which lets the block
// transform test notice when the base point is left out.
const std::string kBlocks =
    pairs({{0, "BLOCK"}, {2, "Door"}, {70, "0"}, {10, "1"}, {20, "1"}, {30, "0"}, {8, "0"},
           {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
           {0, "INSERT"}, {8, "0"}, {2, "Knob"}, {10, "0"}, {20, "0"}, {30, "0"},
           {0, "ENDBLK"}, {8, "0"},
           {0, "BLOCK"}, {2, "Knob"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
           {0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "0.1"},
           {0, "ENDBLK"}});

// Four entities end up in model space, and the test picks them by position: circle 0, insert 1,
// polyline 2, text 3. Group 66 of 1 announces that records follow which belong to the entity, up
// to its SEQEND. Adding or moving an entity here shifts the indices used below.
const std::string kEntities =
    pairs({{0, "CIRCLE"}, {8, "Walls"}, {62, "1"}, {39, "2.5"}, {10, "1"}, {20, "2"}, {30, "3"}, {40, "4"},
           {210, "0"}, {220, "0"}, {230, "-1"},
           {0, "INSERT"}, {8, "Frozen"}, {66, "1"}, {2, "Door"}, {10, "10"}, {20, "0"}, {30, "0"}, {41, "2"},
           {42, "2"}, {43, "2"}, {50, "90"},
           {0, "ATTRIB"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "A-1"}, {2, "TAG"}, {70, "0"},
           {0, "SEQEND"}, {8, "0"},
           {0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "5"}, {70, "1"},
           {0, "VERTEX"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "5"}, {42, "1"},
           {0, "VERTEX"}, {8, "0"}, {10, "2"}, {20, "0"}, {30, "5"}, {40, "0.5"}, {41, "0.25"},
           {0, "SEQEND"}, {8, "0"},
           {0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "1"}, {30, "0"}, {40, "2"}, {1, "Hello"}, {72, "1"}, {11, "3"},
           {21, "1"}, {31, "0"}, {1001, "APP"}, {1000, "note"}, {1040, "2.5"}, {1010, "1"}, {1020, "2"},
           {1030, "3"}, {1070, "7"}});

} // namespace

TEST(KvDbReader, EntityValuesOfASmallDrawing)
{
    Kv::ErrorStatus es;
    auto db = readText(drawing(kLayers, kBlocks, kEntities), es);
    // The reader's message is printed when the status is wrong, since it names the line of the
    // text that stopped the read.
    ASSERT_EQ(es, Kv::eOk) << u8(db->readMessage());
    EXPECT_EQ(db->insunits(), KvDb::kUnitsMillimeters);
    KvDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
    ASSERT_EQ(ms->entityIds().size(), 4u); // attributes, vertices and sequence ends belong to their owners
    // Bound by reference, so ms stays open until the last use of ids near the end of the test.
    const auto& ids = ms->entityIds();

    KvDbCircle* circle = nullptr;
    ASSERT_EQ(kvdbOpenObject(circle, ids[0]), Kv::eOk);
    // The centre is given in the circle's own plane; a normal of -z mirrors x and z.
    EXPECT_TRUE(circle->center().isEqualTo({-1, 2, -3}));
    EXPECT_DOUBLE_EQ(circle->radius(), 4);
    EXPECT_DOUBLE_EQ(circle->thickness(), 2.5);
    EXPECT_EQ(circle->normal(), KvGeVector3d(0, 0, -1));
    EXPECT_EQ(circle->colorIndex(), 1);
    EXPECT_TRUE(circle->isClosed());
    // The file gives the circle no owner group; its place in the ENTITIES section makes model
    // space the owner.
    EXPECT_EQ(circle->ownerId(), db->modelSpaceId());
    KvDbLayerTableRecord* walls = nullptr;
    ASSERT_EQ(kvdbOpenObject(walls, circle->layerId()), Kv::eOk);
    EXPECT_EQ(walls->name(), u"Walls");
    EXPECT_TRUE(walls->isOff());
    EXPECT_TRUE(walls->isLocked());
    EXPECT_FALSE(walls->isFrozen());
    // The file holds -3. The sign has already been spent on isOff(), so the index comes back
    // positive.
    EXPECT_EQ(walls->color().colorIndex(), 3);
    walls->close();
    circle->close();

    KvDbBlockReference* ref = nullptr;
    ASSERT_EQ(kvdbOpenObject(ref, ids[1]), Kv::eOk);
    KvDbBlockTableRecord* door = nullptr;
    ASSERT_EQ(kvdbOpenObject(door, ref->blockTableRecord()), Kv::eOk);
    EXPECT_EQ(door->name(), u"Door");
    EXPECT_EQ(door->entityIds().size(), 2u);
    // The search works backwards from the definition to its inserts. Door is inserted once, in
    // model space, so the list must hold that one id.
    std::vector<KvDbObjectId> refs;
    ASSERT_EQ(door->getBlockReferenceIds(refs), Kv::eOk);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0], ids[1]);
    door->close();
    // The block's base point (1,1) goes to the insertion point, scaled by 2 and turned a quarter.
    KvGePoint3d p = ref->blockTransform().transformPoint({2, 1, 0});
    // Traced for (2,1,0): less the base point it is (1,0,0), scaled by 2 it is (2,0,0), turned by
    // 90 degrees (0,2,0), and moved to the insertion point (10,2,0). The tolerance is needed
    // because the cosine of a quarter turn isn't exactly zero in floating point.
    EXPECT_TRUE(p.isEqualTo({10, 2, 0}, KvGeTol(1e-9, 1e-9)));
    ASSERT_EQ(ref->attributeIds().size(), 1u);
    KvDbAttribute* att = nullptr;
    ASSERT_EQ(kvdbOpenObject(att, ref->attributeIds()[0]), Kv::eOk);
    EXPECT_EQ(std::u16string(att->tag()), u"TAG");
    EXPECT_EQ(std::u16string(att->textString()), u"A-1");
    // The attribute belongs to the insert and not to model space, which is why the entity count
    // above leaves it out.
    EXPECT_EQ(att->ownerId(), ids[1]);
    att->close();
    ref->close();

    KvDb2dPolyline* pl = nullptr;
    ASSERT_EQ(kvdbOpenObject(pl, ids[2]), Kv::eOk);
    EXPECT_TRUE(pl->isClosed());
    // For this kind of polyline the elevation is the z value of the POLYLINE record's own point,
    // group 30.
    EXPECT_DOUBLE_EQ(pl->elevation(), 5);
    ASSERT_EQ(pl->vertexIds().size(), 2u);
    EXPECT_FALSE(pl->sequenceEndId().isNull());
    KvDbVertex* v = nullptr;
    ASSERT_EQ(kvdbOpenObject(v, pl->vertexIds()[0]), Kv::eOk);
    // A bulge is the tangent of a quarter of the arc's angle, so 1 stands for a half circle from
    // this vertex to the next.
    EXPECT_DOUBLE_EQ(v->bulge(), 1);
    v->close();
    // v is used again for the second vertex, so the first has to be closed before its pointer is
    // overwritten; otherwise the open count at the end would not return to zero.
    ASSERT_EQ(kvdbOpenObject(v, pl->vertexIds()[1]), Kv::eOk);
    EXPECT_DOUBLE_EQ(v->startWidth(), 0.5);
    EXPECT_DOUBLE_EQ(v->endWidth(), 0.25);
    v->close();
    pl->close();

    KvDbText* text = nullptr;
    ASSERT_EQ(kvdbOpenObject(text, ids[3]), Kv::eOk);
    EXPECT_EQ(std::u16string(text->textString()), u"Hello");
    EXPECT_EQ(text->horizontalMode(), KvDbText::kTextCenter);
    EXPECT_TRUE(text->alignmentPoint().isEqualTo({3, 1, 0}));
    // The file spells the application "APP", so finding it as "app" shows that the lookup ignores
    // case. The chain that comes back belongs to the caller, who has to release it.
    KvResBuf* xd = text->xData(u"app");
    ASSERT_NE(xd, nullptr);
    // Seven groups in the file become five links, because 1010, 1020 and 1030 are the coordinates
    // of one point and share the link with code 1010.
    struct Item { int code; } expected[] = {{1001}, {1000}, {1040}, {1010}, {1070}};
    KvResBuf* rb = xd;
    for (const Item& item : expected) {
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->restype, item.code);
        rb = rb->rbnext;
    }
    // The chain must end right after the fifth link, so an extra link for 1020 or 1030 would be
    // caught here.
    EXPECT_EQ(rb, nullptr);
    EXPECT_EQ(std::u16string(xd->rbnext->resval.rstring), u"note");
    EXPECT_DOUBLE_EQ(xd->rbnext->rbnext->resval.rreal, 2.5);
    // Index 2 is the z coordinate, which came from group 1030.
    EXPECT_DOUBLE_EQ(xd->rbnext->rbnext->rbnext->resval.rpoint[2], 3);
    EXPECT_EQ(xd->rbnext->rbnext->rbnext->rbnext->resval.rint, 7);
    // Frees the whole chain from its head. xd and the links reached through it must not be used
    // after this line, so the value checks come first.
    kvutRelRb(xd);
    EXPECT_EQ(text->xData(u"OTHER"), nullptr);
    text->close();

    // R12 objects have no handles in the file: they get unique ones.
    EXPECT_FALSE(ids[0].handle().isNull());
    EXPECT_NE(ids[0].handle(), ids[1].handle());
    KvDbObjectId found;
    // The way back from handle to id must lead to the same object, so a generated handle is
    // registered in the database like one read from a file.
    ASSERT_EQ(db->getKvDbObjectId(found, false, ids[2].handle()), Kv::eOk);
    EXPECT_EQ(found, ids[2]);
    ms->close();
    // Each successful open above is matched by a close. An object left open by this test or by the
    // reader would show up as a count above zero.
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}

TEST(KvDbReader, MalformedInputAnswersAStatusAndTheLine)
{
    const std::string good = drawing(kLayers, kBlocks, kEntities);
    // Changes the first match in a copy, so a pattern must be long enough to hit the intended
    // place. "2\nDoor\n10\n10" runs into the insertion point, because "2\nDoor" alone would match
    // the block's definition first. A pattern that isn't found is named by the EXPECT before
    // std::string::replace throws.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // The loop takes two steps: A inserts B and B inserts A. Neither block names itself, so a
    // check of direct self-references would not find it. The insert in model space makes the loop
    // reachable from the drawing.
    const std::string recursive =
        drawing("", pairs({{0, "BLOCK"}, {2, "A"}, {10, "0"}, {20, "0"}, {30, "0"}, {0, "INSERT"}, {2, "B"},
                           {10, "0"}, {20, "0"}, {30, "0"}, {0, "ENDBLK"}, {0, "BLOCK"}, {2, "B"}, {10, "0"},
                           {20, "0"}, {30, "0"}, {0, "INSERT"}, {2, "A"}, {10, "0"}, {20, "0"}, {30, "0"},
                           {0, "ENDBLK"}}),
                pairs({{0, "INSERT"}, {2, "A"}, {10, "0"}, {20, "0"}, {30, "0"}}));
    // Group 90 announces three vertices, but only two 10/20 points follow.
    const std::string lw = pairs({{0, "LWPOLYLINE"}, {5, "40"}, {90, "3"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}});
    const std::string ownerCycle =
        pairs({{0, "DICTIONARY"}, {5, "A1"}, {330, "A2"}, {0, "DICTIONARY"}, {5, "A2"}, {330, "A1"}});
    // One row is one broken input with the status it must give. The status alone would not prove
    // that the right check fired, as several rows share eDxfSyntaxError or eDxfCountMismatch, so a
    // piece of the message is compared too. The text is a std::string because many rows build it
    // from temporaries.
    struct Case {
        const char* name;
        std::string text;
        Kv::ErrorStatus status;
        const char* where; // a piece of the message
    } cases[] = {
        {"empty file", "", Kv::eNotADrawingFile, "line 1"},
        {"not a drawing", "hello world\nthis is text\n", Kv::eNotADrawingFile, "line 1"},
        {"truncated", good.substr(0, good.size() / 2), Kv::eDxfTruncated, "line "},
        {"code without value", good.substr(0, good.find("CIRCLE\n8\n") + 9), Kv::eDxfSyntaxError,
         "without its value"},
        {"no end of file", good.substr(0, good.rfind("0\nEOF")), Kv::eDxfTruncated, "end-of-file"},
        {"bad number", replace("40\n4\n", "40\n4.x\n"), Kv::eDxfBadNumber, "\"4.x\""},
        {"not a finite number", replace("40\n4\n", "40\nnan\n"), Kv::eDxfBadNumber, "not a number"},
        {"bad group code", replace("39\n2.5\n", "3x9\n2.5\n"), Kv::eDxfSyntaxError, "invalid group code"},
        {"group code out of range", replace("39\n2.5\n", "99999\n2.5\n"), Kv::eDxfSyntaxError,
         "invalid group code"},
        {"vertex outside a polyline", replace("0\nPOLYLINE\n", "0\nLINE\n"), Kv::eDxfSyntaxError, "vertex outside"},
        {"undefined block", replace("2\nDoor\n10\n10", "2\nWindow\n10\n10"), Kv::eUndefinedBlock, "Window"},
        {"recursive blocks", recursive, Kv::eRecursiveBlock, "references itself"},
        {"count larger than the data", drawing("", "", lw), Kv::eDxfCountMismatch, "announces 3"},
        {"gigantic count", drawing("", "", pairs({{0, "LWPOLYLINE"}, {90, "99999999999"}})),
         Kv::eDxfCountMismatch, "more than the record holds"},
        {"negative count", drawing("", "", pairs({{0, "MESH"}, {92, "-4"}})), Kv::eDxfCountMismatch, "negative"},
        {"duplicate handles",
         drawing("", "", pairs({{0, "LINE"}, {5, "2A"}, {0, "LINE"}, {5, "2A"}})), Kv::eDuplicateHandle,
         "2A is already used"},
        {"handle that is not hexadecimal", drawing("", "", pairs({{0, "LINE"}, {5, "XYZ"}})), Kv::eDxfBadNumber,
         "not a handle"},
        {"material handle that names nothing",
         drawing("", "", pairs({{0, "LINE"}, {5, "2A"}, {100, "AcDbEntity"}, {347, "FFFF"}})),
         Kv::eDanglingHandle, "FFFF names no object"},
        {"owners in a cycle", drawing("", "", "", ownerCycle), Kv::eOwnerCycle, "own owner"},
        {"unclosed application group", drawing("", "", pairs({{0, "LINE"}, {102, "{ACAD_REACTORS"}, {330, "1"}})),
         Kv::eDxfSyntaxError, "never closed"},
        {"extended data without application", drawing("", "", pairs({{0, "LINE"}, {1000, "x"}})),
         Kv::eDxfSyntaxError, "1001"},
        {"section without end", good.substr(0, good.find("0\nENDSEC\n0\nSECTION\n2\nBLOCKS")) + pairs({{0, "EOF"}}),
         Kv::eDxfSyntaxError, "expected a table"},
        {"hatch loop count beyond the data",
         drawing("", "", pairs({{0, "HATCH"}, {100, "AcDbHatch"}, {91, "2"}, {92, "2"}, {72, "0"}, {73, "1"},
                                {93, "1"}, {10, "0"}, {20, "0"}})),
         Kv::eDxfCountMismatch, "boundary path type"},
        {"polygon mesh with fewer vertices than announced",
         drawing("", "", pairs({{0, "POLYLINE"}, {66, "1"}, {70, "16"}, {71, "2"}, {72, "2"},
                                {0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "64"}, {0, "SEQEND"}})),
         Kv::eDxfCountMismatch, "2 x 2 vertices but holds 1"},
        {"polyface face naming a missing vertex",
         drawing("", "", pairs({{0, "POLYLINE"}, {66, "1"}, {70, "64"}, {71, "1"}, {72, "1"},
                                {0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "192"},
                                {0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}, {71, "1"}, {72, "-9"},
                                {0, "SEQEND"}})),
         Kv::eDxfCountMismatch, "names vertex -9 of 1"},
        {"mesh face naming a missing vertex",
         drawing("", "", pairs({{0, "MESH"}, {100, "AcDbSubDMesh"}, {92, "1"}, {10, "0"}, {20, "0"}, {30, "0"},
                                {93, "4"}, {90, "3"}, {90, "0"}, {90, "0"}, {90, "7"}})),
         Kv::eDxfCountMismatch, "does not exist"},
    };
    // Counts are checked against the data that follows. The hatch announces two loops and holds
    // one, so the second lacks its path type. The mesh has one vertex, and its face list 3, 0, 0,
    // 7 is a triangle whose last corner is vertex 7. In the polyface a negative index hides an
    // edge, so -9 means vertex 9 of 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kv::ErrorStatus es;
        auto db = readText(c.text, es);
        EXPECT_EQ(es, c.status);
        std::string msg = u8(db->readMessage());
        EXPECT_NE(msg.find(c.where), std::string::npos) << msg;
        // Whatever went wrong, the message has to give a line, even for errors found after
        // parsing, such as recursive blocks or owners in a cycle.
        EXPECT_NE(msg.find("line "), std::string::npos) << msg;
        // What is left is an empty drawing, never part of the file.
        EXPECT_FALSE(db->modelSpaceId().isNull());
        KvDbBlockTableRecord* ms = nullptr;
        // A failed ASSERT leaves the whole test, so the rows after it would not run, while the
        // EXPECTs above let the loop go on.
        ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
        // Many rows fail after good entities have already been read; the recursive drawing is even
        // complete as text. An empty model space therefore shows that the work done so far is
        // thrown away.
        EXPECT_TRUE(ms->entityIds().empty());
        ms->close();
    }
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}

TEST(KvDbReader, TheBadValueIsNamedByItsLine)
{
    // Line 7 holds the value of group 40 (the code is line 6; messages name the code's line).
    std::string text = pairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "CIRCLE"}, {40, "x"}, {0, "ENDSEC"}, {0, "EOF"}});
    Kv::ErrorStatus es;
    auto db = readText(text, es);
    EXPECT_EQ(es, Kv::eDxfBadNumber);
    EXPECT_EQ(u8(db->readMessage()).rfind("line 7:", 0) == 0 || u8(db->readMessage()).find(": line 7:") !=
                                                                      std::string::npos,
              true)
        << u8(db->readMessage());
}

TEST(KvDbReader, TrailingDataAfterTheEndIsIgnored)
{
    // The tail is neither a code nor a pair and ends without a newline, so reading even one group
    // past EOF would give an error. The LINE has no coordinates at all, which is accepted too.
    std::string text = drawing("", "", pairs({{0, "LINE"}})) + "garbage that is not a group\n\x01\x02";
    Kv::ErrorStatus es;
    auto db = readText(text, es);
    EXPECT_EQ(es, Kv::eOk) << u8(db->readMessage());
}

TEST(KvDbReader, UnknownKindsAreKeptAsProxies)
{
    // Group 1 is the name used in records, group 2 the class name, and group 281 tells whether the
    // class is an entity: WIDGET is one, GADGETDATA is a plain object.
    std::string classes = section("CLASSES", pairs({{0, "CLASS"}, {1, "WIDGET"}, {2, "AcmeWidget"}, {3, "AcmeApp"},
                                                    {90, "1"}, {280, "1"}, {281, "1"},
                                                    {0, "CLASS"}, {1, "GADGETDATA"}, {2, "AcmeGadgetData"},
                                                    {3, "AcmeApp"}, {90, "0"}, {280, "0"}, {281, "0"}}));
    std::string text = drawing("", "", pairs({{0, "WIDGET"}, {5, "50"}, {8, "0"}, {100, "AcmeWidget"}, {10, "1"},
                                              {20, "2"}, {30, "3"}, {1, "payload"}}),
                               pairs({{0, "DICTIONARY"}, {5, "C"}, {3, "ACME"}, {350, "51"},
                                      {0, "GADGETDATA"}, {5, "51"}, {330, "C"}, {100, "AcmeGadgetData"},
                                      {90, "42"}}));
    // drawing() has no place for a CLASSES section, so it is put in between HEADER and TABLES.
    // That way the classes are known before the first record that uses them.
    text.insert(text.find("0\nSECTION\n2\nTABLES"), classes);
    Kv::ErrorStatus es;
    auto db = readText(text, es);
    ASSERT_EQ(es, Kv::eOk) << u8(db->readMessage());
    KvDbObjectId id;
    // Handles in the file are hexadecimal, so the text "50" is 0x50 and not fifty.
    ASSERT_EQ(db->getKvDbObjectId(id, false, KvDbHandle(0x50)), Kv::eOk);
    KvDbProxyEntity* proxy = nullptr;
    ASSERT_EQ(kvdbOpenObject(proxy, id), Kv::eOk);
    EXPECT_TRUE(proxy->isAProxy());
    EXPECT_EQ(std::u16string(proxy->originalClassName()), u"AcmeWidget");
    EXPECT_EQ(proxy->proxyGraphicsType(), KvDbProxyEntity::kNoMetafile);
    // The handle and the layer are not counted, since the entity itself takes them in.
    EXPECT_EQ(proxy->rawGroupCount(), 3u); // the marker, the point (one group) and the text
    proxy->close();
    ASSERT_EQ(db->getKvDbObjectId(id, false, KvDbHandle(0x51)), Kv::eOk);
    KvDbProxyObject* obj = nullptr;
    ASSERT_EQ(kvdbOpenObject(obj, id), Kv::eOk);
    EXPECT_EQ(std::u16string(obj->originalClassName()), u"AcmeGadgetData");
    KvResBuf* raw = obj->rawData();
    ASSERT_NE(raw, nullptr);
    // The handle and the owner are consumed by the object, so the raw chain starts at the subclass
    // marker.
    EXPECT_EQ(raw->restype, 100);
    ASSERT_NE(raw->rbnext, nullptr);
    EXPECT_EQ(raw->rbnext->restype, 90);
    // Group 90 is a 32-bit integer and sits in rlong, whereas the 16-bit 1070 of the first test is
    // read from rint.
    EXPECT_EQ(raw->rbnext->resval.rlong, 42);
    kvutRelRb(raw);
    obj->close();
    // The file's classes become runtime classes derived from their base.
    KvRxClass* widget = static_cast<KvRxClass*>(
        static_cast<KvRxDictionary*>(kvrxSysRegistry()->at(u"ClassDictionary"))->at(u"AcmeWidget"));
    // The class is looked up by its class name, AcmeWidget, and not by the record name WIDGET.
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isDerivedFrom(KvDbEntity::desc()));
}

TEST(KvDbReader, LightweightPolylineAndItsConversion)
{
    // Flag 129 is 128 + 1: the linetype runs on through the vertices, and the polyline is closed.
    // Groups 42, 40 and 41 belong to the last 10/20 point before them, so the bulge goes to vertex
    // 0 and the widths to vertex 1.
    std::string text = drawing("", "", pairs({{0, "LWPOLYLINE"}, {100, "AcDbEntity"}, {8, "Walls"}, {62, "3"},
                                              {100, "AcDbPolyline"}, {90, "3"}, {70, "129"}, {43, "0.5"},
                                              {38, "2"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "4"}, {20, "0"},
                                              {40, "0.1"}, {41, "0.2"}, {10, "4"}, {20, "3"},
                                              {210, "0"}, {220, "0"}, {230, "-1"}}));
    Kv::ErrorStatus es;
    auto db = readText(text, es);
    ASSERT_EQ(es, Kv::eOk) << u8(db->readMessage());
    KvDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(kvdbOpenObject(ms, db->modelSpaceId()), Kv::eOk);
    KvDbPolyline* pl = nullptr;
    ASSERT_EQ(kvdbOpenObject(pl, ms->entityIds().at(0)), Kv::eOk);
    ms->close();
    EXPECT_EQ(pl->numVerts(), 3u);
    EXPECT_TRUE(pl->isClosed());
    EXPECT_TRUE(pl->hasPlinegen());
    EXPECT_TRUE(pl->hasBulges());
    double sw = 0, ew = 0, bulge = 0;
    ASSERT_EQ(pl->getWidthsAt(0, sw, ew), Kv::eOk);
    EXPECT_DOUBLE_EQ(sw, 0.5); // the constant width when the vertex gives none
    ASSERT_EQ(pl->getWidthsAt(1, sw, ew), Kv::eOk);
    EXPECT_DOUBLE_EQ(ew, 0.2);
    ASSERT_EQ(pl->getBulgeAt(0, bulge), Kv::eOk);
    EXPECT_DOUBLE_EQ(bulge, 1);
    // Indices run from 0 to 2 here; 3 is the first one out of range.
    EXPECT_EQ(pl->getBulgeAt(3, bulge), Kv::eInvalidInput);
    KvGePoint3d w;
    ASSERT_EQ(pl->getPointAt(1, w), Kv::eOk);
    // Vertex 1 is (4,0) in the plane, with the elevation as z: (4,0,2). A normal of -z mirrors x
    // and z, which gives (-4,0,-2).
    EXPECT_TRUE(w.isEqualTo({-4, 0, -2})); // its plane faces -z at elevation 2
    KvDb2dPolyline* converted = nullptr;
    // The result is a separate object that the caller owns and deletes, while pl stays open and
    // unchanged in the drawing.
    ASSERT_EQ(pl->convertTo(converted), Kv::eOk);
    ASSERT_NE(converted, nullptr);
    EXPECT_TRUE(converted->isClosed());
    EXPECT_EQ(converted->normal(), pl->normal());
    EXPECT_DOUBLE_EQ(converted->elevation(), 2);
    EXPECT_EQ(converted->colorIndex(), 3);
    EXPECT_EQ(converted->layerId(), pl->layerId());
    KvDbObjectIterator* vit = converted->vertexIterator();
    int n = 0;
    for (vit->start(); !vit->done(); vit->step(), ++n) {
        KvDbVertex* v = nullptr;
        ASSERT_EQ(kvdbOpenObject(v, vit->objectId()), Kv::eOk);
        if (n == 0) {
            EXPECT_DOUBLE_EQ(v->bulge(), 1);
        }
        // Vertex positions stay in the plane's coordinates with the elevation as z, unlike
        // getPointAt() above, which answers in world coordinates. The same corner in the world
        // would be (-4,3,-2).
        if (n == 2) {
            EXPECT_TRUE(v->position().isEqualTo({4, 3, 2}));
        }
        v->close();
    }
    delete vit;
    // Without this count an iterator that yields nothing would skip the checks in the loop and
    // still pass.
    EXPECT_EQ(n, 3);
    delete converted;
    // Passing true asks for a form of conversion that this polyline refuses by status; pl itself
    // still has to be closed.
    EXPECT_EQ(pl->convertTo(converted, true), Kv::eNotApplicable);
    pl->close();
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}
