// Host stand-in: the result of every scene-file read and write.
#pragma once

// IO_END answers OpenChunk when the current chunk holds no further chunk; it
// is not an error. IO_ERROR means the file is broken or the write failed; a
// reader stops at once and hands it back to the loader, which then refuses
// the whole file.
enum IOResult {
    IO_OK = 0,
    IO_END = 1,
    IO_ERROR = 2,
};
