#pragma once
// Names one object of an open drawing. Its bits belong to the back end that
// made it: callers compare ids with DrawingHost::idEqual and turn them into
// handles with DrawingHost::handle, and never read them. 0 is the null id.

#include <cstdint>

using DrawingObjectId = std::uint64_t;

inline constexpr DrawingObjectId kNullDrawingObjectId = 0;

// Status codes of drawing operations: 0 success, otherwise the library's (or
// the client's) error number. The abstraction adds one of its own.
inline constexpr int kDrawingStatusOk = 0;
// An object was found but no wrapper could be made for it.
inline constexpr int kDrawingStatusNoWrapper = 6;
