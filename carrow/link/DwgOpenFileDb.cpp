/*
 * Keeps one opened drawing between OpenDatabase and its handover: TakeDatabase clears the pointer
 * so that the caller becomes the owner, and otherwise CloseDatabase deletes the drawing.
 */
#include "link/DwgOpenFileDb.h"

#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingHost.h"
#include "link/DwgTableRecord.h"
#include "link/FormatFactory.h"
#include "server/GetDrawingHost.h"

DwgOpenFileDb::~DwgOpenFileDb()
{
    CloseDatabase();
}

void DwgOpenFileDb::Release()
{
    CloseDatabase();
    if (m_factory != nullptr)
        m_factory->DeleteThis();
    m_factory = nullptr;
    // The destructor calls CloseDatabase again, which returns at once because the pointer is
    // already null. No member may be touched after this line.
    delete this;
}

bool DwgOpenFileDb::OpenDatabase()
{
    if (m_database != nullptr)
        return true;
    DrawingDatabase* db = OpenDrawingFile(m_fileName, true, true, nullptr);
    if (db == nullptr) {
        ShowOpenError(m_fileName);
        return false;
    }
    m_database = db;
    GetDrawingHost()->setWorkingDatabase(db);
    return true;
}

DrawingDatabase* DwgOpenFileDb::TakeDatabase()
{
    // The host's working database is left as it is, since the drawing lives on with its new owner.
    DrawingDatabase* db = m_database;
    m_database = nullptr;
    return db;
}

void DwgOpenFileDb::CloseDatabase()
{
    if (m_database == nullptr)
        return;
    // The host must not keep a database that is going.
    DrawingHost* host = GetDrawingHost();
    if (host->workingDatabase() == m_database)
        host->setWorkingDatabase(nullptr);
    delete m_database;
    m_database = nullptr;
}
