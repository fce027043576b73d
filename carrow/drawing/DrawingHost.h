#pragma once
// The back end that reads drawings. Hosts live as long as the module and are
// never deleted through this interface.

class DrawingDatabase;

class DrawingHost {
public:
    // The database last made the working one; null before the first.
    virtual DrawingDatabase* workingDatabase() = 0;
    // Makes db the one that library operations without a database argument
    // act on (null: none).
    virtual void setWorkingDatabase(DrawingDatabase* db) = 0;

protected:
    ~DrawingHost() = default;
};
