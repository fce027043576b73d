#pragma once
// The back end that reads drawings. Hosts live as long as the module and are
// never deleted through this interface. GetDrawingHost (server/) says which
// host serves the next operation.

#include "drawing/DrawingObjectId.h"

#include <cstdint>

class DrawingContext;
class DrawingDatabase;
class DrawingLayerTableRecord;

class DrawingHost {
public:
    // The database last made the working one; null before the first.
    virtual DrawingDatabase* workingDatabase() = 0;
    // Makes db the one that library operations without a database argument
    // act on (null, or a database of another back end: none).
    virtual void setWorkingDatabase(DrawingDatabase* db) = 0;
    // Opens a drawing file (DXF when isDxf). Answers the status; on success
    // db holds the new database, which the caller owns and deletes, else
    // null.
    virtual int readDwgFile(DrawingDatabase*& db, const char* fileName, int shareMode, bool allowCPConversion,
                            bool isDxf) = 0;
    virtual bool idEqual(const DrawingObjectId& a, const DrawingObjectId& b) = 0;
    // The object's persistent handle in its drawing; 0 when it cannot be told.
    virtual std::uint64_t handle(const DrawingObjectId& id) = 0;
    // Opens the layer record for read as a heap wrapper that the caller ends
    // with close; record is null on failure.
    virtual int getLayerTableRecord(DrawingLayerTableRecord*& record, const DrawingObjectId& id) = 0;
    // A new, empty context that the caller owns; null when memory runs out.
    virtual DrawingContext* newContext() = 0;
    // A named value of the back end: true with value set (valid until the
    // next getEnv); false leaves value alone.
    virtual bool getEnv(const char* name, const char*& value) = 0;
    virtual bool isRemote() = 0;

protected:
    ~DrawingHost() = default;
};
