// Reads a DXF drawing with the drawing library on one core and prints the
// reading speed and the peak memory against the file's size. Goals: at
// least 200 MB/s, peak memory at most twice the file. Make the drawing
// with bench_kvdb_generate.
//   bench_kvdb_read [path]
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbSymbolTable.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    std::string path = argc > 1 ? argv[1] : "bench-drawing.dxf";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "no drawing at %s: run bench_kvdb_generate first\n", path.c_str());
        return 1;
    }
    std::u16string wide(path.begin(), path.end());
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    auto t0 = std::chrono::steady_clock::now();
    auto* db = new KvDbDatabase(false, false);
    Kv::ErrorStatus es = db->dxfIn(wide.c_str());
    auto t1 = std::chrono::steady_clock::now();
    if (es != Kv::eOk) {
        std::fprintf(stderr, "read failed: %d\n", static_cast<int>(es));
        return 1;
    }
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    std::size_t entities = 0;
    KvDbBlockTableRecord* ms = nullptr;
    if (kvdbOpenObject(ms, db->modelSpaceId()) == Kv::eOk) {
        entities = ms->entityIds().size();
        ms->close();
    }
    double seconds = std::chrono::duration<double>(t1 - t0).count();
    double mb = st.st_size / 1e6;
    double peakMb = after.ru_maxrss / 1024.0 * 1.048576; // ru_maxrss is in KiB
    std::printf("file        %.1f MB, %zu model-space entities, %zu objects\n", mb, entities, db->numObjects());
    std::printf("read        %.3f s, %.0f MB/s on one core (goal >= 200)\n", seconds, mb / seconds);
    std::printf("peak memory %.1f MB = %.2f x the file (goal <= 2); %.1f MB before reading\n", peakMb,
                peakMb / mb, before.ru_maxrss / 1024.0 * 1.048576);
    delete db;
    return 0;
}
