// Windows stand-in: the automation queue through which tests and the host
// program act as the user. Modal dialogs, message boxes and the open-file
// dialog take the user's actions from the front of the queue; the actions
// are done as a person would do them (a click on a disabled or hidden
// control does nothing), through the controls' own messages, so the dialog
// procedures see what they would see on Windows.
//
// Who takes an action: a modal dialog takes the dialog actions (click,
// type, pick, check, tab, key, help, inspect, accept, cancel, close) at the front of the
// queue, when they name no template or its template; a message box takes
// an Answer at the front; the open-file dialog a ChooseFile or CancelFile at
// the front; a pop-up menu a ChooseMenu at the front. Anything else at the front is left for whoever comes next, and
// the taker behaves as with nothing queued: a message box answers its
// default button, a modal dialog is cancelled, the open-file dialog is
// cancelled. Nothing ever waits for a person.
//
// Every message box, modal dialog and open-file dialog shown is recorded,
// with what was shown and how it was answered; actions that could not be
// done are noted as refusals. The queue and the records are guarded by one
// mutex, so a non-user-interface thread (a file-watch thread showing a
// message box) may use them too. There is one queue for the process: a box
// shown on such a thread takes the answer at the front like any other.
#pragma once

#include "win/WinWindow.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class UiActionKind
{
    Click,      // a click on control `control` (a button is pressed)
    ClickAt,    // a click at (x, y) in the client area of `control`, with `keys`
    Type,       // `text` typed into edit or combo `control`, replacing its text
    Pick,       // item `index` chosen in a combo, list box, list view or tab control
    PickText,   // the item whose text equals `text` (ignoring case) chosen
    Check,      // check box `control` set to `value` (BST_CHECKED or not) by clicking
    CheckItem,  // the check box of list-view item `index` set to `value`
    SelectTab,  // tab `index` of tab control `control` (0: the first one found)
    Key,        // character `value` typed into the focused control (WM_CHAR)
    KeyDown,    // key `value` (VK_DOWN, ...) pressed on the focused control
    Accept,     // Enter: IDOK
    Cancel,     // Escape: IDCANCEL
    Close,      // the window's close box: WM_CLOSE
    Help,       // F1 on control `control` (0: the dialog): WM_HELP
    Inspect,    // `inspect` runs with the dialog's window (a test reads the dialog)
    Answer,     // a message box answered with `value` (IDYES, IDNO, ...)
    ChooseFile, // the open-file dialog confirmed with `text`, file type `index` (1-based; 0 keeps)
    CancelFile, // the open-file dialog cancelled
    ChooseMenu, // command `value` chosen in a pop-up menu
};

struct UiAction
{
    UiActionKind kind = UiActionKind::Accept;
    int control = 0;
    std::string text;
    int index = -1;
    int value = 0;
    int x = 0;
    int y = 0;
    // Mouse keys of a pick or click: MK_CONTROL adds to (toggles in) an
    // extended selection, MK_SHIFT extends it.
    WPARAM keys = 0;
    // An answer that also ticks the box's "do not show again" check box.
    bool tick = false;
    // Only the modal dialog made from this template takes the action (0: any).
    UINT dialog = 0;
    // Inspect: called on the dialog's thread with the dialog's window, while
    // the dialog is shown. An exception it throws is noted as a refusal.
    std::function<void(HWND)> inspect;
};

enum class UiShownKind
{
    MessageBox,
    Dialog,
    OpenFile,
    Menu,
};

struct UiShown
{
    UiShownKind kind = UiShownKind::MessageBox;
    HWND owner = nullptr;
    std::string text;
    std::string title;
    // Message box: its type word (MB_...); dialog: its template's style;
    // open-file dialog: its OFN_ flags; pop-up menu: its TPM_ flags.
    UINT style = 0;
    // Message box.
    std::vector<int> buttons;
    UINT icon = 0;
    int defaultButton = 0;
    bool checkBox = false;
    bool ticked = false;
    // Dialog.
    UINT templateId = 0;
    bool forcedEnd = false;
    // Open-file dialog.
    std::string initialFolder;
    std::string initialFile;
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 0;
    std::string chosenPath;
    // The answer, the dialog result, TRUE/FALSE of the open-file dialog, or
    // the command chosen in a pop-up menu (0 when dismissed);
    // scripted is false when a default answered or the dialog was cancelled
    // for want of an action.
    INT_PTR result = 0;
    bool scripted = false;
};

// A message box as the host shows it, optionally with a "do not show
// again" check box.
struct UiBoxRequest
{
    HWND owner = nullptr;
    std::string text;
    std::string title;
    UINT type = 0;
    bool checkBox = false;
    bool checked = false;
};

struct UiBoxAnswer
{
    int result = 0;
    bool checked = false;
};

class UiScript
{
public:
    UiScript() = delete;

    static void Push(const UiAction& action);
    static void PushClick(int control, UINT dialog = 0);
    static void PushType(int control, const std::string& text, UINT dialog = 0);
    static void PushPick(int control, int index, UINT dialog = 0);
    static void PushPickText(int control, const std::string& text, UINT dialog = 0);
    static void PushCheck(int control, bool checked, UINT dialog = 0);
    static void PushSelectTab(int index, int control = 0, UINT dialog = 0);
    static void PushInspect(std::function<void(HWND)> inspect, UINT dialog = 0);
    static void PushAccept(UINT dialog = 0);
    static void PushCancel(UINT dialog = 0);
    static void PushAnswer(int answer, bool tick = false);
    static void PushChooseFile(const std::string& path, int filterIndex = 0);
    static void PushCancelFile();
    static void PushChooseMenu(UINT command);

    // Queues the action of one line of a script of answers, as the host
    // program reads them from a file. One action per line, words split by
    // blanks, a text running to the end of the line:
    //   click ID | type ID TEXT | pick ID INDEX | picktext ID TEXT
    //   check ID on|off | tab INDEX [ID] | key CODE | keydown CODE | help [ID]
    //   accept | cancel | close
    //   answer ok|cancel|yes|no|abort|retry|ignore|tryagain|continue [tick]
    //   file PATH | filetype INDEX PATH | nofile | menu ID
    // A dialog action may start with "@TEMPLATE" to address one dialog.
    // Blank lines and lines starting with '#' queue nothing. False, with
    // nothing queued and the reason in error, for a line that does not parse.
    static bool PushScriptLine(const std::string& line, std::string& error);

    // Actions still queued.
    static std::size_t Pending();
    // Empties the queue, the records and the refusals.
    static void Reset();

    static std::vector<UiShown> Shown();
    static std::vector<std::string> Refusals();

    // Acts at once on a dialog that is shown (a modeless dialog or page, or
    // a modal one from inside its procedure). False, with a refusal noted,
    // when the action cannot be done.
    static bool Act(HWND dialog, const UiAction& action);

    // For the dialogs of this library and of the host's stand-ins.
    static std::optional<UiAction> TakeForDialog(UINT templateId);
    static std::optional<UiAction> TakeForMessageBox();
    static std::optional<UiAction> TakeForFileDialog();
    static std::optional<UiAction> TakeForMenu();
    // Record answers a key for Finish, which completes that record (and
    // does nothing when Reset has dropped it meanwhile).
    static std::size_t Record(const UiShown& shown);
    static void Finish(std::size_t record, INT_PTR result, bool scripted, const std::string& chosenPath = {},
                       bool forcedEnd = false);
    static void Refuse(const std::string& why);

    // Shows a message box: the answer from the queue when one fits its
    // buttons, else its default button. 0 for a type word with no button set.
    static UiBoxAnswer ShowBox(const UiBoxRequest& request);
};
