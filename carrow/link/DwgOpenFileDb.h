#pragma once
// The drawing chosen for the next attach (ILinkableFile of the drawing
// factory). It owns the factory that made it and, once opened, the drawing's
// database, until the drawing-file record takes the database over. Opening
// goes through the drawing-file record's open routine (OpenDrawingFile)
// with sharing and code-page conversion allowed, and makes the drawing the
// current drawing host's working database (GetDrawingHost); a failed open
// shows the record's cannot-open message.

#include "link/ILinkableFile.h"

class DrawingDatabase;

class DwgOpenFileDb : public ILinkableFile {
public:
    explicit DwgOpenFileDb(FormatFactory* factory) : m_factory(factory) {}
    ~DwgOpenFileDb() override;
    DwgOpenFileDb(const DwgOpenFileDb&) = delete;
    DwgOpenFileDb& operator=(const DwgOpenFileDb&) = delete;

    const CStr& GetFileName() override { return m_fileName; }
    void SetFileName(const CStr& name) override { m_fileName = name; }
    FormatFactory* GetFactory() override { return m_factory; }
    void Release() override;

    DrawingDatabase* GetDatabase() const { return m_database; }
    // Opens the file unless it is open; false (message shown) on failure.
    bool OpenDatabase();
    // The linked record takes the opened drawing: answers it and forgets it.
    DrawingDatabase* TakeDatabase();
    // Forgets the working database when it is this one, then closes it.
    void CloseDatabase();

private:
    FormatFactory* m_factory;
    CStr m_fileName;
    DrawingDatabase* m_database = nullptr;
};
