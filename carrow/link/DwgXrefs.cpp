/*
 * Keeps one stack entry for each external reference under a given parent and takes it from the
 * name stored in a drawing to an opened, counted database. AddXrefEntry creates or refreshes
 * entries, LoadXrefs then walks those of one parent, and ResolveXref finds a file for each, with
 * the remembered name and file pairs as a fallback before the user is asked. Entries refer to
 * their parent by position in the record's stack, so a removed entry leaves a null slot and the
 * loops over the stack test for null. Slot 0 is the host drawing, which is why those loops start
 * at 1. On a reload, ResetXrefEntries has to run before the new count, since LoadXrefs passes over
 * entries that are still bound.
 */
#include "link/DwgXrefs.h"

#include "drawing/DrawingContext.h"
#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingHost.h"
#include "host/PathConfigMgr.h"
#include "link/DwgTableRecord.h"
#include "link/DwgXrefDialog.h"
#include "link/DwgXrefPaths.h"
#include "link/PathParts.h"
#include "server/GetDrawingHost.h"
#include "settings/DWGSettings.h"
#include "settings/LinkSettings.h"
#include "translate/DwgObjAdapter.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>

namespace {

// Held per thread because a dynamic reload runs with kLinkNoUI on its watch thread, and that must
// not silence prompts of an import on another thread.
thread_local bool t_promptsAllowed = true;

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters: tolower is undefined for negative values, which a plain char above 127
        // can give.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool FileExists(const CStr& path)
{
    return !path.isNull() && IPathConfigMgr::GetPathConfigMgr()->DoesFileExist(path);
}

// The graph holds every node it contains once.
void AddGraphNode(KvDbXrefGraph* graph, DwgDatabase* node)
{
    // Testing for the node first keeps m_holders in step with the graph, with one count per node
    // however many edges reach it.
    if (graph == nullptr || node == nullptr || graph->contains(node))
        return;
    if (graph->addNode(node))
        ++node->m_holders;
}

KvDbXrefGraph* GraphOf(DwgTableRecord* record)
{
    // Bound by reference, so a graph made here is stored in the record and found again by later
    // calls; the result is null when the allocation fails.
    KvDbXrefGraph*& graph = record->XrefGraph();
    if (graph == nullptr)
        graph = new (std::nothrow) KvDbXrefGraph;
    return graph;
}

// Ends the attempts for an entry: with m_needsResolving cleared, LoadXrefs skips it until
// ResetXrefEntries sets the flag again under DWG_ReResolveAllXrefs.
void MarkUnresolved(DatabaseStackEntry* entry, int status)
{
    entry->m_needsResolving = false;
    entry->m_status = status;
    entry->m_bound = false;
    CloseEntryDatabase(entry);
}

}  // namespace

// Saves the previous answer so that scopes can nest: while an inner one lives its word alone
// decides, and the outer setting returns when it ends.
XrefPromptScope::XrefPromptScope(ImportLinkFlags word) : m_saved(t_promptsAllowed)
{
    t_promptsAllowed = (word & kLinkNoUI) == 0;
}

XrefPromptScope::~XrefPromptScope()
{
    t_promptsAllowed = m_saved;
}

bool XrefPromptsAllowed()
{
    return t_promptsAllowed;
}

void AddXrefEntry(DwgTableRecord* record, DwgObjAdapter* adapter, std::int16_t parent, int kind)
{
    if (record == nullptr || adapter == nullptr)
        return;
    // An object that is no block reference keeps the identity transform and owner handle 0.
    KvGeMatrix3d m = KvGeMatrix3d::kIdentity;
    std::uint64_t ownerHandle = 0;
    DrawingObject* object = adapter->GetObject();
    if (DrawingBlockReference* reference = object != nullptr ? object->asBlockReference() : nullptr) {
        m = reference->blockTransform();
        DrawingBlockTableRecord* definition = nullptr;
        reference->blockTableRecord(definition);
        if (definition != nullptr) {
            ownerHandle = definition->handle();
            // The definition is needed only for its handle and is closed at once, so it does not
            // stay open during the import.
            definition->close();
        }
    }
    const WStr name = adapter->ReferenceName();
    const WStr shortName = StripXrefPrefix(name);
    const DatabaseStackEntry* parentEntry = record->StackEntry(parent);
    // Brings a nested insert into the host's space: with pure translations, a reference at (5,0)
    // in a drawing inserted at (100,0) ends up at (105,0).
    const KvGeMatrix3d transform = parentEntry != nullptr ? parentEntry->m_insertTransform * m : m;

    Tab<DatabaseStackEntry*>& stack = record->DatabaseStack();
    for (int i = 1; i < stack.Count(); ++i) {
        DatabaseStackEntry* entry = stack[i];
        // The parent is part of the key, so the same short name met in two different drawings
        // gives two entries.
        if (entry == nullptr || !(entry->m_shortName == shortName) || entry->m_parent != parent)
            continue;
        if (!(adapter->XRefPath() == entry->m_storedPath)) {
            entry->m_storedPath = adapter->XRefPath();
            entry->m_pathChanged = 1;
            // Only the file name is looked at: a dot in a folder name is
            // no extension.
            const std::string file = PathFileName(entry->m_storedPath).data();
            // "plan" becomes "plan.dwg", while "plan.v2" already holds a dot and stays as it is.
            if (file.find('.') == std::string::npos)
                entry->m_storedPath = CStr((std::string(entry->m_storedPath.data()) + ".dwg").c_str());
        }
        entry->m_referenced = true;
        entry->m_insertTransform = transform;
        return;
    }

    auto* entry = new (std::nothrow) DatabaseStackEntry;
    if (entry == nullptr)
        return;
    entry->m_owner = record;
    entry->m_needsResolving = true;
    entry->m_referenced = true;
    entry->m_kind = kind;
    entry->m_parent = parent;
    entry->m_name = name;
    entry->m_shortName = shortName;
    entry->m_storedPath = adapter->XRefPath();
    entry->m_ownerHandle = ownerHandle;
    entry->m_insertColor = adapter->GetColorIndex();
    entry->m_insertLayer = adapter->GetLayerId();
    entry->m_insertTransform = transform;
    // Appending keeps the positions of existing entries, which children store as m_parent.
    stack.Append(1, &entry);
}

void RemoveXrefEntry(DwgTableRecord* record, DwgObjAdapter* adapter, std::int16_t parent)
{
    if (record == nullptr || adapter == nullptr)
        return;
    const WStr shortName = StripXrefPrefix(adapter->ReferenceName());
    Tab<DatabaseStackEntry*>& stack = record->DatabaseStack();
    for (int i = 1; i < stack.Count(); ++i) {
        DatabaseStackEntry* entry = stack[i];
        if (entry == nullptr || !(entry->m_shortName == shortName) || entry->m_parent != parent)
            continue;
        FreeStackEntry(entry);
        // The slot is nulled rather than deleted, because closing the gap would shift later
        // entries and make their children's m_parent point at the wrong drawing.
        stack[i] = nullptr;
        RemoveChildEntries(stack, static_cast<std::int16_t>(i));
        return;
    }
}

// Works depth first: each child is freed, then its own position serves as the parent index for the
// next level down. Slot 0 is never touched.
void RemoveChildEntries(Tab<DatabaseStackEntry*>& stack, std::int16_t index)
{
    for (int i = stack.Count() - 1; i >= 1; --i) {
        DatabaseStackEntry* entry = stack[i];
        if (entry == nullptr || entry->m_parent != index)
            continue;
        FreeStackEntry(entry);
        // Nulled before the descent, so a slot is never freed twice.
        stack[i] = nullptr;
        RemoveChildEntries(stack, static_cast<std::int16_t>(i));
    }
}

// Tries the sources from most to least specific: the stored path, the same path with ".dwg", the
// folder search if enabled, a remembered choice, and last the dialog. A file that exists but
// cannot be bound does not end the search; the next source is tried.
bool ResolveXref(DatabaseStackEntry* entry, std::int16_t& index, bool& searchBeforeAsking, bool& stopResolving)
{
    if (entry == nullptr)
        return false;
    auto bind = [&](const CStr& file) {
        // BindEntryToFile may hand back another position when the file is already in the stack,
        // and LoadXrefs compares it with the entry's own to detect that.
        index = BindEntryToFile(entry, file, index);
        return entry->m_bound;
    };
    const CStr stored = entry->m_storedPath;
    CStr candidate = stored;
    // A stored "plan.dxf" gives the second candidate "plan.dwg"; for "plan.dwg" nothing changes
    // and the repeated lookups are skipped.
    const bool changed = ForceDwgExtension(candidate);
    CStr file;
    if (ResolveStoredPath(entry, stored, file) && bind(file))
        return true;
    if (changed && ResolveStoredPath(entry, candidate, file) && bind(file))
        return true;
    if (searchBeforeAsking) {
        if (SearchXrefFile(entry, stored, file) && bind(file))
            return true;
        if (changed && SearchXrefFile(entry, candidate, file) && bind(file))
            return true;
    }
    DwgTableRecord* record = entry->m_owner;
    if (record != nullptr && record->ResolvedNames() != nullptr &&
        FindResolvedXrefName(record->ResolvedNames(), entry->m_name, file) && bind(file))
        return true;

    if (XrefPromptsAllowed()) {
        ResolveXrefData data;
        data.storedPath = stored;
        if (record != nullptr) {
            if (const DatabaseStackEntry* parent = record->StackEntry(entry->m_parent))
                data.referencedBy = parent->m_file;
        }
        data.blockName = CStr(entry->m_name);
        data.promptOnly = !searchBeforeAsking;
        // Asks again while the dialog is confirmed with no file or one that cannot be bound.
        // Cancelling gives up this entry only, whereas resolveNone also stops the entries after
        // it.
        for (;;) {
            const INT_PTR answer = AskForXrefFile(data);
            if (answer != 1)
                break;
            if (data.resolveNone) {
                stopResolving = true;
                break;
            }
            if (data.promptOnly)
                searchBeforeAsking = true;
            if (!data.chosenFile.isNull() && bind(data.chosenFile)) {
                // Remembered under the full name, the same key that the lookup above uses, so a
                // later import can find the file without asking.
                if (record != nullptr)
                    RememberResolvedXref(record, entry->m_name, entry->m_file);
                return true;
            }
        }
    }
    MarkUnresolved(entry, kXrefStatusNotFound);
    return false;
}

int LoadXrefs(DwgTableRecord* record, int parent)
{
    if (record == nullptr || record->StopResolving() != 0)
        return 0;
    Tab<DatabaseStackEntry*>& stack = record->DatabaseStack();
    int count = 0;
    // Entries added while counting a reference's drawing are visited too.
    for (int i = 1; i < stack.Count(); ++i) {
        DatabaseStackEntry* entry = stack[i];
        // Bound entries and those already given up are skipped, so repeated calls for the same
        // parent do not count a drawing twice.
        if (entry == nullptr || entry->m_parent != parent || entry->m_bound || !entry->m_needsResolving)
            continue;
        std::int16_t k = static_cast<std::int16_t>(i);
        bool search = record->SearchBeforeAsking() != 0;
        bool stop = false;
        const bool resolved = ResolveXref(entry, k, search, stop);
        // Only ever switched on here, so once one entry turns the search on, it holds for the
        // later entries of the record too.
        if (search)
            record->SearchBeforeAsking() = 1;
        if (stop) {
            // Kept in the record, so later calls for other parents return 0 at once as well.
            record->StopResolving() = 1;
            break;
        }
        if (!resolved)
            continue;

        KvDbXrefGraph* graph = GraphOf(record);
        DatabaseStackEntry* parentEntry = record->StackEntry(parent);
        // When the file is already in the stack, k names the entry whose node is shared, and the
        // edge must lead to that node for a loop to show.
        DatabaseStackEntry* holder = record->StackEntry(k);
        DwgDatabase* from = parentEntry != nullptr ? parentEntry->m_node : nullptr;
        DwgDatabase* to = holder != nullptr ? holder->m_node : nullptr;
        if (graph != nullptr && from != nullptr && to != nullptr) {
            // The host goes in first, as the root from which the other drawings are reached.
            if (graph->isEmpty())
                if (DatabaseStackEntry* host = record->StackEntry(0))
                    AddGraphNode(graph, host->m_node);
            AddGraphNode(graph, from);
            AddGraphNode(graph, to);
            graph->addEdge(from, to);
            // A file met again may close a loop back to a drawing already on
            // the way down: the edge that closed it goes, with this entry.
            if (k != i && graph->findCycles()) {
                MarkUnresolved(entry, kXrefStatusCycle);
                graph->breakCycleEdge(from, to);
                continue;
            }
        }

        DrawingDatabase* db = OpenEntryDatabase(entry);
        // A drawing that fails to open is reported and marked, and the loop goes on with its
        // siblings.
        if (db == nullptr) {
            ShowOpenError(entry->m_file);
            MarkUnresolved(entry, kXrefStatusNotOpened);
            continue;
        }
        DrawingContext* context = record->GetContext();
        if (context != nullptr)
            db->pushIntoContext(context);
        db->setXrefInsertLayerState(entry->m_insertColor, entry->m_insertLayer);
        // Saved and restored instead of simply cleared, so that a count already running inside a
        // reference still sees the flag set afterwards.
        const std::uint8_t wasInXref = record->InExternalReference();
        record->InExternalReference() = 1;
        count += record->CountDatabase(i);
        record->InExternalReference() = wasInXref;
        // Pairs with pushIntoContext above; both depend on the same context test, so the context's
        // stack stays balanced.
        if (context != nullptr)
            context->popDatabase();
    }
    // Opening and counting may leave a referenced drawing as the working database, so the host is
    // put back, also after a stop.
    GetDrawingHost()->setWorkingDatabase(record->GetHostDrawingDatabase());
    return count;
}

void ResetXrefEntries(DwgTableRecord* record)
{
    if (record == nullptr)
        return;
    const LinkSettings* settings = record->SettingsObject();
    const bool again = settings != nullptr && settings->getBool(DWG_ReResolveAllXrefs);
    Tab<DatabaseStackEntry*>& stack = record->DatabaseStack();
    for (int i = 1; i < stack.Count(); ++i) {
        DatabaseStackEntry* entry = stack[i];
        if (entry == nullptr)
            continue;
        entry->m_bound = false;
        // Without the setting only the binding is dropped, so an entry that failed earlier is
        // still skipped by LoadXrefs.
        if (again) {
            entry->m_needsResolving = true;
            entry->m_status = kXrefStatusOk;
            CloseEntryDatabase(entry);
        }
    }
}

bool FindResolvedXrefName(ResolvedXrefNames* table, const WStr& name, CStr& file)
{
    if (table == nullptr)
        return false;
    const std::string wanted = CStr(name).data();
    const int pairs = std::min(table->m_names.Count(), table->m_files.Count());
    // Runs from the newest pair back, so the latest choice for a name wins; if its file is gone,
    // an older pair with the same name can still serve.
    for (int i = pairs - 1; i >= 0; --i) {
        if (!SameTextIgnoringCase(table->m_names.GetNameA(i).data(), wanted))
            continue;
        const CStr candidate = table->m_files.GetNameA(i);
        if (!FileExists(candidate))
            continue;
        file = candidate;
        // The bit array grows in steps of 32 and keeps its old bits: index 31 asks for 32 bits,
        // index 32 for 64.
        if (i >= table->m_used.GetSize())
            table->m_used.SetSize((i / 32 + 1) * 32, true);
        table->m_used.Set(i);
        return true;
    }
    return false;
}

// Name and file are linked only by having the same position in two lists, so both are added
// together. The new pair counts as used and survives the next prune.
void RememberResolvedXref(DwgTableRecord* record, const WStr& name, const CStr& file)
{
    if (record == nullptr)
        return;
    ResolvedXrefNames*& table = record->ResolvedNames();
    if (table == nullptr)
        table = new (std::nothrow) ResolvedXrefNames;
    if (table == nullptr)
        return;
    table->m_names.AddName(name.data());
    const int index = table->m_files.AddName(file.data());
    if (index >= table->m_used.GetSize())
        table->m_used.SetSize((index / 32 + 1) * 32, true);
    table->m_used.Set(index);
}

void PruneResolvedXrefNames(ResolvedXrefNames* table)
{
    if (table == nullptr)
        return;
    // A name without its file (or the reverse) is no pair to keep.
    const int pairs = std::min(table->m_names.Count(), table->m_files.Count());
    // Cuts the longer list to the common length: with 5 names and 4 files, the name at index 4
    // goes.
    for (int i = table->m_names.Count() - 1; i >= pairs; --i)
        table->m_names.RemoveName(i);
    for (int i = table->m_files.Count() - 1; i >= pairs; --i)
        table->m_files.RemoveName(i);
    // Going backwards keeps the lower positions, and so their used bits, valid while pairs are
    // removed.
    for (int i = pairs - 1; i >= 0; --i) {
        if (i < table->m_used.GetSize() && table->m_used[i])
            continue;
        table->m_names.RemoveName(i);
        table->m_files.RemoveName(i);
    }
    // The surviving pairs have moved, so the old bits no longer match them; each must be used
    // again to outlast the next prune.
    table->m_used.ClearAll();
}
