#include "settings/SplineRenderingPage.h"

#include "link/TabbedDialog.h"
#include "resources/ResourceIds.h"
#include "settings/DWGSettings.h"
#include "settings/DwgSettingsDlgParam.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinWindow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kDegreesToRadians = 0.017453292f;

struct Spinner {
    int id;
    int edit;
    float low;
    float high;
    bool integer;
};

constexpr Spinner kSpinners[] = {
    {kIdcShapeThicknessSpinner, kIdcShapeThicknessEdit, 0.0f, 9999.0f, false},
    {kIdcShapeSidesSpinner, kIdcShapeSidesEdit, 3.0f, 100.0f, true},
    {kIdcShapeAngleSpinner, kIdcShapeAngleEdit, -9999.0f, 9999.0f, false},
    {kIdcShapeLengthSpinner, kIdcShapeLengthEdit, 0.0f, 9999.0f, false},
    {kIdcShapeWidthSpinner, kIdcShapeWidthEdit, 0.0f, 9999.0f, false},
    {kIdcShapeAngle2Spinner, kIdcShapeAngle2Edit, -9999.0f, 9999.0f, false},
    {kIdcShapeAspectSpinner, kIdcShapeAspectEdit, 0.0f, 99999.0f, false},
    {kIdcShapeThresholdSpinner, kIdcShapeThresholdEdit, 0.0f, 180.0f, false},
};

const Spinner* SpinnerById(int id)
{
    for (const Spinner& s : kSpinners)
        if (s.id == id)
            return &s;
    return nullptr;
}

const Spinner* SpinnerByEdit(int edit)
{
    for (const Spinner& s : kSpinners)
        if (s.edit == edit)
            return &s;
    return nullptr;
}

// The setting ids of one parameter set.
struct ShapeSet {
    int rectangular;
    int thickness;
    int sides;
    int angle;
    int length;
    int width;
    int angle2;
    int aspectLock;
};

constexpr ShapeSet kRendererSet = {DWG_Shape_Rectangular, DWG_Shape_Thickness,
                                   DWG_Shape_Sides,       DWG_Shape_Angle,
                                   DWG_Shape_Length,      DWG_Shape_Width,
                                   DWG_Shape_Angle2,      DWG_Shape_AspectLock};
constexpr ShapeSet kViewportSet = {DWG_Shape_VptRectangular, DWG_Shape_ViewportThickness,
                                   DWG_Shape_ViewportSides,  DWG_Shape_ViewportAngle,
                                   DWG_Shape_VptLength,      DWG_Shape_VptWidth,
                                   DWG_Shape_VptAngle2,      DWG_Shape_VptAspectLock};

constexpr int kRadialControls[] = {kIdcShapeThicknessLabel, kIdcShapeThicknessEdit, kIdcShapeThicknessSpinner,
                                   kIdcShapeSidesLabel,     kIdcShapeSidesEdit,     kIdcShapeSidesSpinner,
                                   kIdcShapeAngleLabel,     kIdcShapeAngleEdit,     kIdcShapeAngleSpinner};
constexpr int kRectangularControls[] = {kIdcShapeLengthLabel, kIdcShapeLengthEdit,  kIdcShapeLengthSpinner,
                                        kIdcShapeWidthLabel,  kIdcShapeWidthEdit,   kIdcShapeWidthSpinner,
                                        kIdcShapeAngle2Label, kIdcShapeAngle2Edit,  kIdcShapeAngle2Spinner};
constexpr int kAspectControls[] = {kIdcShapeAspectLabel, kIdcShapeAspectEdit, kIdcShapeAspectSpinner};
constexpr int kThresholdControls[] = {kIdcShapeThresholdLabel, kIdcShapeThresholdEdit, kIdcShapeThresholdSpinner};

struct PageState {
    DWGSettings* settings = nullptr;
    // Set while the page writes its own fields, whose change notices are
    // not the user's.
    bool filling = false;
};

PageState* StateOf(HWND page)
{
    return reinterpret_cast<PageState*>(GetWindowLongPtrA(page, DWLP_USER));
}

bool Checked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void Enable(HWND page, int id, bool enable)
{
    // A spinner is its edit field here; ids with no window are skipped.
    HWND control = GetDlgItem(page, id);
    if (control != nullptr)
        EnableWindow(control, enable ? TRUE : FALSE);
}

template <std::size_t N>
void EnableAll(HWND page, const int (&ids)[N], bool enable)
{
    for (int id : ids)
        Enable(page, id, enable);
}

void SetSpinner(PageState& state, HWND page, int spinnerId, float value)
{
    const Spinner* spinner = SpinnerById(spinnerId);
    if (spinner == nullptr)
        return;
    char text[64];
    if (spinner->integer)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(value)));
    else
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    state.filling = true;
    SetDlgItemTextA(page, spinner->edit, text);
    state.filling = false;
}

// The spinner's value, clamped to its limits; false when its field holds
// no number.
bool GetSpinner(HWND page, int spinnerId, float& value)
{
    const Spinner* spinner = SpinnerById(spinnerId);
    if (spinner == nullptr)
        return false;
    char text[64] = "";
    GetDlgItemTextA(page, spinner->edit, text, sizeof text);
    char* end = nullptr;
    const float read = std::strtof(text, &end);
    if (end == text || !std::isfinite(read))
        return false;
    while (*end == ' ')
        ++end;
    if (*end != '\0')
        return false;
    value = std::clamp(read, spinner->low, spinner->high);
    if (spinner->integer)
        value = std::round(value);
    return true;
}

float AspectOf(HWND page)
{
    float aspect = 0.0f;
    return GetSpinner(page, kIdcShapeAspectSpinner, aspect) ? aspect : 0.0f;
}

// The set chosen by the setting (true = renderer).
const ShapeSet& ChosenSet(const DWGSettings& s)
{
    return s.getBool(DWG_Shape_ViewportOrRenderer) ? kRendererSet : kViewportSet;
}

// The set shown by the radio pair.
const ShapeSet& ShownSet(HWND page)
{
    return Checked(page, kIdcShapeViewport) ? kViewportSet : kRendererSet;
}

void ShowValues(PageState& state, HWND page)
{
    const DWGSettings& s = *state.settings;
    const ShapeSet& set = ChosenSet(s);
    CheckRadioButton(page, kIdcShapeRadial, kIdcShapeRectangular,
                     s.getBool(set.rectangular) ? kIdcShapeRectangular : kIdcShapeRadial);
    SetSpinner(state, page, kIdcShapeThicknessSpinner, s.getFloat(set.thickness));
    SetSpinner(state, page, kIdcShapeSidesSpinner, static_cast<float>(s.getInt(set.sides)));
    SetSpinner(state, page, kIdcShapeAngleSpinner, s.getFloat(set.angle));
    SetSpinner(state, page, kIdcShapeLengthSpinner, s.getFloat(set.length));
    SetSpinner(state, page, kIdcShapeWidthSpinner, s.getFloat(set.width));
    SetSpinner(state, page, kIdcShapeAngle2Spinner, s.getFloat(set.angle2));
    const float width = s.getFloat(set.width);
    if (width != 0.0f && s.getFloat(set.length) / width > 0.0f)
        SetSpinner(state, page, kIdcShapeAspectSpinner, s.getFloat(set.length) / width);
    CheckDlgButton(page, kIdcShapeAspectLock, s.getBool(set.aspectLock) ? BST_CHECKED : BST_UNCHECKED);
}

void ForceRenderer(DWGSettings& s, HWND page)
{
    s.setBool(DWG_Shape_ViewportOrRenderer, true);
    CheckRadioButton(page, kIdcShapeViewport, kIdcShapeRenderer, kIdcShapeRenderer);
    Enable(page, kIdcShapeViewport, false);
}

void ApplyEnabling(PageState& state, HWND page, bool showValues)
{
    DWGSettings& s = *state.settings;
    if (Checked(page, kIdcShapeDispRenderMesh)) {
        Enable(page, kIdcShapeUseViewport, true);
        if (Checked(page, kIdcShapeUseViewport))
            Enable(page, kIdcShapeViewport, true);
        else
            ForceRenderer(s, page);
    } else {
        Enable(page, kIdcShapeUseViewport, false);
        ForceRenderer(s, page);
    }
    if (showValues)
        ShowValues(state, page);

    const bool rectangular = Checked(page, kIdcShapeRectangular);
    EnableAll(page, kRadialControls, !rectangular);
    EnableAll(page, kRectangularControls, rectangular);
    Enable(page, kIdcShapeAspectLock, rectangular);
    EnableAll(page, kAspectControls, rectangular && !Checked(page, kIdcShapeAspectLock));
    EnableAll(page, kThresholdControls, Checked(page, kIdcShapeAutosmooth));
}

enum class SizeChange { Width, Length };

void ApplyWidthRule(PageState& state, HWND page, SizeChange change)
{
    DWGSettings& s = *state.settings;
    const ShapeSet& set = ChosenSet(s);
    if (s.getBool(set.aspectLock)) {
        const float aspect = AspectOf(page);
        if (change == SizeChange::Width)
            s.setFloat(set.length, s.getFloat(set.width) * aspect);
        else if (aspect > 0.0f)
            s.setFloat(set.width, s.getFloat(set.length) / aspect);
        ShowValues(state, page);
        return;
    }
    const float width = s.getFloat(set.width);
    const float aspect = width == 0.0f ? 0.0f : s.getFloat(set.length) / width;
    Enable(page, kIdcShapeAspectLock, aspect > 0.0f);
    SetSpinner(state, page, kIdcShapeAspectSpinner, aspect);
}

void OnSpinner(PageState& state, HWND page, int spinnerId)
{
    float value = 0.0f;
    if (!GetSpinner(page, spinnerId, value))
        return;
    DWGSettings& s = *state.settings;
    const ShapeSet& set = ShownSet(page);
    switch (spinnerId) {
    case kIdcShapeThresholdSpinner:
        s.setFloat(DWG_Shape_Threshold, value * kDegreesToRadians);
        break;
    case kIdcShapeThicknessSpinner:
        s.setFloat(set.thickness, value);
        break;
    case kIdcShapeSidesSpinner:
        s.setInt(set.sides, static_cast<int>(value));
        break;
    case kIdcShapeAngleSpinner:
        s.setFloat(set.angle, value);
        break;
    case kIdcShapeAngle2Spinner:
        s.setFloat(set.angle2, value);
        break;
    case kIdcShapeWidthSpinner:
        s.setFloat(set.width, value);
        ApplyWidthRule(state, page, SizeChange::Width);
        break;
    case kIdcShapeLengthSpinner:
        s.setFloat(set.length, value);
        ApplyWidthRule(state, page, SizeChange::Length);
        break;
    case kIdcShapeAspectSpinner:
        Enable(page, kIdcShapeAspectLock, value > 0.0f);
        s.setFloat(set.length, s.getFloat(set.width) * value);
        ShowValues(state, page);
        break;
    default:
        break;
    }
}

void OnCommand(PageState& state, HWND page, int id, int code)
{
    DWGSettings& s = *state.settings;
    if (code == EN_CHANGE) {
        const Spinner* spinner = SpinnerByEdit(id);
        if (spinner != nullptr && !state.filling)
            OnSpinner(state, page, spinner->id);
        return;
    }
    if (code != BN_CLICKED)
        return;
    const bool checked = Checked(page, id);
    switch (id) {
    case kIdcShapeRenderable:
        s.setBool(DWG_Shape_Renderable, checked);
        break;
    case kIdcShapeGenUVs:
        s.setBool(DWG_Shape_GenUVs, checked);
        break;
    case kIdcShapeRealWorldMapSize:
        s.setBool(DWG_Shape_UsePhysicalScaleUVs, checked);
        break;
    case kIdcShapeDispRenderMesh:
        s.setBool(DWG_Shape_DispRenderMesh, checked);
        ApplyEnabling(state, page, true);
        break;
    case kIdcShapeUseViewport:
        s.setBool(DWG_Shape_UseViewport, checked);
        ApplyEnabling(state, page, true);
        break;
    case kIdcShapeViewport:
        if (checked)
            s.setBool(DWG_Shape_ViewportOrRenderer, false);
        ApplyEnabling(state, page, true);
        break;
    case kIdcShapeRenderer:
        if (checked)
            s.setBool(DWG_Shape_ViewportOrRenderer, true);
        ApplyEnabling(state, page, true);
        break;
    case kIdcShapeRadial:
        if (checked)
            s.setBool(ShownSet(page).rectangular, false);
        ApplyEnabling(state, page, false);
        break;
    case kIdcShapeRectangular:
        if (checked)
            s.setBool(ShownSet(page).rectangular, true);
        ApplyEnabling(state, page, false);
        break;
    case kIdcShapeAutosmooth:
        s.setBool(DWG_Shape_Autosmooth, checked);
        ApplyEnabling(state, page, false);
        break;
    case kIdcShapeAspectLock:
        s.setBool(ShownSet(page).aspectLock, checked);
        ApplyEnabling(state, page, false);
        break;
    default:
        break;
    }
}

bool Initialise(HWND page, const DwgSettingsDlgParam* param)
{
    if (param == nullptr || param->settings == nullptr)
        return false;
    auto* state = new PageState;
    state->settings = param->settings;
    SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    SetWindowContextHelpId(page, static_cast<DWORD>(kHelpSplineRendering));
    // Each radio pair is a group of its own, so choosing a section never
    // clears the choice of the set, and the controls after them join none.
    for (int first : {kIdcShapeViewport, kIdcShapeRadial, kIdcShapeThicknessLabel}) {
        HWND control = GetDlgItem(page, first);
        if (control != nullptr)
            SetWindowLongPtrA(control, GWL_STYLE, GetWindowLongPtrA(control, GWL_STYLE) | WS_GROUP);
    }

    const DWGSettings& s = *state->settings;
    auto check = [&](int control, int setting) {
        CheckDlgButton(page, control, s.getBool(setting) ? BST_CHECKED : BST_UNCHECKED);
    };
    check(kIdcShapeRenderable, DWG_Shape_Renderable);
    check(kIdcShapeGenUVs, DWG_Shape_GenUVs);
    check(kIdcShapeDispRenderMesh, DWG_Shape_DispRenderMesh);
    check(kIdcShapeUseViewport, DWG_Shape_UseViewport);
    check(kIdcShapeRealWorldMapSize, DWG_Shape_UsePhysicalScaleUVs);
    check(kIdcShapeAutosmooth, DWG_Shape_Autosmooth);
    CheckRadioButton(page, kIdcShapeViewport, kIdcShapeRenderer,
                     s.getBool(DWG_Shape_ViewportOrRenderer) ? kIdcShapeRenderer : kIdcShapeViewport);
    ShowValues(*state, page);
    SetSpinner(*state, page, kIdcShapeThresholdSpinner,
               s.getFloat(DWG_Shape_Threshold) * kRadiansToDegrees);
    // The rules may force the renderer set on a page that opened on the
    // viewport set: show again, so the fields are those of the set edited.
    ApplyEnabling(*state, page, true);
    return true;
}

}  // namespace

INT_PTR SplineRenderingPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        if (msg == WM_INITDIALOG)
            return Initialise(page, reinterpret_cast<const DwgSettingsDlgParam*>(lParam)) ? TRUE : FALSE;
        PageState* state = StateOf(page);
        if (state == nullptr)
            return FALSE;
        switch (msg) {
        case WM_COMMAND:
            OnCommand(*state, page, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case kSpinnerChange:
            if (HIWORD(wParam) == 0)
                OnSpinner(*state, page, LOWORD(wParam));
            return TRUE;
        case kSpinnerButtonUp:
            if (HIWORD(wParam) != 0)
                OnSpinner(*state, page, LOWORD(wParam));
            return TRUE;
        case kTabPageCommit:
            EndDialog(page, 1);
            return TRUE;
        case kTabPageCancel:
            EndDialog(page, 0);
            return TRUE;
        case WM_DESTROY:
            SetWindowLongPtrA(page, DWLP_USER, 0);
            delete state;
            return FALSE;
        default:
            return FALSE;
        }
    } catch (...) {
        return FALSE;
    }
}
