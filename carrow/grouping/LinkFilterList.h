#pragma once
// The filter list of a link with its combine scenarios, as the settings see
// it: the record makes it through its format factory and holds it as
// reference 1. The grouping subsystem supplies the concrete lists.

#include "host/Class_ID.h"
#include "host/ReferenceTarget.h"

class LinkPropertyFilter;

inline constexpr Class_ID kLinkFilterListClassId(0x25ba0dd0, 0x65b3238b);

class LinkFilterList : public ReferenceTarget {
public:
    // The id of the scenario at index; the current scenario's id when the
    // index is out of range.
    virtual int ScenarioIndexToID(unsigned short index) const = 0;

    // What the link record asks of its list when it prepares an attach and
    // an update. The scenario is chosen by id, and an id that no scenario
    // has changes nothing; the root of the current scenario's tree is built
    // on demand and is null when it cannot be built. A list without
    // scenarios (this base) has neither.
    virtual void SetCurrentScenarioByID(int) {}
    virtual LinkPropertyFilter* RootFilter() { return nullptr; }
    void SetCombineFlags(unsigned flags) { m_combineFlags = flags; }
    unsigned GetCombineFlags() const { return m_combineFlags; }

protected:
    unsigned m_combineFlags = 0;
};
