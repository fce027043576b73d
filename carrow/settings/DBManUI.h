#pragma once
// The utility panel's side that works without its window: the manager user
// interface the link table and the records call, the settings presets of
// the standard ini file, the suppressible messages ([DontShowMeThisAgain])
// and the file history ([FileHistory]). One panel exists for the process
// (GetDBManUI); it is never destroyed.
//
// Presets are sections of "Carrow.ini": "Preset.%.3d" for named presets and
// "PresetDefault_%.4d" (by format code) for the last-used settings of a
// format, each with DisplayName, Format, FormatCode, SaveDate (seconds since
// 1970, 32 bits) and the settings keys. Section names are read whole, so
// numbering and lookups see every section of the file.
//
// The panel window and its pages are the window code's (ui/); the attach
// from an Open dialog is not built yet, so Attach answers 0.

#include "host/CStr.h"
#include "link/OrloLinkList.h"
#include "settings/ICarrowManagerUI.h"
#include "win/WinThread.h"

#include <memory>
#include <vector>

class LinkSettings;
class TabbedDialog;

struct PresetEntry {
    CStr section;
    CStr displayName;
    CStr formatName;
    int formatCode = 0;
    int saveDate = 0;
    bool grouped = false;
};

class DBManUI : public OrloLinkList, public ICarrowManagerUI {
public:
    DBManUI();
    ~DBManUI();
    DBManUI(const DBManUI&) = delete;
    DBManUI& operator=(const DBManUI&) = delete;

    IOrloLinkTable* GetLinkTable() override { return m_linkTable; }
    IOrloLinkTable* GetBoundLinkTable() override { return m_linkTable; }
    // The Open dialog of the Attach page belongs to the window code: without
    // it nothing is attached (0).
    int Attach(int nonInteractive) override;
    // Keeps the host, binds to the link table, re-reads the preset list and
    // opens (or restores) the panel window; without a link table it stops
    // after keeping the host.
    void Show(Interface* host) override;
    void Enable(bool enable) override;
    // Closes an open panel.
    void Hide() override;
    bool IsVisible() override { return m_filesPage != nullptr; }
    bool IsForeground() override;
    bool GetPresetDisplayName(const CStr& section, CStr& name) override;
    ILinkableFile* TakeLinkableFile(const CStr& fileName) override;
    IExcludeLayers* TakeExcludeLayers(const CStr& fileName) override;
    IRescaleFileUnits* TakeRescaleFileUnits(const CStr& fileName) override;
    // Key "Msg.%.5d": shown only when it reads ON (absent: not shown) or
    // when "Msg.All" is ON (the key is then set ON). A ticked box sets the
    // key OFF, stores "Answer.%.5d" and turns "Msg.All" OFF. Not shown: the
    // text goes to a temporary prompt for 5 s and the stored answer (default
    // 1) is answered. A null text is the string with the message id.
    int MessageBoxDontShowAgain(HWND parent, UINT type, int messageId, int unused, DWORD initialCheck,
                                const char* text) override;
    void SetShowAllMessages(bool showAll) override;
    bool GetShowAllMessages() override;
    HWND GetWindow() override { return m_window; }

    // The data the Attach page prepared for the next attach of fileName;
    // replaces (and releases) what was pending. Null members are allowed.
    void SetPendingAttachData(const CStr& fileName, ILinkableFile* file, IExcludeLayers* exclude,
                              IRescaleFileUnits* rescale);
    // Releases everything pending.
    void ReleasePendingAttachData();

    // Dialog 215 over the host's main window; true only for "Proceed with
    // Bind".
    bool ConfirmBind();

    // A name beginning with "Preset" is a section name, found when the
    // section exists and is not empty; any other name is matched
    // (case-sensitive) against the DisplayName of the "Preset" sections, in
    // file order, the first match winning.
    bool FindPresetSection(const CStr& name, CStr& section);
    bool GetPresetFormatCode(const CStr& section, int& code);
    void GetFormatDefaultSection(int formatCode, CStr& section);
    // "Preset.%.3d" with one more than the largest number in use, never a
    // section that exists; Preset.001 when there is none.
    void NextFreePresetSection(CStr& section);
    // Writes a whole preset; false when the format has no factory (nothing
    // is written). Null settings write the format's defaults; a null display
    // name writes "(Last Used Settings)".
    bool WritePreset(int formatCode, bool isDefault, const LinkSettings* settings, const char* displayName);
    bool SaveFormatDefaultPreset(int formatCode, const LinkSettings* settings);
    bool CreateNamedPreset(int formatCode, const char* displayName);
    // Copies the source section whole to a new numbered section with the new
    // display name and today's date; false when the source is empty.
    bool CopyPreset(const CStr& section, const CStr& displayName);
    void SetPresetDisplayName(const CStr& section, const CStr& displayName);
    // SaveDate := now, in seconds since 1970 like every other writer of the
    // key (an edited preset too: a tick count would sort it before presets
    // made years earlier).
    void StampPresetSaveDate(const CStr& section);
    // Asks over the panel window before deleting the sections of the given
    // preset list entries; negative indices (format header rows) and indices
    // past the list are skipped. False when nothing was named or No.
    bool DeletePresets(const std::vector<int>& entries);
    // Re-reads the preset list when forced or empty; answers its size.
    int RefreshPresetList(bool force);
    const std::vector<std::unique_ptr<PresetEntry>>& Presets() const { return m_presets; }

    // File0 becomes path; the other entries move down, the path's older copy
    // (compared ignoring case) is dropped, at most ten are kept.
    void AddToFileHistory(const CStr& path);
    void FillFileHistoryCombo(HWND combo);
    // When the Attach page's file box (3182) opens its list: widens the list
    // to the widest history entry plus 8 pixels, never narrows it.
    void FitFileHistoryDropWidth(HWND page);

    // ---- The panel window (ui/DBManUIPanel.cpp) ----
    // Refills the Files page list while that page is shown; any thread.
    void LinkListChanged() override;
    // Re-reads the Files page selection and enables its buttons.
    void UpdateControls();
    void Close();
    TabbedDialog* GetTabbedDialog() const { return m_tabbed; }
    // Tab index of a page (0 Attach, 1 Files, 2 Presets, 3 Debug); 255 when
    // the panel has no such page.
    int PageIndex(int page) const { return page >= 0 && page < 4 ? m_pageIndex[page] : 255; }
    const std::vector<int>& RowIds() const { return m_rowIds; }
    bool IsFilesPageActive() const { return m_filesPageActive; }
    bool GetTimingSwitch() const { return m_timing; }

private:
    bool PendingFor(const CStr& fileName) const;
    // Steps of Show that make the window; false when it cannot be made.
    bool CreatePanelWindow();
    bool FilesPageShown() const;
    void FilesCommand(HWND page, int id, int code);
    void ReportElapsed(long started);

    static INT_PTR ContainerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR FilesPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR DebugPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    Interface* m_host = nullptr;
    HWND m_window = nullptr;
    HWND m_filesPage = nullptr;
    IOrloLinkTable* m_linkTable = nullptr;
    std::vector<std::unique_ptr<PresetEntry>> m_presets;
    int m_showAllDefault = 0;
    int m_messageDefault = 0;
    CStr m_pendingFileName;
    ILinkableFile* m_pendingFile = nullptr;
    IExcludeLayers* m_pendingExclude = nullptr;
    IRescaleFileUnits* m_pendingRescale = nullptr;

    TabbedDialog* m_tabbed = nullptr;
    int m_startPage = 0;
    unsigned char m_pageIndex[4] = {255, 255, 255, 255};
    std::vector<int> m_rowIds;
    bool m_filesPageActive = false;
    bool m_timing = false;
    // Reload settings dialog suppressed, as read when the Files page opened
    // or its box last changed.
    bool m_reloadQuiet = false;
    CRITICAL_SECTION m_refillLock;
};

// The process's panel; null only when it could not be made.
DBManUI* GetDBManUI();
