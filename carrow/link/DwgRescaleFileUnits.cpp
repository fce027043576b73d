/*
 * Turns a drawing's insertion units into a zero-based index and keeps that index with its mode and
 * the rescale switch.
 */
#include "link/DwgRescaleFileUnits.h"

#include "drawing/DrawingDatabase.h"
#include "link/DwgOpenFileDb.h"
#include "link/GetString.h"
#include "link/LogMessage.h"

// undefined is set here but not cleared, so callers start it at false.
int DatabaseUnitIndex(DrawingDatabase* db, bool& undefined)
{
    const int units = db != nullptr ? db->insunits() : 0;
    if (units < 1) {
        undefined = true;
        LogMessage(8, "In DatabaseUnitIndex, drawing units undefined, assuming inches");
        return 0;
    }
    return units - 1;
}

void DwgRescaleFileUnits::GetUnitName(int index, CStr& name)
{
    if (index < 0 || index >= kUnitCount) {
        name = "";
        return;
    }
    name = GetString(21001 + static_cast<unsigned>(index));
}

int DwgRescaleFileUnits::GetFileUnits(ILinkableFile* file, bool reread)
{
    auto* drawing = dynamic_cast<DwgOpenFileDb*>(file);
    const bool open = drawing != nullptr && drawing->GetDatabase() != nullptr;
    // Without reread, a closed drawing is not opened: the remembered index, -1 at first, is the
    // answer.
    if (!reread && !open)
        return m_units;
    if (drawing == nullptr || !drawing->OpenDatabase())
        return 0;
    bool undefined = false;
    m_units = DatabaseUnitIndex(drawing->GetDatabase(), undefined);
    m_mode = undefined ? 1 : 2;
    return m_units;
}

void DwgRescaleFileUnits::SetRescale(bool on, int units)
{
    m_rescale = on;
    // Switching rescale off leaves the remembered units and mode alone.
    if (!on)
        return;
    m_units = units;
    m_mode = 2;
}
