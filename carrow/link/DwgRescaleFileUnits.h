#pragma once
// The unit-rescale choice of the drawing factory (IRescaleFileUnits). Mode 0:
// units not known yet; 1: the drawing leaves its units undefined (index 0,
// inches, assumed); 2: units known, read from the drawing or chosen.

#include "link/IRescaleFileUnits.h"

class DrawingDatabase;

// The drawing's unit index: insertion units minus 1; undefined units (below
// 1) set undefined, are logged and count as index 0 (inches).
int DatabaseUnitIndex(DrawingDatabase* db, bool& undefined);

class DwgRescaleFileUnits : public IRescaleFileUnits {
public:
    static constexpr int kUnitCount = 20;

    DwgRescaleFileUnits() = default;
    DwgRescaleFileUnits(const DwgRescaleFileUnits&) = delete;
    DwgRescaleFileUnits& operator=(const DwgRescaleFileUnits&) = delete;

    int GetUnitCount() override { return kUnitCount; }
    void GetUnitName(int index, CStr& name) override;
    int GetFileUnits(ILinkableFile* file, bool reread) override;
    int GetUnits() override { return m_units; }
    void SetRescale(bool on, int units) override;
    bool GetRescale() override { return m_rescale; }
    void DeleteThis() override { delete this; }

    int GetMode() const { return m_mode; }

private:
    bool m_rescale = false;
    int m_units = -1;
    int m_mode = 0;
};
