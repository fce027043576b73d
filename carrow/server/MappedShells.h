#pragma once
// The run of shell records that a client writes into the document's shared
// memory for one DrawShellMapped call, walked in place and handed shell by
// shell to the geometry sink. Each record starts with a 48-byte header
// (little-endian): 0 length to the next record, 4 mapper offset (0 none), 8
// material id (64-bit), 16 colour (32-bit, compared in full, low 16 bits to
// the sink), 20 vertex count, 24 vertex offset, 28 face-list size, 32
// face-list offset, 36 edge-visibility offset, 40 face-normal offset, 44
// face-visibility offset (the last three 0 for none). Offsets count from
// the start of the view; arrays and mappers may lie anywhere in the first
// `size` bytes.
//
// Mapper, material and colour go to the sink only when they change from one
// shell to the next, and the caller's final values are restored at the end
// whatever happened. Answers S_FALSE when the sink asked to stop (a DrawShell
// answered true) and S_OK when the run was drawn to its end; a header or a
// length that leaves the first `size` bytes ends the run quietly. Outside
// input throughout: a `size` beyond the mapped view is refused with
// E_INVALIDARG before any sink call, and a record whose arrays leave the
// first `size` bytes, or lie misaligned for their element type, ends the
// run with E_INVALIDARG (what was drawn stays drawn, the final values are
// restored).

#include "com/HResult.h"
#include "drawing/DrawingObjectId.h"

#include <cstddef>
#include <cstdint>

class DrawingTransfer;

inline constexpr std::uint32_t kShellRecordHeaderSize = 48;

// view: the mapped view, viewSize its length (GetMappedViewSize).
[[nodiscard]] HRESULT DrawMappedShells(const unsigned char* view, std::size_t viewSize, std::uint32_t size,
                                       std::uint32_t finalMapper, DrawingObjectId finalMaterial,
                                       std::uint32_t finalColor, DrawingTransfer& sink);

// Hands the sink a new mapper copied from the 144-byte record, or null; a
// mapper that cannot be allocated goes as null.
void SetSinkMapper(DrawingTransfer& sink, const void* record);
