/*
 * Maps a status code to a fixed English sentence through one switch. The texts are string
 * literals: they last as long as the process, and a caller must not release them.
 */
#include "kvdb/KvStatus.h"

const char16_t* tavrErrorStatusText(Kv::ErrorStatus status)
{
    using namespace Kv;
    // There is no default label, so a compiler that checks switches over enums can point out an
    // enumerator that has no text here. A new code in the header needs its case in this list as
    // well.
    switch (status) {
    case eOk: return u"No error";
    case eNotImplementedYet: return u"The operation is not implemented";
    case eNotApplicable: return u"The operation does not apply to this object";
    case eInvalidInput: return u"Invalid input";
    case eInvalidOpenState: return u"The object is not open in the state the operation needs";
    case eOutOfMemory: return u"Out of memory";
    case eKeyNotFound: return u"Key not found";
    case eDuplicateKey: return u"Duplicate key";
    case eNullObjectId: return u"Null object id";
    case eWasErased: return u"The object was erased";
    case eNotThatKindOfClass: return u"The object is not of the requested class";
    case eWasNotOpen: return u"The object was not open";
    case eNullObjectPointer: return u"Null object pointer";
    case eIteratorDone: return u"The iterator is done";
    case eFileNotFound: return u"File not found";
    case eFileAccessErr: return u"The file cannot be read";
    case eNotADrawingFile: return u"The file is not a drawing file";
    case eFileWriteError: return u"The file cannot be written";
    case eDxfSyntaxError: return u"The DXF file is malformed";
    case eDxfBadNumber: return u"The DXF file holds a value that is not a valid number";
    case eDxfTruncated: return u"The DXF file ends before its data is complete";
    case eDxfCountMismatch: return u"A count in the DXF file disagrees with the data that follows it";
    case eDxfLimitExceeded: return u"The DXF file holds a count or size beyond the reader's limits";
    case eDuplicateHandle: return u"Two objects of the DXF file have the same handle";
    case eDanglingHandle: return u"A handle in the DXF file names no object";
    case eRecursiveBlock: return u"A block of the DXF file references itself";
    case eOwnerCycle: return u"The ownership links of the DXF file form a cycle";
    case eUndefinedBlock: return u"A block reference names a block that is not defined";
    // This text also carries the way out, because the bare failure would not tell a user that the
    // same drawing can be opened in DXF form.
    case eDwgNotSupported:
        return u"DWG files are not read by this library; save the drawing as a DXF file and open that instead";
    case eCodePageFilesMissing: return u"The code-page files needed to convert the drawing's text are missing";
    }
    // Reached by numbers that match no enumerator. The codes have gaps, so a status cast from 4 or
    // 15 passes every case and ends here.
    return u"Unknown status code";
}
