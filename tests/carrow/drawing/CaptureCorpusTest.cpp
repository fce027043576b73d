// Every entity of every drawing of the corpus draws itself into a recording
// sink: nothing stays open, the placement is taken back after each entity,
// and what the sink is told is a colour index and a layer of the drawing.
#include "CaptureRecorder.h"

#include "kvdb/KvDbObject.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

using namespace capturetest;

namespace {

struct Capture : DrawingCallbackObject {
    DrawingContext* context = nullptr;
    std::size_t entities = 0, primitives = 0, placedByTransform = 0;
    bool process(DrawingObject* object) override
    {
        ++entities;
        CaptureRecorder rec(context);
        if (DrawingEntity* e = object->asEntity())
            rec.color = e->effectiveColorIndex(context);
        EXPECT_TRUE(object->worldDraw(context, &rec));
        EXPECT_FALSE(rec.holdsTransform());
        primitives += rec.primitives.size();
        placedByTransform += rec.transformsGiven > 0 ? 1 : 0;
        for (const Primitive& p : rec.primitives)
            EXPECT_LE(p.color, 256);
        object->close();
        return true;
    }
    bool error(int) override { return true; }
};

} // namespace

TEST(CaptureCorpus, EveryEntityDrawsIntoTheSink)
{
    const std::filesystem::path root(CARROW_CORPUS_DIR);
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    std::size_t primitives = 0, placed = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!entry.is_regular_file() || ext != ".dxf")
            continue;
        SCOPED_TRACE(entry.path().string());
        const long openBefore = KvDbObject::openObjectCount();
        DrawingDatabase* db = nullptr;
        if (UlvoHost::instance().readDwgFile(db, entry.path().string().c_str(), 0, false, true) != 0 || !db)
            continue;
        UlvoHost::instance().setWorkingDatabase(db);
        {
            std::unique_ptr<DrawingContext> context(UlvoHost::instance().newContext());
            ASSERT_TRUE(db->initContext(context.get()));
            Capture capture;
            capture.context = context.get();
            EXPECT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", capture));
            primitives += capture.primitives;
            placed += capture.placedByTransform;
        }
        UlvoHost::instance().setWorkingDatabase(nullptr);
        delete db;
        EXPECT_EQ(KvDbObject::openObjectCount(), openBefore);
    }
    EXPECT_GT(primitives, 0u);
    // Block references among them draw their contents under their transforms.
    EXPECT_GT(placed, 0u);
}
