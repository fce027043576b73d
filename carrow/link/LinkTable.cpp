/*
 * Keeps the scene's list of link records and runs attach, reload, detach, bind and file name
 * changes on them. A record's link id is both its slot and its reference index, so slots are
 * emptied but not closed up while the scene lives. Attach creates a record, imports through it,
 * and then either accepts the hold or drops the record; detach and bind sever the record and clear
 * its slot. Load only sizes the list, which the host's references then fill. Scene notifications
 * empty the table before a reset, new or open and restore its track view entry afterwards.
 */
#include "link/LinkTable.h"

#include "host/ClassDesc.h"
#include "host/FunctionPublishing.h"
#include "host/INode.h"
#include "host/Hold.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/Notify.h"
#include "host/SceneFile.h"
#include "host/TrackView.h"
#include "grouping/SortKey.h"
#include "host/Object.h"
#include "link/CarrowHold.h"
#include "link/DynamicReloadLock.h"
#include "link/FormatFactory.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/ILinkableFile.h"
#include "link/LinkRestores.h"
#include "link/LogMessage.h"
#include "link/MessageBoxes.h"
#include "link/OrloLinkList.h"
#include "objects/LinkComposite.h"
#include "settings/DBManUI.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <set>
#include <string>

namespace {

LinkTable* g_instance = nullptr;

// Keeps the host linking state switched off for the scope of a road.
class LinkingStateOff {
public:
    // The old state is read before the body switches it off, so scopes can be nested: an inner one
    // finds and puts back 0, and the outer one puts back the real value.
    LinkingStateOff() : m_kept(GetCOREInterface()->GetLinkingState()) { GetCOREInterface()->SetLinkingState(0); }
    ~LinkingStateOff() { GetCOREInterface()->SetLinkingState(m_kept); }
    LinkingStateOff(const LinkingStateOff&) = delete;
    LinkingStateOff& operator=(const LinkingStateOff&) = delete;

private:
    int m_kept;
};

// A string that cannot be found gives an empty text, so callers need no null check.
CStr Text(unsigned id)
{
    const char* s = GetString(id);
    return CStr(s != nullptr ? s : "");
}

class LinkTableClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // Hands out the one table and makes no second one. The cast to Animatable comes first because
    // a void pointer loses the type, and the table has more than one base class.
    void* Create(BOOL) override { return static_cast<Animatable*>(LinkTable::GetInstance()); }
    const char* ClassName() override
    {
        // The text is kept in a member because the pointer returned has to outlive this call.
        m_name = Text(20671);
        return m_name.data();
    }
    SClass_ID SuperClassID() override { return CTRL_FLOAT_CLASS_ID; }
    Class_ID ClassID() override { return kLinkTableClassId; }
    const char* Category() override
    {
        m_category = Text(20672);
        return m_category.data();
    }
    const char* InternalName() override { return "Carrow_LinkTable"; }

private:
    CStr m_name;
    CStr m_category;
};

// Only a dot in the last path part counts. "plan.old.dwg" gives "dwg", while "C:\a.b\plan" and
// "plan." answer false and leave extension untouched.
bool ExtensionOf(const char* file, CStr& extension)
{
    const std::string path = file != nullptr ? file : "";
    const std::size_t slash = path.find_last_of("\\/");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 >= path.size())
        return false;
    extension = CStr(path.substr(dot + 1).c_str());
    return true;
}

// Searches target and everything it references, depth first. The seen set ends the walk on
// reference cycles and visits a shared target once; a target met again answers false because its
// first visit already covers it.
bool UnrecognizedWalk(ReferenceTarget* target, std::set<ReferenceTarget*>& seen)
{
    if (target == nullptr || !seen.insert(target).second)
        return false;
    if (target->ClassID() == UNRECOGNIZED_CLASS_ID)
        return true;
    const int n = target->NumRefs();
    for (int i = 0; i < n; ++i) {
        if (UnrecognizedWalk(target->GetReference(i), seen))
            return true;
    }
    return false;
}


}  // namespace

// Every record's link id from its slot, for scenes older than version 2.
class AdjustLinkIDsPLCB : public PostLoadCallback {
public:
    explicit AdjustLinkIDsPLCB(LinkTable* table) : m_table(table) {}
    void proc(ILoad*) override
    {
        // Slot 0 belongs to the old parameter block, so records start at 1. The work waits until
        // after the load because Load itself leaves the slots empty.
        for (int i = 1; i < m_table->m_records.Count(); ++i) {
            LinkTableRecord* record = m_table->m_records[i];
            if (record != nullptr && record->GetLinkID() != i)
                record->SetLinkID(i);
        }
        // Load makes the callback with new and keeps no pointer to it, so it deletes itself here
        // or in Abandon; no member may be used after this.
        delete this;
    }
    void Abandon() override { delete this; }
    int Priority() override { return 2; }

private:
    LinkTable* m_table;
};

// Version-2 scenes still carry a parameter block as reference 0.
class DeletePBlockRefPLCB : public PostLoadCallback {
public:
    explicit DeletePBlockRefPLCB(LinkTable* table) : m_table(table) {}
    void proc(ILoad*) override
    {
        if (m_table->m_legacyBlock != nullptr)
            m_table->DeleteReference(0);
        delete this;
    }
    void Abandon() override { delete this; }
    int Priority() override { return 8; }

private:
    LinkTable* m_table;
};

ClassDesc* GetLinkTableDesc()
{
    static LinkTableClassDesc desc;
    return &desc;
}

LinkTable* LinkTable::GetInstance()
{
    // With nothrow a failed allocation gives null, so the answer can be null, and the next call
    // tries again.
    if (g_instance == nullptr)
        g_instance = new (std::nothrow) LinkTable;
    return g_instance;
}

void LinkTable::DestroyInstance()
{
    if (g_instance == nullptr)
        return;
    LinkTable* table = g_instance;
    g_instance = nullptr;
    ForgetLinkTable();
    // The notifications were registered with the table's address as their parameter, so they have
    // to go before the table is freed.
    table->UnregisterSceneNotifications();
    delete table;
}

LinkTable::LinkTable() = default;

LinkTable::~LinkTable()
{
    // The listeners are dropped first, so a notification during the teardown reaches nobody. The
    // records list is cleared only after DeleteAllRefs, because NumRefs and GetReference take
    // their answers from it.
    m_listeners.ZeroCount();
    DeleteAllRefs();
    m_records.ZeroCount();
}

void LinkTable::DeleteThis()
{
    // The singleton outlives the scene that references it.
    ClearAFlag(A_IS_DELETED);
}

void* LinkTable::GetInterface(ULONG id)
{
    if (id == kOrloLinkTableInterfaceId)
        return static_cast<IOrloLinkTable*>(this);
    return Control::GetInterface(id);
}

int LinkTable::NumRefs()
{
    // Reference 0 is counted even when the list is empty. Records in slots 1 and 2 give 3.
    return m_records.Count() > 1 ? m_records.Count() : 1;
}

RefTargetHandle LinkTable::GetReference(int i)
{
    if (i == 0)
        return m_legacyBlock;
    if (i > 0 && i < m_records.Count())
        return m_records[i];
    return nullptr;
}

void LinkTable::SetReference(int i, RefTargetHandle rtarg)
{
    if (i < 0)
        return;
    if (i == 0) {
        m_legacyBlock = rtarg;
        return;
    }
    // ReplaceReference for a new id arrives here, so the list grows to fit: index 3 makes 4 slots.
    if (i >= m_records.Count())
        m_records.SetCount(i + 1, false);
    // A target that is not a link record becomes null and leaves the slot empty.
    m_records[i] = dynamic_cast<LinkTableRecord*>(rtarg);
}

RefResult LinkTable::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&, RefMessage message)
{
    if (message == REFMSG_TARGET_DELETED && hTarget != nullptr) {
        for (int i = 0; i < m_records.Count(); ++i) {
            // The slot is cleared, not removed, because removing it would shift the link ids and
            // reference indices of the records behind it.
            if (m_records[i] == hTarget)
                m_records[i] = nullptr;
        }
        if (m_legacyBlock == hTarget)
            m_legacyBlock = nullptr;
    }
    return REF_SUCCEED;
}

IOResult LinkTable::Save(ISave* isave)
{
    std::int32_t version = kLinkTableVersion;
    isave->BeginChunk(kLinkTableVersionChunk);
    isave->Write(&version, sizeof version, nullptr);
    isave->EndChunk();
    // The count includes slot 0, so two records save 3. The records themselves are not written
    // here: the host saves them as references.
    std::int32_t count = NumRefs();
    isave->BeginChunk(kLinkTableRefCountChunk);
    const IOResult res = isave->Write(&count, sizeof count, nullptr);
    isave->EndChunk();
    return res;
}

IOResult LinkTable::Load(ILoad* iload)
{
    // -1 stands for a scene without the count chunk. It then leads to an empty list below version
    // 2 and to 10 slots from version 2 on.
    std::int32_t savedCount = -1;
    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kLinkTableVersionChunk: {
            std::int32_t version = 0;
            res = iload->Read(&version, sizeof version, nullptr);
            // The version is kept in the table because RemapRefOnLoad needs it when the references
            // arrive.
            if (res == IO_OK)
                m_loadedVersion = version;
            break;
        }
        case kLinkTableRefCountChunk:
            res = iload->Read(&savedCount, sizeof savedCount, nullptr);
            break;
        default:
            // Chunk 1000 of the oldest scenes holds inline records; the list
            // is rebuilt below, so they would be dropped again (not kept).
            break;
        }
        // The chunk is closed before the read result is looked at, so a failed read does not leave
        // it open.
        const IOResult closed = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (closed != IO_OK)
            return closed;
    }
    // IO_END is the normal way out of the loop; another result is a real error.
    if (res != IO_END)
        return res;
    // A count from the file sizes the list that the host's references then
    // fill: a negative or absurd one is refused rather than allocated.
    constexpr std::int32_t kMaxSlots = 1 << 20;
    if (savedCount < -1 || savedCount > kMaxSlots)
        return IO_ERROR;
    m_records.ZeroCount();
    if (m_loadedVersion < 2) {
        // Scenes below version 2 numbered their records from 0. One slot more makes room for the
        // shift in RemapRefOnLoad: 3 saved references need slots 0 to 3.
        m_records.SetCount(savedCount + 1);
        iload->RegisterPostLoadCallback(new AdjustLinkIDsPLCB(this));
    } else {
        m_records.SetCount(savedCount >= 0 ? savedCount : 10);
        if (m_loadedVersion == 2)
            iload->RegisterPostLoadCallback(new DeletePBlockRefPLCB(this));
    }
    // A non-null slot counts as a record everywhere in the table, so the new slots must be null
    // until the host fills them.
    for (int i = 0; i < m_records.Count(); ++i)
        m_records[i] = nullptr;
    return IO_OK;
}

int LinkTable::RemapRefOnLoad(int iref)
{
    // An old scene's reference 0 goes to slot 1, its reference 1 to slot 2, and so on, which keeps
    // slot 0 for the parameter block.
    return m_loadedVersion < 2 ? iref + 1 : iref;
}

ICarrowManagerUI* LinkTable::GetManagerUI()
{
    return GetDBManUI();
}

int LinkTable::NumLinks()
{
    int n = 0;
    for (int i = 0; i < m_records.Count(); ++i) {
        if (m_records[i] != nullptr)
            ++n;
    }
    return n;
}

// Here n counts filled slots from 0, not link ids. With records in slots 1 and 3, an n of 1 gives
// link id 3. linkId is left alone when the answer is false.
bool LinkTable::GetNthLink(int n, int& linkId)
{
    if (n < 0)
        return false;
    int seen = 0;
    for (int i = 0; i < m_records.Count(); ++i) {
        if (m_records[i] == nullptr)
            continue;
        if (seen == n) {
            linkId = i;
            return true;
        }
        ++seen;
    }
    return false;
}

LinkTableRecord* LinkTable::GetRecord(int linkId)
{
    // Ids come from scripts and other plug-ins: both bounds are checked.
    if (linkId < 1 || linkId >= m_records.Count())
        return nullptr;
    return m_records[linkId];
}

void LinkTable::AddListener(OrloLinkList* listener)
{
    m_listeners.Append(1, &listener);
}

void LinkTable::RemoveListener(OrloLinkList* listener)
{
    // Walking backwards keeps the indices still to be visited right after a deletion. The walk
    // goes on after a match because AddListener accepts the same listener twice.
    for (int i = m_listeners.Count() - 1; i >= 0; --i) {
        if (m_listeners[i] == listener)
            m_listeners.Delete(i, 1);
    }
}

void LinkTable::NotifyListeners()
{
    for (int i = 0; i < m_listeners.Count(); ++i) {
        if (m_listeners[i] != nullptr)
            m_listeners[i]->LinkListChanged();
    }
}

void LinkTable::EnumRecords(OrloRecordEnumProc* proc)
{
    if (proc == nullptr)
        return;
    for (int i = 0; i < m_records.Count(); ++i) {
        if (m_records[i] != nullptr)
            proc->proc(m_records[i]);
    }
}

bool LinkTable::Attach(const char* file, int formatCode, int noUI, int)
{
    LinkingStateOff state;
    ImportLinkFlags word = noUI != 0 ? (kLinkNoUI | kLinkSkipSettingsDialog) : 0;
    // Quiet mode of the host overrides the caller's noUI of 0: no user interface, no messages and
    // no settings dialog.
    if (GetCOREInterface()->GetQuietMode())
        word |= kLinkNoUI | kLinkQuiet | kLinkSkipSettingsDialog;
    int linkId = -1;
    // Only 1 is a success; other results from the import also answer false here.
    return DoNewAttach(file, nullptr, formatCode, word, linkId) == 1;
}

bool LinkTable::AttachWithPreset(const char* file, const char* preset, int noUI)
{
    LinkingStateOff state;
    DBManUI* ui = GetDBManUI();
    CStr section;
    // A preset that is not found does not fail the attach. It goes on without a section and,
    // unless noUI or quiet mode forbids it, with the settings dialog, whereas a found preset skips
    // the dialog.
    const bool found = ui != nullptr && preset != nullptr && ui->FindPresetSection(CStr(preset), section);
    ImportLinkFlags word = 0;
    if (found)
        word = noUI != 0 ? (kLinkNoUI | kLinkSkipSettingsDialog) : kLinkSkipSettingsDialog;
    else
        word = noUI != 0 ? (kLinkNoUI | kLinkSkipSettingsDialog) : 0;
    if (GetCOREInterface()->GetQuietMode())
        word |= kLinkNoUI | kLinkQuiet | kLinkSkipSettingsDialog;
    int linkId = -1;
    return DoNewAttach(file, found ? section.data() : nullptr, 0, word, linkId) == 1;
}

// Creates the record, imports through it and finishes with PostImportAndLink. Answers 1 on
// success, with linkId set; otherwise 0 or the import's own result, with linkId -1. A section
// names the settings to use, and null takes the format's default section.
int LinkTable::DoNewAttach(const char* file, const char* section, int formatCode, ImportLinkFlags word, int& linkId)
{
    linkId = -1;
    if (file == nullptr)
        return 0;
    DynamicReloadGuard lock;
    Interface* ip = GetCOREInterface();
    LogMessage(SYSLOG_DEBUG, "DoNewAttach called; link file name is %s", file);
    int unitType = 0;
    float unitScale = 1.0f;
    ip->GetMasterUnitInfo(&unitType, &unitScale);
    LogMessage(SYSLOG_DEBUG, "Section name is %s; scene unit type is %d; scene unit scale is %f",
               section != nullptr ? section : "NULL", unitType, static_cast<double>(unitScale));

    DBManUI* ui = GetDBManUI();
    CStr sectionName = section != nullptr ? CStr(section) : CStr();
    // The preset's format code has to be known before CreateRecord, which would otherwise choose
    // the format by file extension when the code is 0.
    if (section != nullptr && ui != nullptr)
        ui->GetPresetFormatCode(sectionName, formatCode);

    CarrowHoldSentry sentry;
    carrowHold.Put(new (std::nothrow) RefreshFileListOnUndo(this));

    linkId = CreateRecord(file, formatCode, 1);
    if (linkId < 0)
        return 0;
    // The default section depends on the format, and a formatCode of 0 is replaced only inside
    // CreateRecord, so this lookup has to follow it.
    if (section == nullptr && ui != nullptr)
        ui->GetFormatDefaultSection(formatCode, sectionName);

    LinkTableRecord* record = GetRecord(linkId);
    if (record == nullptr) {
        linkId = -1;
        return 0;
    }
    // These two flags are shared by all records. They are noted before the import can change them,
    // so that a failed attach does not decide them for the next one.
    const bool askedBefore = LinkTableRecord::CoordinateSystemAsked();
    const bool transformBefore = LinkTableRecord::TransformToSceneSystem();
    auto putFlagsBack = [&] {
        LinkTableRecord::SetCoordinateSystemAsked(askedBefore);
        LinkTableRecord::SetTransformToSceneSystem(transformBefore);
    };
    // A failed attach leaves no record and no objects, also when the hold
    // cannot undo them (undo memory exhausted, recording blocked).
    auto dropRecord = [&] {
        // The record is severed while the table still references it; clearing the slot first could
        // let it go too early.
        record->SeverLink(1);
        ReplaceReference(linkId, nullptr);
        linkId = -1;
    };

    int r = 0;
    // When PreImportAndLink refuses, r stays 0 and the failure path below does the clean-up.
    if (record->PreImportAndLink(word) != 0)
        r = record->ImportAndLink(word, sectionName.isNull() ? nullptr : sectionName.data());

    if (r == 1) {
        // The import itself can succeed and this last step still refuse; the attach then counts as
        // failed and everything is taken back.
        if (record->PostImportAndLink(word) == 0) {
            putFlagsBack();
            dropRecord();
            return 0;
        }
        ip->RefreshMacroButtons();
        sentry.Accept(GetString(20683));
        LogMessage(SYSLOG_DEBUG, "Link was successful");
        // A plain import leaves no link behind, so it neither changes the format's default preset
        // nor refreshes the listeners.
        if ((word & kLinkImport) == 0) {
            if (ui != nullptr)
                ui->SaveFormatDefaultPreset(formatCode, record->SettingsObject());
            NotifyListeners();
        }
        return 1;
    }
    // PostImportAndLink runs on failure too, told so by kLinkFailed, and before dropRecord, since
    // it needs the record.
    record->PostImportAndLink(word | kLinkFailed);
    putFlagsBack();
    dropRecord();
    return r;
}

// Answers the new link id, or -1 with the table's list unchanged when the format is unknown or the
// file cannot be opened. A formatCode of 0 is replaced by the one found, from the linkable file's
// factory if it has one and otherwise from the extension.
int LinkTable::CreateRecord(const char* file, int& formatCode, int openFlags)
{
    if (file == nullptr)
        return -1;
    const CStr fileName(file);
    ICarrowManagerUI* ui = GetManagerUI();
    ILinkableFile* linkable = ui != nullptr ? ui->TakeLinkableFile(fileName) : nullptr;
    // Whatever path fails, a linkable file taken over is released.
    auto releaseLinkable = [&] {
        if (linkable != nullptr) {
            linkable->Release();
            linkable = nullptr;
        }
    };

    FormatFactory* factory = nullptr;
    // Only a factory made by the registry is deleted here; one that came with the linkable file is
    // left alone.
    bool ownFactory = false;
    if (linkable != nullptr && linkable->GetFactory() != nullptr) {
        factory = linkable->GetFactory();
        if (formatCode == 0)
            formatCode = factory->GetFormatCode();
    } else {
        if (formatCode == 0) {
            CStr extension;
            int index = -1;
            if (!ExtensionOf(file, extension) || m_registry.FindFormat(extension, index) == 0) {
                releaseLinkable();
                return -1;
            }
            formatCode = m_registry.GetFormatCode(index);
        }
        factory = m_registry.CreateFactoryByFormat(formatCode);
        if (factory == nullptr) {
            releaseLinkable();
            return -1;
        }
        ownFactory = true;
    }

    LinkTableRecord* record = factory->CreateRecord();
    const bool initialised = record != nullptr && record->Init() != 0;
    if (ownFactory)
        factory->DeleteThis();
    if (!initialised) {
        if (record != nullptr)
            record->DeleteMe();
        releaseLinkable();
        return -1;
    }

    int ok = 0;
    if (linkable != nullptr) {
        ok = record->OpenLinkableFile(linkable);
        releaseLinkable();
    } else {
        record->SetFileName(fileName);
        ok = record->OpenDatabase(openFlags);
    }
    if (ok == 0) {
        // The report comes from the record, so it has to be made before the record is deleted.
        record->ReportOpenError();
        record->DeleteMe();
        return -1;
    }
    // A new id always lies behind the last slot, and emptied slots are not reused. An empty list
    // gives 1, which keeps slot 0 free; four slots give 4, even if slot 2 was detached.
    const int linkId = m_records.Count() < 2 ? 1 : m_records.Count();
    record->SetLinkID(linkId);
    if (ReplaceReference(linkId, record) != REF_SUCCEED) {
        record->DeleteMe();
        return -1;
    }
    record->StoreCreateDate();
    record->StoreUpdateDate();
    return record->GetLinkID();
}

bool LinkTable::IsUnrecognized(ReferenceTarget* target)
{
    std::set<ReferenceTarget*> seen;
    return UnrecognizedWalk(target, seen);
}

bool LinkTable::Reload(int linkId, unsigned word)
{
    LinkTableRecord* record = GetRecord(linkId);
    if (record == nullptr)
        return false;
    // Callers may pass only the bits of the mask. The table's own option bits are added after it,
    // at the DoReload call, so the mask does not remove them.
    word &= kLinkReloadRequestMask;
    // Without a user interface the warnings are not shown either.
    const bool silent = (word & (kLinkQuiet | kLinkNoUI)) != 0;
    if (record->CheckFileExists() == 0) {
        if (!silent)
            CarrowMessageBox(nullptr, 20711, 20712, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (IsUnrecognized(record)) {
        if (!silent) {
            CStr name;
            record->GetFileName(name);
            // Without the string resource the message is just the file name. A text longer than
            // 1023 characters is cut.
            const char* format = GetString(20836);
            char text[1024];
            std::snprintf(text, sizeof text, format != nullptr ? format : "%s", name.data());
            CarrowMessageBoxText(nullptr, text, 20738, MB_OK | MB_ICONEXCLAMATION);
        }
        return false;
    }
    return record->DoReload(word | m_optionBits);
}

bool LinkTable::Detach(int linkId)
{
    DynamicReloadGuard lock;
    Interface* ip = GetCOREInterface();
    CarrowHoldSentry sentry;
    BroadcastNotification(NOTIFY_LINK_PRE_DETACH);
    // An unknown id skips the work, but both notifications, the redraw and the answer true still
    // happen.
    if (LinkTableRecord* record = GetRecord(linkId)) {
        // Undo runs the recorded steps backwards and redo runs them forwards. Put in first, this
        // object refreshes the listeners after an undo has restored the slot; its counterpart is
        // put in last, so that it refreshes them after a redo has emptied the slot again.
        carrowHold.Put(new (std::nothrow) RefreshFileListOnUndo(this));
        record->SeverLink(1);
        ReplaceReference(linkId, nullptr);
        carrowHold.Put(new (std::nothrow) RefreshFileListOnRedo(this));
    }
    BroadcastNotification(NOTIFY_LINK_POST_DETACH);
    sentry.Accept(GetString(20708));
    ip->ForceCompleteRedraw();
    ip->RefreshMacroButtons();
    return true;
}

bool LinkTable::Bind(int linkId)
{
    DynamicReloadGuard lock;
    Interface* ip = GetCOREInterface();
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CarrowHoldSentry sentry;
    BroadcastNotification(NOTIFY_LINK_PRE_BIND);
    if (LinkTableRecord* record = GetRecord(linkId)) {
        carrowHold.Put(new (std::nothrow) RefreshFileListOnUndo(this));
        // With 0 the imported objects stay in the scene as ordinary ones; Detach passes 1. The
        // rest follows the order used there.
        record->SeverLink(0);
        ReplaceReference(linkId, nullptr);
        carrowHold.Put(new (std::nothrow) RefreshFileListOnRedo(this));
    }
    BroadcastNotification(NOTIFY_LINK_POST_BIND);
    sentry.Accept(GetString(20709));
    ip->ForceCompleteRedraw();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ip->RefreshMacroButtons();
    return true;
}

bool LinkTable::ChangeFilename(int linkId, const char* file)
{
    LinkTableRecord* record = GetRecord(linkId);
    if (record == nullptr || file == nullptr)
        return false;
    DynamicReloadGuard lock;
    const CStr newName(file);
    CStr current;
    record->GetFileName(current);
    // Looks at the file under the record's present name, so after a change it must run behind
    // SetFileName.
    auto watch = [&] {
        if (record->ConfirmFileExists() != 0)
            record->EnableFileWatch();
        else
            record->DisableFileWatch();
    };
    // The same name again makes no undo step; it only sets the watch to match whether the file is
    // there now.
    if (current == newName) {
        watch();
        return true;
    }
    carrowHold.Begin();
    if (record->IsOpen() != 0)
        record->CloseDatabase();
    // The constructor copies the present name, time and up-to-date flag, so it has to run before
    // SetFileName. No return lies between Begin and Accept, which keeps the two paired.
    carrowHold.Put(new (std::nothrow) LTRFileNameRestore(record));
    record->SetFileName(newName);
    watch();
    NotifyListeners();
    carrowHold.Accept(GetString(20681));
    return true;
}

bool LinkTable::IsAnyLinked(INodeTab& nodes)
{
    if (NumLinks() < 1)
        return false;
    std::set<ReferenceTarget*> seen;
    for (int i = 0; i < nodes.Count(); ++i) {
        INode* node = nodes[i];
        if (node == nullptr || !SortKey::IsLinkNode(node) || node->GetObjectRef() == nullptr)
            continue;
        Object* base = node->GetObjectRef()->FindBaseObject();
        // Instances share one base object, and IsLinkedObject walks its dependents, so each base
        // is examined only once.
        if (base == nullptr || !seen.insert(base).second)
            continue;
        if (IsLinkedObject(base))
            return true;
    }
    return false;
}

bool LinkTable::SelectNodes(int linkId, bool clearSelection)
{
    LinkTableRecord* record = GetRecord(linkId);
    if (record == nullptr)
        return false;
    INodeTab nodes;
    // The nodes are fetched before the selection is cleared, so a link without nodes leaves the
    // user's selection as it was.
    if (record->GetNodes(nodes) <= 0)
        return false;
    Interface* ip = GetCOREInterface();
    if (clearSelection)
        ip->ClearNodeSelection(FALSE);
    ip->SelectNodeTab(nodes, TRUE, TRUE);
    return true;
}

namespace {

class LinkTableFinder : public DependentEnumProc {
public:
    int proc(ReferenceMaker* rmaker) override
    {
        if (rmaker != nullptr && rmaker->ClassID() == kLinkTableClassId) {
            found = true;
            // One table among the dependents settles the question, so the walk stops there.
            return DEP_ENUM_HALT;
        }
        return DEP_ENUM_CONTINUE;
    }
    bool found = false;
};

}  // namespace

bool LinkTable::IsLinkedObject(ReferenceTarget* object)
{
    // Without links nothing can be linked, which spares the walk through the object's dependents.
    if (NumLinks() < 1 || object == nullptr)
        return false;
    LinkTableFinder finder;
    object->DoEnumDependents(&finder);
    return finder.found;
}

bool LinkTable::IsLinkNode(INode* node)
{
    if (NumLinks() < 1 || node == nullptr || !SortKey::IsLinkNode(node) || node->GetObjectRef() == nullptr)
        return false;
    return IsLinkedObject(node->GetObjectRef()->FindBaseObject());
}

bool LinkTable::IsNodeClaimedByHost(INode* node)
{
    if (node == nullptr)
        return false;
    // Published core interfaces are function-publishing objects; only one
    // that also offers the query form can answer for a node.
    if (auto* claim = dynamic_cast<INodeClaimQuery*>(GetCOREInterface(kNodeClaimInterfaceId)))
        if (claim->QueryNode(node) != nullptr)
            return true;
    if (auto* owner = dynamic_cast<INodeOwnerQuery*>(GetCOREInterface(kNodeOwnerInterfaceId))) {
        void* object = owner->ObjectForNode(node);
        // Both directions have to agree: the object found for the node counts only if the owner,
        // asked about that object, gives the same one back.
        if (object != nullptr && owner->QueryObject(object) == object)
            return true;
    }
    return false;
}

// False only for a claimed node whose base object is a link composite with kNotConvertible set. An
// unclaimed node, a missing object and a base of another class all answer true.
bool LinkTable::IsNodeReleasable(INode* node)
{
    if (!IsNodeClaimedByHost(node))
        return true;
    Object* ref = node->GetObjectRef();
    Object* base = ref != nullptr ? ref->FindBaseObject() : nullptr;
    if (base == nullptr || base->ClassID() != LINK_COMPOSITE_CLASS_ID)
        return true;
    auto* composite = dynamic_cast<LinkComposite*>(base);
    return composite == nullptr || (composite->GetFlags() & LinkComposite::kNotConvertible) == 0;
}

void LinkTable::AddTrackViewNode()
{
    ITrackViewNode* root = GetCOREInterface()->GetTrackViewRootNode();
    // An entry already there is left alone, so the call can be repeated after each scene change
    // and save.
    if (root == nullptr || root->FindItem(kLinkTableClassId) >= 0)
        return;
    ITrackViewNode* node = CreateITrackViewNode(TRUE);
    if (node == nullptr)
        return;
    root->AddNode(node, Text(20670), kLinkTableClassId);
    node->AddController(this, Text(20671), kLinkTableClassId);
}

void LinkTable::RegisterSceneNotifications()
{
    for (int code : {NOTIFY_SYSTEM_PRE_RESET, NOTIFY_SYSTEM_PRE_NEW, NOTIFY_FILE_PRE_OPEN})
        RegisterNotification(OnPreSceneChange, this, code);
    for (int code : {NOTIFY_SYSTEM_POST_RESET, NOTIFY_SYSTEM_POST_NEW, NOTIFY_FILE_POST_OPEN})
        RegisterNotification(OnPostSceneChange, this, code);
    RegisterNotification(OnPreSave, this, NOTIFY_FILE_PRE_SAVE);
    RegisterNotification(OnPostSave, this, NOTIFY_FILE_POST_SAVE);
}

void LinkTable::UnregisterSceneNotifications()
{
    UnRegisterNotification(OnPreSceneChange, this);
    UnRegisterNotification(OnPostSceneChange, this);
    UnRegisterNotification(OnPreSave, this);
    UnRegisterNotification(OnPostSave, this);
}

void LinkTable::OnSystemStartup(void* param, NotifyInfo*)
{
    if (auto* table = static_cast<LinkTable*>(param))
        table->RegisterSceneNotifications();
}

void LinkTable::ResetTable(int code, int parameter)
{
    // These two kinds of open leave the present links in place; OnPostSceneChange makes the same
    // test and then does nothing either.
    if (code == NOTIFY_FILE_PRE_OPEN && (parameter == 1 || parameter == 2))
        return;
    // A new scene that keeps its objects must keep the linked ones too, so its records are bound
    // and not simply deleted.
    const bool keepObjects = code == NOTIFY_SYSTEM_PRE_NEW && (parameter == 2 || parameter == 3);
    for (int i = 1; i < m_records.Count(); ++i) {
        LinkTableRecord* record = m_records[i];
        if (record == nullptr)
            continue;
        if (keepObjects) {
            Bind(i);
        } else {
            // The watch is stopped while the record surely still exists, since dropping the
            // reference may free it.
            record->DisableFileWatch();
            DeleteReference(i);
        }
    }
    // The list is emptied only after the loop, because the loop and the references it deletes both
    // rely on the slot numbers.
    m_records.ZeroCount();
    if (m_legacyBlock != nullptr)
        DeleteReference(0);
    // The next scene starts without the answers given for this one.
    LinkTableRecord::SetCoordinateSystemAsked(false);
    LinkTableRecord::SetTransformToSceneSystem(false);
    if (ICarrowManagerUI* ui = GetManagerUI())
        ui->Hide();
}

void LinkTable::OnPreSceneChange(void* param, NotifyInfo* info)
{
    auto* table = static_cast<LinkTable*>(param);
    if (table == nullptr || info == nullptr)
        return;
    int parameter = 0;
    // Only for these two codes is callParam read as an int; the other codes go on with 0.
    if ((info->intcode == NOTIFY_SYSTEM_PRE_NEW || info->intcode == NOTIFY_FILE_PRE_OPEN) && info->callParam != nullptr)
        parameter = *static_cast<int*>(info->callParam);
    table->ResetTable(info->intcode, parameter);
}

void LinkTable::OnPostSceneChange(void* param, NotifyInfo* info)
{
    auto* table = static_cast<LinkTable*>(param);
    if (table == nullptr || info == nullptr)
        return;
    if (info->intcode == NOTIFY_FILE_POST_OPEN && info->callParam != nullptr) {
        const int parameter = *static_cast<int*>(info->callParam);
        if (parameter == 1 || parameter == 2)
            return;
    }
    // The entry is missing after a reset or a new scene, and the listeners still show the old
    // links, so both are brought up to date.
    table->AddTrackViewNode();
    table->NotifyListeners();
}

void LinkTable::OnPreSave(void* param, NotifyInfo*)
{
    auto* table = static_cast<LinkTable*>(param);
    if (table == nullptr || table->NumLinks() > 0)
        return;
    // A scene without links carries no link table.
    theHold.Suspend();
    ITrackViewNode* root = GetCOREInterface()->GetTrackViewRootNode();
    const int item = root != nullptr ? root->FindItem(kLinkTableClassId) : -1;
    // The entry is what ties the table to the scene, so without it the table is not saved. The
    // hold is suspended meanwhile to keep the removal out of the undo list.
    if (item >= 0)
        root->RemoveItem(item);
    theHold.Resume();
}

void LinkTable::OnPostSave(void* param, NotifyInfo*)
{
    auto* table = static_cast<LinkTable*>(param);
    if (table == nullptr)
        return;
    theHold.Suspend();
    // Puts back the entry that OnPreSave removed. If the scene has links the entry was not
    // removed, and the call changes nothing.
    table->AddTrackViewNode();
    theHold.Resume();
}
