// Drawing-library graphics: what the library's own drawing of entities
// reports beside the primitives. Notes go to a log function that the host
// sets (the library prints nothing itself), each kind of note once per
// process until the notes are reset. A drawing that the library refused
// (a block that inserts itself, an entity whose data breaks its own
// counts) leaves its status for the caller to read; it stays until cleared.
#pragma once

#include "kvdb/KvStatus.h"

using KvGiLogFunction = void (*)(const char16_t* text);

enum class KvGiNote : int {
    kModelerEntityNotDrawn = 0,
    kProxyGraphicsNotDecoded = 1,
    kRecursiveBlock = 2,
    kBadEntityData = 3,
    kCount
};

// Null stops logging. Answers the function that was set before.
KvGiLogFunction kvgiSetLogFunction(KvGiLogFunction log);
// Sends the note's text to the log unless it was sent already.
void kvgiNoteOnce(KvGiNote note);
const char16_t* kvgiNoteText(KvGiNote note);
void kvgiResetNotes();

// The status of the last drawing the library refused on this thread;
// eOk when none was refused since the last clear.
Kv::ErrorStatus kvgiLastDrawStatus();
void kvgiClearDrawStatus();
void kvgiSetDrawStatus(Kv::ErrorStatus status);
