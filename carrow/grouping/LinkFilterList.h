#pragma once
// The filter list of a link with its combine scenarios, as the settings see
// it: the record makes it through its format factory and holds it as
// reference 1. The grouping subsystem supplies the concrete lists.

#include "host/Class_ID.h"
#include "host/ReferenceTarget.h"

inline constexpr Class_ID kLinkFilterListClassId(0x25ba0dd0, 0x65b3238b);

class LinkFilterList : public ReferenceTarget {
public:
    // The id of the scenario at index; the current scenario's id when the
    // index is out of range.
    virtual int ScenarioIndexToID(unsigned short index) const = 0;
};
