// The user of the host program: a file of scripted answers and actions for
// the module's message boxes and dialogs, fed to the automation queue
// before the script runs, and the printed form of every box and dialog that
// was shown. One action per line ("--" starts a comment):
//
//   answer yes [tick]          a message box (ok cancel abort retry ignore
//                              yes no tryagain continue, or a number);
//                              tick also ticks its "do not show again" box
//   click CONTROL              a button of a dialog (a number, or ok, cancel,
//                              yes, no, ... for the standard buttons)
//   clickat CONTROL X Y        a click in a control's client area
//   type CONTROL "text"        text typed into an edit or combo box
//   pick CONTROL INDEX         an item chosen in a list, combo or tab control
//   picktext CONTROL "text"    the item with this text chosen
//   check CONTROL on|off       a check box set
//   checkitem CONTROL INDEX on|off   a list-view item's check box set
//   tab INDEX [control:ID]     a page of a tab control chosen
//   key CHAR                   a character (or its code) typed
//   keydown KEY                a key pressed (up, down, left, right, home,
//                              end, return, escape, tab, back, space, f1 or
//                              a virtual-key number)
//   help [CONTROL]             F1 on a control or the dialog
//   accept | cancel | close    Enter, Escape or the close box
//   choose "path" [filter:N]   the open-file dialog confirmed
//   cancelfile                 the open-file dialog cancelled
//   menu COMMAND               a command chosen in a pop-up menu
//
// Dialog actions take dialog:ID to act only on the dialog of that template.
#pragma once

#include "win/UiScript.h"

#include <string>
#include <vector>

// False, with error naming the line, for a line that is not an action.
bool ParseAnswers(const std::string& text, const std::string& sourceName, std::vector<UiAction>& actions,
                  std::string& error);
bool ReadAnswersFile(const std::string& path, std::vector<UiAction>& actions, std::string& error);
void PushAnswers(const std::vector<UiAction>& actions);

// "Yes", "Cancel", ... or the number.
std::string ButtonName(int id);
// One line telling what was shown and how it was answered.
std::string DescribeShown(const UiShown& shown);
