/*
 * Keeps the state of one linked file (path, settings, object table, filter list) and carries out
 * its reload, save and load. DoReload brackets ImportAndLink between PreImportAndLink and
 * PostImportAndLink; the post step also runs after a failed pre step or import, because it puts
 * back host state that the pre step switched off. GetSettings settles the options, with or without
 * a dialog, and hands the result to SetSettingsObject. The object table and filter list are held
 * as references 0 and 1, while the settings are a plain owned object. The coordinate system
 * answers, the save-back switch and the kept host state are shared by all records.
 */
#include "link/LinkTableRecord.h"

#include "com/BStr.h"
#include "com/ComPtr.h"
#include "com/ComRuntime.h"
#include "grouping/LinkFilterList.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/QeObjectTable.h"
#include "grouping/QeObjectTableRecord.h"
#include "grouping/SortKey.h"
#include "host/Animatable.h"
#include "host/AssetEnum.h"
#include "host/ClassDirectory.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/Notify.h"
#include "host/PathConfigMgr.h"
#include "host/SuperClassIds.h"
#include "link/CarrowHold.h"
#include "link/DynamicReloadLock.h"
#include "link/FormatFactory.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/IOrloLinkTable.h"
#include "link/IniHelper.h"
#include "link/LinkRestores.h"
#include "link/LinkSettingsDialogs.h"
#include "link/LogMessage.h"
#include "link/MessageBoxes.h"
#include "services/CoordinateSystemService.h"
#include "settings/DWGSettings.h"
#include "settings/ICarrowManagerUI.h"
#include "settings/LinkSettings.h"
#include "win/WinMessageBox.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

bool g_saveBack = false;
// Selects the question in ReconcileCoordinateSystem: while false, a mismatch may change the
// scene's default system; once true, a mismatch only decides whether this file is transformed.
// PostImportAndLink also reads it before clearing the source system.
bool g_coordinateSystemAsked = false;
bool g_transformToSceneSystem = false;
// The host state that the pre-import switches off and the post-import puts
// back.
int g_keptExtendedState = 0;

ICarrowManagerUI* ManagerUI()
{
    IOrloLinkTable* table = GetLinkTable();
    return table != nullptr ? table->GetManagerUI() : nullptr;
}

void NotifyTableListeners()
{
    if (IOrloLinkTable* table = GetLinkTable())
        table->NotifyListeners();
}

// Gates both ends of the coordinate work, the check in PreImportAndLink and the clearing in
// PostImportAndLink, so the two stay paired.
bool HostRunsCoordinateSystems()
{
    const int app = GetCOREInterface()->GetAppID();
    return app == 2 || app == 5;
}

// Answers an empty pointer when the service cannot be created. Callers take that as having no
// coordinate systems to reconcile and let the link go on.
ComPtr<ICoordinateSystemService> CreateCoordinateService()
{
    ComPtr<ICoordinateSystemService> service;
    if (FAILED(CoCreateInstance(CLSID_CoordinateSystemService, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICoordinateSystemService, service.ReleaseAndGetVoidAddressOf())))
        service.Reset();
    return service;
}

std::string SceneSystemName(ICoordinateSystemService* service)
{
    BSTR name = nullptr;
    if (FAILED(service->GetSceneSystemName(&name)))
        return std::string();
    std::string text = name != nullptr ? Utf8FromBstr(name) : std::string();
    // The name belongs to the caller, so it is freed here once copied; SysFreeString accepts null,
    // which covers a scene without a name.
    SysFreeString(name);
    return text;
}

// Adds each record's nodes, leaving out the block definitions that are not
// drawn in model space.
class NodeCollector : public OrloObjectTableEnumProc {
public:
    explicit NodeCollector(INodeTab& nodes) : m_nodes(nodes) {}
    void proc(QeObjectTableRecord* record, SortKey* key) override
    {
        // A record that comes without a key is never filtered out; only a key marked as a
        // reference definition can drop it.
        if (key != nullptr && key->IsReferenceDef() && !record->IsModelSpace())
            return;
        record->GetNodes(m_nodes);
    }

private:
    INodeTab& m_nodes;
};

// The two material switches of a geometry-only reload, put back when the
// reload fails so that a failure changes no setting.
class MaterialSwitches {
public:
    void SwitchOff(LinkSettings* settings)
    {
        if (settings == nullptr)
            return;
        // Marks that there is something to restore. Without it, PutBack after an ordinary failed
        // reload would write false into both switches.
        m_saved = true;
        m_translate = settings->getBool(DWG_TranslateMaterials);
        m_assign = settings->getBool(DWG_AssignMaterials);
        settings->setBool(DWG_TranslateMaterials, false);
        settings->setBool(DWG_AssignMaterials, false);
    }
    // Takes the settings afresh instead of keeping the pointer from SwitchOff, because GetSettings
    // can replace the record's settings object in between and free the old one.
    void PutBack(LinkSettings* settings) const
    {
        if (!m_saved || settings == nullptr)
            return;
        settings->setBool(DWG_TranslateMaterials, m_translate);
        settings->setBool(DWG_AssignMaterials, m_assign);
    }

private:
    bool m_saved = false;
    bool m_translate = false;
    bool m_assign = false;
};

// The linked file as the host's file enumeration sees it.
class LinkRecordAccessor : public IAssetAccessor {
public:
    explicit LinkRecordAccessor(LinkTableRecord* record) : m_record(record) {}
    CStr GetPath() const override
    {
        CStr path;
        m_record->GetFileName(path);
        return path;
    }
    // Goes through SetFileName, so a path changed by the host's enumeration is also resolved again
    // before its next use.
    bool SetPath(const char* path) override
    {
        if (path == nullptr)
            return false;
        m_record->SetFileName(CStr(path));
        return true;
    }

private:
    LinkTableRecord* m_record;
};

IOResult WriteInt32Chunk(ISave* isave, unsigned short id, std::int32_t value)
{
    // The chunk is closed even when the write fails, so that chunk nesting stays balanced for
    // whoever handles the error.
    isave->BeginChunk(id);
    const IOResult res = isave->Write(&value, sizeof value, nullptr);
    isave->EndChunk();
    return res;
}

}  // namespace

LinkTableRecord::LinkTableRecord() = default;

// The watch is stopped first, while the record is still whole. DeleteAllRefs lets go of the object
// table and filter list; the settings are not a reference and must be freed by hand.
LinkTableRecord::~LinkTableRecord()
{
    DisableFileWatch();
    DeleteAllRefs();
    if (m_settings != nullptr)
        m_settings->DeleteThis();
}

void LinkTableRecord::GetFileName(CStr& name)
{
    name = m_storedPath;
}

// Only stores the path. The search is put off until GetResolvedPath, and until then m_resolvedPath
// still holds the result for the previous name.
void LinkTableRecord::SetFileName(const CStr& name)
{
    m_storedPath = name;
    m_needsResolving = true;
    m_upToDate = 0;
}

void LinkTableRecord::EnumerateObjectTable(OrloObjectTableEnumProc* proc)
{
    if (m_objectTable != nullptr)
        m_objectTable->EnumObjectTable(proc);
}

void LinkTableRecord::SeverLink(int detach)
{
    if (m_objectTable != nullptr)
        m_objectTable->SeverLink(detach != 0);
    if (FileWatchEnabled() != 0) {
        // The restore object is made while the watch is still on, and before it is switched off,
        // so that an undo of the detach can bring the watch back.
        carrowHold.Put(new (std::nothrow) WatchFileRestore(this));
        DisableFileWatch();
    }
}

// GetResolvedPath may answer from its cache, so the disk is asked again here. A file that was
// found earlier and has since been removed is thereby noticed.
int LinkTableRecord::CheckFileExists()
{
    const CStr& path = GetResolvedPath();
    m_exists = !path.isNull() && IPathConfigMgr::GetPathConfigMgr()->DoesFileExist(path);
    return m_exists ? 1 : 0;
}

// While save-back is off a record reports clean, but m_dirty keeps its value and shows again as
// soon as the switch is turned on.
int LinkTableRecord::IsDirty()
{
    return g_saveBack ? m_dirty : 0;
}

void LinkTableRecord::DBChange()
{
    // Only the change from clean to dirty reaches the listeners: three changes in a row give one
    // notification, until m_dirty is reset.
    if (m_dirty != 0)
        return;
    m_dirty = 1;
    NotifyTableListeners();
}

// Hands the current settings to the root filter and the object table. This is repeated for each
// update because SetSettingsObject may have freed the object they were given before.
void LinkTableRecord::PrepareForUpdate()
{
    if (m_filterList != nullptr) {
        if (LinkPropertyFilter* root = m_filterList->RootFilter())
            root->SetSettings(m_settings);
    }
    if (m_objectTable != nullptr)
        m_objectTable->PrepareForUpdate(m_settings);
}

void LinkTableRecord::PrepareForReload()
{
    if (m_objectTable != nullptr)
        m_objectTable->PrepareForReload(m_settings);
}

bool LinkTableRecord::DoReload(ImportLinkFlags word)
{
    // The word may come from a script or another plug-in: only what a
    // caller may ask for goes on; the reload and failure bits are the road's.
    word &= kLinkReloadRequestMask;
    // Declared before the hold sentry and so destroyed after it: whatever the sentry does when a
    // reload fails still happens under the lock.
    DynamicReloadGuard lock;
    Interface* ip = GetCOREInterface();
    const int keptState = ip->GetLinkingState();
    ip->SetLinkingState(0);

    MaterialSwitches materials;
    if ((word & kLinkGeometryOnly) != 0)
        materials.SwitchOff(m_settings);

    CarrowHoldSentry sentry;
    // Common way out of a failed reload. The sentry has not been accepted at that point, so its
    // destructor cancels the hold on return.
    auto fail = [&] {
        materials.PutBack(m_settings);
        ip->SetLinkingState(keptState);
        return false;
    };

    if (PreImportAndLink(word | kLinkReload) == 0) {
        // The post step must run here too: the pre step may already have switched off the extended
        // link state and announced a reload, and listeners need the matching failure notification.
        PostImportAndLink(word | kLinkReload | kLinkFailed);
        return fail();
    }
    ImportLinkFlags w = word | kLinkReload;
    // A reload without a user interface must not open the settings dialog either, so the first bit
    // brings in the second.
    if ((w & kLinkNoUI) != 0)
        w |= kLinkSkipSettingsDialog;
    // Only 1 is success. Testing for nonzero would be wrong, since other nonzero answers also mean
    // that nothing was imported.
    if (ImportAndLink(w, nullptr) != 1) {
        PostImportAndLink(w | kLinkFailed);
        return fail();
    }
    if (PostImportAndLink(w) == 0)
        return fail();

    sentry.Accept(GetString(20738));
    // Runs after the hold has been accepted, because clearing the undo list inside an open hold
    // would pull it from under the reload's own entry.
    if (m_settings != nullptr && m_settings->getBool(DWG_ReplaceSceneMtlDefs) && IniHelper::FlushUndoOnReload() != 0)
        ip->SystemSetting(SYSSET_CLEAR_UNDO);
    ip->SetLinkingState(keptState);
    return true;
}

void LinkTableRecord::ConcludeUpdate(int changed)
{
    if (changed != 0)
        BroadcastNotification(NOTIFY_LINK_UPDATE_CONCLUDED);
    if (m_objectTable != nullptr)
        m_objectTable->ConcludeUpdate(changed);
}

void LinkTableRecord::MakeFilterList()
{
    FormatFactory* factory = GetFactory();
    if (factory == nullptr)
        return;
    // A null list leaves reference 1 as it was, so a failed creation does not cost the record an
    // existing filter list.
    LinkFilterList* list = factory->CreateFilterList();
    if (list != nullptr)
        ReplaceReference(1, list);
}

// Answers kSettingsReady when m_settings is ready for use, kSettingsCancelled when the user or the
// model size check stopped the link, and kSettingsNothingToDo when there is nothing to work with.
// A new link builds a separate object and installs it only at the end, so its early exits leave
// m_settings alone; a reload works on m_settings itself.
int LinkTableRecord::GetSettings(ImportLinkFlags word, int isReload, const char* section, int& dialogValue)
{
    CStr ini = IniHelper::StdFileName();
    CStr display;
    FormatFactory* factory = GetFactory();
    ICarrowManagerUI* ui = ManagerUI();
    LinkSettingsDialogs* dialogs = GetLinkSettingsDialogs();
    const bool noUI = (word & kLinkNoUI) != 0;

    LinkSettings* settings = nullptr;
    if (isReload != 0) {
        settings = m_settings;
        if (settings == nullptr && factory != nullptr) {
            settings = factory->CreateSettings();
            SetSettingsObject(settings);
        }
        if (settings == nullptr)
            return kSettingsNothingToDo;
        settings->setBOOL(ReloadInProgress, isReload);
        display = m_storedPath;
    } else {
        settings = factory != nullptr ? factory->CreateSettings() : nullptr;
        if (settings == nullptr)
            return kSettingsNothingToDo;
        CStr sectionName = section != nullptr ? CStr(section) : CStr();
        if ((word & kLinkImport) != 0) {
            CStr lastFile;
            CStr lastSection;
            // An import prefers the remembered file and section to the section passed in; when
            // none is remembered, the caller's section and the standard file stay in force.
            if (settings->GetIniFileAndSection(lastFile, lastSection)) {
                ini = lastFile;
                sectionName = lastSection;
            }
        }
        if (!sectionName.isNull()) {
            settings->LoadFromIni(ini, sectionName);
            if (ui != nullptr)
                ui->GetPresetDisplayName(sectionName, display);
            if (display.isNull())
                display = m_storedPath;
        }
        LogMessage(SYSLOG_DEBUG, "In GetSettings, section name is %s, ini file may have been read, convert units currently %d",
                   sectionName.isNull() ? "NULL" : sectionName.data(), settings->getBool(ConvertUnits) ? 1 : 0);
        // The list must exist before the next lines, which use it to turn the stored scenario
        // index into an id and then select that scenario by the id.
        MakeFilterList();
        settings->ConvertScenarioIndexToID(m_filterList);
        if (m_filterList != nullptr) {
            m_filterList->SetCurrentScenarioByID(settings->getInt(CombineScenarioID));
            m_filterList->SetCombineFlags(static_cast<unsigned>(settings->getInt(CombineFlags)));
        }
        if (ui != nullptr) {
            if (IExcludeLayers* exclude = ui->TakeExcludeLayers(m_storedPath))
                settings->AddInterfaceData(exclude, this);
            if (IRescaleFileUnits* rescale = ui->TakeRescaleFileUnits(m_storedPath))
                settings->AddInterfaceData(rescale, this);
        }
        if (!settings->CheckModelSize(this)) {
            // Until SetSettingsObject takes it over, the new object belongs to this function, so
            // each early return from here on has to free it.
            settings->DeleteThis();
            return kSettingsCancelled;
        }
        if ((word & kLinkSkipSettingsDialog) == 0 && !noUI && dialogs != nullptr && factory != nullptr) {
            // The dialog works on a copy. On cancel both objects are freed; on OK the copy takes
            // the place of the original, which is freed instead.
            LinkSettings* clone = factory->CloneSettings(settings);
            if (clone == nullptr) {
                settings->DeleteThis();
                return kSettingsNothingToDo;
            }
            clone->SetTable(m_objectTable);
            // The dialog is told what it is opened for: 3 for an import, 0 for a new link, and 1
            // in the reload branch below.
            const int mode = (word & kLinkImport) != 0 ? 3 : 0;
            if (!dialogs->EditSettings(clone, this, m_filterList, mode, dialogValue, display.data())) {
                clone->DeleteThis();
                settings->DeleteThis();
                return kSettingsCancelled;
            }
            settings->DeleteThis();
            settings = clone;
            // Stores what the user chose in the section it was read from, but only for an import
            // that has a section; a plain link leaves the file untouched.
            if ((word & kLinkImport) != 0 && !sectionName.isNull())
                settings->SaveToIni(ini, sectionName);
        }
        // Needed for the path without a dialog, where no copy was made and the settings have not
        // yet been given the table.
        settings->SetTable(m_objectTable);
        SetSettingsObject(settings);
        if (m_filterList == nullptr)
            MakeFilterList();
        return kSettingsReady;
    }

    // Reload: the dialog edits a copy that replaces the settings on OK.
    if ((word & kLinkSkipSettingsDialog) == 0 && !noUI && dialogs != nullptr && factory != nullptr) {
        LinkSettings* clone = factory->CloneSettings(settings);
        if (clone == nullptr)
            return kSettingsNothingToDo;
        clone->SetTable(m_objectTable);
        if (!dialogs->EditSettings(clone, this, m_filterList, 1, dialogValue, display.data())) {
            clone->DeleteThis();
            return kSettingsCancelled;
        }
        SetSettingsObject(clone);
        // SetSettingsObject has just freed the object this pointer named, so it must move to the
        // copy before the checks below use it.
        settings = clone;
    }
    if (dialogs != nullptr && dialogs->IsPartialReload(settings) && !dialogs->AnyObjectToReload(settings)) {
        if (!noUI)
            CarrowMessageBox(nullptr, 20066, 20696, MB_OK | MB_ICONEXCLAMATION);
        // A partial reload with no object chosen ends here, but the settings are turned back to a
        // full reload first. Otherwise the next reload would start from the same empty selection.
        settings->setBool(FullReload, true);
        settings->setBool(ReloadSelected, false);
        return kSettingsNothingToDo;
    }
    settings->SetTable(m_objectTable);
    if (m_filterList == nullptr)
        MakeFilterList();
    return kSettingsReady;
}

// Takes ownership and frees the previous object, so no caller may keep a pointer to it. The
// equality test keeps the record from freeing the very object it is being given.
void LinkTableRecord::SetSettingsObject(LinkSettings* settings)
{
    if (settings == m_settings)
        return;
    if (m_settings != nullptr)
        m_settings->DeleteThis();
    m_settings = settings;
}

int LinkTableRecord::Init()
{
    // A record that already has a table, for instance one restored as reference 0 with the scene,
    // is left as it is, so repeated calls are harmless.
    if (m_objectTable != nullptr)
        return 1;
    void* made = GetClassDirectory().CreateInstance(REF_TARGET_CLASS_ID, kQeObjectTableClassId);
    if (made == nullptr)
        return 0;
    auto* anim = static_cast<Animatable*>(made);
    auto* table = dynamic_cast<QeObjectTable*>(anim);
    if (table == nullptr) {
        anim->DeleteThis();
        return 0;
    }
    // The table is initialized only once it is held as a reference. If the reference is refused
    // nobody owns the new table, and it is deleted here.
    if (ReplaceReference(0, table) != REF_SUCCEED) {
        table->DeleteMe();
        return 0;
    }
    table->Init(this);
    return 1;
}

// Appends to the tab without clearing it and answers its total count. With 2 nodes already in it,
// 3 from the records and the helper node, the answer is 6, not 4.
int LinkTableRecord::GetNodes(INodeTab& nodes)
{
    NodeCollector collector(nodes);
    EnumerateObjectTable(&collector);
    if (m_objectTable != nullptr && m_objectTable->NumRefs() > 0) {
        if (auto* helper = dynamic_cast<INode*>(m_objectTable->GetReference(0)))
            nodes.Append(1, &helper);
    }
    return nodes.Count();
}

// Compares the file's system with the scene's and sets up the transformer. Answers 0 only when the
// link is to be abandoned, which makes PreImportAndLink fail; 1 means go on, whether or not the
// geometry will be transformed.
int LinkTableRecord::ReconcileCoordinateSystem(ImportLinkFlags word)
{
    // Without a user interface the questions take fixed answers: the
    // scene's default system stays, the geometry is not transformed, and
    // the link goes on when the transform cannot be set up.
    const bool noUI = (word & kLinkNoUI) != 0;
    const std::string fileSystem = m_coordinateSystem.data();

    if (!g_coordinateSystemAsked) {
        ComPtr<ICoordinateSystemService> service = CreateCoordinateService();
        if (service) {
            if (SceneSystemName(service.Get()) != fileSystem) {
                if (noUI) {
                    g_transformToSceneSystem = false;
                    // Leaves g_coordinateSystemAsked false, since nobody was asked: a later link
                    // with a user interface still gets the first question.
                    return 1;
                }
                const int answer = CarrowMessageBox(nullptr, 40, 41, MB_YESNOCANCEL);
                if (answer == IDCANCEL)
                    return 0;
                if (answer != IDYES) {
                    // Declining counts as an answer. The function returns before the transformer
                    // is touched, so no source system is set for this file.
                    g_transformToSceneSystem = false;
                    g_coordinateSystemAsked = true;
                    return 1;
                }
                g_transformToSceneSystem = true;
                // On yes the scene takes over the file's system, and coordinate systems are
                // enabled first if they were off or their state could not be read.
                VARIANT_BOOL enabled = VARIANT_FALSE;
                if (FAILED(service->GetEnabled(&enabled)) || enabled == VARIANT_FALSE)
                    service->SetEnabled(VARIANT_TRUE);
                BSTR name = SysAllocStringFromUtf8(fileSystem);
                const HRESULT hr = service->SetDefaultSystemName(name);
                SysFreeString(name);
                if (FAILED(hr))
                    return 0;
            }
            g_coordinateSystemAsked = true;
        }
    } else {
        ComPtr<ICoordinateSystemService> service = CreateCoordinateService();
        if (service && SceneSystemName(service.Get()) != fileSystem) {
            const int answer = noUI ? IDNO : CarrowMessageBox(nullptr, 42, 41, MB_YESNOCANCEL);
            if (answer == IDCANCEL)
                return 0;
            if (answer != IDYES) {
                g_transformToSceneSystem = false;
                return 1;
            }
            g_transformToSceneSystem = true;
        }
    }

    ComPtr<ICoordinateSystemService> service = CreateCoordinateService();
    if (!service)
        return 1;
    ICoordinateTransformer* rawTransformer = nullptr;
    HRESULT hr = service->GetCurrentTransformer(&rawTransformer);
    ComPtr<ICoordinateTransformer> transformer = ComPtr<ICoordinateTransformer>::Adopt(rawTransformer);
    if (SUCCEEDED(hr) && transformer) {
        BSTR name = SysAllocStringFromUtf8(fileSystem);
        hr = transformer->SetSourceSystem(name);
        SysFreeString(name);
    } else if (SUCCEEDED(hr)) {
        // A call that succeeds but delivers no transformer is turned into a failure, so that it
        // reaches the same question as a real error.
        hr = E_POINTER;
    }
    if (FAILED(hr)) {
        const int answer = noUI ? IDYES : CarrowMessageBox(nullptr, 20060, 20049, MB_YESNO | MB_ICONEXCLAMATION);
        if (answer == IDNO)
            return 0;
    }
    return 1;
}

int LinkTableRecord::PreImportAndLink(ImportLinkFlags word)
{
    BroadcastNotification((word & kLinkReload) != 0 ? NOTIFY_LINK_PRE_RELOAD : NOTIFY_LINK_PRE_ATTACH);
    Interface* ip = GetCOREInterface();
    if ((word & kLinkImport) == 0) {
        // An import skips this, and PostImportAndLink skips the restoring likewise. The value is
        // overwritten at each link, so it is valid only between one pre step and its post step.
        g_keptExtendedState = ip->GetExtendedLinkState();
        if (g_keptExtendedState == 1)
            ip->SetExtendedLinkState(0);
    }
    if (m_coordinateSystem.isNull() || !HostRunsCoordinateSystems())
        return 1;
    return ReconcileCoordinateSystem(word);
}

int LinkTableRecord::PostImportAndLink(ImportLinkFlags word)
{
    if (HostRunsCoordinateSystems() && g_coordinateSystemAsked) {
        if (ComPtr<ICoordinateSystemService> service = CreateCoordinateService()) {
            ICoordinateTransformer* raw = nullptr;
            if (SUCCEEDED(service->GetCurrentTransformer(&raw))) {
                ComPtr<ICoordinateTransformer> transformer = ComPtr<ICoordinateTransformer>::Adopt(raw);
                // Undoes SetSourceSystem from the pre step; otherwise the source system of this
                // file would still be set when the next one is linked.
                if (transformer)
                    transformer->ClearSourceSystem();
            }
        }
    }
    if (LinkSettingsDialogs* dialogs = GetLinkSettingsDialogs(); dialogs != nullptr && m_settings != nullptr)
        dialogs->DeleteFilterTable(m_settings);
    if (m_filterList != nullptr) {
        if (LinkPropertyFilter* root = m_filterList->RootFilter())
            root->ConcludeUpdate();
    }
    const bool failed = (word & kLinkFailed) != 0;
    if ((word & kLinkReload) != 0)
        BroadcastNotification(failed ? NOTIFY_LINK_RELOAD_FAILED : NOTIFY_LINK_POST_RELOAD);
    else
        BroadcastNotification(failed ? NOTIFY_LINK_ATTACH_FAILED : NOTIFY_LINK_POST_ATTACH);
    EndProgress(word);
    // An import never recorded the extended state, so going on would apply whatever an earlier
    // link had left in g_keptExtendedState.
    if ((word & kLinkImport) != 0)
        return 1;
    Interface* ip = GetCOREInterface();
    if (g_keptExtendedState == 1)
        ip->SetExtendedLinkState(1);
    ip->ForceCompleteRedraw();
    return 1;
}

const CStr& LinkTableRecord::GetResolvedPath()
{
    if (!m_needsResolving)
        return m_resolvedPath;
    CStr path = m_storedPath;
    m_exists = !path.isNull() && IPathConfigMgr::GetPathConfigMgr()->SearchForExternalFiles(path);
    m_resolvedPath = path;
    // Only a hit is cached. A file that is not found is searched for again at each call, so it is
    // picked up once it appears, at the price of repeated searches.
    if (m_exists)
        m_needsResolving = false;
    return m_resolvedPath;
}

RefTargetHandle LinkTableRecord::GetReference(int i)
{
    switch (i) {
    case 0:
        return m_objectTable;
    case 1:
        return m_filterList;
    default:
        return nullptr;
    }
}

// Slot numbers must agree with GetReference and with the ReplaceReference calls in Init and
// MakeFilterList. An object of another class is stored as null.
void LinkTableRecord::SetReference(int i, RefTargetHandle rtarg)
{
    switch (i) {
    case 0:
        m_objectTable = dynamic_cast<QeObjectTable*>(rtarg);
        break;
    case 1:
        m_filterList = dynamic_cast<LinkFilterList*>(rtarg);
        break;
    default:
        break;
    }
}

RefResult LinkTableRecord::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&, RefMessage message)
{
    // The host is deleting the target, so the pointer has to be dropped here; the null checks
    // elsewhere then treat the part as absent.
    if (message == REFMSG_TARGET_DELETED) {
        if (hTarget != nullptr && hTarget == m_objectTable)
            m_objectTable = nullptr;
        if (hTarget != nullptr && hTarget == m_filterList)
            m_filterList = nullptr;
    }
    return REF_SUCCEED;
}

IOResult LinkTableRecord::Save(ISave* isave)
{
    IOResult res = WriteInt32Chunk(isave, kRecordVersionChunk, kRecordVersion);
    if (res != IO_OK)
        return res;
    isave->BeginChunk(kRecordFileNameChunk);
    res = isave->WriteCString(m_storedPath.data());
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    res = WriteInt32Chunk(isave, kRecordLinkIdChunk, m_linkId);
    if (res != IO_OK)
        return res;
    // Without settings the chunk is left out altogether, and Load then simply never meets it.
    if (m_settings != nullptr) {
        isave->BeginChunk(kRecordSettingsChunk);
        res = m_settings->Save(isave);
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    isave->BeginChunk(kRecordFileTimeChunk);
    // The high half is written first, the reverse of the order of the fields in FILETIME, so the
    // structure cannot be read or written in one piece. Load uses the same order.
    const DWORD words[2] = {m_fileTime.dwHighDateTime, m_fileTime.dwLowDateTime};
    res = isave->Write(words, sizeof words, nullptr);
    isave->EndChunk();
    return res;
}

// Reads chunks in whatever order they come and ignores unknown ids. A chunk is closed before a
// read error is returned, and the read error takes precedence over one from closing.
IOResult LinkTableRecord::Load(ILoad* iload)
{
    IOResult res = IO_OK;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kRecordVersionChunk: {
            std::int32_t version = 0;
            res = iload->Read(&version, sizeof version, nullptr);
            if (res == IO_OK && version < kRecordVersion)
                iload->SetObsolete();
            break;
        }
        case kRecordFileNameChunk: {
            char* text = nullptr;
            res = iload->ReadCStringChunk(&text);
            if (res == IO_OK)
                SetFileName(CStr(text != nullptr ? text : ""));
            break;
        }
        case kRecordLinkIdChunk: {
            std::int32_t id = -1;
            res = iload->Read(&id, sizeof id, nullptr);
            if (res == IO_OK)
                m_linkId = id;
            break;
        }
        case kRecordSettingsChunk: {
            FormatFactory* factory = GetFactory();
            LinkSettings* settings = factory != nullptr ? factory->CreateSettings() : nullptr;
            if (settings == nullptr)
                break;  // the block is skipped: no format to read it
            res = settings->Load(iload);
            // The half-read object is freed and the record keeps the settings it had; the error
            // still ends the load after the chunk is closed.
            if (res != IO_OK) {
                settings->DeleteThis();
                break;
            }
            SetSettingsObject(settings);
            break;
        }
        case kRecordFileTimeChunk: {
            DWORD words[2] = {0, 0};
            res = iload->Read(words, sizeof words, nullptr);
            if (res == IO_OK) {
                m_fileTime.dwHighDateTime = words[0];
                m_fileTime.dwLowDateTime = words[1];
            }
            break;
        }
        default:
            break;
        }
        const IOResult closed = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (closed != IO_OK)
            return closed;
    }
    // IO_END is the normal end of the loop; any other answer from OpenChunk is a real error.
    if (res != IO_END)
        return res;
    // Done after all chunks are read, because the file name may come anywhere among them. A file
    // that is missing gets no watch.
    if (ConfirmFileExists() != 0)
        EnableFileWatch();
    return IO_OK;
}

// The references are cloned through the remap directory, so links among the cloned objects lead to
// the clones. The path is copied through SetFileName, so the target resolves it for itself.
void LinkTableRecord::CloneThis(LinkTableRecord* target, RemapDir& remap)
{
    if (target == nullptr)
        return;
    target->ReplaceReference(0, remap.CloneRef(m_objectTable));
    target->ReplaceReference(1, remap.CloneRef(m_filterList));
    target->SetFileName(m_storedPath);
    target->SetLinkID(m_linkId);
}

void LinkTableRecord::EnumAuxFiles(AssetEnumCallback& assetEnum, DWORD flags)
{
    if (!m_storedPath.isNull()) {
        if ((flags & FILE_ENUM_ACCESSOR_INTERFACE) != 0) {
            // The accessor lives on the stack and is gone after this block, so it serves only for
            // the duration of the callback.
            LinkRecordAccessor accessor(this);
            assetEnum.RecordAccessor(accessor);
        } else {
            assetEnum.RecordAsset(m_storedPath.data());
        }
    }
    ReferenceTarget::EnumAuxFiles(assetEnum, flags);
}

bool LinkTableRecord::FileExists(const CStr& path)
{
    // The search may rewrite the path it is given, as GetResolvedPath relies on, so it works on a
    // copy and the caller's path stays unchanged.
    CStr copy = path;
    return !copy.isNull() && IPathConfigMgr::GetPathConfigMgr()->SearchForExternalFiles(copy);
}

void LinkTableRecord::SetSaveBack(bool on)
{
    g_saveBack = on;
}

bool LinkTableRecord::CoordinateSystemAsked()
{
    return g_coordinateSystemAsked;
}

void LinkTableRecord::SetCoordinateSystemAsked(bool asked)
{
    g_coordinateSystemAsked = asked;
}

bool LinkTableRecord::TransformToSceneSystem()
{
    return g_transformToSceneSystem;
}

void LinkTableRecord::SetTransformToSceneSystem(bool transform)
{
    g_transformToSceneSystem = transform;
}
