/*
 * Checks the factor from drawing units to host system units, the handover of unit and layer
 * choices to the settings, and the copying of render settings onto a shape. The host's units live
 * outside the settings object, so tests that depend on them set them first. Handed-over choices
 * are heap objects that AddInterfaceData consumes; the fakes report their own deletion through a
 * flag in the test. The drawing record is only lent, and counts how often its units are asked for.
 * The first three tests walk a table of rows with fresh settings for each row.
 */
#include "SettingsTestSupport.h"

#include "host/LinearShape.h"
#include "link/DwgRescaleFileUnits.h"
#include "link/IExcludeLayers.h"
#include "link/LinkTableRecord.h"
#include "settings/DWGSettings.h"
#include "settings/DwgRecordQueries.h"
#include "settings/ExcludeLayersContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using UnitConversionTest = SettingsTest;

// A drawing-file record as the settings see it.
class FakeDrawingRecord : public LinkTableRecord, public DwgRecordQueries {
public:
    // The count lets a test prove that a usable handed-over index keeps the settings from
    // consulting the drawing. With unitsUndefined set the result is 0, which is also the index of
    // a real unit (inches), so callers must go by the flag and not by the number.
    int DatabaseUnitIndex(bool& undefined) override
    {
        ++asked;
        undefined = unitsUndefined;
        return unitsUndefined ? 0 : unitIndex;
    }
    // Both corners are written even when hasDrawing is false; only the return value tells whether
    // they mean anything.
    bool GetHostDrawingExtents(KvGePoint3d& minimum, KvGePoint3d& maximum) override
    {
        minimum = extMin;
        maximum = extMax;
        return hasDrawing;
    }
    int unitIndex = 0;
    bool unitsUndefined = false;
    int asked = 0;
    bool hasDrawing = true;
    KvGePoint3d extMin;
    KvGePoint3d extMax;
};

// A rescale choice of another implementation than the drawing format's.
class RecordingRescale : public IRescaleFileUnits {
public:
    // The flag behind deleted belongs to the test and must outlive this object, because DeleteThis
    // writes through the pointer.
    RecordingRescale(bool on, int units, bool* deleted) : m_on(on), m_units(units), m_deleted(deleted) {}
    // Usable indices therefore run from 0 to 19, and a chosen -1 falls outside.
    int GetUnitCount() override { return 20; }
    void GetUnitName(int, CStr& name) override { name = ""; }
    int GetFileUnits(ILinkableFile*, bool) override { return m_units; }
    int GetUnits() override { return m_units; }
    void SetRescale(bool on, int units) override
    {
        m_on = on;
        m_units = units;
    }
    bool GetRescale() override { return m_on; }
    void DeleteThis() override
    {
        *m_deleted = true;
        // The flag has to be set before this, as m_deleted cannot be read once the object is gone.
        // The object must have been made with new.
        delete this;
    }

private:
    bool m_on;
    int m_units;
    bool* m_deleted;
};

bool HasLine(const std::vector<std::string>& lines, const std::string& text)
{
    // Matches a whole log entry, prefix included, so a longer line that merely contains the text
    // does not count.
    return std::find(lines.begin(), lines.end(), "Carrow: " + text) != lines.end();
}

TEST_F(UnitConversionTest, ComputeUnitScale)
{
    struct Case {
        const char* name;
        int hostType;
        float hostScale;
        // Zero-based position in the unit list: 0 is inches, 3 millimetres, 5 metres.
        int drawingIndex;
        // Tells whether the units differ, separately from the factor: the row with 999.99994
        // expects true although its scale is exactly 1.
        bool required;
        // Length of one drawing unit measured in host units. A host unit of 2 inches makes an inch
        // drawing 1 / 2 = 0.5, and a foot drawing in a 1-inch host 12.
        double scale;
    } cases[] = {
        {"metre host, metre drawing", UNITS_METERS, 1.0f, 5, false, 1.0},
        {"metre host, millimetre drawing", UNITS_METERS, 1.0f, 3, true, 0.001},
        {"2-inch host, inch drawing", UNITS_INCHES, 2.0f, 0, true, 0.5},
        {"inch host, foot drawing", UNITS_INCHES, 1.0f, 1, true, 12.0},
        {"inch host, inch drawing", UNITS_INCHES, 1.0f, 0, false, 1.0},
        {"centimetre host, yard drawing", UNITS_CENTIMETERS, 1.0f, 9, true, 91.44},
        {"kilometre host, kilometre drawing", UNITS_KILOMETERS, 1.0f, 6, false, 1.0},
        {"metre host, micro-inch drawing never matches", UNITS_METERS, 1.0f, 7, true, 2.54e-08},
        {"unitless drawing (index -1) gives no conversion", UNITS_METERS, 1.0f, -1, false, 1.0},
        {"index past the list gives no conversion", UNITS_METERS, 1.0f, 20, false, 1.0},
        {"negative index far out", UNITS_INCHES, 2.0f, -50, false, 1.0},
        {"factor within 1e-7 of 1 is exactly 1", UNITS_MILLIMETERS, 999.99994f, 5, true, 1.0},
        {"factor 1.0000001 stays", UNITS_MILLIMETERS, 999.99988f, 5, true, 1000.0 / 999.99988f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUnits(c.hostType, c.hostScale);
        DWGSettings s;
        s.SetDrawingUnitIndex(c.drawingIndex);
        // A value no row expects, so a computation that leaves the old scale in place is noticed.
        s.setFloat(UnitScale, 123.0f);
        s.ComputeUnitScale();
        EXPECT_EQ(s.getBool(UnitScalingRequired), c.required);
        // Exact comparison matters around the snapping limit: 1000 / 999.99994 is about 1.00000006
        // and must become 1, while 1000 / 999.99988 is about 1.00000012 and must survive.
        if (c.scale == 1.0) {
            EXPECT_EQ(s.getFloat(UnitScale), 1.0f);
        } else {
            EXPECT_NEAR(s.getFloat(UnitScale), c.scale, c.scale * 1e-6);
            // The relative tolerance of 1e-6 would accept 1 for the last row, so the difference
            // from 1 is checked on its own.
            EXPECT_NE(s.getFloat(UnitScale), 1.0f);
        }
    }
    // The conversion below depends on the host unit, and the last row left it at 999.99988
    // millimetres.
    SetUnits(UNITS_METERS, 1.0f);
    EXPECT_EQ(DWGSettings::ConvertAcDbUnitIndexToRescaleFactor(0), 1.0);
    EXPECT_EQ(DWGSettings::ConvertAcDbUnitIndexToRescaleFactor(21), 1.0);
    // This argument counts from 1, unlike the drawing index: 20 is still a known unit here, while
    // a drawing index of 20 is already past the list.
    EXPECT_DOUBLE_EQ(DWGSettings::ConvertAcDbUnitIndexToRescaleFactor(20), 3.085677e16);
}

TEST_F(UnitConversionTest, UnitChoiceHandedOver)
{
    struct Case {
        const char* name;
        bool withData;
        bool realData;  // the drawing format's own data object
        bool on;
        int units;
        // In rows with data this is the opposite of the choice handed over, so the choice has to
        // replace it for the row to pass.
        bool convertBefore;
        bool withRecord;
        bool recordUndefined;
        bool convertAfter;
        // Goes back to 0 in the rows where conversion ends up off, even when the choice carried
        // another index.
        int indexAfter;
        // The drawing is asked once, and only when conversion is on, a record is there and no
        // usable index was handed over.
        int recordAsked;
        const char* log;
        const char* scale = nullptr;
    } cases[] = {
        {"chosen metres", true, false, true, 5, false, true, false, true, 5, 0,
         "In AddInterfaceData, IRescaleFileUnits* allocated, convert units is ON, file unit index set to 5", "1.000000"},
        {"the drawing format's choice", true, true, true, 3, false, true, false, true, 3, 0,
         "In AddInterfaceData, IRescaleFileUnits* allocated, convert units is ON, file unit index set to 3", "0.001000"},
        {"chosen off", true, false, false, 5, true, true, false, false, 0, 0,
         "In AddInterfaceData, IRescaleFileUnits* allocated, convert units is OFF, file unit index set to 0"},
        {"chosen index -1 asks the drawing", true, false, true, -1, false, true, false, true, 2, 1,
         "In AddInterfaceData, IRescaleFileUnits* allocated, convert units is ON, file unit index set to 2", "1609.343994"},
        {"chosen index past the list asks the drawing", true, true, true, 25, false, true, false, true, 2, 1,
         "In AddInterfaceData, IRescaleFileUnits* allocated, convert units is ON, file unit index set to 2", "1609.343994"},
        {"nothing handed over, conversion on", false, false, false, 0, true, true, false, true, 2, 1,
         "In AddInterfaceData, IRescaleFileUnits* not allocated but convert units is ON, dwg insert units are 3", "1609.343994"},
        {"nothing handed over, drawing units undefined", false, false, false, 0, true, true, true, false, 0, 1,
         "In AddInterfaceData, drawing units undefined, unit conversion turned off"},
        {"nothing handed over, no drawing record", false, false, false, 0, true, false, false, false, 0, 0,
         "In AddInterfaceData, drawing units undefined, unit conversion turned off"},
        {"nothing handed over, conversion off", false, false, false, 0, false, true, false, false, 0, 0,
         "In AddInterfaceData, IRescaleFileUnits* not allocated and convert units is OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetCOREInterface()->Log()->Clear();
        SetUnits(UNITS_METERS, 1.0f);
        DWGSettings s;
        s.setBool(ConvertUnits, c.convertBefore);
        FakeDrawingRecord record;
        // Logged as insert units 3, because the database value is one higher than the index. In a
        // metre host it gives 1609.344, which a float prints as 1609.343994.
        record.unitIndex = 2;
        record.unitsUndefined = c.recordUndefined;
        bool deleted = false;
        IRescaleFileUnits* data = nullptr;
        if (c.withData && c.realData) {
            auto* real = new DwgRescaleFileUnits;
            real->SetRescale(c.on, c.units);
            data = real;
            deleted = true;  // not observable; checked by the sanitizer build
        } else if (c.withData) {
            data = new RecordingRescale(c.on, c.units, &deleted);
        }
        // The data object is given away and must not be touched afterwards; the record sits on the
        // stack and is read again below.
        s.AddInterfaceData(data, c.withRecord ? &record : nullptr);
        EXPECT_EQ(s.getBool(ConvertUnits), c.convertAfter);
        EXPECT_EQ(s.GetDrawingUnitIndex(), c.indexAfter);
        EXPECT_EQ(record.asked, c.recordAsked);
        EXPECT_EQ(deleted, c.withData);
        const auto lines = LogTexts();
        EXPECT_TRUE(HasLine(lines, c.log));
        const bool scaleLogged = c.scale != nullptr &&
            HasLine(lines, std::string("UnitScale calculated to ") + c.scale + "; converts from dwg to scene units");
        // The rows that name a scale are exactly those that leave conversion on, so one flag
        // serves for both.
        EXPECT_EQ(scaleLogged, c.convertAfter);
    }
}

class FakeExclude : public IExcludeLayers, public ExcludeLayersContent {
public:
    // Layer 0 is plain and layer 1 is both frozen and excluded, so the test can tell that flags
    // and order survive the copy.
    FakeExclude(DWORD frozen, bool* deleted) : m_frozen(frozen), m_deleted(deleted)
    {
        m_layers.AddLayer("A", false, false, false);
        m_layers.AddLayer("B", false, true, false);
        m_layers.SetExcluded(1, 1);
    }
    bool SelectLayers(ILinkableFile*, const CStr&) override { return false; }
    void DeleteThis() override
    {
        *m_deleted = true;
        delete this;
    }
    const LayerCache& GetLayers() const override { return m_layers; }
    DWORD GetFrozenChoice() const override { return m_frozen; }

private:
    LayerCache m_layers;
    DWORD m_frozen;
    bool* m_deleted;
};

TEST_F(UnitConversionTest, LayerExclusionHandedOver)
{
    struct Case {
        const char* name;
        // Bit 1 turns translation of frozen layers off, bit 2 turns it on, and 0 leaves the
        // setting as it was. With 3 the off bit is looked at first.
        DWORD frozen;
        bool before;
        bool after;
        // Follows the resulting setting: both layers are taken over when it is on, none when it is
        // off.
        int layers;
    } cases[] = {
        {"frozen layers not translated", 1, true, false, 0},
        {"frozen layers translated", 2, false, true, 2},
        {"not chosen, list in use", 0, true, true, 2},
        {"not chosen, list not in use", 0, false, false, 0},
        {"both bits: the first wins", 3, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWGSettings s;
        s.setBool(DWG_TranslateFrozenLayers, c.before);
        bool deleted = false;
        s.AddInterfaceData(static_cast<IExcludeLayers*>(new FakeExclude(c.frozen, &deleted)), nullptr);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(s.getBool(DWG_TranslateFrozenLayers), c.after);
        // Fatal on a mismatch, since the checks below index into the list.
        ASSERT_EQ(s.GetLayers().Count(), c.layers);
        if (c.layers == 2) {
            EXPECT_FALSE(s.GetLayers().IsExcluded(0));
            EXPECT_TRUE(s.GetLayers().IsExcluded(1));
            EXPECT_TRUE(s.GetLayers().IsFrozen(1));
        }
    }
    DWGSettings s;
    s.GetLayers().AddLayer("Kept", false, false, false);
    // The cast picks the overload, which a bare nullptr could not do. A null choice must leave the
    // existing list alone.
    s.AddInterfaceData(static_cast<IExcludeLayers*>(nullptr), nullptr);
    EXPECT_EQ(s.GetLayers().Count(), 1);
}

TEST_F(UnitConversionTest, UnitHelpers)
{
    SetUnits(UNITS_MILLIMETERS, 1.0f);
    EXPECT_TRUE(DWGSettings::MetricSystemUnits());
    EXPECT_NEAR(DWGSettings::ScaleToMax(1.0, UNITS_INCHES), 25.4, 1e-5);
    EXPECT_NEAR(DWGSettings::ScaleFromMax(25.4, UNITS_INCHES), 1.0, 1e-5);
    EXPECT_NEAR(LinkSettings::ScaleToCurrentSystemUnits(1.0f, UNITS_INCHES), 25.4f, 1e-4f);
    // An unknown unit type returns the value unscaled.
    EXPECT_EQ(LinkSettings::ScaleToCurrentSystemUnits(3.0f, 99), 3.0f);
    struct Case {
        // A metric or US display type decides by itself, even against the system unit; only the
        // generic type falls back on the system unit.
        int display;
        int system;
        bool metric;
    } cases[] = {
        {UNITDISP_METRIC, UNITS_INCHES, true},
        {UNITDISP_US, UNITS_METERS, false},
        {UNITDISP_GENERIC, UNITS_FEET, false},
        {UNITDISP_GENERIC, UNITS_CENTIMETERS, true},
    };
    // The display type belongs to the shared host interface, so it is put back after the loop for
    // the tests that follow.
    const int oldDisplay = GetCOREInterface()->GetUnitDisplayType();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display * 10 + c.system);
        GetCOREInterface()->SetUnitDisplayType(c.display);
        SetUnits(c.system, 1.0f);
        EXPECT_EQ(DWGSettings::MetricDisplayUnits(), c.metric);
    }
    GetCOREInterface()->SetUnitDisplayType(oldDisplay);
    const double a[3] = {1, 2, 3};
    const double b[3] = {1, 2, 4};
    // Equal coordinates pass. In the reverse order the third one, 4 against 3, is enough to fail.
    EXPECT_TRUE(DWGSettings::PointLessOrEqual(a, b));
    EXPECT_FALSE(DWGSettings::PointLessOrEqual(b, a));
}

TEST_F(UnitConversionTest, ShapeRenderSettingsReachTheShape)
{
    DWGSettings s;
    s.setFloat(DWG_Shape_Thickness, 2.5f);
    s.setInt(DWG_Shape_Sides, 8);
    s.setBool(DWG_Shape_Renderable, true);
    s.setBool(DWG_Shape_Rectangular, true);
    s.setFloat(DWG_Shape_Width, 4.0f);
    s.setFloat(DWG_Shape_Threshold, 0.25f);
    LinearShape* shape = new LinearShape;
    s.ApplyShapeRenderSettings(shape);
    EXPECT_EQ(shape->GetThickness(0), 2.5f);
    EXPECT_EQ(shape->GetSides(0), 8);
    EXPECT_TRUE(shape->GetRenderable());
    EXPECT_TRUE(shape->GetRectangular());
    EXPECT_EQ(shape->GetWidth(), 4.0f);
    EXPECT_EQ(shape->GetAutosmoothThreshold(), 0.25f);
    // None of the settings assigned above stands for this flag, yet it must be on afterwards.
    EXPECT_TRUE(shape->GetViewportOrRenderer());
    // Applying twice must give the same thickness, not add to it.
    s.ApplyShapeRenderSettings(shape);
    EXPECT_EQ(shape->GetThickness(0), 2.5f);
    // A null shape is accepted and ignored; the shape itself still belongs to the test, which
    // releases it.
    s.ApplyShapeRenderSettings(nullptr);
    shape->DeleteThis();
}

}  // namespace
