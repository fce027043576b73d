#pragma once
// The "Spline Rendering" page of the settings dialogs (template 219): the
// rendering settings of linked shapes, DWG_Shape_Thickness to
// DWG_Shape_Threshold. Its user data is the dialogs' DwgSettingsDlgParam.
//
// Every change is written into the settings at once, so the page does not
// answer page deactivate; page commit and page cancel only end it. The
// dialogs edit a copy of the link's settings, which is how Cancel still
// discards the changes.
//
// The page edits the renderer set or the viewport set of values, chosen by
// the radio pair "Viewport" / "Renderer" (DWG_Shape_ViewportOrRenderer,
// true = renderer); the viewport set can be chosen only while "Enable in
// Viewport" and "Use Viewport Settings" are both checked.
//
// Numbers are edited in the edit field of each spinner pair. A value is
// taken when the field's text changes, and from the spinner messages
// (kSpinnerChange not part of a drag, kSpinnerButtonUp ending a drag that
// was not cancelled) with the spinner's id in the low word; it is clamped
// to the spinner's limits. A text that is no number writes nothing.

#include "win/WinTypes.h"

// Spinner notifications: the spinner id in the low word of wParam; the
// high word is true during a drag (change) or when the drag was not
// cancelled (button up).
inline constexpr UINT kSpinnerChange = 1624;
inline constexpr UINT kSpinnerButtonUp = 1626;

INT_PTR SplineRenderingPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
