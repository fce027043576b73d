/*
 * Manages a list of named scenarios, the current choice among them and a root filter held as
 * reference 0. m_names and m_ids are parallel arrays, and a lookup that finds nothing falls back
 * to the stored attach name, scenario id or current index. RootFilter asks CreateFilterSet for a
 * root when there is none, which in turn asks GetCurrentFilterSet and installs the result through
 * ReplaceReference. Save and Load carry the version, current index, combine flags, attach name and
 * scenario id, but not the scenario list.
 */
#include "grouping/LinkFilterList.h"

#include "grouping/DataPacket.h"
#include "grouping/LinkPropertyFilter.h"
#include "host/ClassDirectory.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/RefMessages.h"

#include <cstring>
#include <string>

namespace {

// Load recognises its data by these ids alone and skips unknown ones, so a changed id would
// silently lose that member from stored data.
constexpr USHORT kVersionChunk = 5010;
constexpr USHORT kIndexChunk = 5020;
constexpr USHORT kCombineChunk = 5030;
constexpr USHORT kAttachNameChunk = 5040;
constexpr USHORT kScenarioIdChunk = 5050;

}  // namespace

// Searches from the back, so among duplicate ids the last one wins: with ids 7, 9, 7 the id 7
// gives index 2. -1 means that the id is not listed.
int LinkFilterList::LastIndexOf(int id) const
{
    for (int i = NumScenarios() - 1; i >= 0; --i)
        if (m_ids[static_cast<std::size_t>(i)] == id)
            return i;
    return -1;
}

int LinkFilterList::ScenarioIndexToID(unsigned short index) const
{
    // An index past the end gives the stored scenario id, so an empty list still answers with the
    // last chosen one.
    return index < m_ids.size() ? m_ids[index] : m_scenarioId;
}

void LinkFilterList::SetCurrentScenarioByID(int id)
{
    const int index = LastIndexOf(id);
    // An unknown id changes nothing, which keeps index and id in step. SetAttachScenario differs
    // here: it takes over the id in any case.
    if (index < 0)
        return;
    m_currentIndex = static_cast<unsigned short>(index);
    m_scenarioId = id;
}

LinkPropertyFilter* LinkFilterList::RootFilter()
{
    // While the root is null each call tries again, and the result can still be null, so callers
    // have to check it.
    if (m_root == nullptr)
        CreateFilterSet();
    return m_root;
}

bool LinkFilterList::GetCurrentFilterSet(LinkPropertyFilter*& root)
{
    // This implementation supplies no root, and with it CreateFilterSet answers false and leaves
    // reference 0 empty.
    root = nullptr;
    return false;
}

bool LinkFilterList::CreateFilterSet()
{
    // The old root is released before a new one is requested, so a failure leaves the list without
    // a root.
    ReplaceReference(0, nullptr);
    LinkPropertyFilter* root = nullptr;
    if (!GetCurrentFilterSet(root) || root == nullptr) {
        // A root handed over along with a refusal is deleted here, unless something else already
        // depends on it.
        if (root != nullptr && !root->HasRealDependents())
            root->DeleteMe();
        return false;
    }
    ReplaceReference(0, root);
    // SetReference stores only a LinkPropertyFilter, so the member, not the call, shows whether
    // the root arrived.
    return m_root != nullptr;
}

LinkPropertyFilter* LinkFilterList::CreateFilter(const Class_ID& id, int flags)
{
    void* made = GetClassDirectory().CreateInstance(REF_TARGET_CLASS_ID, id);
    // A void pointer has no type to check, so it is first taken as Animatable. The dynamic_cast
    // then gives null both for a failed creation and for an object that is no filter.
    auto* filter = dynamic_cast<LinkPropertyFilter*>(static_cast<Animatable*>(made));
    if (filter == nullptr) {
        // An object of the wrong kind was created all the same and has to be released here, since
        // the caller gets only null.
        if (made != nullptr)
            static_cast<Animatable*>(made)->DeleteThis();
        return nullptr;
    }
    // The flags are added to those the filter was created with; none are cleared.
    filter->SetFlags(filter->GetFlags() | static_cast<DWORD>(flags));
    return filter;
}

int LinkFilterList::AddScenario(const CStr& name, int id)
{
    m_names.push_back(name);
    m_ids.push_back(id);
    return NumScenarios();
}

int LinkFilterList::InsertScenario(unsigned short index, const CStr& name, int id)
{
    // An index past the end is cut to the size: index 10 in a list of three inserts at 3, which
    // appends.
    const std::size_t at = index < m_ids.size() ? index : m_ids.size();
    m_names.insert(m_names.begin() + static_cast<std::ptrdiff_t>(at), name);
    m_ids.insert(m_ids.begin() + static_cast<std::ptrdiff_t>(at), id);
    return NumScenarios();
}

int LinkFilterList::RemoveScenario(unsigned short index)
{
    // Name and id go together, since both arrays are read with the same index. An index past the
    // end removes nothing.
    if (index < m_ids.size()) {
        m_names.erase(m_names.begin() + index);
        m_ids.erase(m_ids.begin() + index);
    }
    return NumScenarios();
}

CStr LinkFilterList::ScenarioNameByIndex(unsigned short index) const
{
    return index < m_names.size() ? m_names[index] : m_attachName;
}

CStr LinkFilterList::ScenarioNameByID(int id) const
{
    const int index = LastIndexOf(id);
    return index >= 0 ? m_names[static_cast<std::size_t>(index)] : m_attachName;
}

int LinkFilterList::ScenarioIDToIndex(int id) const
{
    const int index = LastIndexOf(id);
    // An unknown id gives the current index, so the answer does not prove that the id is listed.
    return index >= 0 ? index : m_currentIndex;
}

void LinkFilterList::SetCurrentScenarioByIndex(unsigned short index)
{
    if (index >= m_ids.size())
        return;
    m_currentIndex = index;
    m_scenarioId = m_ids[index];
}

void LinkFilterList::SetAttachScenario(const CStr& name, int id)
{
    m_attachName = name;
    m_scenarioId = id;
    // The id may be set before its scenario is in the list; the current index then stays as it
    // was.
    const int index = LastIndexOf(id);
    if (index >= 0)
        m_currentIndex = static_cast<unsigned short>(index);
}

void LinkFilterList::CloneThis(LinkFilterList* target, RemapDir& remap)
{
    if (target == nullptr)
        return;
    // Cloning through remap lets other references to the same root, cloned in the same pass, lead
    // to the same copy.
    ReferenceTarget* root = m_root != nullptr ? remap.CloneRef(m_root) : nullptr;
    target->ReplaceReference(0, root);
    // The scenarios are appended to what the target already has, so the index copied below fits
    // only a target whose list was empty.
    for (int i = 0; i < NumScenarios(); ++i)
        target->AddScenario(m_names[static_cast<std::size_t>(i)], m_ids[static_cast<std::size_t>(i)]);
    target->m_currentIndex = m_currentIndex;
    target->m_combineFlags = m_combineFlags;
    target->m_attachName = m_attachName;
    target->m_scenarioId = m_scenarioId;
    // The version decides which keys the link's filters compute; a copy
    // that started newer would regroup the copied objects on the next
    // reload.
    target->m_version = m_version;
}

RefTargetHandle LinkFilterList::GetReference(int i)
{
    return i == 0 ? m_root : nullptr;
}

void LinkFilterList::SetReference(int i, RefTargetHandle target)
{
    // A target of another type makes the cast fail and stores null.
    if (i == 0)
        m_root = dynamic_cast<LinkPropertyFilter*>(target);
}

RefResult LinkFilterList::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&, RefMessage message)
{
    // Forgets a root that is being deleted, so that RootFilter asks for a new one instead of
    // returning a dead pointer.
    if (message == REFMSG_TARGET_DELETED && hTarget == m_root)
        m_root = nullptr;
    return REF_SUCCEED;
}

IOResult LinkFilterList::Save(ISave* isave)
{
    // The first failing write stops the rest, and its result is returned.
    IOResult res = packet_io::WriteChunk(isave, kVersionChunk, &m_version, sizeof m_version);
    if (res == IO_OK)
        res = packet_io::WriteChunk(isave, kIndexChunk, &m_currentIndex, sizeof m_currentIndex);
    if (res == IO_OK)
        res = packet_io::WriteChunk(isave, kCombineChunk, &m_combineFlags, sizeof m_combineFlags);
    if (res == IO_OK) {
        isave->BeginChunk(kAttachNameChunk);
        res = isave->WriteCString(m_attachName.data());
        isave->EndChunk();
    }
    if (res == IO_OK)
        res = packet_io::WriteChunk(isave, kScenarioIdChunk, &m_scenarioId, sizeof m_scenarioId);
    return res;
}

IOResult LinkFilterList::Load(ILoad* iload)
{
    for (;;) {
        const IOResult open = iload->OpenChunk();
        // The end of the block is the normal way out. Chunks may come in any order, and a member
        // whose chunk is absent keeps its value.
        if (open == IO_END)
            break;
        if (open != IO_OK)
            return open;
        IOResult res = IO_OK;
        switch (iload->CurChunkID()) {
        case kVersionChunk:
            res = packet_io::ReadExact(iload, &m_version, sizeof m_version);
            break;
        case kIndexChunk:
            res = packet_io::ReadExact(iload, &m_currentIndex, sizeof m_currentIndex);
            break;
        case kCombineChunk:
            res = packet_io::ReadExact(iload, &m_combineFlags, sizeof m_combineFlags);
            break;
        case kAttachNameChunk: {
            char* text = nullptr;
            res = iload->ReadCStringChunk(&text);
            if (res == IO_OK)
                m_attachName = text != nullptr ? text : "";
            break;
        }
        case kScenarioIdChunk:
            res = packet_io::ReadExact(iload, &m_scenarioId, sizeof m_scenarioId);
            break;
        default:
            break;
        }
        // Closed before the read result is examined, so a failed read does not leave the chunk
        // open. It also skips chunks with an unknown id.
        const IOResult close = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (close != IO_OK)
            return close;
    }
    return IO_OK;
}
