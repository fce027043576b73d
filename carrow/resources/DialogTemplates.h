#pragma once
// Dialog templates of the module as plain data: caption and controls in
// creation (tab) order. The headless window layer builds a dialog from these;
// procedures fill the texts that are set at run time. A label that belongs to
// an edit field or list is its own static control just before it, as in a
// Windows template. Geometry is not kept: nothing that reads these depends
// on it.

#include <cstddef>

enum class CarrowControlKind {
  Static,
  GroupBox,
  PushButton,
  CheckBox,
  RadioButton,
  Edit,
  RichEdit,
  ListBox,
  DropDownList,
  // A sorted list of strings whose lines the dialog draws itself (fixed
  // height), telling its dialog of every click, with a vertical scroll bar.
  OwnerDrawListBox,
  OwnerDrawListBoxUnsorted,
};

struct CarrowDialogControl {
  int id;  // kIdcStatic for labels and frames the code never addresses
  CarrowControlKind kind;
  const char* text;  // UTF-8; empty when the template gives none
};

struct CarrowDialogTemplate {
  int id;
  const char* caption;
  const CarrowDialogControl* controls;
  std::size_t controlCount;
};

// The template with that id, or nullptr when the module has none. The data
// lives for the life of the module.
const CarrowDialogTemplate* CarrowFindDialogTemplate(int id);

// The control of `dialog` with that id (not kIdcStatic), or nullptr.
const CarrowDialogControl* CarrowFindDialogControl(const CarrowDialogTemplate& dialog, int id);
