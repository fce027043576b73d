/*
 * Checks the templates of two dialogs against what code that addresses controls by id relies on:
 * unique ids, and the right kind and text behind each. Lookup takes two steps, from dialog id to
 * template and from template and control id to control, and either step answers null when nothing
 * matches. Labels sharing kIdcStatic are exempt from uniqueness and cannot be looked up.
 */
#include "resources/DialogTemplates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resources/ResourceIds.h"

namespace {

TEST(DialogTemplates, ControlIdsAreUniqueWithinEachDialog) {
  for (int dialogId : {kDlgResolveXref, kDlgProxyObjects}) {
    SCOPED_TRACE(dialogId);
    const CarrowDialogTemplate* dialog = CarrowFindDialogTemplate(dialogId);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id, dialogId);
    ASSERT_NE(dialog->controls, nullptr);
    // Created anew for each dialog, so two dialogs may use the same control id.
    std::set<int> seen;
    for (std::size_t i = 0; i < dialog->controlCount; ++i) {
      const CarrowDialogControl& control = dialog->controls[i];
      // Comes before the skip below, so labels need a text pointer too. The text may be empty but
      // not null.
      ASSERT_NE(control.text, nullptr);
      if (control.id == kIdcStatic) continue;
      // insert reports false in second when the id is already in the set, which makes the repeated
      // control the one named in the message.
      EXPECT_TRUE(seen.insert(control.id).second) << "id " << control.id << " twice";
    }
  }
}

TEST(DialogTemplates, ControlsTheProceduresAddress) {
  // Edit fields and the status line are expected to start with empty text.
  struct Case {
    int dialog;
    int control;
    CarrowControlKind kind;
    const char* text;
  } cases[] = {
      {kDlgResolveXref, kIdcXrefStoredFileName, CarrowControlKind::Edit, ""},
      {kDlgResolveXref, kIdcXrefFileName, CarrowControlKind::Edit, ""},
      {kDlgResolveXref, kIdcXrefBrowse, CarrowControlKind::PushButton, "Browse..."},
      {kDlgResolveXref, kIdcXrefAlwaysUseFile, CarrowControlKind::CheckBox, "Always Use This File Name"},
      {kDlgResolveXref, kIdcXrefPromptOnlyIfMissing, CarrowControlKind::CheckBox,
       "Prompt Only if File Cannot be Found"},
      {kDlgResolveXref, kIdcXrefResolveNone, CarrowControlKind::CheckBox, "Do Not Resolve any Xrefs"},
      {kDlgResolveXref, kIdcXrefStatus, CarrowControlKind::Static, ""},
      {kDlgResolveXref, kIdcOk, CarrowControlKind::PushButton, "OK"},
      {kDlgResolveXref, kIdcXrefDontResolveFile, CarrowControlKind::PushButton, "Don't Resolve This File"},
      {kDlgProxyObjects, kIdcProxyList, CarrowControlKind::RichEdit, ""},
      {kDlgProxyObjects, kIdcProxyCountdown, CarrowControlKind::Static, "Linking will proceed in..."},
      {kDlgProxyObjects, kIdcProxyDontShowAgain, CarrowControlKind::CheckBox, "Do not show this message again"},
      {kDlgProxyObjects, kIdcProxyShowClasses, CarrowControlKind::PushButton, "Show Classes"},
      {kDlgProxyObjects, kIdcProxyYes, CarrowControlKind::PushButton, "Yes"},
      {kDlgProxyObjects, kIdcProxyNo, CarrowControlKind::PushButton, "No"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(c.control));
    const CarrowDialogTemplate* dialog = CarrowFindDialogTemplate(c.dialog);
    ASSERT_NE(dialog, nullptr);
    const CarrowDialogControl* control = CarrowFindDialogControl(*dialog, c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->kind, c.kind);
    // Wrapped in std::string to compare the characters; two char pointers would be compared by
    // address.
    EXPECT_EQ(std::string(control->text), c.text);
  }
}

TEST(DialogTemplates, CaptionsAndMissingLookups) {
  EXPECT_EQ(std::string(CarrowFindDialogTemplate(kDlgResolveXref)->caption), "Resolve External Reference File");
  EXPECT_EQ(std::string(CarrowFindDialogTemplate(kDlgProxyObjects)->caption), "Proxy Objects Detected");
  EXPECT_EQ(CarrowFindDialogTemplate(0), nullptr);
  EXPECT_EQ(CarrowFindDialogTemplate(-1), nullptr);
  EXPECT_EQ(CarrowFindDialogTemplate(99999), nullptr);
  const CarrowDialogTemplate& xref = *CarrowFindDialogTemplate(kDlgResolveXref);
  // Labels share the static id; asking for it must not hand out one of them.
  EXPECT_EQ(CarrowFindDialogControl(xref, kIdcStatic), nullptr);
  // The proxy list belongs to the other dialog, so the search must stay within the template it is
  // given.
  EXPECT_EQ(CarrowFindDialogControl(xref, kIdcProxyList), nullptr);
}

}  // namespace
