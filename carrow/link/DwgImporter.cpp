#include "link/DwgImporter.h"

#include "host/Interface.h"
#include "host/SuperClassIds.h"
#include "link/CarrowHold.h"
#include "link/GetString.h"
#include "link/LinkTable.h"

#include <new>

namespace {

CStr Text(unsigned id)
{
    const char* s = GetString(id);
    return CStr(s != nullptr ? s : "");
}

// The host keeps the answers of the text operations past the next string
// load, so each is kept here rather than in the loader's rotating buffers.
const char* KeptText(CStr& kept, unsigned id)
{
    kept = Text(id);
    return kept.data();
}

thread_local CStr t_ext;
thread_local CStr t_longDesc;
thread_local CStr t_shortDesc;

// Puts the host state and undo recording back on every way out of an import,
// an exception from the attach included.
class ImportScope {
public:
    ImportScope() : m_linkingState(GetCOREInterface()->GetLinkingState())
    {
        GetCOREInterface()->SetLinkingState(0);
        carrowHold.BlockUndoRecording();
    }
    ~ImportScope()
    {
        LinkTable* table = LinkTable::GetInstance();
        if (table != nullptr)
            table->SetImportInProgress(false);
        carrowHold.RestoreUndoRecording();
        GetCOREInterface()->SetLinkingState(m_linkingState);
    }
    ImportScope(const ImportScope&) = delete;
    ImportScope& operator=(const ImportScope&) = delete;

private:
    int m_linkingState;
};

class CarrowAsDwgImporterClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 1; }
    void* Create(BOOL) override { return new (std::nothrow) CarrowAsDwgImporter; }
    const char* ClassName() override { return KeptText(m_name, 20811); }
    SClass_ID SuperClassID() override { return SCENE_IMPORT_CLASS_ID; }
    Class_ID ClassID() override { return kCarrowAsDwgImporterClassId; }
    const char* Category() override { return "Scene Export"; }

private:
    CStr m_name;
};

}  // namespace

const char* CarrowAsDwgImporter::Ext(int n)
{
    if (n == 0)
        return KeptText(t_ext, 20685);
    if (n == 1)
        return KeptText(t_ext, 20686);
    return "";
}

const char* CarrowAsDwgImporter::LongDesc()
{
    return KeptText(t_longDesc, 20809);
}

const char* CarrowAsDwgImporter::ShortDesc()
{
    return KeptText(t_shortDesc, 20810);
}

int CarrowAsDwgImporter::DoImport(const char* name, ImpInterface*, Interface*, BOOL suppressPrompts)
{
    LinkTable* table = LinkTable::GetInstance();
    if (table == nullptr || name == nullptr)
        return IMPEXP_CANCEL;
    const ImportLinkFlags word =
        suppressPrompts != FALSE ? (kLinkNoUI | kLinkSkipSettingsDialog | kLinkImport) : kLinkImport;

    ImportScope scope;
    carrowHold.Begin();
    carrowHold.Put(new (std::nothrow) ImportRedrawViewport(true));

    table->SetImportInProgress(true);
    int linkId = -1;
    int result = 0;
    // The host's import command is no place for an exception: one from the
    // attach fails the import like any other failure of the road.
    try {
        result = table->DoNewAttach(name, nullptr, 0, word, linkId);
    } catch (...) {
        result = 0;
    }
    table->SetImportInProgress(false);

    if (result == 0 || result == 2) {
        carrowHold.Cancel();
        // The attach road drops its record itself; one left over must not
        // stay linked either.
        if (linkId >= 0) {
            if (LinkTableRecord* record = table->GetRecord(linkId))
                record->DisableFileWatch();
            table->DeleteReference(linkId);
        }
        GetCOREInterface()->ForceCompleteRedraw();
        return IMPEXP_CANCEL;
    }

    try {
        table->Bind(linkId);
    } catch (...) {
        // The objects stay in the scene; whatever the bind left linked goes.
        if (table->GetRecord(linkId) != nullptr)
            table->DeleteReference(linkId);
    }
    carrowHold.Put(new (std::nothrow) ImportRedrawViewport(false));
    carrowHold.Accept(GetString(20820));
    return IMPEXP_SUCCESS;
}

void ImportRedrawViewport::Restore(int)
{
    if (m_redrawOnUndo)
        GetCOREInterface()->ForceCompleteRedraw();
}

void ImportRedrawViewport::Redo()
{
    if (!m_redrawOnUndo)
        GetCOREInterface()->ForceCompleteRedraw();
}

ClassDesc* GetCarrowAsDwgImporterDesc()
{
    static CarrowAsDwgImporterClassDesc desc;
    return &desc;
}
