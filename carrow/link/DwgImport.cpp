// The import-and-link driver of the drawing-file record: settings, the
// layer table, the counting pass, progress, and the walk of every database
// of the stack from the last external reference to the host drawing.

#include "link/DwgTableRecord.h"

#include "drawing/DrawingCallbacks.h"
#include "drawing/DrawingContext.h"
#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingHost.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/QeMaterialTable.h"
#include "grouping/QeObjectTable.h"
#include "host/FunctionPublishing.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Object.h"
#include "host/SuperClassIds.h"
#include "kvdb/KvStatus.h"
#include "link/CarrowHold.h"
#include "link/DebugTrace.h"
#include "link/DwgFactory.h"
#include "link/DwgXrefs.h"
#include "link/GetString.h"
#include "link/LinkProgress.h"
#include "link/LinkSettingsDialogs.h"
#include "link/MessageBoxes.h"
#include "objects/ILinkTarget.h"
#include "server/GetDrawingHost.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"
#include "win/WinMessageBox.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The host switch that the walk turns off while it runs and puts back after.
constexpr Interface_ID kHostSwitchInterfaceId(0x5ECD70B5, 0x59092257);
constexpr FunctionID kHostSwitchGet = 30;
constexpr FunctionID kHostSwitchSet = 31;

const char16_t kModelSpace[] = u"*Model_Space";

// Block definitions nest through their references, one walk inside the
// other; a drawing may chain any number of them, the stack may not.
constexpr unsigned kMaxBlockNesting = 512;

// Folds only A to Z, so the result does not depend on the locale. Both strings must end together:
// "*MODEL_SPACE" matches kModelSpace, "*Model_Space0" does not.
bool EqualsIgnoreCase(const WStr& a, const char16_t* b)
{
    const char16_t* p = a.data();
    for (; *p != u'\0' && *b != u'\0'; ++p, ++b) {
        char16_t x = *p;
        char16_t y = *b;
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y)
            return false;
    }
    return *p == u'\0' && *b == u'\0';
}

CStr Text(unsigned id)
{
    const char* text = GetString(id);
    return CStr(text != nullptr ? text : "");
}

CStr StatusText(int status)
{
    const char16_t* text = tavrErrorStatusText(static_cast<Kv::ErrorStatus>(status));
    return CStr(text != nullptr ? text : u"");
}

DWGSettings* DrawingSettings(LinkSettings* settings)
{
    return dynamic_cast<DWGSettings*>(settings);
}

// Without settings every switch reads as off, whereas TakesPart below lets every object through.
bool Setting(const LinkSettings* settings, int id)
{
    return settings != nullptr && settings->getBool(id);
}

bool TakesPart(const LinkSettings* settings, DbObjAdapter* adapter)
{
    return settings == nullptr || settings->Filter(adapter);
}

// Totals are summed in 64 bits and cut to the int range here, so a sum above INT_MAX becomes
// INT_MAX instead of wrapping to a negative number.
int ClampCount(std::int64_t n)
{
    return static_cast<int>(std::clamp<std::int64_t>(n, 0, INT_MAX));
}


// An adapter from the record's factory; null when it makes none of the
// drawing kind.
DwgObjAdapter* NewDrawingAdapter(DwgTableRecord* record)
{
    FormatFactory* factory = record->GetFactory();
    DbObjAdapter* made = factory != nullptr ? factory->CreateAdapter() : nullptr;
    DwgObjAdapter* adapter = DwgObjAdapter::Cast(made);
    // The cast failed, so nobody else will take this adapter; deleting null is harmless when there
    // was no factory.
    if (adapter == nullptr)
        delete made;
    return adapter;
}

// The walk's host switch: read and switched off before, put back after.
class HostSwitch {
public:
    // There is no destructor to restore the switch, so the user of this class must call PutBack on
    // each way out of the walk.
    HostSwitch()
    {
        m_interface = GetCOREInterface(kHostSwitchInterfaceId);
        if (m_interface == nullptr)
            return;
        FPValue value;
        if (m_interface->Invoke(kHostSwitchGet, value, nullptr) == FPS_OK) {
            m_saved = value.type == FPType::Bool ? value.b : value.i != 0;
            // Set only after a successful read, so PutBack never writes a state that was not saved
            // first.
            m_have = true;
            Set(false);
        }
    }
    void PutBack()
    {
        if (m_have)
            Set(m_saved);
        // A second PutBack then does nothing.
        m_have = false;
    }

private:
    void Set(bool on)
    {
        FPParams params;
        params.params.push_back(FPValue::MakeBool(on));
        FPValue result;
        m_interface->Invoke(kHostSwitchSet, result, &params);
    }

    FPInterface* m_interface = nullptr;
    bool m_saved = false;
    bool m_have = false;
};

// Suspends the undo hold for the scope (counting changes nothing).
class HoldSuspension {
public:
    HoldSuspension() { carrowHold.Suspend(); }
    ~HoldSuspension() { carrowHold.Resume(); }
    HoldSuspension(const HoldSuspension&) = delete;
    HoldSuspension& operator=(const HoldSuspension&) = delete;
};

// Follows a node to its object until something offers the link-target interface, which then clears
// the flags of its own subtree. When the chain ends without one, the references of the last target
// reached are searched in the same way.
void ClearTempFlagsBelow(ReferenceTarget* target)
{
    ReferenceTarget* current = target;
    while (current != nullptr) {
        if (auto* link = static_cast<ILinkTarget*>(current->GetInterface(I_LINK_TARGET))) {
            link->RecursiveClearTempFlags();
            return;
        }
        if (current->SuperClassID() != BASENODE_CLASS_ID)
            break;
        auto* node = dynamic_cast<INode*>(current);
        ReferenceTarget* object = node != nullptr ? node->GetObjectRef() : nullptr;
        if (object == nullptr)
            break;
        current = object;
    }
    // The material table is not searched, although it is a reference target like the others; a
    // null target also ends here.
    if (current == nullptr || current->ClassID() == kQeMaterialTableClassId || current->NumRefs() == 0)
        return;
    for (int i = 0; i < current->NumRefs(); ++i) {
        if (ReferenceTarget* child = current->GetReference(i))
            ClearTempFlagsBelow(child);
    }
}

}  // namespace

// The counting pass over one block definition: every object counts; block
// references that belong in a collection are descended into once per pass.
class DwgTableRecord::CountEntities : public DrawingCallbackObject {
public:
    // For the model space of an external reference, blockName is the reference's short name rather
    // than "*Model_Space". At most one of the two flags is set; with neither, the walk is inside a
    // named block definition.
    CountEntities(DwgTableRecord* record, int index, const WStr& blockName, bool hostModelSpace,
                  bool xrefModelSpace)
        : m_fileName(record->GetResolvedPath()), m_blockName(blockName), m_index(index), m_record(record),
          m_settings(DrawingSettings(record->SettingsObject())), m_context(record->GetContext()),
          m_hostModelSpace(hostModelSpace), m_xrefModelSpace(xrefModelSpace)
    {
        m_adapter = NewDrawingAdapter(record);
    }
    ~CountEntities() { delete m_adapter; }
    CountEntities(const CountEntities&) = delete;
    CountEntities& operator=(const CountEntities&) = delete;

    bool process(DrawingObject* object) override
    {
        if (object == nullptr)
            return true;
        // Counted before any filter, because TraverseBlockDefinition also steps the progress
        // before it tests an object. Counting only importable objects would let the bar run past
        // its total.
        ++m_count;
        DrawingBlockReference* reference = object->asBlockReference();
        // Only block references can add more than themselves to the count. Without an adapter they
        // count as one object too, and the object must still be closed.
        if (reference == nullptr || m_adapter == nullptr) {
            object->close();
            return true;
        }
        m_adapter->Init(object, m_fileName, m_record);
        const bool inBlockDef = !m_hostModelSpace && !m_xrefModelSpace;
        DatabaseStackEntry* entry = m_record->StackEntry(m_index);
        const WStr prefix = m_index > 0 && entry != nullptr ? entry->m_shortName : WStr();
        const auto parent = static_cast<std::int16_t>(m_index);
        if (m_adapter->IsImportable(m_settings, m_context, m_record->LayerTable(), m_index > 0, prefix, inBlockDef,
                                    m_blockName)) {
            const WStr name = m_adapter->ReferenceName();
            std::map<WStr, bool>& visited = m_record->VisitedBlocks();
            // CountBlock enters the name in this map before it walks, so a definition is descended
            // into once and a block that contains itself does not recurse. A block of 10 plain
            // objects inserted 3 times counts 3 + 10 = 13.
            if (visited.find(name) == visited.end() && !m_adapter->IsAnXRefOverlay()) {
                if (m_adapter->IsAnXReference()) {
                    // Not descended into here: each external reference
                    // becomes a stack entry of its own, counted by LoadXrefs.
                    AddXrefEntry(m_record, m_adapter, parent, kEntryAttachedXref);
                } else if (m_adapter->IsAReference() && m_adapter->BelongsInCollection() &&
                           m_record->AdapterStackSize() < kMaxBlockNesting) {
                    reference->pushIntoContext(m_context);
                    m_record->PushAdapter(m_adapter);
                    // The nested walk makes a callback and an adapter of its own, so m_adapter
                    // still holds this reference when it returns. The adapter push and the context
                    // push are both undone right after.
                    m_count += static_cast<unsigned>(m_record->CountBlock(m_index, name));
                    m_record->PopAdapter();
                    if (m_context != nullptr)
                        m_context->popBlockReference();
                }
            }
        } else if (!m_adapter->ReferenceName().isNull() &&
                   (m_adapter->IsAnXReference() ||
                    (m_adapter->IsAnXRefOverlay() && m_record->InExternalReference() != 0))) {
            // A reference that is not importable under the current settings and layers gives up
            // its stack entry, so that the walk does not translate it. Overlays are handled this
            // way only while the record is in an external reference.
            RemoveXrefEntry(m_record, m_adapter, parent);
        }
        m_adapter->Close();
        return true;
    }

    // Answering true lets the count go on past an object that fails.
    bool error(int) override { return true; }

    unsigned Count() const { return m_count; }

private:
    CStr m_fileName;
    WStr m_blockName;
    int m_index;
    DwgTableRecord* m_record;
    DwgObjAdapter* m_adapter = nullptr;
    DWGSettings* m_settings;
    DrawingContext* m_context;
    bool m_hostModelSpace;
    bool m_xrefModelSpace;
    unsigned m_count = 0;
};

// The translation of one block definition: every importable object is
// handed to the object table; block references that belong in a collection
// have their definition translated once per pass.
class DwgTableRecord::TraverseBlockDefinition : public DrawingCallbackObject {
public:
    // visitedMade is this block's own element in the visited map. Setting it lets later references
    // to the same block learn that the definition holds something, without walking it again.
    TraverseBlockDefinition(DwgTableRecord* record, int index, const WStr& blockName, bool& visitedMade,
                            bool hostModelSpace, bool xrefModelSpace)
        : m_fileName(record->GetResolvedPath()), m_blockName(blockName), m_index(index), m_visitedMade(visitedMade),
          m_record(record), m_settings(DrawingSettings(record->SettingsObject())), m_context(record->GetContext()),
          m_objectTable(record->ObjectTable()), m_hostModelSpace(hostModelSpace), m_reload(record->m_reload),
          m_xrefModelSpace(xrefModelSpace)
    {
        m_adapter = NewDrawingAdapter(record);
    }
    ~TraverseBlockDefinition() { delete m_adapter; }
    TraverseBlockDefinition(const TraverseBlockDefinition&) = delete;
    TraverseBlockDefinition& operator=(const TraverseBlockDefinition&) = delete;

    bool process(DrawingObject* object) override
    {
        if (object == nullptr)
            return true;
        LinkProgress* progress = m_record->Progress();
        // Cancel is tested before each object and again after it; answering false ends the
        // traversal, and the object is closed first.
        if (progress != nullptr && progress->CheckCancel()) {
            object->close();
            return false;
        }
        if (progress != nullptr)
            progress->Step();
        if (m_adapter == nullptr) {
            object->close();
            return true;
        }
        m_adapter->Init(object, m_fileName, m_record);
        const bool inBlockDef = !m_hostModelSpace && !m_xrefModelSpace;
        DatabaseStackEntry* entry = m_record->StackEntry(m_index);
        const WStr prefix = m_index > 0 && entry != nullptr ? entry->m_shortName : WStr();
        if (!m_adapter->IsImportable(m_settings, m_context, m_record->LayerTable(), m_index > 0, prefix, inBlockDef,
                                     m_blockName)) {
            m_adapter->Close();
            return true;
        }
        // This applies only to objects directly in the reference's model space. Its named blocks
        // are walked with m_xrefModelSpace false and do not get here.
        if (m_xrefModelSpace && entry != nullptr)
            m_adapter->SetObjectIsInXrefModelSpace(entry->m_ownerHandle);
        // Block references are exempt from the settings' filter, because the definition may hold
        // objects that do take part; those are filtered one by one in the nested walk.
        if (!m_adapter->IsAReference() && !TakesPart(m_settings, m_adapter)) {
            m_adapter->Close();
            return true;
        }
        bool inHostModelSpace = m_hostModelSpace;
        bool pushed = false;
        DrawingBlockReference* reference = object->asBlockReference();
        // The definition is translated before the reference that places it, so that by the time
        // Update sees the reference it is known whether the block produced anything.
        if (m_adapter->IsAReference() && m_adapter->BelongsInCollection() && reference != nullptr) {
            reference->pushIntoContext(m_context);
            pushed = true;
            const WStr name = m_adapter->ReferenceName();
            std::map<WStr, bool>& visited = m_record->VisitedBlocks();
            auto found = visited.find(name);
            bool update = false;
            if (found == visited.end()) {
                if (m_adapter->IsAnXReference() || m_adapter->IsAnXRefOverlay()) {
                    // External references are walked as stack entries.
                    return Skip(pushed);
                }
                // The adapter stack grows by one for each nested definition, so its size is the
                // nesting depth. A reference at the limit is left out, and the walk carries on
                // with the next object.
                if (m_record->AdapterStackSize() >= kMaxBlockNesting) {
                    DebugTrace("KvDb: Blocks nested too deeply below %s", CStr(m_blockName).data());
                    return Skip(pushed);
                }
                bool childMade = false;
                m_record->PushAdapter(m_adapter);
                // This runs a second TraverseBlockDefinition inside the current one. It shares the
                // record's context, visited map and running total, but has its own adapter and
                // made flag.
                m_record->TranslateBlock(m_index, name, childMade);
                m_record->PopAdapter();
                update = childMade;
            } else {
                // For a block already walked, this tells whether it made anything; for one still
                // being walked, whether it has so far. External references are found here under
                // their short names, since their stack entries are walked before the host's.
                update = found->second;
            }
            // A block that made nothing gets no reference either, which would only place an empty
            // definition.
            if (!update)
                return Skip(pushed);
        } else if (!m_adapter->BelongsInCollection()) {
            // An object that does not belong in a collection is passed on as not being in the
            // host's model space, even when it was met there.
            inHostModelSpace = false;
        }
        // Only an answer of 1 counts as made. It then marks this walk, the block's element in the
        // visited map and the record's total together.
        if (m_objectTable != nullptr && m_objectTable->Update(m_adapter, m_reload, inHostModelSpace) == 1) {
            m_made = true;
            m_visitedMade = true;
            ++m_record->MadeCount();
        }
        // The reference's state stays on the context until Update has run, so the pop has to come
        // after it.
        if (pushed && m_context != nullptr)
            m_context->popBlockReference();
        m_adapter->Close();
        return progress == nullptr || !progress->CheckCancel();
    }

    bool error(int status) override
    {
        DebugTrace("KvDb: Error processing object (%s)", StatusText(status).data());
        return true;
    }

    bool Made() const { return m_made; }

private:
    // The way out for a reference that will not be placed: it takes back the context push, closes
    // the object and still honours a cancel.
    bool Skip(bool pushed)
    {
        if (pushed && m_context != nullptr)
            m_context->popBlockReference();
        m_adapter->Close();
        LinkProgress* progress = m_record->Progress();
        return progress == nullptr || !progress->CheckCancel();
    }

    CStr m_fileName;
    WStr m_blockName;
    int m_index;
    // Refers into the record's visited map, so the map must not be cleared while a walk is
    // running.
    bool& m_visitedMade;
    DwgTableRecord* m_record;
    DwgObjAdapter* m_adapter = nullptr;
    DWGSettings* m_settings;
    DrawingContext* m_context;
    QeObjectTable* m_objectTable;
    bool m_hostModelSpace;
    int m_reload;
    bool m_made = false;
    bool m_xrefModelSpace;
};

void ClearLinkTargetTempFlags(ReferenceTarget* target)
{
    ClearTempFlagsBelow(target);
}

int DwgTableRecord::CountDatabase(int index)
{
    DrawingDatabase* db = EntryDatabase(index);
    if (db == nullptr)
        return 0;
    Interface* ip = m_hostInterface;
    if (index == 0 && ip != nullptr)
        ip->DisplayTempPrompt(Text(20794).data(), 100000);
    if (index == 0)
        GetDrawingHost()->setWorkingDatabase(db);
    const LinkSettings* settings = SettingsObject();
    std::int64_t count = 0;
    if (Setting(settings, DWG_TranslateMaterials))
        count += db->materialCount();
    // Coordinate systems and views are counted for the host alone, because TranslateDatabases
    // translates them only at index 0.
    if (index == 0) {
        if (Setting(settings, DWG_TranslateGrids))
            count += db->ucsCount();
        if (Setting(settings, DWG_TranslateCameras))
            count += db->viewCount();
    }
    // For the host this also takes in the external references, because CountBlock finishes a model
    // space with LoadXrefs.
    count += CountBlock(index, WStr(kModelSpace));
    if (index == 0 && ip != nullptr)
        ip->RemoveTempPrompt();
    return ClampCount(count);
}

int DwgTableRecord::CountBlock(int index, const WStr& blockName)
{
    DatabaseStackEntry* entry = StackEntry(index);
    DrawingDatabase* db = EntryDatabase(index);
    if (db == nullptr)
        return 0;
    const bool modelSpace = EqualsIgnoreCase(blockName, kModelSpace);
    const bool hostModelSpace = index == 0 && modelSpace;
    const bool xrefModelSpace = index > 0 && modelSpace;
    // Every database has a "*Model_Space", so that name would make all external references share
    // one element of the map. The short name keeps them apart and lets a reference find its own.
    const WStr setName = xrefModelSpace ? entry->m_shortName : blockName;
    // Entered before the walk, so a reference back to this block is already found visited. An
    // existing element keeps its value.
    m_visitedBlocks.emplace(setName, false);

    CountEntities callback(this, index, xrefModelSpace ? entry->m_shortName : blockName, hostModelSpace,
                           xrefModelSpace);
    const bool ran = db->traverseBlockTableRecord(blockName.data(), callback);
    // A traversal that fails counts as 0, even if the callback had seen some objects by then.
    std::int64_t count = ran ? callback.Count() : 0;
    // The external references met in this model space are resolved, opened
    // and counted in turn.
    if (modelSpace)
        count += LoadXrefs(this, index);
    return ClampCount(count);
}

// Answers whether the traversal ran, while made tells whether it produced anything. A drawing can
// be walked without fault and still make nothing, which ImportAndLink treats as a question for the
// user, not as a failure.
bool DwgTableRecord::TranslateBlock(int index, const WStr& blockName, bool& made)
{
    made = false;
    DatabaseStackEntry* entry = StackEntry(index);
    DrawingDatabase* db = EntryDatabase(index);
    if (db == nullptr)
        return false;
    // Runs for each block walked, nested ones included, not once per import.
    if (QeObjectTable* table = ObjectTable())
        table->Init(this);
    const bool modelSpace = EqualsIgnoreCase(blockName, kModelSpace);
    const bool hostModelSpace = index == 0 && modelSpace;
    const bool xrefModelSpace = index > 0 && modelSpace;
    const WStr setName = xrefModelSpace ? entry->m_shortName : blockName;
    // Elements of the ordered set stay where they are while others are
    // added, so the callback may keep this one through the nested walks.
    bool& element = m_visitedBlocks.emplace(setName, false).first->second;

    TraverseBlockDefinition callback(this, index, xrefModelSpace ? entry->m_shortName : blockName, element,
                                     hostModelSpace, xrefModelSpace);
    const bool ran = db->traverseBlockTableRecord(blockName.data(), callback);
    made = m_madeCount > 0 && callback.Made();
    return ran;
}

// Goes from the last stack entry down to the host at 0, so the contents of external references
// exist before the host's references to them are met. Answers 2 after a cancel, else 1 or 0 for
// whether the last database walked could be traversed. The three flags are only ever set to true
// here, so the caller must start them at false.
int DwgTableRecord::TranslateDatabases(bool& modelMade, bool& materialsMade, bool& camerasMade)
{
    const LinkSettings* settings = SettingsObject();
    const bool materials = Setting(settings, DWG_TranslateMaterials);
    const bool grids = Setting(settings, DWG_TranslateGrids);
    const bool cameras = Setting(settings, DWG_TranslateCameras);
    const bool sunAndSky = Setting(settings, DWG_TranslateSunAndSky);
    DrawingHost* drawingHost = GetDrawingHost();
    drawingHost->setWorkingDatabase(GetHostDrawingDatabase());
    DrawingDatabase* hostDb = GetHostDrawingDatabase();
    DrawingContext* context = GetContext();

    int result = 0;
    for (int i = m_stack.Count() - 1; i >= 0; --i) {
        // Jumps straight to the host: with i = 3, entries 3, 2 and 1 are passed over, and the host
        // drawing is still translated.
        if (i > 0 && m_stopResolving != 0)
            i = 0;
        DatabaseStackEntry* entry = m_stack[i];
        if (entry == nullptr)
            continue;
        // The slot is set to null rather than removed, so the indexes of the other entries stay
        // valid; the null test above passes over such slots.
        if (i > 0 && !entry->m_referenced) {
            FreeStackEntry(entry);
            m_stack[i] = nullptr;
            RemoveChildEntries(m_stack, static_cast<std::int16_t>(i));
            continue;
        }
        // An entry that was not bound is not walked, but stays on the stack until the clean-up
        // after the loop.
        if (i > 0 && !entry->m_bound)
            continue;
        DrawingDatabase* db = EntryDatabase(i);
        if (db == nullptr)
            continue;
        if (i == 0) {
            m_namePrefix = WStr();
            // The host database carries the insert transform for whichever database is being
            // walked. It goes back to identity here, or the transform of the last external
            // reference would still be in force for the host's own objects.
            if (hostDb != nullptr)
                hostDb->setXrefInsertTransform(KvGeMatrix3d::kIdentity);
        } else {
            // Matched by popDatabase both on the cancel path after the materials and after the
            // walk, so the next database does not start on top of this one.
            db->pushIntoContext(context);
            if (hostDb != nullptr)
                hostDb->setXrefInsertTransform(entry->m_insertTransform);
            db->pushXrefInsertLayerState(context);
            // An external reference with the short name "Plan" gets the prefix "Plan|", while the
            // host's is empty.
            m_namePrefix.printf(u"%s%c", entry->m_shortName.data(), u'|');
        }

        if (materials && TranslateMaterials(i))
            materialsMade = true;
        if (m_progress != nullptr && m_progress->CheckCancel()) {
            result = 2;
            if (i > 0) {
                CloseEntryDatabase(entry);
                if (context != nullptr)
                    context->popDatabase();
            }
            break;
        }
        if (i == 0) {
            if (cameras && TranslateViews(0))
                camerasMade = true;
            if (grids)
                TranslateUCSs(0);
        }
        if (sunAndSky)
            TranslateViewports(i);
        bool made = false;
        const bool walked = TranslateBlock(i, WStr(kModelSpace), made);
        if (made)
            modelMade = true;
        // Popped before the cancel test, so the break below has no context left to undo.
        if (i > 0 && context != nullptr)
            context->popDatabase();
        if (m_progress != nullptr && m_progress->CheckCancel()) {
            result = 2;
            break;
        }
        // Overwritten by each database in turn, so a failed external reference does not fail the
        // import when the host is walked afterwards.
        result = walked ? 1 : 0;
    }

    // Both cancels leave the loop by break rather than return, so the entries and the graph are
    // freed after a cancel as well, and the host becomes the working database again.
    FreeXrefEntries();
    DeleteXrefGraph(true);
    drawingHost->setWorkingDatabase(GetHostDrawingDatabase());
    return result;
}

// Works in three stages: settings and opening, counting, then translation. Answers 1 when done, 0
// on failure, and 2 when the user cancels or declines an empty result; any answer of GetSettings
// other than kSettingsReady is passed on unchanged. Exceptions from the settings, counting and
// translation stages are caught and become 0.
int DwgTableRecord::ImportAndLink(ImportLinkFlags word, const char* preset)
{
    const bool reload = (word & kLinkReload) != 0;
    m_reload = reload ? 1 : 0;
    const bool import = (word & kLinkImport) != 0;
    CStr fileName;
    GetFileName(fileName);
    auto unable = [&] {
        DebugTrace("Linking: Unable to %s %s.", reload ? "reload" : "attach", fileName.data());
        m_hostInterface = nullptr;
        return 0;
    };

    int total = 0;
    // Lives until the function returns, so it covers the counting, where external references are
    // loaded, as well as the translation.
    XrefPromptScope xrefPrompts(word);
    try {
        // The file has to exist only when the caller does not work from a drawing that is already
        // open.
        if ((word & kLinkUseOpenDrawing) == 0 && ConfirmFileExists() == 0)
            return 0;
        int dialogValue = 0;
        const int got = GetSettings(word, reload ? 1 : 0, preset, dialogValue);
        if (got != kSettingsReady)
            return got;
        if (!reload)
            GetDrawingHost()->setWorkingDatabase(GetHostDrawingDatabase());
        else
            PrepareForReload();
        DrawingDatabase* db = GetHostDrawingDatabase();
        if (IsOpen() == 0 || db == nullptr)
            return unable();

        LinkSettings* settings = SettingsObject();
        // The context must be set up before the counting pass, whose nested walks already push
        // block references into it.
        if (DrawingContext* context = GetContext())
            db->initContext(context);
        // The record and its tables are made ready before anything is counted. ConcludeUpdate is
        // reached only when the translation answers 1.
        PrepareForUpdate();
        if (m_materialTable != nullptr)
            m_materialTable->PrepareForUpdate(settings);
        if (m_layerTable != nullptr)
            m_layerTable->PrepareForUpdate(settings);
        m_hostInterface = GetCOREInterface();

        m_visitedBlocks.clear();
        if (reload)
            ResetXrefEntries(this);
        m_hostInterface->DisplayTempPrompt(Text(20070).data(), 100000);
        // Both passes hand the layer table to IsImportable, so it has to be built before the
        // count.
        BuildLayerTable(0);
        m_hostInterface->RemoveTempPrompt();
        {
            // The inner scope ends the suspension right after the count, and the destructor
            // resumes the hold if the count throws.
            HoldSuspension suspension;
            total = CountDatabase(0);
        }
        delete m_progress;
        // Null in between, so that if the constructor below throws, the record is not left
        // pointing at the deleted progress object.
        m_progress = nullptr;
        m_progress = new LinkProgress(m_hostInterface, Text(import ? 20821 : 20737).data(), total, word);
    } catch (...) {
        return unable();
    }

    // The counting pass has marked the blocks it descended into. Left in place, those marks would
    // make the translation take each definition for visited and empty, and skip its references.
    m_visitedBlocks.clear();
    m_madeCount = 0;
    bool modelMade = false;
    bool materialsMade = false;
    bool camerasMade = false;

    // Made only now, so the counting pass runs with the switch as it was found.
    HostSwitch hostSwitch;
    int r = 0;
    try {
        if (m_materialTable != nullptr)
            m_materialTable->SetUpBitmapSearchPaths();
        r = TranslateDatabases(modelMade, materialsMade, camerasMade);
    } catch (...) {
        // The catch has to restore the switch itself, then clears the temporary flags and
        // refreshes the host as the other unsuccessful ending does.
        hostSwitch.PutBack();
        ClearLinkTargetTempFlags(this);
        GetCOREInterface7()->RefreshAfterAttach();
        m_hostInterface = nullptr;
        return 0;
    }
    hostSwitch.PutBack();

    // Here r is 2 after a cancel or 0 when the walk failed. Both leave before ConcludeUpdate, so
    // the link is neither marked up to date nor given a new file time.
    if (r != 1) {
        m_hostInterface->DisplayTempPrompt(Text(import ? 20825 : 20717).data(), 6000);
        ClearLinkTargetTempFlags(this);
        GetCOREInterface7()->RefreshAfterAttach();
        m_hostInterface = nullptr;
        return r;
    }

    ConcludeUpdate(reload ? 1 : 0);
    SetUpToDate(1);
    GetCOREInterface7()->RefreshAfterAttach();
    // Grids, sun and sky do not count as content: a drawing that yields only those still gets
    // here. An import then ends with a notice and 0, while an attach or a reload asks whether to
    // go on.
    if (!modelMade && !materialsMade && !camerasMade) {
        int answer = IDYES;
        if (reload) {
            LinkSettingsDialogs* dialogs = GetLinkSettingsDialogs();
            const bool partial = dialogs != nullptr && dialogs->IsPartialReload(SettingsObject());
            answer = CarrowMessageBox(nullptr, partial ? 20067 : 20718, 20690, MB_OKCANCEL | MB_ICONQUESTION);
        } else if (import) {
            CarrowMessageBox(nullptr, 20827, 20817, MB_OK | MB_ICONEXCLAMATION);
            m_hostInterface = nullptr;
            return 0;
        } else {
            answer = CarrowMessageBox(nullptr, 20719, 20690, MB_YESNO | MB_ICONQUESTION);
        }
        // The reload box answers OK or Cancel and the attach box Yes or No, so both refusals are
        // tested. Unlike a cancel during the walk, this 2 comes after ConcludeUpdate and
        // SetUpToDate(1).
        if (answer == IDNO || answer == IDCANCEL) {
            m_hostInterface = nullptr;
            return 2;
        }
    }
    FILETIME time{};
    // If the file's time cannot be read there is none to store, and the up-to-date mark set above
    // is taken back.
    if (GetFileTime(GetResolvedPath(), &time))
        SetStoredFileTime(time);
    else
        SetUpToDate(0);
    // An import does not start the file watch; an attach or a reload does, unless it is already
    // running.
    if (!import && FileWatchEnabled() == 0)
        EnableFileWatch();
    m_hostInterface = nullptr;
    return 1;
}
