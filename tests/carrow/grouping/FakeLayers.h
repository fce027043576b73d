// A drawing whose layer table the test writes: each row is handed to the
// walk as a layer record, or as an error status when its name is null.
#pragma once

#include "../link/NullDrawing.h"
#include "drawing/DrawingCallbacks.h"
#include "drawing/DrawingDrawable.h"

#include <vector>

struct FakeLayerRow {
    const char16_t* name;
    bool off = false;
    bool frozen = false;
    bool locked = false;
    std::uint16_t colorIndex = 7;
};

class FakeLayerRecord : public DrawingLayerTableRecord {
public:
    explicit FakeLayerRecord(const FakeLayerRow& row) : m_row(row) {}
    const char16_t* className() override { return u"LayerRecord"; }
    bool isKindOf(const KvRxClass*) override { return false; }
    bool isKindOf(const char16_t*) override { return false; }
    bool worldDraw(DrawingContext*, DrawingTransfer*) override { return false; }
    void assertReadEnabled() override {}
    bool isAProxy() override { return false; }
    void close() override { closed = true; }
    DrawingResBuffer* xData(const char16_t*) override { return nullptr; }
    DrawingObjectId extensionDictionary() override { return 0; }
    std::uint64_t handle() override { return 0; }
    std::uint64_t ownerHandle() override { return 0; }
    const char16_t* originalClassName() override { return className(); }
    DrawingDatabase* database() override { return nullptr; }
    bool isDependent() override { return false; }
    int getName(const char16_t*& name) override
    {
        name = m_row.name;
        return 0;
    }
    int lineWeight() override { return 0; }
    bool isOff() override { return m_row.off; }
    bool isFrozen() override { return m_row.frozen; }
    bool isLocked() override { return m_row.locked; }
    std::uint16_t colorIndex() override { return m_row.colorIndex; }
    DrawingObjectId materialId() override { return 0; }
    DrawingObjectId objectId() override { return 0; }

    bool closed = false;

private:
    FakeLayerRow m_row;
};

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
            FakeLayerRecord record(row);
            if (!callback.process(&record))
                return false;
        }
        return true;
    }

    std::vector<FakeLayerRow> rows;
};
