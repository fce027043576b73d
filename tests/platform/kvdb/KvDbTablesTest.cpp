// Views, UCSs, viewports with their sun, external-reference blocks and the
// geometry value types.
#include "KvdbTestUtil.h"

#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbMaterial.h"
#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvResBuf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace kvdbtest;

namespace {

// The unnamed namespace gives this helper internal linkage, so it can share its name with the one
// in the reader test when both are linked into one program.
std::string pairs(std::initializer_list<std::pair<int, const char*>> groups)
{
    std::string out;
    for (auto& [code, value] : groups)
        out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// The base folder comes from the environment, with /tmp as the fallback. The quotes keep a path
// with spaces in one piece for the shell, and mkdir -p accepts a folder that is already there, so
// repeated runs work.
std::string tempDir()
{
    const char* dir = std::getenv("CARROW_TEST_TMP");
    std::string base = std::string(dir ? dir : "/tmp") + "/kvdb-tables";
    std::system(("mkdir -p '" + base + "'").c_str());
    return base;
}

} // namespace

TEST(KvDbTables, ViewsUcsViewportsAndSun)
{
    // The same code means different things by record: 12/22 is the view centre in VPORT, the y
    // axis in UCS and the target in VIEW. The viewport names its sun by handle 90 long before the
    // SUN record appears, so that link has to be settled after reading. HEADER and ENTITIES are
    // left out on purpose of brevity and aren't required.
    std::string text =
        pairs({{0, "SECTION"}, {2, "TABLES"},
               {0, "TABLE"}, {2, "VPORT"}, {0, "VPORT"}, {5, "20"}, {2, "*Active"}, {70, "0"}, {12, "5"}, {22, "6"},
               {16, "0"}, {26, "0"}, {36, "1"}, {17, "1"}, {27, "2"}, {37, "3"}, {40, "10"}, {41, "2"}, {42, "35"},
               {51, "90"}, {71, "2"}, {361, "90"}, {0, "ENDTAB"},
               {0, "TABLE"}, {2, "UCS"}, {0, "UCS"}, {5, "21"}, {2, "Tilted"}, {70, "0"}, {10, "1"}, {20, "2"},
               {30, "3"}, {11, "0"}, {21, "1"}, {31, "0"}, {12, "-1"}, {22, "0"}, {32, "0"}, {0, "ENDTAB"},
               {0, "TABLE"}, {2, "VIEW"}, {0, "VIEW"}, {5, "22"}, {2, "Front"}, {70, "1"}, {40, "4"}, {41, "8"},
               {10, "1"}, {20, "1"}, {11, "0"}, {21, "-1"}, {31, "0"}, {12, "0"}, {22, "0"}, {32, "0"},
               {42, "50"}, {43, "1"}, {44, "-1"}, {50, "0"}, {71, "7"}, {0, "ENDTAB"},
               {0, "ENDSEC"},
               {0, "SECTION"}, {2, "OBJECTS"},
               {0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"},
               {0, "SUN"}, {5, "90"}, {330, "20"}, {100, "AcDbSun"}, {90, "1"}, {290, "1"}, {63, "7"},
               {421, "16777130"}, {40, "1.5"}, {291, "1"}, {91, "2460705"}, {92, "43200"}, {292, "0"},
               {0, "ENDSEC"}, {0, "EOF"}});
    Kv::ErrorStatus es;
    auto db = readText(text, es);
    ASSERT_EQ(es, Kv::eOk) << u8(db->readMessage());

    KvDbViewportTable* vpt = nullptr;
    ASSERT_EQ(db->getSymbolTable(vpt), Kv::eOk);
    KvDbViewportTableIterator* it = nullptr;
    ASSERT_EQ(vpt->newIterator(it), Kv::eOk);
    // Checked before getRecord(), which needs the iterator to stand on a record.
    ASSERT_FALSE(it->done());
    KvDbViewportTableRecord* vp = nullptr;
    ASSERT_EQ(it->getRecord(vp), Kv::eOk);
    EXPECT_EQ(vp->centerPoint(), KvGePoint2d(5, 6));
    EXPECT_EQ(vp->viewDirection(), KvGeVector3d(0, 0, 1));
    EXPECT_TRUE(vp->target().isEqualTo({1, 2, 3}));
    EXPECT_DOUBLE_EQ(vp->height(), 10);
    EXPECT_DOUBLE_EQ(vp->width(), 20); // height times the aspect ratio
    EXPECT_DOUBLE_EQ(vp->lensLength(), 35);
    // The file gives the twist in degrees, 90, and the record keeps radians.
    EXPECT_NEAR(vp->viewTwist(), M_PI / 2, 1e-12);
    // Group 71 is a set of bits: 2 is the front clip and 1 is perspective, so the value 2 turns on
    // the first and not the second.
    EXPECT_TRUE(vp->frontClipEnabled());
    EXPECT_FALSE(vp->perspectiveEnabled());
    KvDbSun* sun = nullptr;
    ASSERT_EQ(kvdbOpenObject(sun, vp->sunId()), Kv::eOk);
    EXPECT_TRUE(sun->isOn());
    EXPECT_DOUBLE_EQ(sun->intensity(), 1.5);
    EXPECT_TRUE(sun->sunColor().isByColor());
    // The sun has both an index, 63 of 7, and a true colour in 421, and the true colour wins.
    // 16777130 is 0xFFFFAA, that is red 255, green 255, blue 170.
    EXPECT_EQ(sun->sunColor().rgb(), 16777130u);
    EXPECT_EQ(sun->julianDay(), 2460705);
    // 43200 is 12 times 3600, so the sun stands at noon.
    EXPECT_EQ(sun->secondsPastMidnight(), 43200);
    EXPECT_TRUE(sun->shadowsOn());
    EXPECT_EQ(sun->ownerId(), vp->objectId());
    sun->close();
    vp->close();
    it->step();
    // The table holds one record, so a single step must reach the end.
    EXPECT_TRUE(it->done());
    // newIterator() hands the iterator to the caller. It is deleted before the table it walks is
    // closed.
    delete it;
    vpt->close();

    KvDbUCSTable* ucs = nullptr;
    ASSERT_EQ(db->getSymbolTable(ucs), Kv::eOk);
    KvDbUCSTableRecord* u = nullptr;
    ASSERT_EQ(ucs->getAt(u"tilted", u), Kv::eOk); // names without regard to case
    EXPECT_TRUE(u->origin().isEqualTo({1, 2, 3}));
    // The axes are those of the world turned a quarter about z. Neither matches a default axis, so
    // values that were never read would be noticed.
    EXPECT_EQ(u->xAxis(), KvGeVector3d(0, 1, 0));
    EXPECT_EQ(u->yAxis(), KvGeVector3d(-1, 0, 0));
    u->close();
    ucs->close();

    KvDbViewTable* views = nullptr;
    ASSERT_EQ(db->getSymbolTable(views), Kv::eOk);
    KvDbViewTableRecord* view = nullptr;
    ASSERT_EQ(views->getAt(u"Front", view), Kv::eOk);
    EXPECT_TRUE(view->isPaperspaceView());
    // Group 71 is 7 here, which is 1 + 2 + 4: perspective, front clip and back clip together.
    EXPECT_TRUE(view->perspectiveEnabled() && view->frontClipEnabled() && view->backClipEnabled());
    // A view stores its width directly in group 41, while the viewport above uses the same code
    // for an aspect ratio.
    EXPECT_DOUBLE_EQ(view->width(), 8);
    EXPECT_DOUBLE_EQ(view->frontClipDistance(), 1);
    EXPECT_EQ(view->viewDirection(), KvGeVector3d(0, -1, 0));
    // The VIEW record has no group 361, and a missing sun must read as a null id.
    EXPECT_TRUE(view->sunId().isNull());
    view->close();
    views->close();
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}

TEST(KvDbTables, ExternalReferenceBlocks)
{
    std::string dir = tempDir();
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the drawing that refers to it is read.
        std::ofstream(dir + "/present.dxf") << "0\nEOF\n";
    }
    // Flag 4 marks an external reference and 8 an overlay, so 12 is both. For Plain the path is
    // empty, but its line is still written, because leaving it out would shift every later code
    // and value by one line.
    auto block = [](const char* name, const char* flags, const std::string& path) {
        return "0\nBLOCK\n2\n" + std::string(name) + "\n70\n" + flags + "\n10\n0\n20\n0\n30\n0\n3\n" + name +
               "\n1\n" + path + "\n0\nENDBLK\n";
    };
    std::string text = "0\nSECTION\n2\nBLOCKS\n" + block("Present", "4", "present.dxf") +
                       block("Absolute", "4", dir + "/present.dxf") + block("Overlay", "12", "C:\\old\\present.dxf") +
                       block("Missing", "4", "missing.dxf") + block("Plain", "0", "") +
                       "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nPresent\n10\n5\n20\n0\n30\n0\n41\n2\n0\nENDSEC\n0\nEOF\n";
    std::string file = dir + "/host.dxf";
    {
        std::ofstream(file) << text;
    }
    Kv::ErrorStatus es;
    // Read from disk and not from a string, since the relative path present.dxf is looked up
    // beside the host drawing.
    auto db = readFile(file, es);
    // A reference whose file is missing doesn't fail the read; it is reported in that block's own
    // status below.
    ASSERT_EQ(es, Kv::eOk) << u8(db->readMessage());
    KvDbBlockTable* blocks = nullptr;
    ASSERT_EQ(db->getSymbolTable(blocks), Kv::eOk);
    struct Case { const char16_t* name; bool xref, overlay; KvDb::XrefStatus status; } cases[] = {
        {u"Present", true, false, KvDb::kXrfResolved},       // beside the drawing
        {u"Absolute", true, false, KvDb::kXrfResolved},      // by its full path
        {u"Overlay", true, true, KvDb::kXrfResolved},        // a foreign path, found by its bare name
        {u"Missing", true, false, KvDb::kXrfFileNotFound},
        {u"Plain", false, false, KvDb::kXrfNotAnXref},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.name));
        KvDbBlockTableRecord* rec = nullptr;
        ASSERT_EQ(blocks->getAt(c.name, rec), Kv::eOk);
        EXPECT_EQ(rec->isFromExternalReference(), c.xref);
        EXPECT_EQ(rec->isFromOverlayReference(), c.overlay);
        EXPECT_EQ(rec->xrefStatus(), c.status);
        EXPECT_FALSE(rec->isLayout());
        rec->close();
    }
    KvDbBlockTableRecord* present = nullptr;
    ASSERT_EQ(blocks->getAt(u"Present", present), Kv::eOk);
    const char16_t* path = nullptr;
    ASSERT_EQ(present->pathName(path), Kv::eOk);
    // The path is returned as the file spells it, not as the full path under which it was found.
    // It is compared while the record is still open.
    EXPECT_EQ(std::u16string(path), u"present.dxf");
    std::vector<KvDbObjectId> refs;
    ASSERT_EQ(present->getBlockReferenceIds(refs), Kv::eOk);
    ASSERT_EQ(refs.size(), 1u);
    present->close();
    blocks->close();
    // The insert transform of the reference: scale 2 in x, then moved to (5,0,0).
    KvDbBlockReference* ref = nullptr;
    ASSERT_EQ(kvdbOpenObject(ref, refs[0]), Kv::eOk);
    // Traced for (1,1,1): x is 1 times 2 plus 5, which is 7. The y and z scales are not in the
    // file and count as 1.
    EXPECT_TRUE(ref->blockTransform().transformPoint({1, 1, 1}).isEqualTo({7, 1, 1}));
    ref->close();
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}

TEST(KvGe, MatricesAndTheArbitraryAxis)
{
    // The rightmost matrix acts first. (1,1,1) is scaled to (2,3,4), turned by 90 degrees about z
    // to (-3,2,4), then moved to (-2,4,7). Another order of the factors gives another point.
    KvGeMatrix3d m = KvGeMatrix3d::translation({1, 2, 3}) * KvGeMatrix3d::rotation(M_PI / 2, {0, 0, 1}) *
                     KvGeMatrix3d::scaling(2, 3, 4);
    KvGePoint3d p = m.transformPoint({1, 1, 1});
    EXPECT_TRUE(p.isEqualTo({1 - 3, 2 + 2, 3 + 4}, KvGeTol(1e-12, 1e-12)));
    KvGeMatrix3d inv = m.inverse();
    EXPECT_TRUE((inv * m).isEqualTo(KvGeMatrix3d::kIdentity, KvGeTol(1e-12, 1e-12)));
    EXPECT_TRUE(inv.transformPoint(p).isEqualTo({1, 1, 1}, KvGeTol(1e-12, 1e-12)));
    KvGeMatrix3d singular = KvGeMatrix3d::scaling(1, 0, 1);
    // A y scale of 0 flattens space, so there is no inverse. invert() says so by its result, and
    // the matrix is still singular afterwards.
    EXPECT_FALSE(singular.invert());
    EXPECT_TRUE(singular.isSingular());
    // Only the scaling changes the volume: 2 times 3 times 4 is 24, while the rotation and the
    // translation contribute a factor of 1.
    EXPECT_NEAR(m.det(), 24.0, 1e-12);

    // The arbitrary-axis rule: near the world z axis the plane's x axis is world-y x normal.
    struct Case { KvGeVector3d normal, xAxis; } cases[] = {
        {{0, 0, 1}, {1, 0, 0}},
        {{0, 0, -1}, {-1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {-1, 0, 0}},
        {{0.01, 0, 1}, KvGeVector3d(0, 1, 0).crossProduct(KvGeVector3d(0.01, 0, 1).normal()).normal()},
    };
    // The normal (0.01,0,1) isn't exactly z but lies within the rule's limit of 1/64, so it still
    // takes world y as its partner. The normal (0,1,0) lies outside it and takes world z: z cross
    // y is (-1,0,0).
    for (const Case& c : cases) {
        KvGeVector3d x, y, z;
        KvGeMatrix3d::arbitraryAxis(c.normal, x, y, z);
        EXPECT_TRUE(x.isEqualTo(c.xAxis, KvGeTol(1e-12, 1e-12)));
        EXPECT_NEAR(x.dotProduct(z), 0, 1e-12);
        // With x at right angles to z, y = z cross x makes the three axes a right-handed frame.
        // Swapping the factors would mirror the plane.
        EXPECT_TRUE(y.isEqualTo(z.crossProduct(x), KvGeTol(1e-12, 1e-12)));
        KvGeMatrix3d ptw = KvGeMatrix3d::planeToWorld(c.normal);
        EXPECT_TRUE((KvGeMatrix3d::worldToPlane(c.normal) * ptw).isEqualTo(KvGeMatrix3d::kIdentity,
                                                                         KvGeTol(1e-12, 1e-12)));
    }
    KvDbExtents e;
    EXPECT_TRUE(e.isEmpty());
    e.addPoint({1, 2, 3});
    e.addPoint({-1, 5, 0});
    // Each coordinate is compared on its own, so the corners (-1,2,0) and (1,5,3) are neither of
    // the two points added.
    EXPECT_EQ(e.minPoint(), KvGePoint3d(-1, 2, 0));
    EXPECT_EQ(e.maxPoint(), KvGePoint3d(1, 5, 3));
}

TEST(KvDbMaterialTest, ChannelsOfAMaterial)
{
    // The objects form a chain of handles: root dictionary C, material dictionary D, materials E
    // and F, then extension dictionary 10 of E and its record 11. Most links point to records
    // further down in the text.
    std::string text = pairs({{0, "SECTION"}, {2, "OBJECTS"},
                              {0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {3, "ACAD_MATERIAL"}, {350, "D"},
                              {0, "DICTIONARY"}, {5, "D"}, {330, "C"}, {100, "AcDbDictionary"}, {3, "Brick"}, {350, "E"},
                              {3, "Global"}, {350, "F"},
                              {0, "MATERIAL"}, {5, "E"}, {102, "{ACAD_XDICTIONARY"}, {360, "10"}, {102, "}"},
                              {330, "D"}, {100, "AcDbMaterial"}, {1, "Brick"},
                              {70, "1"}, {40, "0.5"}, {90, "-1023410176"},
                              {71, "1"}, {41, "1"}, {91, "-1040187392"}, {42, "0.75"}, {72, "1"}, {3, "brick.png"},
                              {73, "1"}, {74, "4"}, {75, "2"}, {44, "0.3"}, {140, "0.8"}, {145, "1.5"},
                              {148, "0.1"}, {149, "0.2"}, {468, "0.4"}, {93, "1"}, {94, "3"}, {282, "1"},
                              {0, "MATERIAL"}, {5, "F"}, {330, "D"}, {100, "AcDbMaterial"}, {1, "Global"},
                              {0, "DICTIONARY"}, {5, "10"}, {330, "E"}, {100, "AcDbDictionary"},
                              {3, "Orlo XML Material Definition"}, {360, "11"},
                              {0, "XRECORD"}, {5, "11"}, {330, "10"}, {100, "AcDbXrecord"}, {280, "1"},
                              {1, "<material/>"},
                              {0, "ENDSEC"}, {0, "EOF"}});
    Kv::ErrorStatus es;
    auto db = readText(text, es);
    ASSERT_EQ(es, Kv::eOk) << u8(db->readMessage());
    EXPECT_FALSE(db->globalMaterial().isNull());
    // The material dictionary lists just Brick and Global, so there is nothing for the by-layer
    // material to point to.
    EXPECT_TRUE(db->byLayerMaterial().isNull());
    KvDbDictionary* mats = nullptr;
    ASSERT_EQ(db->getMaterialDictionary(mats), Kv::eOk);
    KvDbObject* obj = nullptr;
    ASSERT_EQ(mats->getAt(u"Brick", obj), Kv::eOk);
    mats->close();
    // The cast gives a typed pointer to the object that obj already holds open. It is one opening,
    // so it is closed once, through obj, at the end.
    auto* m = KvDbMaterial::cast(obj);
    ASSERT_NE(m, nullptr);
    KvGiMaterialColor ambient;
    m->ambient(ambient);
    EXPECT_EQ(ambient.method(), KvGiMaterialColor::kOverride);
    EXPECT_DOUBLE_EQ(ambient.factor(), 0.5);
    KvGiMaterialColor diffuse;
    KvGiMaterialMap map;
    m->diffuse(diffuse, map);
    // The file writes the 32-bit colour as a signed number. The cast keeps the bits: -1040187392
    // becomes 3254779904.
    EXPECT_EQ(diffuse.color(), static_cast<std::uint32_t>(-1040187392));
    EXPECT_EQ(map.source(), KvGiMaterialMap::kFile);
    EXPECT_DOUBLE_EQ(map.blendFactor(), 0.75);
    ASSERT_NE(KvGiImageFileTexture::cast(map.texture()), nullptr);
    EXPECT_EQ(std::u16string(KvGiImageFileTexture::cast(map.texture())->sourceFileName()), u"brick.png");
    EXPECT_EQ(map.mapper().projection(), KvGiMapper::kPlanar);
    EXPECT_EQ(map.mapper().uTiling(), KvGiMapper::kMirror);
    EXPECT_EQ(map.mapper().autoTransform(), KvGiMapper::kObject);
    // Both start at 0, which differs from the expected 0.8 and 1.5, so a call that sets nothing
    // would be noticed.
    double opacity = 0, index = 0;
    KvGiMaterialMap other;
    m->opacity(opacity, other);
    m->refraction(index, other);
    EXPECT_DOUBLE_EQ(opacity, 0.8);
    EXPECT_DOUBLE_EQ(index, 1.5);
    EXPECT_EQ(other.texture(), nullptr); // a channel without a map keeps a default one
    EXPECT_DOUBLE_EQ(m->translucence(), 0.1);
    EXPECT_DOUBLE_EQ(m->selfIllumination(), 0.2);
    EXPECT_DOUBLE_EQ(m->reflectivity(), 0.4);
    EXPECT_EQ(m->illuminationModel(), KvDbMaterial::kMetalShader);
    EXPECT_EQ(m->channelFlags(), 3);
    EXPECT_EQ(m->mode(), KvDbMaterial::kAdvanced);
    // The definition stored beside the material in its extension dictionary.
    KvDbDictionary* ext = nullptr;
    // The extension dictionary is named by the 360 handle inside the material's {ACAD_XDICTIONARY
    // group.
    ASSERT_EQ(kvdbOpenObject(ext, m->extensionDictionary()), Kv::eOk);
    KvDbObject* entry = nullptr;
    ASSERT_EQ(ext->getAt(u"Orlo XML Material Definition", entry), Kv::eOk);
    auto* xr = KvDbXrecord::cast(entry);
    ASSERT_NE(xr, nullptr);
    KvResBuf* chain = nullptr;
    ASSERT_EQ(xr->rbChain(&chain), Kv::eOk);
    ASSERT_NE(chain, nullptr);
    // The chain starts at the content, group 1. The 280 before it belongs to the record itself and
    // does not appear as a link.
    EXPECT_EQ(chain->restype, 1);
    EXPECT_EQ(std::u16string(chain->resval.rstring), u"<material/>");
    EXPECT_EQ(chain->rbnext, nullptr);
    // rbChain() leaves the chain to the caller. The string compared above lives in it, so the
    // release comes after the last check.
    kvutRelRb(chain);
    entry->close();
    ext->close();
    obj->close();
    EXPECT_EQ(KvDbObject::openObjectCount(), 0);
}
