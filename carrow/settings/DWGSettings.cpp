/*
 * Declares the drawing link's settings on top of the generic ones, stores them as chunks, reads
 * them from an ini section and applies them to host shapes. The constructors declare or copy the
 * settings first, and the other methods get and set them by id. The two AddInterfaceData methods
 * take over layer and unit choices made elsewhere and delete the objects that carried them. The
 * unit choice ends up in m_drawingUnitIndex, from which ComputeUnitScale derives
 * UnitScalingRequired and UnitScale. The layer choice ends up in m_layers, which is saved beside
 * the generic block.
 */
#include "settings/DWGSettings.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/ShapeObject.h"
#include "host/SuperClassIds.h"
#include "link/IExcludeLayers.h"
#include "link/IRescaleFileUnits.h"
#include "link/DwgRescaleFileUnits.h"
#include "link/LinkTableRecord.h"
#include "link/LogMessage.h"
#include "settings/DwgRecordQueries.h"
#include "settings/ExcludeLayersContent.h"

#include <cmath>
#include <cstdint>

// Cast compares ClassID() with this value before its static_cast, so no other settings class may
// answer the same ID.
const Class_ID DWGSettings::smClassID(0x2D945F6F, 0x2BEC3BB5);

namespace {

// Metres per unit, indexed by the drawing's insertion-units code.
constexpr double kMetresPerUnit[21] = {
    0.0,        0.0254,  0.3048, 1609.344, 0.001, 0.01, 1.0,   1000.0, 2.54e-08,          2.54e-05,  0.9144,
    1e-10,      1e-09,   1e-06,  0.1,      10.0,  100.0, 1e9, 149597870000.0, 9460530000000000.0, 3.085677e16,
};

// Older blocks held these directly.
constexpr unsigned short kLegacyHatchesAndPointsChunk = 3070;
constexpr unsigned short kLegacyHatchesAndPointsChunk2 = 3510;
constexpr unsigned short kLegacyResetThicknessChunk = 3170;
constexpr unsigned short kLegacyDeviationChunk = 3140;
constexpr unsigned short kLegacyLayersChunk = 3160;

// A short read counts as a failure, so a caller never uses a half-filled value. Any host result
// other than IO_OK is also turned into IO_ERROR.
IOResult ReadExactly(ILoad* iload, void* buffer, ULONG size)
{
    ULONG read = 0;
    const IOResult res = iload->Read(buffer, size, &read);
    return res == IO_OK && read == size ? IO_OK : IO_ERROR;
}

// The host system unit type that an insertion-units code equals; -1 when
// no system unit type has that length.
int SystemTypeOfCode(int code)
{
    switch (code) {
    case 0:
    case 1:
        return UNITS_INCHES;
    case 2:
        return UNITS_FEET;
    case 3:
        return UNITS_MILES;
    case 4:
        return UNITS_MILLIMETERS;
    case 5:
        return UNITS_CENTIMETERS;
    case 6:
        return UNITS_METERS;
    case 7:
        return UNITS_KILOMETERS;
    default:
        return -1;
    }
}

}  // namespace

// Fresh settings also take the drawing format's own values of the generic settings, hence true.
DWGSettings::DWGSettings()
{
    DeclareDrawingSettings(true);
}

// Nothing is declared here: the drawing settings and their values have to come with the base copy.
// Only the two members outside the settings table are copied by hand, so a new member must be
// added to this list and to the converting constructor.
DWGSettings::DWGSettings(const DWGSettings& other)
    : LinkSettings(other), m_layers(other.m_layers), m_drawingUnitIndex(other.m_drawingUnitIndex)
{
}

DWGSettings::DWGSettings(const LinkSettings& other) : LinkSettings(other)
{
    // Another kind of settings lacks the drawing settings: they join with
    // their defaults, and the source's generic values stay as they are.
    DeclareDrawingSettings(false);
    // The static type says nothing about the real class of the source, so Cast decides. For
    // another kind of settings the layer list stays empty and the unit index stays 0.
    if (const DWGSettings* source = Cast(&other)) {
        m_layers = source->m_layers;
        m_drawingUnitIndex = source->m_drawingUnitIndex;
    }
}

DWGSettings::~DWGSettings() = default;

// Each append call gives a setting its id, its key name and, last, its default. Load puts
// different values in place of some of these defaults for old scenes, so a changed default here
// does not reach those.
void DWGSettings::DeclareDrawingSettings(bool drawingDefaults)
{
    appendBool(DWG_ResetThickness, 0x3, "DWG_ResetThickness", 3520, false);
    appendBool(DWG_ResolveXrefs, 0x3, "DWG_ResolveXrefs", 3560, true);
    appendBool(DWG_ReResolveAllXrefs, 0x3, "DWG_ReResolveAllXrefs", 3570, false);
    appendInt(DWG_LayerNameBasis, 0x3, "DWG_LayerNameBasis", 3580, 4);
    appendBool(DWG_NeverUnifyACISNormals, 0x3, "DWG_NeverUnifyACISNormals", 3590, true);
    appendBool(DWG_TranslateMaterials, 0x3, "DWG_TranslateMaterials", 3600, true);
    appendBool(DWG_AssignMaterials, 0x3, "DWG_AssignMaterials", 3610, true);
    appendBool(DWG_TranslateLights, 0x3, "DWG_TranslateLights", 3620, false);
    appendBool(DWG_TranslateGrids, 0x3, "DWG_TranslateGrids", 3630, false);
    appendBool(DWG_TranslateFrozenLayers, 0x3, "DWG_TranslateFrozenLayers", 3640, false);
    appendBool(DWG_TranslateHatches, 0x3, "DWG_TranslateHatches", 3511, false);
    appendBool(DWG_TranslatePoints, 0x3, "DWG_TranslatePoints", 3512, false);
    appendBool(DWG_TranslateCameras, 0x3, "DWG_TranslateCameras", 3621, false);
    appendBool(DWG_TranslateSunAndSky, 0x3, "DWG_TranslateSunAndSky", 3622, false);
    appendBool(DWG_ExtrudeWithModifier, 0x3, "DWG_ExtrudeWithModifier", 3641, false);
    appendBool(DWG_ReplaceSceneMtlDefs, 0x3, "DWG_ReplaceSceneMtlDefs", 3642, true);
    appendBool(DWG_ReplaceSceneMtlAssignments, 0x3, "DWG_ReplaceSceneMtlAssignments", 3643, true);
    appendFloat(DWG_ACISDeviation, 0xB, "DWG_ACISDeviation", 3530, 1.0f);
    appendInt(DWG_UVWGeneration, 0x3, "DWG_UVWGeneration", 3644, 0);
    appendInt(DWG_QuornObjectTranslation, 0x3, "DWG_QuornObjectTranslation", 3645, 0);
    appendFloat(DWG_Shape_Thickness, 0xB, "DWG_Shape_Thickness", 3701, 1.0f);
    appendInt(DWG_Shape_Sides, 0x3, "DWG_Shape_Sides", 3702, 12);
    appendFloat(DWG_Shape_Angle, 0x3, "DWG_Shape_Angle", 3703, 0.0f);
    appendFloat(DWG_Shape_ViewportThickness, 0xB, "DWG_Shape_ViewportThickness", 3704, 1.0f);
    appendInt(DWG_Shape_ViewportSides, 0x3, "DWG_Shape_ViewportSides", 3705, 12);
    appendFloat(DWG_Shape_ViewportAngle, 0x3, "DWG_Shape_ViewportAngle", 3706, 0.0f);
    appendBool(DWG_Shape_Renderable, 0x3, "DWG_Shape_Renderable", 3707, false);
    appendBool(DWG_Shape_GenUVs, 0x3, "DWG_Shape_GenUVs", 3708, false);
    appendBool(DWG_Shape_DispRenderMesh, 0x3, "DWG_Shape_DispRenderMesh", 3709, false);
    appendBool(DWG_Shape_UseViewport, 0x3, "DWG_Shape_UseViewport", 3710, false);
    appendBool(DWG_Shape_ViewportOrRenderer, 0x3, "DWG_Shape_ViewportOrRenderer", 3711, true);
    appendBool(DWG_Shape_UsePhysicalScaleUVs, 0x3, "DWG_Shape_UsePhysicalScaleUVs", 3712, true);
    appendBool(DWG_Shape_Rectangular, 0x3, "DWG_Shape_Rectangular", 3713, false);
    appendFloat(DWG_Shape_Width, 0xB, "DWG_Shape_Width", 3714, 2.0f);
    appendFloat(DWG_Shape_Length, 0xB, "DWG_Shape_Length", 3715, 6.0f);
    appendFloat(DWG_Shape_Angle2, 0x3, "DWG_Shape_Angle2", 3716, 0.0f);
    appendBool(DWG_Shape_AspectLock, 0x3, "DWG_Shape_AspectLock", 3717, false);
    appendBool(DWG_Shape_VptRectangular, 0x3, "DWG_Shape_VptRectangular", 3718, false);
    appendFloat(DWG_Shape_VptWidth, 0xB, "DWG_Shape_VptWidth", 3719, 2.0f);
    appendFloat(DWG_Shape_VptLength, 0xB, "DWG_Shape_VptLength", 3720, 6.0f);
    appendFloat(DWG_Shape_VptAngle2, 0x3, "DWG_Shape_VptAngle2", 3721, 0.0f);
    appendBool(DWG_Shape_VptAspectLock, 0x3, "DWG_Shape_VptAspectLock", 3722, false);
    appendBool(DWG_Shape_Autosmooth, 0x3, "DWG_Shape_Autosmooth", 3723, true);
    appendFloat(DWG_Shape_Threshold, 0x3, "DWG_Shape_Threshold", 3724, 0.6981317f);
    if (!drawingDefaults)
        return;
    // Reached only for fresh settings. On a converting copy these four calls would overwrite the
    // generic values just taken from the source.
    setInt(CombineFlags, 7);
    setBool(AssigningLayers, true);
    setInt(CombineScenarioID, 22);
    setBool(ConvertUnits, false);
}

// Needs an exact match of the class ID: null, or settings that answer another ID, give null.
DWGSettings* DWGSettings::Cast(LinkSettings* settings)
{
    return settings != nullptr && settings->ClassID() == smClassID ? static_cast<DWGSettings*>(settings) : nullptr;
}

const DWGSettings* DWGSettings::Cast(const LinkSettings* settings)
{
    return settings != nullptr && settings->ClassID() == smClassID ? static_cast<const DWGSettings*>(settings)
                                                                    : nullptr;
}

// The copy is a new object that the caller owns.
LinkSettings* DWGSettings::Clone() const
{
    return new DWGSettings(*this);
}

// The version goes first because Load needs it before it meets any setting chunk. Each chunk is
// ended before its result is checked, so begin and end stay paired when a write fails, and the
// first failure stops the save.
IOResult DWGSettings::Save(ISave* isave) const
{
    ULONG written = 0;
    const std::int32_t version = kDwgSettingsVersion;
    isave->BeginChunk(kDwgSettingsVersionChunk);
    IOResult res = isave->Write(&version, sizeof(version), &written);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    // The generic block sits in a chunk of its own, so that Load can hand its whole content to
    // LinkSettings::Load.
    isave->BeginChunk(kDwgSettingsBaseChunk);
    res = LinkSettings::Save(isave);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    isave->BeginChunk(kDwgSettingsLayersChunk);
    res = m_layers.Save(isave);
    isave->EndChunk();
    return res;
}

// Works in two steps: it first sets the values an old scene implies, then lets the chunks
// overwrite them. The order matters, since setting them after the loop would wipe out what was
// read.
IOResult DWGSettings::Load(ILoad* iload)
{
    // Scenes written before these settings existed get these values.
    setInt(DWG_LayerNameBasis, 0);
    // These differ from the constructor's defaults. Lights, for example, are off in fresh settings
    // but on after loading a block that does not mention them.
    setBool(DWG_TranslateLights, true);
    setBool(DWG_TranslateGrids, true);
    setBool(DWG_TranslateFrozenLayers, true);
    setBool(DWG_TranslateCameras, true);
    setBool(DWG_TranslateSunAndSky, false);
    setBool(DWG_TranslateMaterials, false);
    setBool(DWG_AssignMaterials, false);

    // Stays 0 until a version chunk is read, so a block without one is treated as older than
    // version 3.
    int version = 0;
    while (iload->OpenChunk() == IO_OK) {
        const unsigned short id = iload->CurChunkID();
        IOResult res = IO_OK;
        switch (id) {
        case kDwgSettingsVersionChunk:
        // The generic version chunk is accepted as well, for blocks that hold the setting chunks
        // directly. A stored 2 marks the file obsolete and makes the default case below pass true
        // to LoadOneChunk; a stored 3 does neither.
        case kLinkSettingsVersionChunk: {
            std::int32_t v = 0;
            res = ReadExactly(iload, &v, sizeof(v));
            if (res == IO_OK) {
                version = v;
                if (version < kDwgSettingsVersion)
                    iload->SetObsolete();
            }
            break;
        }
        case kDwgSettingsBaseChunk:
            res = LinkSettings::Load(iload);
            break;
        case kDwgSettingsLayersChunk:
        case kLegacyLayersChunk:
            res = m_layers.Load(iload);
            break;
        // One old number stands for two settings of today, and its sense is reversed: 0 turns both
        // hatches and points on, any other value turns both off.
        case kLegacyHatchesAndPointsChunk:
        case kLegacyHatchesAndPointsChunk2: {
            std::int32_t v = 0;
            res = ReadExactly(iload, &v, sizeof(v));
            if (res == IO_OK) {
                setBool(DWG_TranslateHatches, v == 0);
                setBool(DWG_TranslatePoints, v == 0);
            }
            break;
        }
        // Unlike the hatch number above, this one is not reversed: non-zero means on.
        case kLegacyResetThicknessChunk: {
            std::int32_t v = 0;
            res = ReadExactly(iload, &v, sizeof(v));
            if (res == IO_OK)
                setBool(DWG_ResetThickness, v != 0);
            break;
        }
        case kLegacyDeviationChunk: {
            float v = 0.0f;
            res = ReadExactly(iload, &v, sizeof(v));
            if (res == IO_OK)
                setFloat(DWG_ACISDeviation, v);
            break;
        }
        // Ids not handled above are tried as single setting chunks, which is how the older layout
        // stored them.
        default:
            res = LoadOneChunk(iload, id, version < kDwgSettingsVersion);
            break;
        }
        // A failure ends the load at once. Values set up to then stay as they are, so the object
        // may be partly loaded.
        if (res != IO_OK)
            return res;
        res = iload->CloseChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

void DWGSettings::LoadFromIni(const CStr& iniFile, const CStr& section)
{
    LinkSettings::LoadFromIni(iniFile, section);
    // An ini file is plain text and may hold any number. Valid values are 0 to 4 here and 0 to 1
    // for the UVW setting below. A 5 read here becomes 0, not the declared default of 4.
    const int basis = getInt(DWG_LayerNameBasis);
    if (basis < 0 || basis >= kLayerNameBasisCount)
        setInt(DWG_LayerNameBasis, 0);
    const int uvw = getInt(DWG_UVWGeneration);
    if (uvw < 0 || uvw >= kUVWGenerationCount)
        setInt(DWG_UVWGeneration, 0);
}

// Replaces both output strings and always answers true, since the place does not depend on the
// values of the settings.
bool DWGSettings::GetIniFileAndSection(CStr& iniFile, CStr& section) const
{
    iniFile = GetCOREInterface()->GetDir(APP_PLUGCFG_DIR);
    iniFile += "/";
    iniFile += "dwg_dxf_import.ini";
    section = "LastUsedSettings";
    return true;
}

// Takes ownership of data: it is deleted at the end, so the caller must not use it afterwards.
// Null changes nothing. The record is not needed here.
void DWGSettings::AddInterfaceData(IExcludeLayers* data, LinkTableRecord*)
{
    if (data == nullptr)
        return;
    if (const auto* content = dynamic_cast<const ExcludeLayersContent*>(data)) {
        m_layers = content->GetLayers();
        // Bit 1 is tested first and wins when both bits are set, so 3 turns frozen layers off.
        // With neither bit set, the setting keeps its value.
        const DWORD frozen = content->GetFrozenChoice();
        if ((frozen & 0x1) != 0)
            setBool(DWG_TranslateFrozenLayers, false);
        else if ((frozen & 0x2) != 0)
            setBool(DWG_TranslateFrozenLayers, true);
    }
    // Must follow the frozen choice above, because it tests the new value. With frozen layers off,
    // the list just taken over is dropped again. This also runs for an IExcludeLayers of another
    // class, using the setting as it stood.
    if (!getBool(DWG_TranslateFrozenLayers))
        m_layers.Clear();
    data->DeleteThis();
}

// Settles whether and from which unit to convert, then computes the scale. With data, its rescale
// answer decides, and data is deleted here. Without data, ConvertUnits as already set decides, and
// the drawing has to supply the unit.
void DWGSettings::AddInterfaceData(IRescaleFileUnits* data, LinkTableRecord* record)
{
    // Null when the record is null or cannot answer drawing queries. Both uses below test for
    // that.
    auto* queries = dynamic_cast<DwgRecordQueries*>(record);
    if (data != nullptr) {
        const bool rescale = data->GetRescale();
        setBool(ConvertUnits, rescale);
        if (rescale) {
            // Only DwgRescaleFileUnits knows a mode. For another implementation, mode 2 is
            // assumed, which takes its GetUnits value as the index.
            const auto* known = dynamic_cast<const DwgRescaleFileUnits*>(data);
            int mode = known != nullptr ? known->GetMode() : 2;
            const int units = data->GetUnits();
            // A chosen index outside the unit list would make the factor 0:
            // the drawing is asked instead, as when nothing was chosen.
            if (mode == 2 && (units < 0 || units >= kDrawingUnitCount))
                mode = 0;
            // Mode 1 fixes index 0, which is inches, and mode 2 takes the chosen index. Otherwise
            // the drawing is asked; without queries the earlier index stays. For example, mode 2
            // with units 20 is outside 0 to 19, so it was changed to mode 0 above and ends in the
            // last branch.
            if (mode == 1) {
                m_drawingUnitIndex = 0;
            } else if (mode == 2) {
                m_drawingUnitIndex = units;
            } else if (queries != nullptr) {
                bool undefined = false;
                m_drawingUnitIndex = queries->DatabaseUnitIndex(undefined);
            }
        }
        // Comes after the last read from data. The log call below uses only the copied rescale
        // value.
        data->DeleteThis();
        LogMessage(8, "In AddInterfaceData, IRescaleFileUnits* allocated, convert units is %s, file unit index set to %d",
                   rescale ? "ON" : "OFF", m_drawingUnitIndex);
    } else if (getBool(ConvertUnits)) {
        // Starts as true so that a record without queries counts as having no defined units, which
        // turns the conversion off instead of scaling by a guessed unit.
        bool undefined = true;
        int index = 0;
        if (queries != nullptr)
            index = queries->DatabaseUnitIndex(undefined);
        if (undefined) {
            setBool(ConvertUnits, false);
            LogMessage(8, "In AddInterfaceData, drawing units undefined, unit conversion turned off");
        } else {
            m_drawingUnitIndex = index;
            // Logs the insertion-units code, which is the index plus 1: index 3 is shown as 4,
            // millimetres.
            LogMessage(8, "In AddInterfaceData, IRescaleFileUnits* not allocated but convert units is ON, dwg insert units are %d",
                       index + 1);
        }
    } else {
        LogMessage(8, "In AddInterfaceData, IRescaleFileUnits* not allocated and convert units is OFF");
    }
    // Read again because the branch above may just have turned it off. When it is off, UnitScale
    // and UnitScalingRequired keep their earlier values.
    if (getBool(ConvertUnits)) {
        ComputeUnitScale();
        LogMessage(8, "UnitScale calculated to %f; converts from dwg to scene units",
                   static_cast<double>(getFloat(UnitScale)));
    }
}

// Example: with a system unit of 1 inch and a drawing in millimetres, index 3 gives code 4. The
// types differ, so scaling is required and UnitScale becomes 0.001 / 0.0254, about 0.03937.
void DWGSettings::ComputeUnitScale()
{
    int type = 0;
    float scale = 1.0f;
    GetCOREInterface()->GetMasterUnitInfo(&type, &scale);
    const int code = m_drawingUnitIndex + 1;
    // An index of -1 gives code 0, a drawing without units. It ends here with factor 1.0 and
    // scaling marked as not required.
    if (code < 1 || code > 20) {
        setBool(UnitScalingRequired, false);
        setFloat(UnitScale, 1.0f);
        return;
    }
    // Matching types are not enough when the system unit is a multiple. With a system unit of 2
    // feet, a drawing in feet still needs the factor 0.3048 / 0.6096 = 0.5.
    bool required = std::fabs(scale - 1.0f) >= 0.0001f;
    if (!required)
        required = SystemTypeOfCode(code) != type;
    // Required can be true with a factor of 1.0: a system unit of 12 inches and a drawing in feet
    // differ in type but not in length.
    setBool(UnitScalingRequired, required);
    setFloat(UnitScale, required ? static_cast<float>(ConvertAcDbUnitIndexToRescaleFactor(static_cast<unsigned>(code)))
                                 : 1.0f);
}

// Takes the insertion-units code (1 to 20), not the drawing-unit index, so callers holding an
// index must add 1.
double DWGSettings::ConvertAcDbUnitIndexToRescaleFactor(unsigned insunits)
{
    if (insunits < 1 || insunits > 20)
        return 1.0;
    const double perSystemUnit = GetCOREInterface()->GetMasterScale(UNITS_METERS);
    // Written as a negated test so that NaN is caught along with zero and negative values; the
    // division below needs a positive number.
    if (!(perSystemUnit > 0.0))
        return 1.0;
    const double factor = kMetresPerUnit[insunits] / perSystemUnit;
    // Snaps to exactly 1.0, so that rounding in the host's scale does not leave a factor a hair
    // away from it.
    return std::fabs(factor - 1.0) < 1e-7 ? 1.0 : factor;
}

double DWGSettings::ScaleToMax(double value, int unitType)
{
    const double scale = GetCOREInterface()->GetMasterScale(unitType);
    return scale > 0.0 ? value / scale : value;
}

// The reverse of ScaleToMax: with the same inch system, 2 becomes 50.8 millimetres.
double DWGSettings::ScaleFromMax(double value, int unitType)
{
    return GetCOREInterface()->GetMasterScale(unitType) * value;
}

bool DWGSettings::MetricSystemUnits()
{
    int type = 0;
    float scale = 1.0f;
    GetCOREInterface()->GetMasterUnitInfo(&type, &scale);
    // Relies on the host's numbering of unit types, where inches, feet and miles come before
    // UNITS_MILLIMETERS and the metric types start with it. The scale is fetched only because the
    // call returns both.
    return type >= UNITS_MILLIMETERS;
}

bool DWGSettings::MetricDisplayUnits()
{
    switch (GetCOREInterface()->GetUnitDisplayType()) {
    case UNITDISP_METRIC:
        return true;
    case UNITDISP_US:
        return false;
    // Display types that are neither metric nor US do not settle the question, so the system unit
    // decides.
    default:
        return MetricSystemUnits();
    }
}

// True only when it holds on all three axes. This does not order all points: for (0, 5, 0) and (1,
// 1, 1) it is false both ways, so false does not mean that the second point is the smaller one.
bool DWGSettings::PointLessOrEqual(const double first[3], const double second[3])
{
    return first[0] <= second[0] && first[1] <= second[1] && first[2] <= second[2];
}

void DWGSettings::ApplyShapeRenderSettings(ShapeObject* shape) const
{
    if (shape == nullptr)
        return;
    // Either test is enough: the shape superclass, or an object of another superclass that says it
    // is a shape.
    if (shape->SuperClassID() != SHAPE_CLASS_ID && !shape->IsShapeObject())
        return;
    // Thickness, sides and angle are read and written at time 0. The other values take no time.
    const TimeValue t = 0;
    // Turns the setting into exactly TRUE or FALSE, so that it can be compared directly with the
    // host's BOOL getters.
    const auto flag = [this](int id) { return getBool(id) ? TRUE : FALSE; };
    if (shape->GetThickness(t) != getFloat(DWG_Shape_Thickness))
        shape->SetThickness(t, getFloat(DWG_Shape_Thickness));
    if (shape->GetSides(t) != getInt(DWG_Shape_Sides))
        shape->SetSides(t, getInt(DWG_Shape_Sides));
    if (shape->GetAngle(t) != getFloat(DWG_Shape_Angle))
        shape->SetAngle(t, getFloat(DWG_Shape_Angle));
    if (shape->GetViewportThickness() != getFloat(DWG_Shape_ViewportThickness))
        shape->SetViewportThickness(getFloat(DWG_Shape_ViewportThickness));
    if (shape->GetViewportSides() != getInt(DWG_Shape_ViewportSides))
        shape->SetViewportSides(getInt(DWG_Shape_ViewportSides));
    if (shape->GetViewportAngle() != getFloat(DWG_Shape_ViewportAngle))
        shape->SetViewportAngle(getFloat(DWG_Shape_ViewportAngle));
    if (shape->GetRenderable() != flag(DWG_Shape_Renderable))
        shape->SetRenderable(flag(DWG_Shape_Renderable));
    if (shape->GetGenUVs() != flag(DWG_Shape_GenUVs))
        shape->SetGenUVs(flag(DWG_Shape_GenUVs));
    if (shape->GetDispRenderMesh() != flag(DWG_Shape_DispRenderMesh))
        shape->SetDispRenderMesh(flag(DWG_Shape_DispRenderMesh));
    if (shape->GetUseViewport() != flag(DWG_Shape_UseViewport))
        shape->SetUseViewport(flag(DWG_Shape_UseViewport));
    if (shape->GetViewportOrRenderer() != flag(DWG_Shape_ViewportOrRenderer))
        shape->SetViewportOrRenderer(flag(DWG_Shape_ViewportOrRenderer));
    if (shape->GetUsePhysicalScaleUVs() != flag(DWG_Shape_UsePhysicalScaleUVs))
        shape->SetUsePhysicalScaleUVs(flag(DWG_Shape_UsePhysicalScaleUVs));

    // The rectangular cross-section and autosmooth values belong to a separate interface. A shape
    // without it keeps the values set above and skips the rest. The cast has to match the
    // interface ID asked for.
    auto* rect = static_cast<IShapeRectRenderParams*>(shape->GetInterface(I_SHAPE_RECT_RENDER_PARAMS));
    if (rect == nullptr)
        return;
    if (rect->GetRectangular() != flag(DWG_Shape_Rectangular))
        rect->SetRectangular(flag(DWG_Shape_Rectangular));
    if (rect->GetWidth() != getFloat(DWG_Shape_Width))
        rect->SetWidth(getFloat(DWG_Shape_Width));
    if (rect->GetLength() != getFloat(DWG_Shape_Length))
        rect->SetLength(getFloat(DWG_Shape_Length));
    if (rect->GetAngle2() != getFloat(DWG_Shape_Angle2))
        rect->SetAngle2(getFloat(DWG_Shape_Angle2));
    if (rect->GetAspectLock() != flag(DWG_Shape_AspectLock))
        rect->SetAspectLock(flag(DWG_Shape_AspectLock));
    if (rect->GetVPTRectangular() != flag(DWG_Shape_VptRectangular))
        rect->SetVPTRectangular(flag(DWG_Shape_VptRectangular));
    if (rect->GetVPTWidth() != getFloat(DWG_Shape_VptWidth))
        rect->SetVPTWidth(getFloat(DWG_Shape_VptWidth));
    if (rect->GetVPTLength() != getFloat(DWG_Shape_VptLength))
        rect->SetVPTLength(getFloat(DWG_Shape_VptLength));
    if (rect->GetVPTAngle2() != getFloat(DWG_Shape_VptAngle2))
        rect->SetVPTAngle2(getFloat(DWG_Shape_VptAngle2));
    if (rect->GetVPTAspectLock() != flag(DWG_Shape_VptAspectLock))
        rect->SetVPTAspectLock(flag(DWG_Shape_VptAspectLock));
    if (rect->GetAutosmooth() != flag(DWG_Shape_Autosmooth))
        rect->SetAutosmooth(flag(DWG_Shape_Autosmooth));
    if (rect->GetAutosmoothThreshold() != getFloat(DWG_Shape_Threshold))
        rect->SetAutosmoothThreshold(getFloat(DWG_Shape_Threshold));
}
