#pragma once
// One open drawing, whichever back end serves it. It belongs to whoever asked
// for it and is closed by deleting it.

class DrawingDatabase {
public:
    virtual ~DrawingDatabase() = default;
    // The drawing's insertion units (the library's units enumeration; below 1
    // when the drawing leaves them undefined).
    virtual int insunits() = 0;
};
