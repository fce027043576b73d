// Every entity of every readable drawing of the shared corpus draws itself:
// no crash, every transform it pushes popped again, every point finite, and
// every object the drawing opens closed again.
#include "KvGiRecorder.h"
#include "KvdbTestUtil.h"

#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvGiDrawReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

bool finite(const KvGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

TEST(KvGiCorpusDraw, EveryEntityOfEveryDrawingDrawsCleanly)
{
    kvdbInitLibrary();
    int drawings = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(CARROW_CORPUS_DIR)) {
        const std::string ext = entry.path().extension().string();
        // Files in the corpus with another extension, or with one in mixed case, are passed over.
        if (ext != ".dxf" && ext != ".DXF")
            continue;
        Kv::ErrorStatus es;
        auto db = kvdbtest::readFile(entry.path().string(), es);
        // An unreadable file is skipped without being counted; the minimum at the end keeps the
        // test from passing on an empty corpus.
        if (es != Kv::eOk)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++drawings;
        // Taken after reading, so the comparison covers just what drawing this one file opens and
        // closes.
        const long openBefore = KvDbObject::openObjectCount();
        for (KvDbObjectId space : {db->modelSpaceId(), db->paperSpaceId()}) {
            KvDbBlockTableRecord* block = nullptr;
            if (kvdbOpenObject(block, space) != Kv::eOk)
                continue;
            // The ids are copied so that the block can be closed before its entities draw.
            const std::vector<KvDbObjectId> ids = block->entityIds();
            (void)block->close();
            for (const KvDbObjectId& id : ids) {
                KvDbEntity* e = nullptr;
                ASSERT_EQ(kvdbOpenObject(e, id), Kv::eOk);
                GiRecorder rec;
                rec.drawTop(e);
                (void)e->close();
                EXPECT_EQ(rec.ofKind("push").size(), rec.ofKind("pop").size());
                EXPECT_TRUE(rec.stack.empty());
                for (const GiEvent& g : rec.events) {
                    for (const KvGePoint3d& p : g.points)
                        ASSERT_TRUE(finite(p)) << g.kind;
                    // A shell's face list names only the vertices it was given.
                    for (std::size_t i = 0; i < g.faces.size();) {
                        // The list holds a count followed by that many vertex indices, face after
                        // face: {4,0,1,2,3,3,0,1,2} has faces at 0 and 5. The sign of the count is
                        // ignored here. The bounds check comes before the indices are read, and
                        // even a count of 0 moves on by one, so the loop ends.
                        const std::size_t count = static_cast<std::size_t>(std::abs(g.faces[i]));
                        ASSERT_LE(i + 1 + count, g.faces.size());
                        for (std::size_t k = 1; k <= count; ++k) {
                            ASSERT_GE(g.faces[i + k], 0);
                            ASSERT_LT(static_cast<std::size_t>(g.faces[i + k]), g.points.size());
                        }
                        i += 1 + count;
                    }
                }
            }
        }
        EXPECT_EQ(KvDbObject::openObjectCount(), openBefore);
    }
    // Needs at least 21 readable drawings.
    EXPECT_GT(drawings, 20);
    // The draw status outlives the recorders, so whatever broken corpus entities left there is
    // cleared for later tests.
    kvgiClearDrawStatus();
}

} // namespace
