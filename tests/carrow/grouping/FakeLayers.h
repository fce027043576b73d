// A drawing whose layer table the test writes: each row is handed to the
// walk as a layer record, or as an error status when its name is null.
#pragma once

#include "../link/NullDrawing.h"
#include "../translate/FakeDrawing.h"
#include "drawing/DrawingCallbacks.h"

#include <vector>

struct FakeLayerRow {
    const char16_t* name;
    bool off = false;
    bool frozen = false;
    bool locked = false;
    std::uint16_t colorIndex = 7;
};

inline FakeLayerRecord MakeLayerRecord(const FakeLayerRow& row)
{
    FakeLayerRecord record;
    record.name = row.name;
    record.off = row.off;
    record.frozen = row.frozen;
    record.locked = row.locked;
    record.color = row.colorIndex;
    return record;
}

class FakeLayerDatabase : public NullDrawingDatabase {
public:
    explicit FakeLayerDatabase(std::vector<FakeLayerRow> rows) : rows(std::move(rows)) {}
    unsigned layerCount() override { return static_cast<unsigned>(rows.size()); }
    bool traverseLayers(DrawingCallbackLayerRecord& callback) override
    {
        for (const FakeLayerRow& row : rows) {
            if (row.name == nullptr) {
                if (!callback.error(3))
                    return false;
                continue;
            }
            FakeLayerRecord record = MakeLayerRecord(row);
            if (!callback.process(&record))
                return false;
        }
        return true;
    }

    std::vector<FakeLayerRow> rows;
};
