// Every drawing of the corpus opens through the in-process host (or fails
// with a status and no database), and every walk over it leaves nothing
// open.
#include "DrawingTestSupport.h"

#include "drawing/DrawingResBuffer.h"

#include <filesystem>

using namespace drawingtest;

namespace {

struct Records : DrawingCallbackLayerRecord, DrawingCallbackUCSRecord, DrawingCallbackViewRecord,
                 DrawingCallbackViewportRecord {
    unsigned count = 0;
    bool process(DrawingLayerTableRecord* r) override { return visit(r); }
    bool process(DrawingUCSTableRecord* r) override { return visit(r); }
    bool process(DrawingViewTableRecord* r) override { return visit(r); }
    bool process(DrawingViewportTableRecord* r) override
    {
        r->sun();
        r->latitude();
        return visit(r);
    }
    bool error(int) override { return true; }
    bool visit(DrawingSymbolTableRecord* r)
    {
        const char16_t* name = nullptr;
        EXPECT_EQ(r->getName(name), 0);
        ++count;
        return true;
    }
};

// Reads what the system reads of each entity, then closes it.
struct Entities : DrawingCallbackObject {
    unsigned count = 0;
    std::vector<int> errors;
    bool process(DrawingObject* o) override
    {
        ++count;
        EXPECT_TRUE(o->isEntity());
        if (DrawingEntity* e = o->asEntity()) {
            DrawingLayerTableRecord* layer = nullptr;
            if (e->openLayerRecord(layer) == 0)
                layer->close();
            delete[] e->layer();
            double t;
            KvGeVector3d n;
            e->thicknessAndNormal(t, n);
        }
        delete o->xData(nullptr);
        if (DrawingBlockReference* ref = o->asBlockReference()) {
            DrawingBlockTableRecord* record = nullptr;
            if (ref->blockTableRecord(record) == 0)
                record->close();
        }
        o->close();
        return true;
    }
    bool error(int status) override
    {
        errors.push_back(status);
        return true;
    }
};

struct Any : DrawingCallbackObject {
    unsigned count = 0;
    bool process(DrawingObject* o) override
    {
        ++count;
        if (DrawingMaterial* m = o->asMaterial()) {
            for (int channel = 0; channel <= 12; ++channel)
                m->selectChannel(channel, nullptr);
            m->mapFileName();
            delete m->extensionXrecord("Orlo XML Material Definition");
        }
        if (DrawingDictionaryEntry* e = o->asDictionaryEntry())
            delete e->xrecordData();
        return true;
    }
    bool error(int) override { return true; }
};

} // namespace

TEST(DrawingCorpus, EveryDrawingOpensAndEveryWalkClosesWhatItOpened)
{
    const std::filesystem::path root(CARROW_CORPUS_DIR);
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    unsigned files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!entry.is_regular_file() || ext != ".dxf")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        OpenCountGuard balanced;
        int status = -1;
        auto db = open(entry.path().string(), &status);
        EXPECT_EQ(db != nullptr, status == 0);
        if (!db)
            continue;
        Entities model;
        EXPECT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", model));
        Records records;
        db->traverseLayers(records);
        db->traverseUCSs(records);
        db->traverseViews(records);
        db->traverseViewports(records);
        EXPECT_EQ(records.count, db->layerCount() + db->ucsCount() + db->viewCount() + db->viewportCount());
        Any materials;
        db->traverseMaterials(materials);
        EXPECT_EQ(materials.count, db->materialCount());
        for (const char16_t* key : {u"ACAD_GROUP", u"ACAD_LAYOUT", u"ACAD_MATERIAL"}) {
            Any entries;
            db->traverseNamedDictionary(key, entries);
            db->namedDictionaryCount(key);
        }
        db->coordinateSystem();
        db->proxyClassNames(nullptr, nullptr);
    }
    EXPECT_GT(files, 0u);
}
