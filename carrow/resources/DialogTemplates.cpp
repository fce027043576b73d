#include "resources/DialogTemplates.h"

#include <iterator>

#include "resources/ResourceIds.h"

namespace {

using K = CarrowControlKind;

// Asked for each external reference whose file is not found on its own.
constexpr CarrowDialogControl kResolveXrefControls[] = {
    {kIdcStatic, K::Static, "Xref Stored File Name:"},
    {kIdcXrefStoredFileName, K::Edit, ""},
    {kIdcStatic, K::Static, "Referenced by:"},
    {kIdcXrefReferencedBy, K::Edit, ""},
    {kIdcStatic, K::Static, "As Block Name:"},
    {kIdcXrefBlockName, K::Edit, ""},
    {kIdcStatic, K::Static, "File Name for Carrow:"},
    {kIdcXrefFileName, K::Edit, ""},
    {kIdcXrefBrowse, K::PushButton, "Browse..."},
    {kIdcXrefAlwaysUseFile, K::CheckBox, "Always Use This File Name"},
    {kIdcStatic, K::GroupBox, "All Xref Files:"},
    {kIdcXrefPromptOnlyIfMissing, K::CheckBox, "Prompt Only if File Cannot be Found"},
    {kIdcXrefResolveNone, K::CheckBox, "Do Not Resolve any Xrefs"},
    {kIdcXrefStatus, K::Static, ""},
    {kIdcOk, K::PushButton, "OK"},
    {kIdcXrefDontResolveFile, K::PushButton, "Don't Resolve This File"},
};

// Asked before a drawing with proxy objects is linked or imported. The two
// explanatory texts are the module's own wording of what the dialog tells.
constexpr CarrowDialogControl kProxyObjectsControls[] = {
    {kIdcStatic, K::Static,
     "This drawing contains custom objects created by a Quillon application "
     "that is not available on this system."},
    {kIdcStatic, K::Static,
     "Object enablers for such objects are offered by the maker of the drawing "
     "library and by others; the maker's web page helps to find them."},
    {kIdcStatic, K::Static, "Found proxy objects for the following applications:"},
    {kIdcProxyList, K::RichEdit, ""},
    {kIdcProxyCountdown, K::Static, "Linking will proceed in..."},
    {kIdcProxyQuestion, K::Static, ""},
    {kIdcProxyDontShowAgain, K::CheckBox, "Do not show this message again"},
    {kIdcProxyShowClasses, K::PushButton, "Show Classes"},
    {kIdcProxyYes, K::PushButton, "Yes"},
    {kIdcProxyNo, K::PushButton, "No"},
};

// Asked before a link is bound: binding cannot be undone by reloading.
constexpr CarrowDialogControl kBindConfirmationControls[] = {
    {kIdcStatic, K::Static,
     "You are about to break the link with the Tavrel drawing. You may want to save a linked "
     "version of this scene before continuing.\n\nDo you want to proceed?"},
    {kIdcProceedWithBind, K::PushButton, "Proceed with Bind"},
    {kIdcCancel, K::PushButton, "Cancel"},
};

// The objects of a link that a partial reload rebuilds: one line per node,
// a check mark for included, a cross for excluded.
constexpr CarrowDialogControl kSelectLinkedObjectsControls[] = {
    {kIdcLinkedObjectList, K::OwnerDrawListBox, ""},
    {kIdcLinkedObjectsAll, K::PushButton, "All"},
    {kIdcLinkedObjectsNone, K::PushButton, "None"},
    {kIdcLinkedObjectsInvert, K::PushButton, "Invert"},
    {kIdcOk, K::PushButton, "OK"},
    {kIdcCancel, K::PushButton, "Cancel"},
};

// The layers excluded from a link; the list rows are drawn by the dialog.
constexpr CarrowDialogControl kSelectLayersControls[] = {
    {kIdcSkipFrozenLayers, K::RadioButton, "Skip all frozen layers"},
    {kIdcSelectLayersFromList, K::RadioButton, "Select from list"},
    {kIdcLayerList, K::OwnerDrawListBoxUnsorted, ""},
    {kIdcLayersAll, K::PushButton, "All"},
    {kIdcLayersNone, K::PushButton, "None"},
    {kIdcLayersInvert, K::PushButton, "Invert"},
    {kIdcOk, K::PushButton, "OK"},
    {kIdcCancel, K::PushButton, "Cancel"},
};

// The "Spline Rendering" page of both settings dialogs. Each number is
// edited in the edit field of its spinner pair.
constexpr CarrowDialogControl kSplineRenderingControls[] = {
    {kIdcShapeRenderable, K::CheckBox, "Enable in Renderer"},
    {kIdcShapeDispRenderMesh, K::CheckBox, "Enable in Viewport"},
    {kIdcShapeUseViewport, K::CheckBox, "Use Viewport Settings"},
    {kIdcShapeGenUVs, K::CheckBox, "Generate Mapping Coords."},
    {kIdcShapeRealWorldMapSize, K::CheckBox, "Real-World Map Size"},
    {kIdcShapeAutosmooth, K::CheckBox, "Auto-smooth"},
    {kIdcShapeThresholdLabel, K::Static, "Threshold:"},
    {kIdcShapeThresholdEdit, K::Edit, ""},
    {kIdcShapeViewport, K::RadioButton, "Viewport"},
    {kIdcShapeRenderer, K::RadioButton, "Renderer"},
    {kIdcShapeRadial, K::RadioButton, "Radial"},
    {kIdcShapeRectangular, K::RadioButton, "Rectangular"},
    {kIdcShapeThicknessLabel, K::Static, "Thickness:"},
    {kIdcShapeThicknessEdit, K::Edit, ""},
    {kIdcShapeSidesLabel, K::Static, "Sides:"},
    {kIdcShapeSidesEdit, K::Edit, ""},
    {kIdcShapeAngleLabel, K::Static, "Angle:"},
    {kIdcShapeAngleEdit, K::Edit, ""},
    {kIdcShapeLengthLabel, K::Static, "Length:"},
    {kIdcShapeLengthEdit, K::Edit, ""},
    {kIdcShapeWidthLabel, K::Static, "Width:"},
    {kIdcShapeWidthEdit, K::Edit, ""},
    {kIdcShapeAngle2Label, K::Static, "Angle:"},
    {kIdcShapeAngle2Edit, K::Edit, ""},
    {kIdcShapeAspectLabel, K::Static, "Aspect:"},
    {kIdcShapeAspectEdit, K::Edit, ""},
    {kIdcShapeAspectLock, K::CheckBox, ""},
};

// The utility panel's pages; the container holds only the tab control,
// which the tabbed dialog makes itself.
constexpr CarrowDialogControl kPanelFilesPageControls[] = {
    {kIdcStatic, K::Static, "Linked files:"},
    {kIdcLinkedFileList, K::ListBox, ""},
    {kIdcFilesReload, K::PushButton, "Reload..."},
    {kIdcFilesShowReloadOptions, K::CheckBox, "Show Reload options"},
    {kIdcFilesDetach, K::PushButton, "Detach..."},
    {kIdcFilesBind, K::PushButton, "Bind..."},
};

// The material-file box ("Write out material xml files", 3217) joins once
// the link table has the switch it sets.
constexpr CarrowDialogControl kPanelDebugPageControls[] = {
    {kIdcDebugTimeEvents, K::CheckBox, "Time major events"},
};

constexpr CarrowDialogTemplate kTemplates[] = {
    {kDlgPanelContainer, "Carrow Manager", nullptr, 0},
    {kDlgPanelFilesPage, "", kPanelFilesPageControls, std::size(kPanelFilesPageControls)},
    {kDlgPanelDebugPage, "", kPanelDebugPageControls, std::size(kPanelDebugPageControls)},
    {kDlgSelectLayers, "Select Layers", kSelectLayersControls, std::size(kSelectLayersControls)},
    {kDlgResolveXref, "Resolve External Reference File", kResolveXrefControls,
     std::size(kResolveXrefControls)},
    {kDlgSelectLinkedObjects, "Select Linked Objects", kSelectLinkedObjectsControls,
     std::size(kSelectLinkedObjectsControls)},
    {kDlgBindConfirmation, "Carrow Bind Confirmation", kBindConfirmationControls,
     std::size(kBindConfirmationControls)},
    {kDlgProxyObjects, "Proxy Objects Detected", kProxyObjectsControls,
     std::size(kProxyObjectsControls)},
    {kDlgSplineRenderingPage, "", kSplineRenderingControls, std::size(kSplineRenderingControls)},
};

}  // namespace

const CarrowDialogTemplate* CarrowFindDialogTemplate(int id) {
  for (const CarrowDialogTemplate& dialog : kTemplates) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

const CarrowDialogControl* CarrowFindDialogControl(const CarrowDialogTemplate& dialog, int id) {
  if (id == kIdcStatic) return nullptr;
  for (std::size_t i = 0; i < dialog.controlCount; ++i) {
    if (dialog.controls[i].id == id) return &dialog.controls[i];
  }
  return nullptr;
}
