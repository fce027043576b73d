#pragma once
// The manager user interface that the link table and the link records talk
// to: preset display names, the data prepared for the next attach, the
// suppressible messages, the window that messages are parented to, and
// showing, hiding and enabling it. The utility panel implements it.
//
// The data prepared for the next attach belongs to one file: the Take
// operations hand it over only for that file (compared ignoring case) and
// answer null for any other, leaving it pending. The caller owns what it
// takes.

#include "host/CStr.h"
#include "win/WinTypes.h"

class IExcludeLayers;
class ILinkableFile;
class Interface;
class IOrloLinkTable;
class IRescaleFileUnits;

class ICarrowManagerUI {
public:
    virtual IOrloLinkTable* GetLinkTable() = 0;
    virtual IOrloLinkTable* GetBoundLinkTable() = 0;
    virtual int Attach(int nonInteractive) = 0;
    virtual void Show(Interface* host) = 0;
    // Any thread (the file-watch thread disables the window around a
    // dynamic reload); nothing without a window.
    virtual void Enable(bool enable) = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() = 0;
    virtual bool IsForeground() = 0;
    // The section's DisplayName; false when it is missing or empty.
    virtual bool GetPresetDisplayName(const CStr& section, CStr& name) = 0;
    virtual ILinkableFile* TakeLinkableFile(const CStr& fileName) = 0;
    virtual IExcludeLayers* TakeExcludeLayers(const CStr& fileName) = 0;
    virtual IRescaleFileUnits* TakeRescaleFileUnits(const CStr& fileName) = 0;
    // A message the user may suppress: shown unless suppressed, the answer
    // then remembered; see the panel for the keys.
    virtual int MessageBoxDontShowAgain(HWND parent, UINT type, int messageId, int unused, DWORD initialCheck,
                                        const char* text) = 0;
    virtual void SetShowAllMessages(bool showAll) = 0;
    virtual bool GetShowAllMessages() = 0;
    virtual HWND GetWindow() = 0;

protected:
    ~ICarrowManagerUI() = default;
};
