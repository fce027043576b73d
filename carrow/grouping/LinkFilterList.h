#pragma once
// The filter list of a link with its combine scenarios, as the settings see
// it: the record makes it through its format factory and holds it as
// reference 1. It owns the root of the filter tree (reference 0) and the
// scenarios the user chooses from; a concrete list knows which scenarios
// its version offers and which tree each builds. The scenario list itself
// is not saved: a list rebuilds it from its version.
//
// The version is fixed when the link is attached and decides, for the life
// of the link, which key each filter computes; clones keep it.

#include "host/CStr.h"
#include "host/Class_ID.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"

#include <vector>

class LinkPropertyFilter;

inline constexpr Class_ID kLinkFilterListClassId(0x25ba0dd0, 0x65b3238b);

class LinkFilterList : public ReferenceTarget {
public:
    // Combine flag bits.
    static constexpr unsigned kSplitColourByLayer = 0x2;
    static constexpr unsigned kAddExtrusionFilter = 0x8;
    static constexpr unsigned kExtrudeModifierAllowed = 0x10;
    static constexpr int kNewVersion = 10;

    LinkFilterList() = default;
    ~LinkFilterList() override = default;

    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }

    // The id of the scenario at index; the current scenario's id when the
    // index is out of range.
    virtual int ScenarioIndexToID(unsigned short index) const;

    // What the link record asks of its list when it prepares an attach and
    // an update. The scenario is chosen by id, and an id that no scenario
    // has changes nothing; the root of the current scenario's tree is built
    // on demand and is null when it cannot be built.
    virtual void SetCurrentScenarioByID(int id);
    virtual LinkPropertyFilter* RootFilter();
    void SetCombineFlags(unsigned flags) { m_combineFlags = flags; }
    unsigned GetCombineFlags() const { return m_combineFlags; }

    // Builds the tree of the current scenario; false (and no root) when the
    // scenario has none. A list without scenarios (this base) builds none.
    virtual bool GetCurrentFilterSet(LinkPropertyFilter*& root);
    // Drops the current root and holds a new one built for the current
    // scenario; false when none was built.
    virtual bool CreateFilterSet();

    // A filter of that class from the host class directory with flags ORed
    // into its flag word; null when the class is unknown.
    LinkPropertyFilter* CreateFilter(const Class_ID& id, int flags);

    // Each answers the new count.
    int AddScenario(const CStr& name, int id);
    int InsertScenario(unsigned short index, const CStr& name, int id);
    int RemoveScenario(unsigned short index);
    int NumScenarios() const { return static_cast<int>(m_ids.size()); }
    // Out-of-range indexes and unknown ids answer the attach scenario's
    // name, the current id or the current index.
    CStr ScenarioNameByIndex(unsigned short index) const;
    CStr ScenarioNameByID(int id) const;
    int ScenarioIDToIndex(int id) const;
    void SetCurrentScenarioByIndex(unsigned short index);
    void SetAttachScenario(const CStr& name, int id);

    unsigned short CurrentScenarioIndex() const { return m_currentIndex; }
    int CurrentScenarioID() const { return m_scenarioId; }
    const CStr& AttachScenarioName() const { return m_attachName; }
    int Version() const { return m_version; }
    void SetVersion(int version) { m_version = version; }
    LinkPropertyFilter* CurrentRoot() const { return m_root; }

    // Gives target a clone of the root, this list's scenarios after its
    // own, the current index, combine flags, attach name and scenario id.
    void CloneThis(LinkFilterList* target, RemapDir& remap);

    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle target) override;
    int LastIndexOf(int id) const;

    unsigned m_combineFlags = 0;

private:
    LinkPropertyFilter* m_root = nullptr;
    std::vector<CStr> m_names;
    std::vector<int> m_ids;
    unsigned short m_currentIndex = 0;
    int m_version = kNewVersion;
    CStr m_attachName;
    int m_scenarioId = 0;
};
