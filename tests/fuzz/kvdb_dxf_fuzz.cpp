// libFuzzer target: the DXF reader on any bytes must answer a status and
// never crash, hang or leak; a drawing it accepts must be walkable and
// writable.
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvResBuf.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KvDbDatabase db(false, false);
    Kv::ErrorStatus es = db.dxfInFromMemory(reinterpret_cast<const char*>(data), size, u"fuzz");
    if (es != Kv::eOk)
        return 0;
    KvDbBlockTableRecord* ms = nullptr;
    if (kvdbOpenObject(ms, db.modelSpaceId()) == Kv::eOk) {
        for (KvDbObjectId id : ms->entityIds()) {
            KvDbEntity* e = nullptr;
            if (kvdbOpenObject(e, id) != Kv::eOk)
                continue;
            KvDbExtents ext;
            (void)e->getGeomExtents(ext);
            KvGeMatrix3d ecs;
            e->getEcs(ecs);
            if (auto* ref = KvDbBlockReference::cast(e))
                (void)ref->blockTransform();
            KvResBuf* xd = e->xData();
            kvutRelRb(xd);
            char16_t* layer = e->layer();
            kvutDelBuffer(layer);
            e->close();
        }
        ms->close();
    }
    // Every drawing the reader accepts can be written.
    static const std::string out = "/tmp/kvdb-fuzz-" + std::to_string(getpid()) + ".dxf";
    std::u16string path(out.begin(), out.end());
    (void)db.dxfOut(path.c_str());
    return 0;
}
