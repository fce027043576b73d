#pragma once
// How the format factory's data objects open a drawing before any linked
// record exists: through the drawing-file record's open routine and its
// cannot-open message. The module hands the opener over once at start-up;
// until then every open fails without a message.

#include "host/CStr.h"

class DrawingDatabase;

class DrawingFileOpener {
public:
    // The caller owns the answer; null on failure, with the opening status in
    // *status when given.
    virtual DrawingDatabase* OpenDrawingFile(const CStr& path, bool shareWithWriters, bool allowCodePageConversion,
                                             int* status) = 0;
    // The cannot-open message box for path, worded by the last opening status.
    virtual void ShowOpenError(const CStr& path) = 0;

protected:
    ~DrawingFileOpener() = default;
};

void SetDrawingFileOpener(DrawingFileOpener* opener);
DrawingFileOpener* GetDrawingFileOpener();
