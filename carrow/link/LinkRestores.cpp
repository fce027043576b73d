#include "link/LinkRestores.h"

#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "link/LinkTableRecord.h"

namespace {

void Notify(IOrloLinkTable* table)
{
    if (table != nullptr)
        table->NotifyListeners();
}

}  // namespace

void RefreshFileListOnUndo::Restore(int)
{
    Notify(m_table);
}

void RefreshFileListOnRedo::Redo()
{
    Notify(m_table);
}

WatchFileRestore::WatchFileRestore(LinkTableRecord* record) : m_record(record) {}

void WatchFileRestore::Restore(int isUndo)
{
    if (isUndo == 1 && m_record != nullptr)
        m_record->EnableFileWatch();
}

void WatchFileRestore::Redo()
{
    if (m_record != nullptr)
        m_record->DisableFileWatch();
}

LTRFileNameRestore::LTRFileNameRestore(LinkTableRecord* record) : m_record(record)
{
    if (m_record == nullptr)
        return;
    m_record->GetFileName(m_oldName);
    m_oldTime = m_record->StoredFileTime();
    m_oldUpToDate = m_record->IsUpToDate();
}

void LTRFileNameRestore::Restore(int isUndo)
{
    if (m_record == nullptr)
        return;
    if (isUndo != 0) {
        m_record->GetFileName(m_redoName);
        m_redoTime = m_record->StoredFileTime();
    }
    m_record->SetFileName(m_oldName);
    m_record->SetUpToDate(m_oldUpToDate);
    m_record->SetStoredFileTime(m_oldTime);
    Notify(GetLinkTable());
}

void LTRFileNameRestore::Redo()
{
    if (m_record == nullptr)
        return;
    m_record->SetFileName(m_redoName);
    m_record->SetStoredFileTime(m_redoTime);
    Notify(GetLinkTable());
}
