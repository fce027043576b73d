#pragma once
// The settings of drawing links (DWG and DXF), the one concrete settings
// class: the generic settings plus the drawing settings (ids 5001 to 5123),
// the excluded-layer list and the index of the drawing's unit, from which
// the factor from drawing units to scene units is computed. Its last-used
// settings live in "dwg_dxf_import.ini" of the host's plug-in configuration
// folder, section "LastUsedSettings".
//
// The drawing-unit index is the drawing's insertion units minus 1 (0
// inches ... 19 parsecs). An index outside 0..19 (an unitless drawing, or a
// code the metre table has no row for) means no conversion: factor 1.0.

#include "grouping/LayerCache.h"
#include "settings/LinkSettings.h"

#include "win/WinTypes.h"

class DrawingDatabase;
class ShapeObject;

enum DWGSettingID : int {
    DWG_ResetThickness = 5001,
    DWG_ResolveXrefs = 5004,
    DWG_ReResolveAllXrefs = 5005,
    DWG_LayerNameBasis = 5006,
    DWG_NeverUnifyACISNormals = 5007,
    DWG_TranslateMaterials = 5008,
    DWG_AssignMaterials = 5009,
    DWG_TranslateLights = 5010,
    DWG_TranslateGrids = 5011,
    DWG_TranslateFrozenLayers = 5012,
    DWG_TranslateHatches = 5013,
    DWG_TranslatePoints = 5014,
    DWG_TranslateCameras = 5015,
    DWG_ExtrudeWithModifier = 5016,
    DWG_ReplaceSceneMtlDefs = 5017,
    DWG_ReplaceSceneMtlAssignments = 5018,
    DWG_ACISDeviation = 5019,
    DWG_UVWGeneration = 5020,
    DWG_TranslateSunAndSky = 5021,
    DWG_QuornObjectTranslation = 5081,
    DWG_Shape_Thickness = 5100,
    DWG_Shape_Sides = 5101,
    DWG_Shape_Angle = 5102,
    DWG_Shape_ViewportThickness = 5103,
    DWG_Shape_ViewportSides = 5104,
    DWG_Shape_ViewportAngle = 5105,
    DWG_Shape_Renderable = 5106,
    DWG_Shape_GenUVs = 5107,
    DWG_Shape_DispRenderMesh = 5108,
    DWG_Shape_UseViewport = 5109,
    DWG_Shape_ViewportOrRenderer = 5110,
    DWG_Shape_UsePhysicalScaleUVs = 5111,
    DWG_Shape_Rectangular = 5112,
    DWG_Shape_Width = 5113,
    DWG_Shape_Length = 5114,
    DWG_Shape_Angle2 = 5115,
    DWG_Shape_AspectLock = 5116,
    DWG_Shape_VptRectangular = 5117,
    DWG_Shape_VptWidth = 5118,
    DWG_Shape_VptLength = 5119,
    DWG_Shape_VptAngle2 = 5120,
    DWG_Shape_VptAspectLock = 5121,
    DWG_Shape_Autosmooth = 5122,
    DWG_Shape_Threshold = 5123,
};

// Chunks of the drawing settings block.
inline constexpr unsigned short kDwgSettingsVersionChunk = 3500;
inline constexpr unsigned short kDwgSettingsBaseChunk = 3550;
inline constexpr unsigned short kDwgSettingsLayersChunk = 3540;
inline constexpr int kDwgSettingsVersion = 3;

inline constexpr int kDrawingUnitCount = 20;
inline constexpr int kLayerNameBasisCount = 5;
inline constexpr int kUVWGenerationCount = 2;

class DWGSettings : public LinkSettings {
public:
    static const Class_ID smClassID;

    DWGSettings();
    DWGSettings(const DWGSettings& other);
    // The base copy; the layer list and the drawing-unit index come along
    // only when the source is a DWGSettings.
    explicit DWGSettings(const LinkSettings& other);
    DWGSettings& operator=(const DWGSettings&) = delete;
    ~DWGSettings() override;

    static DWGSettings* Cast(LinkSettings* settings);
    static const DWGSettings* Cast(const LinkSettings* settings);

    LinkSettings* Clone() const override;
    Class_ID ClassID() const override { return smClassID; }

    // Chunk 3500 with the version, chunk 3550 with the generic block, chunk
    // 3540 with the layer list; the answer is the layer list's save.
    IOResult Save(ISave* isave) const override;
    // Also reads the older layouts: the setting chunks directly in this
    // block and the legacy chunks 3070/3510, 3170, 3140 and 3160.
    IOResult Load(ILoad* iload) override;
    // The base load when the file exists; values that index tables further
    // on (DWG_LayerNameBasis, DWG_UVWGeneration) fall back to 0 when out of
    // range.
    void LoadFromIni(const CStr& iniFile, const CStr& section) override;
    bool GetIniFileAndSection(CStr& iniFile, CStr& section) const override;
    void AddInterfaceData(IRescaleFileUnits* data, LinkTableRecord* record) override;
    void AddInterfaceData(IExcludeLayers* data, LinkTableRecord* record) override;
    // The model-size questions over the manager user interface's window;
    // passes at once when ConvertUnits is off, when the record is not a
    // drawing-file record or has no open drawing.
    bool CheckModelSize(LinkTableRecord* record) override;
    // Unit scaling required (1011) and the unit scale (2004) from the host's
    // system unit and the drawing-unit index.
    virtual void ComputeUnitScale();
    // Refreshes the layer list from the drawing and lets the user choose in
    // the Select Layers dialog; the list and DWG_TranslateFrozenLayers change
    // only when the dialog ends with OK (true).
    bool SelectLayers(DrawingDatabase* database);

    // Writes the spline-rendering settings into a shape, each only where it
    // differs; nothing for null or an object that is no shape.
    void ApplyShapeRenderSettings(ShapeObject* shape) const;

    int GetDrawingUnitIndex() const { return m_drawingUnitIndex; }
    void SetDrawingUnitIndex(int index) { m_drawingUnitIndex = index; }
    LayerCache& GetLayers() { return m_layers; }
    const LayerCache& GetLayers() const { return m_layers; }

    static double ScaleToMax(double value, int unitType);
    static double ScaleFromMax(double value, int unitType);
    static bool MetricSystemUnits();
    static bool MetricDisplayUnits();
    // Metres per unit of the insertion-units code over metres per system
    // unit, 1.0 within 1e-7 of it; codes with no length (0, or beyond 20)
    // give 1.0.
    static double ConvertAcDbUnitIndexToRescaleFactor(unsigned insunits);
    static bool PointLessOrEqual(const double first[3], const double second[3]);

private:
    // drawingDefaults: also the drawing format's own values of four generic
    // settings (CombineFlags, AssigningLayers, CombineScenarioID, ConvertUnits).
    void DeclareDrawingSettings(bool drawingDefaults);

    LayerCache m_layers;
    int m_drawingUnitIndex = 0;
};

// The model-size check: with useChosenUnit the scale comes from the
// drawing-unit index, else from UnitScale (2004). Asks, over parent, about a
// model larger than BoundingBoxSizeLimit or centred farther than
// BoundingBoxCenterDistanceLimit; No fails the check. Unknown extents pass.
bool CheckModelSizeOverParent(const DWGSettings& settings, HWND parent, LinkTableRecord* record, bool useChosenUnit);

// The question asked before hatches are included; true for Yes.
bool ConfirmHatchWarning(HWND parent);
