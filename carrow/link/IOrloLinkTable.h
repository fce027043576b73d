#pragma once
// The link table's interface: the scene's link table hands it out for
// GetInterface(kOrloLinkTableInterfaceId). Apart from the format registry,
// every operation has an answer for a table without links, so that stand-ins
// of the table need offer only what they use; the link table (LinkTable)
// answers them all.

#include "host/Class_ID.h"
#include "host/INode.h"
#include "win/WinTypes.h"

class FormatRegistry;
class ICarrowManagerUI;
class LinkTableRecord;
class OrloLinkList;

inline constexpr ULONG kOrloLinkTableInterfaceId = 0x11738;
inline constexpr Class_ID kLinkTableClassId(0xa20bbe82, 0x070c763d);

// Visitor of the table's records in slot order.
class OrloRecordEnumProc {
public:
    virtual void proc(LinkTableRecord* record) = 0;

protected:
    ~OrloRecordEnumProc() = default;
};

class IOrloLinkTable {
public:
    // The registry of formats and translators that the table owns.
    virtual FormatRegistry* GetFormatRegistry() = 0;

    // The manager user interface, or null when there is none.
    virtual ICarrowManagerUI* GetManagerUI() { return nullptr; }
    virtual bool AttachWithPreset(const char*, const char*, int) { return false; }
    virtual bool Attach(const char*, int, int, int) { return false; }
    // A new link for the file: 1 with its id in linkId, otherwise the
    // failing step's answer and linkId untouched or -1.
    virtual int DoNewAttach(const char*, const char*, int, unsigned, int&) { return 0; }
    virtual int NumLinks() { return 0; }
    virtual bool GetNthLink(int, int&) { return false; }
    virtual bool Reload(int, unsigned) { return false; }
    virtual bool Detach(int) { return false; }
    virtual bool Bind(int) { return false; }
    // Null for an id that names no record.
    virtual LinkTableRecord* GetRecord(int) { return nullptr; }
    virtual bool ChangeFilename(int, const char*) { return false; }
    virtual void AddListener(OrloLinkList*) {}
    virtual void RemoveListener(OrloLinkList*) {}
    virtual void NotifyListeners() {}
    virtual void EnumRecords(OrloRecordEnumProc*) {}
    virtual bool IsAnyLinked(INodeTab&) { return false; }
    virtual bool SelectNodes(int, bool) { return false; }

protected:
    ~IOrloLinkTable() = default;
};
