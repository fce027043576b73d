// Drawing-library stand-in: the status codes every library call answers, and
// their texts. 0 is success; the values are fixed here once and the system
// uses the names.
#pragma once

namespace Kv {

enum ErrorStatus : int {
    eOk = 0,
    eNotImplementedYet = 1,
    eNotApplicable = 2,
    eInvalidInput = 3,
    eInvalidOpenState = 5,
    eOutOfMemory = 6,
    eKeyNotFound = 7,
    eDuplicateKey = 8,
    eNullObjectId = 9,
    eWasErased = 10,
    eNotThatKindOfClass = 11,
    eWasNotOpen = 12,
    eNullObjectPointer = 13,
    eIteratorDone = 14,
    eFileNotFound = 20,
    eFileAccessErr = 21,
    eNotADrawingFile = 22,
    eFileWriteError = 23,
    // The file is a drawing file but its content breaks the format; the
    // database's read message names the line.
    eDxfSyntaxError = 30,
    eDxfBadNumber = 31,
    eDxfTruncated = 32,
    eDxfCountMismatch = 33,
    eDxfLimitExceeded = 34,
    eDuplicateHandle = 35,
    eDanglingHandle = 36,
    eRecursiveBlock = 37,
    eOwnerCycle = 38,
    eUndefinedBlock = 39,
    eDwgNotSupported = 40,
    eCodePageFilesMissing = 302,
};

} // namespace Kv

// The text of a status, never null; an unknown value gives a text that shows
// the number is not one of the library's.
const char16_t* tavrErrorStatusText(Kv::ErrorStatus status);
