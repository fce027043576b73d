#pragma once
// Ids of the module's resources: dialog templates and their controls, the
// pop-up menu and its commands, bitmaps, registry scripts and help contexts.
// A control id is unique inside its template only; where templates share a
// control with the same role (the geometry options of the settings pages),
// it is named once. Buttons 1 and 2 are the Windows OK and Cancel ids.

// A label or frame that the code never addresses.
inline constexpr int kIdcStatic = -1;
inline constexpr int kIdcOk = 1;
inline constexpr int kIdcCancel = 2;

// ---- Dialog and page templates ---------------------------------------------
inline constexpr int kDlgPresetName = 101;           // "Settings Preset"
inline constexpr int kDlgSelectLayers = 164;         // "Select Layers"
inline constexpr int kDlgResolveXref = 172;          // "Resolve External Reference File"
inline constexpr int kDlgSelectLinkedObjects = 174;  // "Select Linked Objects"
inline constexpr int kDlgPanelContainer = 203;       // utility panel, tabbed container
inline constexpr int kDlgPanelPresetsPage = 206;
inline constexpr int kDlgPanelAttachPage = 207;
inline constexpr int kDlgSettingsContainer = 209;  // "Carrow Settings: DWG Files"
inline constexpr int kDlgOpenDrawingChild = 212;   // child of the Explorer open dialog
inline constexpr int kDlgCompositePanel = 213;     // block/style parent panel, 108 x 28 units
inline constexpr int kDlgBindConfirmation = 215;   // "Carrow Bind Confirmation"
inline constexpr int kDlgImportGeometryPage = 217;
inline constexpr int kDlgSplineRenderingPage = 219;
inline constexpr int kDlgImportLayersPage = 220;
inline constexpr int kDlgImportContainer = 221;  // "Tavrel DWG/DXF Import Options"
inline constexpr int kDlgPanelFilesPage = 222;
inline constexpr int kDlgSettingsAdvancedPage = 223;
inline constexpr int kDlgSettingsBasicPage = 224;
inline constexpr int kDlgManager = 227;         // "Tavrel Xref Manager"
inline constexpr int kDlgPanelDebugPage = 229;
inline constexpr int kDlgProxyObjects = 254;    // "Proxy Objects Detected"

// ---- Preset name dialog (101) ----------------------------------------------
inline constexpr int kIdcPresetNameEdit = 1001;  // "New Name:"
inline constexpr int kIdcPresetFormatList = 3179;
inline constexpr int kIdcPresetFormatLabel = 3180;  // "Format:"
inline constexpr int kIdcPresetNameStatus = 3213;   // status line

// ---- Layer choice: Select Layers dialog (164) and the import Layers page (220)
inline constexpr int kIdcLayerList = 3082;
inline constexpr int kIdcLayersAll = 3091;
inline constexpr int kIdcLayersNone = 3092;
inline constexpr int kIdcLayersInvert = 3093;
inline constexpr int kIdcSkipFrozenLayers = 3198;     // "Skip all frozen layers"
inline constexpr int kIdcSelectLayersFromList = 3199;  // "Select from list"

// ---- Resolve External Reference File (172) ---------------------------------
inline constexpr int kIdcXrefBrowse = 3;              // "Browse..."
inline constexpr int kIdcXrefDontResolveFile = 2;     // "Don't Resolve This File"
inline constexpr int kIdcXrefFileName = 3099;         // "File Name for Carrow:"
inline constexpr int kIdcXrefPromptOnlyIfMissing = 3104;
inline constexpr int kIdcXrefResolveNone = 3105;      // "Do Not Resolve any Xrefs"
inline constexpr int kIdcXrefStoredFileName = 3106;   // "Xref Stored File Name:"
inline constexpr int kIdcXrefReferencedBy = 3107;     // "Referenced by:"
inline constexpr int kIdcXrefBlockName = 3108;        // "As Block Name:"
inline constexpr int kIdcXrefStatus = 3109;           // status line
inline constexpr int kIdcXrefAlwaysUseFile = 3110;    // "Always Use This File Name"

// ---- Select Linked Objects (174) -------------------------------------------
inline constexpr int kIdcLinkedObjectList = 3123;
inline constexpr int kIdcLinkedObjectsAll = 3124;
inline constexpr int kIdcLinkedObjectsNone = 3125;
inline constexpr int kIdcLinkedObjectsInvert = 3126;

// ---- Utility panel: Presets page (206) -------------------------------------
inline constexpr int kIdcPresetModify = 3162;  // "Modify..."
inline constexpr int kIdcPresetList = 3171;
inline constexpr int kIdcPresetNewOrCopy = 3172;  // "New..." / "Copy..."
inline constexpr int kIdcPresetRename = 3173;     // "Rename..."
inline constexpr int kIdcPresetDelete = 3174;     // "Delete..."

// ---- Utility panel: Attach page (207) --------------------------------------
inline constexpr int kIdcAttachFile = 3047;          // "Attach this file"
inline constexpr int kIdcAttachPresetList = 3161;
inline constexpr int kIdcAttachFileBox = 3182;       // file name with history
inline constexpr int kIdcAttachBrowse = 3183;        // "File..."
inline constexpr int kIdcAttachPresetLabel = 3184;   // "Preset:"

// ---- Shared by the Attach page (207) and the import Geometry page (217) ----
inline constexpr int kIdcRescale = 3152;            // "Rescale"
inline constexpr int kIdcIncomingUnitList = 3154;
inline constexpr int kIdcIncomingUnitLabel = 3155;  // "Incoming file units:"

// ---- Shared by the Attach (207) and Advanced (223) pages -------------------
inline constexpr int kIdcSelectLayers = 3080;  // "Select &Layers to include..."

// ---- Settings and import containers (209, 221) -----------------------------
inline constexpr int kIdcSettingsNameLine = 3174;  // "name goes here"

// ---- Open-drawing child template (212) -------------------------------------
inline constexpr int kIdcOpenHistoryList = 1095;
inline constexpr int kIdcOpenHistoryLabel = 1097;    // "History:"
inline constexpr int kIdcOpenStandardArea = 1119;    // where the standard controls go
inline constexpr int kIdcOpenPreviewPicture = 1649;
inline constexpr int kIdcOpenPreviewFrame = 3201;    // "Preview"
// Controls of the system's open-file dialog that the hook places.
inline constexpr int kIdcOpenFileTypeList = 1136;
inline constexpr int kIdcOpenFileNameCombo = 1148;
inline constexpr int kIdcOpenFileNameEdit = 1152;
inline constexpr int kIdcOpenFileNameComboPartner = 1184;

// ---- Block/style parent panel (213) ----------------------------------------
inline constexpr int kIdcResetPosition = 3189;  // "Reset Position"

// ---- Carrow Bind Confirmation (215) ----------------------------------------
inline constexpr int kIdcProceedWithBind = 3191;  // "Proceed with Bind"

// ---- Geometry options of the Basic (224) and import Geometry (217) pages ---
inline constexpr int kIdcWeld = 1012;                // "&Weld nearby vertices"
inline constexpr int kIdcAutoSmooth = 1013;          // "&Auto-smooth adjacent faces"
inline constexpr int kIdcUnifyNormals = 1014;        // "&Orient normals of adjacent faces consistently"
inline constexpr int kIdcWeldThresholdEdit = 1020;
inline constexpr int kIdcSmoothAngleEdit = 1023;
inline constexpr int kIdcSolidDeviationEdit = 1024;
inline constexpr int kIdcShapeStepsEdit = 1025;
inline constexpr int kIdcSolidDeviationSpinner = 1026;
inline constexpr int kIdcSmoothAngleSpinner = 1027;
inline constexpr int kIdcShapeStepsSpinner = 1028;
inline constexpr int kIdcWeldThresholdSpinner = 1029;
inline constexpr int kIdcWeldThresholdLabel = 1035;  // "Weld &threshold:"
inline constexpr int kIdcSmoothAngleLabel = 1036;    // "&Smooth-angle:"
inline constexpr int kIdcSolidDeviationLabel = 1037;  // "Maximum surface &deviation for 3D solids:"
inline constexpr int kIdcCapClosedSplines = 1040;    // "&Cap closed splines"
inline constexpr int kIdcShapeStepsLabel = 3079;     // "Cur&ve steps:"
inline constexpr int kIdcTextureMapping = 3226;      // "Texture mapping:"
// "Include" group
inline constexpr int kIdcIncludeXrefs = 3095;
inline constexpr int kIdcIncludeHatches = 3192;
inline constexpr int kIdcIncludePoints = 3193;
inline constexpr int kIdcIncludeLights = 3194;
inline constexpr int kIdcIncludeCameras = 3195;
inline constexpr int kIdcIncludeGrids = 3196;
inline constexpr int kIdcIncludeSunAndSky = 3238;

// ---- Scenario and material options of the Advanced (223) and import
// Geometry (217) pages -------------------------------------------------------
inline constexpr int kIdcCombineScenario = 3083;     // "Derive Tavrel Primitives by"
inline constexpr int kIdcExtrudeWithModifier = 3210;
inline constexpr int kIdcUseSceneMtlDefs = 3211;
inline constexpr int kIdcQuornObjectTranslation = 3227;

// ---- Advanced page (223) only ----------------------------------------------
inline constexpr int kIdcLinkedObjects = 3129;       // "Linked &Objects..."
inline constexpr int kIdcReloadSelectedInScene = 3176;
inline constexpr int kIdcReloadSelectedInList = 3177;
inline constexpr int kIdcOriginHelper = 3185;        // "Create helper at drawing origin"
inline constexpr int kIdcSelectiveReload = 3206;
inline constexpr int kIdcUseSceneMtlAssignments = 3212;

// ---- Import Geometry page (217) only ---------------------------------------
inline constexpr int kIdcResultingModelSize = 3197;

// ---- Spline Rendering page (219) -------------------------------------------
inline constexpr int kIdcShapeRenderable = 1059;     // "Enable in Renderer"
inline constexpr int kIdcShapeGenUVs = 1060;         // "Generate Mapping Coords."
inline constexpr int kIdcShapeThicknessEdit = 1062;
inline constexpr int kIdcShapeThicknessLabel = 1063;
inline constexpr int kIdcShapeSidesLabel = 1064;
inline constexpr int kIdcShapeAngleLabel = 1065;
inline constexpr int kIdcShapeSidesEdit = 1066;
inline constexpr int kIdcShapeAngleEdit = 1067;
inline constexpr int kIdcShapeSidesSpinner = 1068;
inline constexpr int kIdcShapeWidthEdit = 1071;
inline constexpr int kIdcShapeWidthSpinner = 1072;
inline constexpr int kIdcShapeLengthEdit = 1511;
inline constexpr int kIdcShapeLengthSpinner = 1512;
inline constexpr int kIdcShapeAngle2Edit = 1513;
inline constexpr int kIdcShapeAngle2Spinner = 1514;
inline constexpr int kIdcShapeAspectEdit = 1515;
inline constexpr int kIdcShapeAspectSpinner = 1516;
inline constexpr int kIdcShapeAspectLock = 1519;
inline constexpr int kIdcShapeThresholdEdit = 1520;
inline constexpr int kIdcShapeThresholdSpinner = 1521;
inline constexpr int kIdcShapeWidthLabel = 1547;
inline constexpr int kIdcShapeLengthLabel = 1548;
inline constexpr int kIdcShapeAngle2Label = 1549;
inline constexpr int kIdcShapeAspectLabel = 1550;
inline constexpr int kIdcShapeViewport = 3165;       // "Viewport"
inline constexpr int kIdcShapeRenderer = 3166;       // "Renderer"
inline constexpr int kIdcShapeThicknessSpinner = 3167;
inline constexpr int kIdcShapeAngleSpinner = 3168;
inline constexpr int kIdcShapeDispRenderMesh = 3169;  // "Enable in Viewport"
inline constexpr int kIdcShapeUseViewport = 3170;    // "Use Viewport Settings"
inline constexpr int kIdcShapeRadial = 3218;         // "Radial"
inline constexpr int kIdcShapeRectangular = 3219;    // "Rectangular"
inline constexpr int kIdcShapeRealWorldMapSize = 3220;
inline constexpr int kIdcShapeAutosmooth = 3221;     // "Auto-smooth"
inline constexpr int kIdcShapeThresholdLabel = 3222;  // "Threshold:"

// ---- Linked file lists: Files page (222) and manager dialog (227) ----------
inline constexpr int kIdcLinkedFileList = 3038;

// ---- Utility panel: Files page (222) ---------------------------------------
inline constexpr int kIdcFilesReload = 3045;         // "Reload..."
inline constexpr int kIdcFilesBind = 3046;           // "Bind..."
inline constexpr int kIdcFilesDetach = 3048;         // "Detach..."
inline constexpr int kIdcFilesShowReloadOptions = 3075;

// ---- Manager dialog (227) toolbar ------------------------------------------
inline constexpr int kIdcManagerAdd = 3202;
inline constexpr int kIdcManagerSettings = 3203;
inline constexpr int kIdcManagerUpdateAll = 3204;
inline constexpr int kIdcManagerUpdateSelected = 3205;
inline constexpr int kIdcManagerDelete = 3207;
inline constexpr int kIdcManagerSelectObjects = 3208;
inline constexpr int kIdcManagerHighlightLinks = 3209;

// ---- Manager dialog pop-up menu ("DRELL Popup") and its commands -----------
inline constexpr int kMenuManagerPopup = 228;
inline constexpr int kCmdUpdateAllObjects = 230;
inline constexpr int kCmdUpdateSelectedObjects = 231;
inline constexpr int kCmdUseSceneMtlDefs = 232;
inline constexpr int kCmdUseSceneMtlAssignments = 233;
inline constexpr int kCmdMergeXref = 234;
inline constexpr int kCmdNewXref = 236;
inline constexpr int kCmdDeleteXref = 237;
inline constexpr int kCmdEditXrefPath = 238;
inline constexpr int kCmdSelectXrefObjects = 239;
inline constexpr int kCmdHighlightXref = 240;
inline constexpr int kCmdSelectNonUpdating = 241;
inline constexpr int kCmdResetPositions = 242;
inline constexpr int kCmdShowMessages = 243;
inline constexpr int kCmdXrefProperties = 244;

// ---- Utility panel: Debug page (229) ---------------------------------------
inline constexpr int kIdcDebugTimeEvents = 3216;      // "Time major events"
inline constexpr int kIdcDebugWriteMaterialXml = 3217;  // "Write out material xml files"

// ---- Proxy Objects Detected (254) ------------------------------------------
inline constexpr int kIdcProxyCountdown = 3224;  // "Linking will proceed in..."
inline constexpr int kIdcProxyQuestion = 3225;
inline constexpr int kIdcProxyList = 3228;
inline constexpr int kIdcProxyShowClasses = 3230;  // "Show Classes"
inline constexpr int kIdcProxyDontShowAgain = 3231;
inline constexpr int kIdcProxyYes = 1;
inline constexpr int kIdcProxyNo = 2;

// ---- Bitmaps (each image strip with its mask) -------------------------------
inline constexpr int kBmpFileStates = 199;  // nine 18 x 15 link states
inline constexpr int kBmpFileStatesMask = 200;
inline constexpr int kBmpAspectLock = 251;  // two 16 x 15 lock images
inline constexpr int kBmpAspectLockMask = 252;
inline constexpr int kBmpBrowse = 502;      // 17 x 14 open folder
inline constexpr int kBmpBrowseMask = 503;
inline constexpr int kBmpLayerRows = 504;   // nine 17 x 16 row images
inline constexpr int kBmpLayerRowsMask = 505;

// ---- Registry scripts and the type library ---------------------------------
inline constexpr int kTypeLibrary = 1;
inline constexpr int kRegistryDocument = 102;  // the one script registration runs
inline constexpr int kRegistryTraverse = 103;
inline constexpr int kRegistryTransfer = 104;
inline constexpr int kRegistryDocumentAlt1 = 250;
inline constexpr int kRegistryDocumentAlt2 = 252;

// ---- Help contexts ---------------------------------------------------------
inline constexpr int kHelpPanel = 9300;
inline constexpr int kHelpPanelAttach = 9301;
inline constexpr int kHelpPanelFiles = 9302;
inline constexpr int kHelpPanelPresets = 9303;
inline constexpr int kHelpSettings = 9310;
inline constexpr int kHelpSettingsBasic = 9311;
inline constexpr int kHelpSettingsAdvanced = 9312;
inline constexpr int kHelpImport = 11760;
inline constexpr int kHelpImportGeometry = 11761;
inline constexpr int kHelpImportLayers = 11762;
inline constexpr int kHelpSplineRendering = 11763;
