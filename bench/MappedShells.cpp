// Times the walk over a run of shell records in shared memory, as a client
// sends bulk shells in one DrawShellMapped call: the records are read in
// place, and the sink's property operations run only where a value changes
// (here every 100 shells).
#include "drawing/DrawingMapper.h"
#include "drawing/DrawingTransfer.h"
#include "server/MappedShells.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Does almost no work of its own, so the measured time is mainly the walk over the records. It
// counts the shells, and the property operations for colour, material and mapper; the other calls
// just return a fixed answer.
class CountingSink : public DrawingTransfer {
public:
    long shells = 0;
    long properties = 0;
    bool SetModelToWorldTransform(const KvGeMatrix3d*) override { return false; }
    bool DrawCircle(const KvGePoint3d&, double, const KvGeVector3d&) override { return false; }
    bool DrawCircle3p(const KvGePoint3d&, const KvGePoint3d&, const KvGePoint3d&) override { return false; }
    bool DrawCircularArc(const KvGePoint3d&, double, const KvGeVector3d&, const KvGeVector3d&, double,
                         std::uint8_t) override
    {
        return false;
    }
    bool DrawCircularArc3p(const KvGePoint3d&, const KvGePoint3d&, const KvGePoint3d&, std::uint8_t) override
    {
        return false;
    }
    bool DrawPolyline(std::uint32_t, const KvGePoint3d*, const KvGeVector3d&) override { return false; }
    bool DrawPolygon(std::uint32_t, const KvGePoint3d*) override { return false; }
    bool DrawMesh(std::uint32_t, std::uint32_t, const KvGePoint3d*, const std::uint8_t*, const KvGeVector3d*,
                  const std::uint8_t*) override
    {
        return false;
    }
    bool DrawShell(std::uint32_t, const KvGePoint3d*, std::uint32_t, const std::int32_t*, const std::uint8_t*,
                   const KvGeVector3d*, const std::uint8_t*) override
    {
        ++shells;
        return false;
    }
    bool DrawPline(std::uint32_t, const KvGePoint3d*, const KvGeVector3d&, std::uint8_t, double, std::uint32_t,
                   std::uint32_t) override
    {
        return false;
    }
    bool DrawPline2d(std::uint32_t, const KvGePoint3d*, const double*, const double*, const double*,
                     const std::uint8_t*, const KvGeVector3d&, double, double, std::uint8_t, std::uint8_t) override
    {
        return false;
    }
    bool Draw(DrawingDrawable*, std::uint32_t) override { return false; }
    std::uint16_t GetColorIndex() override { return 7; }
    double GetDeviation() override { return 0.0; }
    // The comma expression counts the call and then answers true. Layer, thickness, style and
    // component calls also answer true but are not counted, so the printed number covers three
    // operations only.
    bool SubEntitySetColor(std::uint16_t) override { return ++properties, true; }
    bool SubEntitySetLayer(DrawingObjectId) override { return true; }
    bool SubEntitySetThickness(double) override { return true; }
    bool SubEntitySetMaterial(DrawingObjectId) override { return ++properties, true; }
    bool SubEntitySetMapper(DrawingMapper* m) override
    {
        // The sink owns the mapper it receives and must free it, or each one would leak.
        delete m;
        return ++properties, true;
    }
    bool SubEntitySetStyleName(const char16_t*, bool) override { return true; }
    bool SubEntitySetComponentName(const char16_t*, bool) override { return true; }
    bool SubEntitySetComponentSubtype(std::int32_t) override { return true; }
};

// Copies four bytes in the machine's own byte order. Going through memcpy means the target needs
// no particular alignment.
void Put32(unsigned char* at, std::uint32_t v)
{
    std::memcpy(at, &v, 4);
}

} // namespace

int main()
{
    for (std::uint32_t n : {1000u, 10000u, 100000u}) {
        // Each record carries its own quad: 48 header, 4 points, 5 face-list entries.
        constexpr std::uint32_t kRecord = 48 + 4 * 24 + 5 * 4 + 4;
        // Storage in 64-bit words gives the view 8-byte alignment. A record is 48 + 96 + 20 + 4 =
        // 168 bytes, a multiple of 8, so every record and its points at offset 48 stay aligned as
        // well. The zero fill supplies the header fields not written below and puts all the points
        // at the origin.
        std::vector<std::uint64_t> words((static_cast<std::size_t>(n) * kRecord + 7) / 8, 0);
        auto* view = reinterpret_cast<unsigned char*>(words.data());
        for (std::uint32_t i = 0; i < n; ++i) {
            unsigned char* r = view + static_cast<std::size_t>(i) * kRecord;
            // Offsets stored in a record count from the start of the view, not of the record. For
            // i = 2 the record starts at 336, its points at 384 and its face list at 480.
            const std::uint32_t at = i * kRecord;
            Put32(r, kRecord);
            // Integer division holds the value for 100 records in a row: records 0 to 99 get 1,
            // records 100 to 199 get 2.
            Put32(r + 8, 1 + i / 100);
            // Evaluated as (i / 100) % 250, so the value stays within 1 to 250 and starts again at
            // 1 for record 25,000.
            Put32(r + 16, 1 + i / 100 % 250);
            // The point count and the face-list length must agree with the data laid out after the
            // header: 4 points of 24 bytes, then 5 integers.
            Put32(r + 20, 4);
            Put32(r + 24, at + 48);
            Put32(r + 28, 5);
            Put32(r + 32, at + 48 + 96);
            // One face: its corner count, followed by that many point indices.
            const std::int32_t faces[5] = {4, 0, 1, 2, 3};
            std::memcpy(r + 48 + 96, faces, sizeof faces);
        }
        // A new sink for each size, so the counts start from zero.
        CountingSink sink;
        // The largest run is 16,800,000 bytes, which fits in 32 bits.
        const std::uint32_t size = n * kRecord;
        const auto t0 = std::chrono::steady_clock::now();
        // Only the walk is timed; filling the records is already done. The result is printed
        // rather than tested, next to the shell count, which can be compared with n.
        const HRESULT hr = DrawMappedShells(view, size, size, 0, 0, 0, sink);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%7u shell records: %8.3f ms, result %d, %ld shells, %ld property calls\n", n, ms,
                    static_cast<int>(hr), sink.shells, sink.properties);
    }
    return 0;
}
