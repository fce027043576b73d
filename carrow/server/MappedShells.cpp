#include "server/MappedShells.h"

#include "drawing/DrawingTransfer.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"
#include "server/IPCMapper.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

struct ShellHeader {
    std::uint32_t length;
    std::uint32_t mapper;
    std::uint64_t material;
    std::uint32_t color;
    std::uint32_t vertexCount;
    std::uint32_t vertices;
    std::uint32_t faceListSize;
    std::uint32_t faceList;
    std::uint32_t edgeVisibility;
    std::uint32_t faceNormals;
    std::uint32_t faceVisibility;
};

std::uint32_t Read32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

ShellHeader ReadHeader(const unsigned char* at)
{
    ShellHeader h{};
    h.length = Read32(at);
    h.mapper = Read32(at + 4);
    h.material = static_cast<std::uint64_t>(Read32(at + 8)) | static_cast<std::uint64_t>(Read32(at + 12)) << 32;
    h.color = Read32(at + 16);
    h.vertexCount = Read32(at + 20);
    h.vertices = Read32(at + 24);
    h.faceListSize = Read32(at + 28);
    h.faceList = Read32(at + 32);
    h.edgeVisibility = Read32(at + 36);
    h.faceNormals = Read32(at + 40);
    h.faceVisibility = Read32(at + 44);
    return h;
}

// count elements of `width` bytes from `offset` lie within the first size
// bytes, on a boundary of `align`; 64-bit arithmetic, so no count wraps.
bool ArrayFits(std::uint32_t offset, std::uint64_t count, std::uint64_t width, std::uint64_t align,
               const unsigned char* view, std::uint32_t size)
{
    if (offset > size || count > (size - static_cast<std::uint64_t>(offset)) / width)
        return false;
    return (reinterpret_cast<std::uintptr_t>(view) + offset) % align == 0;
}

// The edge and face counts that the optional arrays must cover: an edge per
// face-list index and one entry per outer loop (a negative count opens a
// hole of the face before it). False when the list does not hold together,
// which leaves those sizes unknown.
bool CountFaceList(const std::int32_t* list, std::uint32_t listSize, std::uint64_t& edges, std::uint64_t& faces)
{
    edges = 0;
    faces = 0;
    for (std::uint32_t at = 0; at < listSize;) {
        const std::int32_t k = list[at];
        if (k == std::numeric_limits<std::int32_t>::min())
            return false;
        const auto n = static_cast<std::uint32_t>(k < 0 ? -k : k);
        if (n > listSize - at - 1)
            return false;
        edges += n;
        if (k >= 0)
            ++faces;
        at += n + 1;
    }
    return true;
}

bool ShellArraysFit(const ShellHeader& h, const unsigned char* view, std::uint32_t size)
{
    if (!ArrayFits(h.vertices, h.vertexCount, sizeof(KvGePoint3d), alignof(KvGePoint3d), view, size))
        return false;
    if (!ArrayFits(h.faceList, h.faceListSize, sizeof(std::int32_t), alignof(std::int32_t), view, size))
        return false;
    if (h.edgeVisibility == 0 && h.faceNormals == 0 && h.faceVisibility == 0)
        return true;
    std::uint64_t edges = 0;
    std::uint64_t faces = 0;
    if (!CountFaceList(reinterpret_cast<const std::int32_t*>(view + h.faceList), h.faceListSize, edges, faces))
        return false;
    if (h.edgeVisibility != 0 && !ArrayFits(h.edgeVisibility, edges, 1, 1, view, size))
        return false;
    if (h.faceNormals != 0 &&
        !ArrayFits(h.faceNormals, faces, sizeof(KvGeVector3d), alignof(KvGeVector3d), view, size))
        return false;
    return h.faceVisibility == 0 || ArrayFits(h.faceVisibility, faces, 1, 1, view, size);
}

// Offset 0 clears the mapper; an offset whose record does not fit in the
// first size bytes is not applied at all.
void ApplyMapper(DrawingTransfer& sink, const unsigned char* view, std::uint32_t size, std::uint32_t offset)
{
    if (offset == 0) {
        SetSinkMapper(sink, nullptr);
        return;
    }
    if (static_cast<std::uint64_t>(offset) + IPCMapper::kRecordSize <= size)
        SetSinkMapper(sink, view + offset);
}

} // namespace

void SetSinkMapper(DrawingTransfer& sink, const void* record)
{
    DrawingMapper* mapper = nullptr;
    if (record != nullptr)
        mapper = new (std::nothrow) IPCMapper(record);
    sink.SubEntitySetMapper(mapper);
}

HRESULT DrawMappedShells(const unsigned char* view, std::size_t viewSize, std::uint32_t size,
                         std::uint32_t finalMapper, DrawingObjectId finalMaterial, std::uint32_t finalColor,
                         DrawingTransfer& sink)
{
    if (view == nullptr)
        return S_FALSE;
    // The client says how much it wrote; more than the view holds would read
    // past the mapping.
    if (size > viewSize)
        return E_INVALIDARG;
    if (size < kShellRecordHeaderSize)
        return S_OK;

    const ShellHeader first = ReadHeader(view);
    std::uint32_t mapper = first.mapper;
    DrawingObjectId material = first.material;
    std::uint32_t color = first.color;
    ApplyMapper(sink, view, size, mapper);
    sink.SubEntitySetMaterial(material);
    sink.SubEntitySetColor(static_cast<std::uint16_t>(color));

    HRESULT result = S_OK;
    for (std::uint32_t pos = 0;;) {
        if (static_cast<std::uint64_t>(pos) + kShellRecordHeaderSize > size)
            break;
        const ShellHeader h = ReadHeader(view + pos);
        const std::uint32_t next = pos + h.length;
        if (next <= pos || next > size)
            break;
        if (!ShellArraysFit(h, view, size)) {
            result = E_INVALIDARG;
            break;
        }
        if (h.mapper != mapper) {
            ApplyMapper(sink, view, size, h.mapper);
            mapper = h.mapper;
        }
        if (h.material != material) {
            material = h.material;
            sink.SubEntitySetMaterial(material);
        }
        if (h.color != color) {
            color = h.color;
            sink.SubEntitySetColor(static_cast<std::uint16_t>(color));
        }
        auto at = [view](std::uint32_t offset) { return offset == 0 ? nullptr : view + offset; };
        const bool stop = sink.DrawShell(
            h.vertexCount, reinterpret_cast<const KvGePoint3d*>(view + h.vertices), h.faceListSize,
            reinterpret_cast<const std::int32_t*>(view + h.faceList), at(h.edgeVisibility),
            reinterpret_cast<const KvGeVector3d*>(at(h.faceNormals)), at(h.faceVisibility));
        if (stop) {
            result = S_FALSE;
            break;
        }
        pos = next;
        if (pos >= size)
            break;
    }

    if (mapper != finalMapper) {
        const bool fits = finalMapper != 0 && static_cast<std::uint64_t>(finalMapper) + IPCMapper::kRecordSize <= size;
        SetSinkMapper(sink, fits ? view + finalMapper : nullptr);
    }
    if (material != finalMaterial)
        sink.SubEntitySetMaterial(finalMaterial);
    if (color != finalColor)
        sink.SubEntitySetColor(static_cast<std::uint16_t>(finalColor));
    return result;
}
