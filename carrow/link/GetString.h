#pragma once
// Texts of the module's string table, loaded through the module's resources
// under the module handle that the plug-in entry keeps.
//
// Answers live in one of four rotating 1024-byte buffers: a text stays valid
// until four further loads have been made (by GetString or by
// ShowMessageBox, which shares the buffers). Not guarded: used on the
// user-interface thread and on the file-watch thread of a dynamic reload.

#include "win/WinTypes.h"

#include <cstddef>

struct ResString;

// The module handle every load uses; null (the start value) makes every load
// answer null.
void SetStringModuleHandle(HINSTANCE module);
HINSTANCE GetStringModuleHandle();

// The string table in the form the module resources take, built once and
// kept for the life of the module; count receives the number of entries.
const ResString* GetStringResources(std::size_t* count);

// The 8-bit text of string id, cut to 1023 characters; null before the module
// handle is set or for an id the table does not have. Advances the rotation
// in every case.
const char* GetString(unsigned id);

namespace carrow_detail {
// The next buffer of the rotation (shared with ShowMessageBox).
char* NextStringBuffer();
inline constexpr std::size_t kStringBufferSize = 1024;
}
