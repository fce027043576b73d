/*
 * Plays a queue of scripted user actions into dialogs, message boxes, file dialogs and menus, and
 * records what was shown and what was refused. Actions enter through the Push calls, or as text
 * through PushScriptLine, and leave in order through the TakeFor calls, which look at the front
 * action alone. Act carries out a dialog action by sending window messages, while ShowBox settles
 * a message box by itself. Record returns a serial that Finish later needs to fill in the result.
 * One mutex guards this state but is not held while messages are sent, as handlers may come back
 * here.
 */
#include "win/UiScript.h"

#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinMessageBox.h"
#include "win/WinUiInternal.h"
#include "win/WinUiText.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace {

// The shared state behind the static UiScript calls. `shown` and `serials` run in parallel: entry
// i of one belongs to entry i of the other, so they are added to and cleared together.
struct Queue
{
    std::mutex mutex;
    std::deque<UiAction> actions;
    std::vector<UiShown> shown;
    // One serial per record, never reused, so that a dialog that ends after
    // a Reset cannot write its result into a newer record.
    std::vector<std::size_t> serials;
    // Starts at 1 and is left alone by Reset, so 0 is no record's serial.
    std::size_t nextSerial = 1;
    std::vector<std::string> refusals;
};

Queue& Q()
{
    // Never destroyed: windows and threads may still use it while the
    // process exits.
    static Queue* q = new Queue;
    return *q;
}

using Lock = std::lock_guard<std::mutex>;

// The four kinds listed are answers for boxes, file dialogs and menus. Through the default, a kind
// added later counts as a dialog action until it is listed here.
bool IsDialogAction(UiActionKind k)
{
    switch (k) {
    case UiActionKind::Answer:
    case UiActionKind::ChooseFile:
    case UiActionKind::CancelFile:
    case UiActionKind::ChooseMenu:
        return false;
    default:
        return true;
    }
}

std::string ClassOf(HWND hwnd)
{
    // The zeroed buffer makes a failed call read as an empty class name, which matches none of the
    // classes asked for here.
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return name;
}

bool IsClass(HWND hwnd, const char* cls) { return winui::EqualNoCase(ClassOf(hwnd), cls); }

bool IsRichEdit(HWND hwnd)
{
    const std::string c = ClassOf(hwnd);
    return winui::EqualNoCase(c, "RichEdit20A") || winui::EqualNoCase(c, "RichEdit20W")
        || winui::EqualNoCase(c, "RICHEDIT50W") || winui::EqualNoCase(c, "RichEdit");
}

// A person reaches a control only while it and every window up to the
// dialog are enabled and visible.
bool Reachable(HWND control, HWND dialog)
{
    // IsWindowVisible already takes the parents into account, but IsWindowEnabled tells about one
    // window only, hence the walk up. It stops after the dialog itself, so a disabled owner of the
    // dialog does not matter.
    if (!IsWindowVisible(control)) {
        return false;
    }
    for (HWND h = control; h != nullptr; h = GetParent(h)) {
        if (!IsWindowEnabled(h)) {
            return false;
        }
        if (h == dialog) {
            break;
        }
    }
    return true;
}

// The control with that id under the dialog, its own children first, then
// those of child dialogs (pages); a visible one wins over a hidden one.
HWND FindControl(HWND dialog, int id)
{
    HWND hidden = nullptr;
    HWND direct = GetDlgItem(dialog, id);
    if (direct != nullptr && IsWindowVisible(direct)) {
        return direct;
    }
    // A hidden match is kept as the fallback, so that Act can report the control as disabled or
    // hidden and not as missing.
    hidden = direct;
    for (HWND h : winui::Descendants(dialog)) {
        if (GetDlgCtrlID(h) != id) {
            continue;
        }
        if (IsWindowVisible(h)) {
            return h;
        }
        if (hidden == nullptr) {
            hidden = h;
        }
    }
    return hidden;
}

HWND FindTabControl(HWND dialog)
{
    for (HWND h : winui::Descendants(dialog)) {
        if (IsClass(h, WC_TABCONTROLA) && IsWindowVisible(h)) {
            return h;
        }
    }
    return nullptr;
}

bool Refused(const std::string& why)
{
    UiScript::Refuse(why);
    return false;
}

// The point is in the control's client coordinates. MK_LBUTTON goes with the press and not the
// release, as in real mouse messages, while `keys` carries modifiers such as MK_CONTROL through
// both.
void MouseClick(HWND control, int x, int y, WPARAM keys)
{
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    SendMessageA(control, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
    // The press may have closed the dialog and destroyed the control.
    if (IsWindow(control)) {
        SendMessageA(control, WM_LBUTTONUP, keys, at);
    }
}

// Plays the opening of the list, the choice and the closing. CB_SETCURSEL sends the parent no
// notification, so the two that a user's choice would cause are sent by hand, after the selection
// is set, so that a handler reading it gets the new item.
bool PickCombo(HWND combo, int index)
{
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    // A failed CB_GETCOUNT gives -1, which refuses every index.
    if (index < 0 || index >= count) {
        return Refused("combo box " + std::to_string(GetDlgCtrlID(combo)) + " has no item " + std::to_string(index));
    }
    SetFocus(combo);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    winui::NotifyCommand(combo, CBN_SELENDOK);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    winui::NotifyCommand(combo, CBN_SELCHANGE);
    return true;
}

// Selects by a mouse click in the middle of the item, which leaves selection, modifier keys and
// notifications to the list box's own mouse handling.
bool PickListBox(HWND list, int index, WPARAM keys)
{
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (index < 0 || index >= count) {
        return Refused("list box " + std::to_string(GetDlgCtrlID(list)) + " has no item " + std::to_string(index));
    }
    RECT client{};
    GetClientRect(list, &client);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    // In a client area 100 high, an item spanning 96 to 112 is only partly in view and is scrolled
    // to. The rectangle is then read again, because near the end of the list the item need not
    // land on the top line. A client height of 0 skips the lower test.
    if (r.top < 0 || (client.bottom > 0 && r.bottom > client.bottom)) {
        // Scrolled out of sight: the user scrolls to it first.
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    }
    MouseClick(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2, keys);
    return true;
}

// Sets the item states directly instead of clicking. With MK_CONTROL the item is toggled and the
// others keep their state; without it the item becomes the sole selection.
bool PickListView(HWND view, int index, WPARAM keys)
{
    const LRESULT count = SendMessageA(view, LVM_GETITEMCOUNT, 0, 0);
    if (index < 0 || index >= count) {
        return Refused("list view " + std::to_string(GetDlgCtrlID(view)) + " has no item " + std::to_string(index));
    }
    SetFocus(view);
    LVITEMA item{};
    if (keys & MK_CONTROL) {
        const bool selected = (SendMessageA(view, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) != 0);
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // The mask covers both bits, so leaving LVIS_SELECTED out of the state clears it: a
        // selected item ends up focused but not selected.
        item.state = (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED;
        SendMessageA(view, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    } else {
        // The others are cleared first, so at no point are the old and the new item selected
        // together.
        for (int i = 0; i < count; ++i) {
            if (i != index) {
                item.stateMask = LVIS_SELECTED;
                item.state = 0;
                SendMessageA(view, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            }
        }
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(view, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    // The mark is the anchor from which a later range selection extends.
    SendMessageA(view, LVM_SETSELECTIONMARK, 0, index);
    NMHDR nm{};
    // Setting states causes no click notification, so the parent is told of the click separately.
    nm.code = NM_CLICK;
    winui::NotifyParent(view, nm);
    return true;
}

// Follows the sequence of a user's click: ask the parent, switch, then tell it. TCM_SETCURSEL
// sends neither notification itself, and a dialog that swaps its pages on TCN_SELCHANGE would
// otherwise keep showing the old page.
bool SelectTab(HWND tab, int index)
{
    const LRESULT count = SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0);
    if (index < 0 || index >= count) {
        return Refused("tab control has no tab " + std::to_string(index));
    }
    // Choosing the current tab is a success without any notification, since nothing changes.
    if (SendMessageA(tab, TCM_GETCURSEL, 0, 0) == index) {
        return true;
    }
    NMHDR nm{};
    nm.code = TCN_SELCHANGING;
    // A nonzero answer to TCN_SELCHANGING is the parent's veto, for example when a page holds
    // invalid input.
    if (winui::NotifyParent(tab, nm) != 0) {
        return Refused("the dialog kept its tab");
    }
    SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    nm.code = TCN_SELCHANGE;
    winui::NotifyParent(tab, nm);
    return true;
}

// Finds the first item whose whole text matches, ignoring case, or gives -1. Combo and list boxes
// search for themselves, where a start of -1 means from the top and their failure value is -1 as
// well; list views and tab controls are read item by item.
int IndexOfText(HWND control, const std::string& text)
{
    if (IsClass(control, WC_COMBOBOXA)) {
        return static_cast<int>(SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text.c_str())));
    }
    if (IsClass(control, WC_LISTBOXA)) {
        return static_cast<int>(SendMessageA(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text.c_str())));
    }
    char buffer[1024];
    if (IsClass(control, WC_LISTVIEWA)) {
        const int n = static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // The zeroed item has iSubItem 0, so the text compared is that of the first column.
            LVITEMA item{};
            item.pszText = buffer;
            item.cchTextMax = sizeof(buffer);
            SendMessageA(control, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            if (winui::EqualNoCase(buffer, text)) {
                return i;
            }
        }
    }
    if (IsClass(control, WC_TABCONTROLA)) {
        const int n = static_cast<int>(SendMessageA(control, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = buffer;
            item.cchTextMax = sizeof(buffer);
            SendMessageA(control, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            if (winui::EqualNoCase(buffer, text)) {
                return i;
            }
        }
    }
    return -1;
}

// Sends the pick to the routine for the control's class. `keys` matters for list boxes and list
// views; combo boxes and tab controls ignore it.
bool Pick(HWND control, int index, WPARAM keys)
{
    if (IsClass(control, WC_COMBOBOXA)) {
        return PickCombo(control, index);
    }
    if (IsClass(control, WC_LISTBOXA)) {
        return PickListBox(control, index, keys);
    }
    if (IsClass(control, WC_LISTVIEWA)) {
        return PickListView(control, index, keys);
    }
    if (IsClass(control, WC_TABCONTROLA)) {
        return SelectTab(control, index);
    }
    return Refused("control " + std::to_string(GetDlgCtrlID(control)) + " has no items to pick");
}

// Replaces the control's whole text, as if the user had selected everything and typed over it, so
// an empty text clears the field.
bool Type(HWND control, const std::string& text)
{
    if (IsClass(control, WC_EDITA) || IsRichEdit(control)) {
        // The text arrives by message and not by keystrokes, so the read-only style has to be
        // checked here.
        if (winui::StyleOf(control) & ES_READONLY) {
            return Refused("edit field " + std::to_string(GetDlgCtrlID(control)) + " is read-only");
        }
        SetFocus(control);
        // The range 0 to -1 selects everything, so the next message replaces the old text instead
        // of inserting into it.
        SendMessageA(control, EM_SETSEL, 0, -1);
        SendMessageA(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        return true;
    }
    if (IsClass(control, WC_COMBOBOXA)) {
        // The combo box kinds are values in the low two bits, not separate flags: CBS_DROPDOWN is
        // 2 and CBS_DROPDOWNLIST is 3, so a test of a single bit would confuse them.
        if ((winui::StyleOf(control) & 3) == CBS_DROPDOWNLIST) {
            // Typing into a drop-down list chooses the first item it starts.
            const int i = static_cast<int>(SendMessageA(control, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(text.c_str())));
            if (i < 0) {
                return Refused("combo box " + std::to_string(GetDlgCtrlID(control)) + " has no item \"" + text + "\"");
            }
            SetFocus(control);
            SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            winui::NotifyCommand(control, CBN_SELCHANGE);
            return true;
        }
        SetFocus(control);
        // Dropping the selection also empties the edit field, so this has to come before the new
        // text is set.
        SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        winui::NotifyCommand(control, CBN_EDITUPDATE);
        winui::NotifyCommand(control, CBN_EDITCHANGE);
        return true;
    }
    // Another class (a custom edit of the host): the text goes in as set.
    SetFocus(control);
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
}

// Clicks until the box is in the wanted state, so the dialog gets its usual click notifications; a
// box already in that state is not clicked. An indeterminate box counts as not checked.
bool Check(HWND control, bool wanted)
{
    if (!IsClass(control, WC_BUTTONA)) {
        return Refused("control " + std::to_string(GetDlgCtrlID(control)) + " is not a check box");
    }
    // A three-state box goes from checked to indeterminate to unchecked. To check an indeterminate
    // one takes two clicks, and the third round confirms the result. A box whose state the dialog
    // puts back each time runs out of rounds and is refused.
    for (int clicks = 0; clicks < 3; ++clicks) {
        const bool now = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (now == wanted) {
            return true;
        }
        SendMessageA(control, BM_CLICK, 0, 0);
        // A click that destroyed the box leaves no state to compare and counts as done.
        if (!IsWindow(control)) {
            return true;
        }
    }
    return Refused("check box " + std::to_string(GetDlgCtrlID(control)) + " did not change");
}

// Sets the check mark of one list view row directly, without a click, and refuses a list that has
// no check boxes.
bool CheckItem(HWND view, int index, bool wanted)
{
    if (!IsClass(view, WC_LISTVIEWA)) {
        return Refused("control " + std::to_string(GetDlgCtrlID(view)) + " is not a list view");
    }
    const LRESULT count = SendMessageA(view, LVM_GETITEMCOUNT, 0, 0);
    if (index < 0 || index >= count
        || !(SendMessageA(view, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES)) {
        return Refused("list view " + std::to_string(GetDlgCtrlID(view)) + " has no check box " + std::to_string(index));
    }
    LVITEMA item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // A row's check box is its state image: 1 is unchecked and 2 is checked, held in bits 12 to
    // 15, so checked gives 0x2000. The mask confines the change to those bits and leaves selection
    // and focus as they are.
    item.state = INDEXTOSTATEIMAGEMASK(wanted ? 2 : 1);
    SendMessageA(view, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return true;
}

// Sends the command to the dialog even when it has no such button, with a null button handle, much
// as the Enter key does. A visible but disabled button refuses it, while a hidden one does not.
// True means that the command was sent, not that the dialog closed.
bool PressCommand(HWND dialog, int id)
{
    HWND button = FindControl(dialog, id);
    if (button != nullptr && IsWindowVisible(button) && !IsWindowEnabled(button)) {
        return Refused("button " + std::to_string(id) + " is disabled");
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

} // namespace

void UiScript::Push(const UiAction& action)
{
    Lock lock(Q().mutex);
    Q().actions.push_back(action);
}

// `dialog` is the template id of the dialog meant to take the action; with 0, whichever dialog
// asks next may take it. The same holds for the other calls that have this parameter.
void UiScript::PushClick(int control, UINT dialog)
{
    UiAction a;
    a.kind = UiActionKind::Click;
    a.control = control;
    a.dialog = dialog;
    Push(a);
}

void UiScript::PushType(int control, const std::string& text, UINT dialog)
{
    UiAction a;
    a.kind = UiActionKind::Type;
    a.control = control;
    a.text = text;
    a.dialog = dialog;
    Push(a);
}

void UiScript::PushPick(int control, int index, UINT dialog)
{
    UiAction a;
    a.kind = UiActionKind::Pick;
    a.control = control;
    a.index = index;
    a.dialog = dialog;
    Push(a);
}

void UiScript::PushPickText(int control, const std::string& text, UINT dialog)
{
    UiAction a;
    a.kind = UiActionKind::PickText;
    a.control = control;
    a.text = text;
    a.dialog = dialog;
    Push(a);
}

// The wanted state travels as a BST_ value, which Act compares with BST_CHECKED.
void UiScript::PushCheck(int control, bool checked, UINT dialog)
{
    UiAction a;
    a.kind = UiActionKind::Check;
    a.control = control;
    a.value = checked ? BST_CHECKED : BST_UNCHECKED;
    a.dialog = dialog;
    Push(a);
}

// A control id of 0 lets Act take the first visible tab control it finds in the dialog.
void UiScript::PushSelectTab(int index, int control, UINT dialog)
{
    UiAction a;
    a.kind = UiActionKind::SelectTab;
    a.control = control;
    a.index = index;
    a.dialog = dialog;
    Push(a);
}

// The callable is stored and run later from Act, so whatever it captures by reference has to live
// until then. PushScriptLine has no verb for it.
void UiScript::PushInspect(std::function<void(HWND)> inspect, UINT dialog)
{
    UiAction a;
    a.kind = UiActionKind::Inspect;
    a.inspect = std::move(inspect);
    a.dialog = dialog;
    Push(a);
}

void UiScript::PushAccept(UINT dialog)
{
    UiAction a;
    a.kind = UiActionKind::Accept;
    a.dialog = dialog;
    Push(a);
}

void UiScript::PushCancel(UINT dialog)
{
    UiAction a;
    a.kind = UiActionKind::Cancel;
    a.dialog = dialog;
    Push(a);
}

// There is no template id here, as boxes are matched by their turn in the queue alone. `answer` is
// a button id such as IDYES; ShowBox uses `tick` only when the box has a check box.
void UiScript::PushAnswer(int answer, bool tick)
{
    UiAction a;
    a.kind = UiActionKind::Answer;
    a.value = answer;
    a.tick = tick;
    Push(a);
}

void UiScript::PushChooseFile(const std::string& path, int filterIndex)
{
    UiAction a;
    a.kind = UiActionKind::ChooseFile;
    a.text = path;
    a.index = filterIndex;
    Push(a);
}

void UiScript::PushCancelFile()
{
    UiAction a;
    a.kind = UiActionKind::CancelFile;
    Push(a);
}

void UiScript::PushChooseMenu(UINT command)
{
    UiAction a;
    a.kind = UiActionKind::ChooseMenu;
    a.value = static_cast<int>(command);
    Push(a);
}

namespace {

// Splits off the next blank-separated word.
std::string NextWord(std::string& rest)
{
    const std::size_t b = rest.find_first_not_of(" \t");
    if (b == std::string::npos) {
        rest.clear();
        return std::string();
    }
    const std::size_t e = rest.find_first_of(" \t", b);
    std::string word = rest.substr(b, e == std::string::npos ? std::string::npos : e - b);
    // The rest keeps its leading blank, which the next call skips: "click 12" gives "click" and
    // leaves " 12".
    rest = e == std::string::npos ? std::string() : rest.substr(e);
    return word;
}

// Drops leading blanks only, so blanks inside and at the end of a text or path are kept.
std::string TextRest(const std::string& rest)
{
    const std::size_t b = rest.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : rest.substr(b);
}

// Accepts a decimal int that fills the whole word, and leaves `out` untouched on failure.
bool ParseNumber(const std::string& word, int& out)
{
    // An empty word has to be refused here, because strtol would give 0 with nothing left over.
    // The longest int, "-2147483648", has 11 characters, so the length limit turns no valid number
    // away.
    if (word.empty() || word.size() > 11) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // Anything left after the digits fails the word, as in "12x"; a lone "-" fails too, since
    // strtol then stops at its start.
    if (*end != 0 || v < INT_MIN || v > INT_MAX) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Takes a button name in any case, or else its number, so "yes" and "6" mean the same. Whether the
// box has that button is checked in ShowBox.
bool ParseAnswer(const std::string& word, int& out)
{
    static const std::pair<const char*, int> kNames[] = {
        {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT},       {"retry", IDRETRY},
        {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},             {"tryagain", IDTRYAGAIN},
        {"continue", IDCONTINUE},
    };
    for (const auto& [name, id] : kNames) {
        if (winui::EqualNoCase(word, name)) {
            out = id;
            return true;
        }
    }
    return ParseNumber(word, out);
}

} // namespace

// Parses one line of the form "[@template] verb arguments" and queues at most one action. The push
// comes last, so a line that fails leaves the queue as it was and explains itself in `error`.
// Verbs are matched in lower case only.
bool UiScript::PushScriptLine(const std::string& line, std::string& error)
{
    error.clear();
    std::string rest = line;
    // A line cut from text with CR LF endings still carries the CR, which would otherwise end up
    // in a typed text or a path.
    if (!rest.empty() && rest.back() == '\r') {
        rest.pop_back();
    }
    std::string verb = NextWord(rest);
    // Blank lines and comments succeed without queueing anything. A '#' starts a comment only in
    // front of the line's first word; later it is ordinary text.
    if (verb.empty() || verb[0] == '#') {
        return true;
    }
    UiAction a;
    if (verb[0] == '@') {
        int id = 0;
        // A numeric template id has 16 bits, and 0 is refused because it stands for any dialog.
        // "@120 click 5" thus clicks control 5 in template 120.
        if (!ParseNumber(verb.substr(1), id) || id <= 0 || id > 0xFFFF) {
            error = "bad dialog template \"" + verb + "\"";
            return false;
        }
        a.dialog = static_cast<UINT>(id);
        verb = NextWord(rest);
    }
    auto number = [&](int& out, const char* what) {
        const std::string w = NextWord(rest);
        if (!ParseNumber(w, out)) {
            error = std::string("\"") + verb + "\" needs " + what + ", not \"" + w + "\"";
            return false;
        }
        return true;
    };
    // Message-box, file and menu answers are not matched by template, so an "@" prefix on them is
    // an error and not something silently dropped.
    auto onlyDialog = [&]() {
        if (a.dialog != 0) {
            error = "\"" + verb + "\" is not a dialog action";
            return false;
        }
        return true;
    };
    if (verb == "click") {
        a.kind = UiActionKind::Click;
        if (!number(a.control, "a control id")) {
            return false;
        }
    } else if (verb == "type" || verb == "picktext") {
        a.kind = verb == "type" ? UiActionKind::Type : UiActionKind::PickText;
        if (!number(a.control, "a control id")) {
            return false;
        }
        // The text runs to the end of the line, blanks included, and may be empty: "type 5" clears
        // field 5. Clearing `rest` keeps the check for leftovers below from tripping over it.
        a.text = TextRest(rest);
        rest.clear();
    } else if (verb == "pick") {
        a.kind = UiActionKind::Pick;
        if (!number(a.control, "a control id") || !number(a.index, "an item index")) {
            return false;
        }
    } else if (verb == "check") {
        a.kind = UiActionKind::Check;
        if (!number(a.control, "a control id")) {
            return false;
        }
        const std::string state = NextWord(rest);
        if (state != "on" && state != "off") {
            error = "\"check\" needs on or off, not \"" + state + "\"";
            return false;
        }
        a.value = state == "on" ? BST_CHECKED : BST_UNCHECKED;
    } else if (verb == "tab") {
        // The index comes first and the control id is optional, so "tab 2" suits a dialog with a
        // single tab control and "tab 2 1001" names one.
        a.kind = UiActionKind::SelectTab;
        if (!number(a.index, "a tab index")) {
            return false;
        }
        if (!TextRest(rest).empty() && !number(a.control, "a control id")) {
            return false;
        }
    } else if (verb == "key" || verb == "keydown") {
        // The number is a character for "key", which becomes WM_CHAR, and a virtual-key code for
        // "keydown", which becomes a WM_KEYDOWN and WM_KEYUP pair.
        a.kind = verb == "key" ? UiActionKind::Key : UiActionKind::KeyDown;
        if (!number(a.value, "a character code")) {
            return false;
        }
    } else if (verb == "help") {
        a.kind = UiActionKind::Help;
        if (!TextRest(rest).empty() && !number(a.control, "a control id")) {
            return false;
        }
    } else if (verb == "accept" || verb == "cancel" || verb == "close") {
        a.kind = verb == "accept" ? UiActionKind::Accept
            : verb == "cancel"    ? UiActionKind::Cancel
                                  : UiActionKind::Close;
    } else if (verb == "answer") {
        if (!onlyDialog()) {
            return false;
        }
        a.kind = UiActionKind::Answer;
        const std::string w = NextWord(rest);
        if (!ParseAnswer(w, a.value)) {
            error = "\"answer\" needs a button, not \"" + w + "\"";
            return false;
        }
        const std::string tick = NextWord(rest);
        if (!tick.empty() && tick != "tick") {
            error = "unexpected \"" + tick + "\" after the answer";
            return false;
        }
        a.tick = tick == "tick";
    } else if (verb == "file" || verb == "filetype") {
        if (!onlyDialog()) {
            return false;
        }
        a.kind = UiActionKind::ChooseFile;
        a.index = 0;
        // The number precedes the path, which may contain blanks: "filetype 2 a b.txt" gives index
        // 2 and the path "a b.txt". The message set here replaces the one from number(), so a
        // missing, malformed or non-positive index reads alike.
        if (verb == "filetype" && (!number(a.index, "a file-type index") || a.index <= 0)) {
            error = "\"filetype\" needs a positive file-type index";
            return false;
        }
        a.text = TextRest(rest);
        rest.clear();
        if (a.text.empty()) {
            error = "\"" + verb + "\" needs a path";
            return false;
        }
    } else if (verb == "nofile") {
        if (!onlyDialog()) {
            return false;
        }
        a.kind = UiActionKind::CancelFile;
    } else if (verb == "menu") {
        if (!onlyDialog()) {
            return false;
        }
        a.kind = UiActionKind::ChooseMenu;
        if (!number(a.value, "a command id")) {
            return false;
        }
    } else {
        error = "unknown action \"" + verb + "\"";
        return false;
    }
    // Catches surplus words, so "click 5 6" is refused instead of being read as "click 5".
    if (!TextRest(rest).empty()) {
        error = "unexpected \"" + TextRest(rest) + "\" at the end of the line";
        return false;
    }
    Push(a);
    return true;
}

// Counts the waiting actions of all kinds; a number above zero after a run means that part of the
// script was not taken.
std::size_t UiScript::Pending()
{
    Lock lock(Q().mutex);
    return Q().actions.size();
}

// Forgets actions, records and refusals but keeps nextSerial, so that a dialog still open finds no
// record in Finish.
void UiScript::Reset()
{
    Lock lock(Q().mutex);
    Q().actions.clear();
    Q().shown.clear();
    Q().serials.clear();
    Q().refusals.clear();
}

std::vector<UiShown> UiScript::Shown()
{
    Lock lock(Q().mutex);
    return Q().shown;
}

std::vector<std::string> UiScript::Refusals()
{
    Lock lock(Q().mutex);
    return Q().refusals;
}

// Hands over the front action if it is a dialog action for this template or for any. Otherwise the
// queue stays as it is: an action meant for a message box or another dialog holds back all those
// behind it, which keeps the script in order.
std::optional<UiAction> UiScript::TakeForDialog(UINT templateId)
{
    Lock lock(Q().mutex);
    auto& q = Q().actions;
    if (q.empty() || !IsDialogAction(q.front().kind) || (q.front().dialog != 0 && q.front().dialog != templateId)) {
        return std::nullopt;
    }
    UiAction a = q.front();
    q.pop_front();
    return a;
}

// An answer is taken before anyone knows whether the box has that button; ShowBox sorts that out.
std::optional<UiAction> UiScript::TakeForMessageBox()
{
    Lock lock(Q().mutex);
    auto& q = Q().actions;
    if (q.empty() || q.front().kind != UiActionKind::Answer) {
        return std::nullopt;
    }
    UiAction a = q.front();
    q.pop_front();
    return a;
}

// Both outcomes, a chosen path and a cancelled dialog, are taken here, so the caller has to look
// at the kind.
std::optional<UiAction> UiScript::TakeForFileDialog()
{
    Lock lock(Q().mutex);
    auto& q = Q().actions;
    if (q.empty() || (q.front().kind != UiActionKind::ChooseFile && q.front().kind != UiActionKind::CancelFile)) {
        return std::nullopt;
    }
    UiAction a = q.front();
    q.pop_front();
    return a;
}

std::optional<UiAction> UiScript::TakeForMenu()
{
    Lock lock(Q().mutex);
    auto& q = Q().actions;
    if (q.empty() || q.front().kind != UiActionKind::ChooseMenu) {
        return std::nullopt;
    }
    UiAction a = q.front();
    q.pop_front();
    return a;
}

// Opens a record and returns its serial, which is not an index: positions start again after Reset,
// but serials do not.
std::size_t UiScript::Record(const UiShown& shown)
{
    Lock lock(Q().mutex);
    Q().shown.push_back(shown);
    Q().serials.push_back(Q().nextSerial);
    return Q().nextSerial++;
}

void UiScript::Finish(std::size_t record, INT_PTR result, bool scripted, const std::string& chosenPath,
                      bool forcedEnd)
{
    Lock lock(Q().mutex);
    // Reset may have emptied the records while the dialog ran.
    const auto& serials = Q().serials;
    // Serials are unique, so the direction changes nothing but speed: the dialog that ends is
    // usually among the latest.
    const auto it = std::find(serials.rbegin(), serials.rend(), record);
    if (it == serials.rend()) {
        return;
    }
    // Turns the reverse position into an index. With serials 4, 5, 6 and record 5, rend() - it is
    // 2, so the index is 1.
    UiShown& s = Q().shown[static_cast<std::size_t>(serials.rend() - it - 1)];
    s.result = result;
    s.scripted = scripted;
    s.chosenPath = chosenPath;
    s.forcedEnd = forcedEnd;
}

// Takes the mutex, which is not recursive, so it must not be called with the lock held.
void UiScript::Refuse(const std::string& why)
{
    Lock lock(Q().mutex);
    Q().refusals.push_back(why);
}

// Carries out one dialog action and returns whether it was delivered; a refusal is also logged
// with its reason. The first switch deals with actions aimed at the dialog as a whole, the second
// with those that need a reachable control. The dialog may be gone on return, since a handler can
// close it.
bool UiScript::Act(HWND dialog, const UiAction& a)
{
    if (!IsWindow(dialog)) {
        return Refused("no dialog to act on");
    }
    switch (a.kind) {
    case UiActionKind::Accept:
        return PressCommand(dialog, IDOK);
    case UiActionKind::Cancel:
        // Unlike Accept, this does not look at whether the button is disabled; the command is sent
        // either way.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
    case UiActionKind::Close:
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        return true;
    case UiActionKind::Key:
    case UiActionKind::KeyDown: {
        // Keys go to the focused window as long as it belongs to this dialog. Otherwise the dialog
        // gets them, so they do not land in another window.
        HWND target = GetFocus();
        if (target == nullptr || (target != dialog && !IsChild(dialog, target))) {
            target = dialog;
        }
        if (a.kind == UiActionKind::Key) {
            SendMessageA(target, WM_CHAR, static_cast<WPARAM>(a.value), 0);
        } else {
            SendMessageA(target, WM_KEYDOWN, static_cast<WPARAM>(a.value), 0);
            // The key press may have closed the dialog or destroyed the target.
            if (IsWindow(target)) {
                SendMessageA(target, WM_KEYUP, static_cast<WPARAM>(a.value), 0);
            }
        }
        return true;
    }
    case UiActionKind::Inspect:
        if (!a.inspect) {
            return Refused("nothing to inspect with");
        }
        // An exception stops here and becomes a refusal, so it does not travel up through the code
        // that runs the dialog. Its own message is not kept.
        try {
            a.inspect(dialog);
        } catch (...) {
            return Refused("the inspection threw");
        }
        return true;
    case UiActionKind::Help: {
        // Control id 0 asks for help on the dialog itself.
        HWND target = a.control == 0 ? dialog : FindControl(dialog, a.control);
        if (target == nullptr || !IsWindowVisible(target)) {
            return Refused("no visible control " + std::to_string(a.control) + " to ask for help");
        }
        // The help request carries the nearest context id up the parents.
        DWORD context = 0;
        // A control without a context id takes that of its closest parent: with 0 on the control
        // and 700 on its page, the request carries 700. The dialog is the last window asked.
        for (HWND h = target; h != nullptr && context == 0; h = GetParent(h)) {
            context = GetWindowContextHelpId(h);
            if (h == dialog) {
                break;
            }
        }
        HELPINFO info{};
        info.cbSize = sizeof(info);
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = target == dialog ? 0 : GetDlgCtrlID(target);
        info.hItemHandle = target;
        info.dwContextId = context;
        SendMessageA(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return true;
    }
    case UiActionKind::Answer:
    case UiActionKind::ChooseFile:
    case UiActionKind::CancelFile:
    case UiActionKind::ChooseMenu:
        return Refused("a message-box, file or menu answer given to a dialog");
    default:
        break;
    }
    HWND control = nullptr;
    // Without a control id the search is by class. It accepts visible tab controls only, whereas
    // FindControl may also give back a hidden control, which the check below then refuses.
    if (a.kind == UiActionKind::SelectTab && a.control == 0) {
        control = FindTabControl(dialog);
        if (control == nullptr) {
            return Refused("no tab control");
        }
    } else {
        control = FindControl(dialog, a.control);
        if (control == nullptr) {
            return Refused("no control " + std::to_string(a.control));
        }
    }
    if (!Reachable(control, dialog)) {
        return Refused("control " + std::to_string(a.control) + " is disabled or hidden");
    }
    switch (a.kind) {
    case UiActionKind::Click:
        // Buttons have a message of their own for a full click. Other controls get mouse messages
        // at the centre of their client area, whose left and top are 0, so 80 by 20 gives the
        // point (40, 10).
        if (IsClass(control, WC_BUTTONA)) {
            SendMessageA(control, BM_CLICK, 0, 0);
        } else {
            RECT r{};
            GetClientRect(control, &r);
            MouseClick(control, r.right / 2, r.bottom / 2, a.keys);
        }
        return true;
    case UiActionKind::ClickAt:
        // The point counts from the upper left corner of the control's client area, not from that
        // of the dialog.
        MouseClick(control, a.x, a.y, a.keys);
        return true;
    case UiActionKind::Type:
        return Type(control, a.text);
    case UiActionKind::Pick:
        return Pick(control, a.index, a.keys);
    case UiActionKind::PickText: {
        const int i = IndexOfText(control, a.text);
        // The text is looked up when the action runs and not when it is queued, so items that the
        // dialog has added in the meantime are found.
        if (i < 0) {
            return Refused("control " + std::to_string(a.control) + " has no item \"" + a.text + "\"");
        }
        return Pick(control, i, a.keys);
    }
    case UiActionKind::Check:
        return Check(control, a.value == BST_CHECKED);
    case UiActionKind::CheckItem:
        return CheckItem(control, a.index, a.value == BST_CHECKED);
    case UiActionKind::SelectTab:
        // A control id from the script may name a control of any class, and SelectTab relies on
        // tab control messages.
        if (!IsClass(control, WC_TABCONTROLA)) {
            return Refused("control " + std::to_string(a.control) + " is not a tab control");
        }
        return SelectTab(control, a.index);
    default:
        return Refused("unknown action");
    }
}

// Settles a message box without opening a window: the script's answer if the front action is one,
// else the default button. The record is complete when it is added, so Finish is not needed.
UiBoxAnswer UiScript::ShowBox(const UiBoxRequest& request)
{
    std::vector<int> buttons;
    // The buttons are listed in the order shown on the box, because the default-button flag counts
    // positions in it.
    switch (request.type & MB_TYPEMASK) {
    case MB_OK:
        buttons = {IDOK};
        break;
    case MB_OKCANCEL:
        buttons = {IDOK, IDCANCEL};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {IDABORT, IDRETRY, IDIGNORE};
        break;
    case MB_YESNOCANCEL:
        buttons = {IDYES, IDNO, IDCANCEL};
        break;
    case MB_YESNO:
        buttons = {IDYES, IDNO};
        break;
    case MB_RETRYCANCEL:
        buttons = {IDRETRY, IDCANCEL};
        break;
    case MB_CANCELTRYCONTINUE:
        buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
        break;
    default:
        // An unknown type returns an empty answer; it takes nothing from the script and leaves no
        // record.
        return UiBoxAnswer{};
    }
    // The flag holds the position in bits 8 to 11: MB_YESNO with MB_DEFBUTTON2 gives 1 and so
    // IDNO. A position past the last button, such as MB_DEFBUTTON3 on two buttons, falls back to
    // the first.
    std::size_t def = (request.type & MB_DEFMASK) >> 8;
    if (def >= buttons.size()) {
        def = 0;
    }
    UiShown shown;
    shown.kind = UiShownKind::MessageBox;
    shown.owner = request.owner;
    shown.text = request.text;
    shown.title = request.title;
    shown.style = request.type;
    shown.buttons = buttons;
    shown.icon = request.type & MB_ICONMASK;
    shown.defaultButton = buttons[def];
    shown.checkBox = request.checkBox;

    // This is the result for a box without a usable scripted answer: the default button, with the
    // check box as the caller preset it.
    UiBoxAnswer answer{buttons[def], request.checked};
    bool scripted = false;
    if (auto a = TakeForMessageBox()) {
        const bool valid = std::find(buttons.begin(), buttons.end(), a->value) != buttons.end();
        if (valid) {
            answer.result = a->value;
            if (request.checkBox) {
                // A scripted answer decides the check box as well: without a tick it is cleared,
                // even if the caller had preset it.
                answer.checked = a->tick;
            }
            scripted = true;
        } else {
            // The answer has already left the queue and is not tried on the next box. This one
            // returns its default and is recorded as not scripted.
            Refuse("a message box without button " + std::to_string(a->value) + " answered its default");
        }
    }
    shown.result = answer.result;
    shown.scripted = scripted;
    shown.ticked = request.checkBox && answer.checked;
    Record(shown);
    return answer;
}
