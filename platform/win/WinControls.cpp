/*
 * Implements the standard controls (buttons, static texts, edit fields, combo and list boxes, list
 * views, tabs) as in-memory models driven by the usual window messages. WM_CREATE attaches a state
 * object to the window; later messages find it through StateOf and change it, together with the
 * window's text, style and invalid flag, while holding the shared window mutex. Notifications and
 * messages to other windows go out after the lock's scope has closed, because their handlers may
 * send messages back or destroy the control. Code that resumes after such a call must look the
 * state up again. Queries run in a locked lambda, and messages it does not know go on to
 * DefWindowProcA once the lock is released.
 */
#include "win/WinControls.h"

#include "win/WinGdi.h"
#include "win/WinUiInternal.h"
#include "win/WinUiText.h"

#include <algorithm>
#include <cstring>

namespace winui {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Gives null when the window is gone, when its state has not been made yet or when the state
// belongs to another kind of control, so callers test the result before use. The window owns the
// object; use the pointer only while the mutex is held and fetch it again after releasing it.
template <class T>
T* StateOf(const std::shared_ptr<Window>& w)
{
    return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

// Folds ASCII letters for the case-insensitive comparisons lists make.
std::string Folded(std::string_view s)
{
    // Works on a copy and changes only the bytes A to Z. Bytes of multi-byte UTF-8 characters pass
    // through untouched, so the text stays valid, but accented capitals do not fold to their small
    // letters.
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The size test comes first because a text shorter than the prefix cannot match. For the text
// "List" and the prefix "li", just "Li" is compared with "li".
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// Turns a message argument into a text pointer that can be read without a further test. Callers
// build std::string from the result, and doing that from a null pointer is undefined.
const char* TextArg(LPARAM l)
{
    const char* t = reinterpret_cast<const char*>(l);
    return t != nullptr ? t : "";
}

// Buttons: push buttons, check boxes, radio buttons and group boxes.

struct ButtonState : ControlState
{
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    // One image is held together with the type it was set under, so BM_GETIMAGE asking for the
    // other type gets 0. The handle is only stored: nothing here frees it, and it remains the
    // program's to release.
    LPARAM image = 0;
    WPARAM imageType = IMAGE_BITMAP;
};

// The kind of button is a number in the low style bits, not a set of flags, so it has to be masked
// out and compared for equality. BS_CHECKBOX is 2 and BS_AUTOCHECKBOX is 3, for example; a plain
// bit test would confuse the two.
DWORD ButtonType(DWORD style) { return style & BS_TYPEMASK; }

// An automatic radio button checks itself and clears the other automatic
// radio buttons of its group (the siblings from the last WS_GROUP start up
// to the next one).
void CheckInGroup(HWND button)
{
    auto w = Get(button);
    if (!w) {
        return;
    }
    // The members are gathered under the lock and messaged after it. BM_SETCHECK can run other
    // code, which should neither hold up other threads nor change the sibling list while it is
    // being walked.
    std::vector<HWND> group;
    {
        Lock lock(Mutex());
        auto p = Get(w->parent);
        if (!p) {
            return;
        }
        const auto& sib = p->children;
        const auto it = std::find(sib.begin(), sib.end(), button);
        if (it == sib.end()) {
            return;
        }
        // Walks back to the start of the group. With siblings A (WS_GROUP), B, C, D (WS_GROUP), E
        // and a click on C, it steps from C over B to A; the forward loop below then takes A, B
        // and C and stops at D. Without any WS_GROUP before the button, the group begins at the
        // first sibling.
        auto first = it;
        while (first != sib.begin()) {
            auto s = Get(*first);
            if (s && (s->style & WS_GROUP)) {
                break;
            }
            --first;
        }
        for (auto k = first; k != sib.end(); ++k) {
            auto s = Get(*k);
            // The first sibling usually carries WS_GROUP itself, so it is exempt from the end
            // test; otherwise the loop would stop before collecting anything.
            if (k != first && s && (s->style & WS_GROUP)) {
                break;
            }
            if (s && s->className == WC_BUTTONA && ButtonType(s->style) == BS_AUTORADIOBUTTON) {
                group.push_back(*k);
            }
        }
    }
    for (HWND h : group) {
        // The clicked button is in the list too, so a single pass sets it and clears the rest.
        // Going through BM_SETCHECK also marks each button for redrawing.
        SendMessageA(h, BM_SETCHECK, h == button ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

// A click takes the focus, updates the check mark and then reports BN_CLICKED, in that order, so a
// parent that asks for the check state in its handler sees the new value. Disabled buttons and
// group boxes ignore the click. Check boxes and radio buttons without the automatic styles only
// report it; changing their mark is left to the parent.
void ClickButton(HWND hwnd)
{
    auto w = Get(hwnd);
    if (!w || !IsWindowEnabled(hwnd)) {
        return;
    }
    const DWORD type = ButtonType(StyleOf(hwnd));
    if (type == BS_GROUPBOX) {
        return;
    }
    SetFocus(hwnd);
    // Moving the focus can run handlers of this and other windows, and one of them may destroy the
    // button.
    if (!IsWindow(hwnd)) {
        return;
    }
    if (type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE) {
        UINT check = static_cast<UINT>(SendMessageA(hwnd, BM_GETCHECK, 0, 0));
        if (type == BS_AUTOCHECKBOX) {
            check = check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        } else {
            // Cycles unchecked (0), checked (1), indeterminate (2) and back to unchecked: (2 + 1)
            // % 3 is 0.
            check = (check + 1) % 3;
        }
        SendMessageA(hwnd, BM_SETCHECK, check, 0);
    } else if (type == BS_AUTORADIOBUTTON) {
        CheckInGroup(hwnd);
    }
    NotifyCommand(hwnd, BN_CLICKED);
}

// Handles button messages against ButtonState. The shared pointer from Get keeps the window object
// alive for the whole call, even if a handler run from here destroys the window.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    switch (msg) {
    case WM_CREATE: {
        Lock lock(Mutex());
        w->control = std::make_unique<ButtonState>();
        return 0;
    }
    case BM_GETCHECK: {
        Lock lock(Mutex());
        auto* s = StateOf<ButtonState>(w);
        return s != nullptr ? s->check : 0;
    }
    case BM_SETCHECK: {
        Lock lock(Mutex());
        auto* s = StateOf<ButtonState>(w);
        const DWORD type = ButtonType(w->style);
        // Push buttons and group boxes have no check mark, so the message leaves them unchanged.
        if (s != nullptr && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX) {
            const bool three = type == BS_3STATE || type == BS_AUTO3STATE;
            // A two-state button cannot show the indeterminate mark, so a request for it is stored
            // as checked: value 2 sent to a BS_AUTOCHECKBOX becomes 1, while a BS_AUTO3STATE keeps
            // 2.
            s->check = wParam == BST_INDETERMINATE && !three ? BST_CHECKED
                                                              : static_cast<UINT>(wParam & 3);
            w->invalid = true;
        }
        return 0;
    }
    case BM_GETSTATE: {
        Lock lock(Mutex());
        auto* s = StateOf<ButtonState>(w);
        if (s == nullptr) {
            return 0;
        }
        // The answer is put together on request: the check value in the low bits, the pushed flag
        // as BM_SETSTATE last left it, and the focus flag worked out from the current focus
        // window.
        return s->check | (s->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    }
    case BM_SETSTATE: {
        Lock lock(Mutex());
        if (auto* s = StateOf<ButtonState>(w)) {
            s->pushed = wParam != 0;
        }
        return 0;
    }
    case BM_SETSTYLE: {
        Lock lock(Mutex());
        // Only the low 16 bits, which hold the button's own styles, are replaced. The high half
        // keeps window flags such as WS_VISIBLE, WS_DISABLED and WS_GROUP, on which focus and
        // radio groups depend.
        w->style = (w->style & 0xFFFF0000u) | static_cast<DWORD>(wParam & 0xFFFF);
        w->invalid = true;
        return 0;
    }
    // A mouse release counts as a click on its own; the pushed flag is not consulted. BM_CLICK
    // takes the same path, so clicks by program and by mouse behave alike.
    case BM_CLICK:
    case WM_LBUTTONUP:
        ClickButton(hwnd);
        return 0;
    case BM_SETIMAGE: {
        Lock lock(Mutex());
        auto* s = StateOf<ButtonState>(w);
        if (s == nullptr) {
            return 0;
        }
        const LPARAM old = s->image;
        s->image = lParam;
        s->imageType = wParam;
        // Handing back the previous image lets the caller free it, since the control no longer
        // refers to it.
        return old;
    }
    case BM_GETIMAGE: {
        Lock lock(Mutex());
        auto* s = StateOf<ButtonState>(w);
        return s != nullptr && s->imageType == wParam ? s->image : 0;
    }
    // Focus changes are reported only by buttons created with BS_NOTIFY; BN_CLICKED needs no such
    // style.
    case WM_SETFOCUS:
        if (StyleOf(hwnd) & BS_NOTIFY) {
            NotifyCommand(hwnd, BN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        if (StyleOf(hwnd) & BS_NOTIFY) {
            NotifyCommand(hwnd, BN_KILLFOCUS);
        }
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Static texts, which may also hold an image.

struct StaticState : ControlState
{
    LPARAM image = 0;
};

// A static text keeps its caption in the window itself, so the state holds nothing but the image
// handle. As with buttons, that handle is stored and returned but not freed.
LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    switch (msg) {
    case WM_CREATE: {
        Lock lock(Mutex());
        w->control = std::make_unique<StaticState>();
        return 0;
    }
    case STM_SETIMAGE:
    case STM_SETICON: {
        Lock lock(Mutex());
        auto* s = StateOf<StaticState>(w);
        if (s == nullptr) {
            return 0;
        }
        const LPARAM old = s->image;
        // The two messages carry the handle in different places: STM_SETICON in wParam,
        // STM_SETIMAGE in lParam. Both fill the same slot, so STM_GETIMAGE returns whichever was
        // set last, whatever type it asks for.
        s->image = msg == STM_SETICON ? static_cast<LPARAM>(wParam) : lParam;
        w->invalid = true;
        return old;
    }
    case STM_GETIMAGE: {
        Lock lock(Mutex());
        auto* s = StateOf<StaticState>(w);
        return s != nullptr ? s->image : 0;
    }
    case WM_LBUTTONUP:
        // Clicks are reported only with SS_NOTIFY; the code 0 sent here is STN_CLICKED.
        if (StyleOf(hwnd) & SS_NOTIFY) {
            NotifyCommand(hwnd, 0);
        }
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Edit fields and rich-edit fields (plain text here).


struct EditState : ControlState
{
    // What a user may type before EM_LIMITTEXT says otherwise.
    std::size_t limit = 32767;
    // Set by EM_REPLACESEL, and so by typing; cleared when WM_SETTEXT gives the field new text.
    // EM_SETMODIFY can set or clear it directly.
    bool modified = false;
    // The selection is a pair of byte offsets into the window's UTF-8 text, not character counts.
    // The rule is selStart <= selEnd <= text size; EM_REPLACESEL subtracts them and passes them to
    // std::string::replace, so any code that changes the text has to keep it. Equal values mean a
    // caret without a selection.
    std::size_t selStart = 0;
    std::size_t selEnd = 0;
    bool rich = false;
    LPARAM eventMask = 0;
};

// Plain fields report every change, rich ones only once the program has set ENM_CHANGE through
// EM_SETEVENTMASK. As the mask starts at 0, a new rich field sends no EN_UPDATE or EN_CHANGE.
bool SendsChange(EditState* s) { return s != nullptr && (!s->rich || (s->eventMask & ENM_CHANGE)); }

// Serves plain and rich fields; the flag is stored at WM_CREATE and also decides whether the
// event-mask messages are known. Typing is turned into EM_REPLACESEL calls to this same procedure,
// so the length limit, the modified flag and the notifications are dealt with in one place.
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool rich)
{
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    switch (msg) {
    case WM_CREATE: {
        Lock lock(Mutex());
        auto s = std::make_unique<EditState>();
        s->rich = rich;
        w->control = std::move(s);
        return 0;
    }
    case WM_SETTEXT: {
        // Whether to notify is decided under the lock, where state and style can be read together,
        // and acted on after the lock is gone, so the parent's EN_CHANGE handler can query or
        // change the field.
        bool notify = false;
        {
            Lock lock(Mutex());
            auto* s = StateOf<EditState>(w);
            // Text set by the program is taken whole; the typing limit is not applied to it.
            w->text = TextArg(lParam);
            w->invalid = true;
            if (s != nullptr) {
                s->modified = false;
                // The old offsets may lie beyond the end of a shorter new text, so the selection
                // has to return to the start.
                s->selStart = s->selEnd = 0;
                // A multi-line field does not report text set by the program.
                notify = SendsChange(s) && !(w->style & ES_MULTILINE);
            }
        }
        if (notify) {
            NotifyCommand(hwnd, EN_UPDATE);
            NotifyCommand(hwnd, EN_CHANGE);
        }
        return TRUE;
    }
    case EM_SETSEL: {
        Lock lock(Mutex());
        auto* s = StateOf<EditState>(w);
        if (s == nullptr) {
            return 0;
        }
        // Narrowing to int first makes -1 come out the same whether the caller passed a 32-bit or
        // a 64-bit minus one.
        const auto start = static_cast<std::intptr_t>(static_cast<int>(wParam));
        const auto end = static_cast<std::intptr_t>(static_cast<int>(lParam));
        const std::size_t n = w->text.size();
        // In a text of 5 bytes, (0, -1) selects 0 to 5, (4, 2) is put in order as 2 to 4, and (3,
        // 99) is cut to 3 to 5. A negative start drops the selection and puts the caret at the
        // end.
        if (start < 0) {
            s->selStart = s->selEnd = n;
        } else {
            s->selStart = std::min<std::size_t>(static_cast<std::size_t>(start), n);
            s->selEnd = end < 0 ? n : std::min<std::size_t>(static_cast<std::size_t>(end), n);
            if (s->selEnd < s->selStart) {
                std::swap(s->selStart, s->selEnd);
            }
        }
        return 0;
    }
    case EM_GETSEL: {
        Lock lock(Mutex());
        auto* s = StateOf<EditState>(w);
        if (s == nullptr) {
            return 0;
        }
        // Either pointer may be null. The pointed-to values get 32 bits each, while the packed
        // return value has room for the low 16 bits only, so offsets above 65535 can be read
        // reliably only through the pointers.
        if (wParam != 0) {
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s->selStart);
        }
        if (lParam != 0) {
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s->selEnd);
        }
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->selStart), static_cast<WORD>(s->selEnd)));
    }
    case EM_REPLACESEL: {
        bool notify = false;
        bool full = false;
        {
            Lock lock(Mutex());
            auto* s = StateOf<EditState>(w);
            if (s == nullptr) {
                return 0;
            }
            // Copied into a string of its own because it may be shortened below, and the caller's
            // buffer must stay as it is.
            std::string insert = TextArg(lParam);
            // The bytes that remain once the selection is removed; the limit applies to these plus
            // the new text.
            const std::size_t keep = w->text.size() - (s->selEnd - s->selStart);
            if (keep + insert.size() > s->limit) {
                // Cuts the insertion to what fits without splitting a UTF-8 character. With limit
                // 10, 8 bytes of text and 2 of them selected, keep is 6 and room 4. Inserting
                // "abc" and a euro sign (3 + 3 bytes) would cut inside the sign; byte 4 is a
                // continuation byte, so room falls to 3 and "abc" goes in. If the text is already
                // over the limit, room is 0.
                std::size_t room = s->limit > keep ? s->limit - keep : 0;
                while (room > 0 && room < insert.size()
                       && (static_cast<unsigned char>(insert[room]) & 0xC0) == 0x80) {
                    --room;
                }
                insert.resize(room);
                full = true;
            }
            w->text.replace(s->selStart, s->selEnd - s->selStart, insert);
            // Leaves an empty selection just behind the inserted text, so the next typed character
            // follows it.
            s->selStart = s->selEnd = s->selStart + insert.size();
            s->modified = true;
            w->invalid = true;
            notify = SendsChange(s);
        }
        // EN_MAXTEXT comes before the change notifications and does not depend on the event mask.
        // It is sent even when part of the text did go in.
        if (full) {
            NotifyCommand(hwnd, EN_MAXTEXT);
        }
        if (notify) {
            NotifyCommand(hwnd, EN_UPDATE);
            NotifyCommand(hwnd, EN_CHANGE);
        }
        return 0;
    }
    case WM_CHAR: {
        // Read-only is enforced here and not in EM_REPLACESEL, so the user cannot type while the
        // program can still replace text. Escape, Tab and, in a single-line field, Return insert
        // nothing.
        if ((StyleOf(hwnd) & ES_READONLY) || wParam == VK_ESCAPE || wParam == VK_TAB
            || (wParam == VK_RETURN && !(StyleOf(hwnd) & ES_MULTILINE))) {
            return 0;
        }
        if (wParam == 0x08) {
            {
                Lock lock(Mutex());
                auto* s = StateOf<EditState>(w);
                if (s == nullptr) {
                    return 0;
                }
                // With a selection, backspace deletes just that. Without one the selection is
                // first stretched back over the character before the caret; at the start of the
                // text there is nothing to delete, and the call ends without a notification.
                if (s->selStart == s->selEnd) {
                    if (s->selStart == 0) {
                        return 0;
                    }
                    // Steps back over continuation bytes to the first byte of the character. With
                    // the caret at 2 behind a two-byte letter (C3 A9), b starts at 1, sees a
                    // continuation byte and moves to 0, so both bytes go.
                    std::size_t b = s->selStart - 1;
                    while (b > 0 && (static_cast<unsigned char>(w->text[b]) & 0xC0) == 0x80) {
                        --b;
                    }
                    s->selStart = b;
                }
            }
            // The lock's scope ends before this call. The mutex is recursive and would allow the
            // nested call, but the notifications would then be sent while it was still held.
            return EditProc(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""), rich);
        }
        // The character arrives as one UTF-16 unit and is stored as UTF-8, so one keystroke may
        // add several bytes. Return is stored as a carriage return and a line feed.
        std::u16string one(1, static_cast<char16_t>(wParam));
        const std::string u = wParam == VK_RETURN ? std::string("\r\n") : Utf16ToUtf8(one);
        return EditProc(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u.c_str()), rich);
    }
    case EM_LIMITTEXT: {
        Lock lock(Mutex());
        if (auto* s = StateOf<EditState>(w)) {
            // Zero asks for the largest limit. Lowering the limit does not shorten existing text;
            // it only keeps further text out.
            s->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wParam);
        }
        return 0;
    }
    case EM_GETLIMITTEXT: {
        Lock lock(Mutex());
        auto* s = StateOf<EditState>(w);
        return s != nullptr ? static_cast<LRESULT>(s->limit) : 0;
    }
    case EM_SETREADONLY: {
        Lock lock(Mutex());
        if (wParam) {
            w->style |= ES_READONLY;
        } else {
            w->style &= ~ES_READONLY;
        }
        return TRUE;
    }
    case EM_GETMODIFY: {
        Lock lock(Mutex());
        auto* s = StateOf<EditState>(w);
        return s != nullptr && s->modified ? TRUE : FALSE;
    }
    case EM_SETMODIFY: {
        Lock lock(Mutex());
        if (auto* s = StateOf<EditState>(w)) {
            s->modified = wParam != 0;
        }
        return 0;
    }
    case EM_GETLINECOUNT: {
        const std::string t = TextOf(hwnd);
        if (!(StyleOf(hwnd) & ES_MULTILINE)) {
            return 1;
        }
        // Counts line feeds, so a closing line break opens one more, empty line: "a\r\nb\r\n" has
        // 3 lines. Long lines are not wrapped, so they count once.
        return 1 + static_cast<LRESULT>(std::count(t.begin(), t.end(), '\n'));
    }
    case EM_GETEVENTMASK: {
        // The event mask belongs to rich-edit fields; a plain field treats this as an unknown
        // message.
        if (!rich) {
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        }
        Lock lock(Mutex());
        auto* s = StateOf<EditState>(w);
        return s != nullptr ? s->eventMask : 0;
    }
    case EM_SETEVENTMASK: {
        if (!rich) {
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        }
        Lock lock(Mutex());
        auto* s = StateOf<EditState>(w);
        if (s == nullptr) {
            return 0;
        }
        // The old mask is returned so that a caller can silence the field for a while and then
        // restore it.
        const LPARAM old = s->eventMask;
        s->eventMask = lParam;
        return old;
    }
    case WM_SETFOCUS:
        NotifyCommand(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyCommand(hwnd, EN_KILLFOCUS);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK PlainEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return EditProc(hwnd, msg, wParam, lParam, false);
}

LRESULT CALLBACK RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return EditProc(hwnd, msg, wParam, lParam, true);
}

// Items shared by combo boxes and list boxes.

struct Item
{
    // A list that keeps strings fills text on insertion and leaves data for the SETITEMDATA
    // messages. One that does not keeps the inserted value in data and leaves text empty.
    std::string text;
    LPARAM data = 0;
    // Used by list boxes with multiple or extended selection. Single-selection lists and combo
    // boxes track one index in their state instead.
    bool selected = false;
};

// Item text for a list that keeps strings; an owner-drawn list without
// strings keeps the argument as the item's data instead.
bool KeepsStrings(DWORD style, bool combo)
{
    if (combo) {
        return !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS);
    }
    return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
}

// In a list without strings the argument can be any number or pointer, so it must not be read as
// text; the style decides this before the argument is touched.
Item MakeItem(DWORD style, bool combo, LPARAM l)
{
    Item it;
    if (KeepsStrings(style, combo)) {
        it.text = TextArg(l);
    } else {
        it.data = l;
    }
    return it;
}

// Returns the index of the first item that sorts after the text, ignoring ASCII case. Equal texts
// count as before it, so a duplicate goes behind those already there: "pear" added to "Apple",
// "Pear" gets position 2. The result is a sorted list only if the items were in order already,
// which insertion at a given index does not ensure.
std::size_t SortedPosition(const std::vector<Item>& items, const std::string& text)
{
    const std::string key = Folded(text);
    std::size_t i = 0;
    while (i < items.size() && Folded(items[i].text) <= key) {
        ++i;
    }
    return i;
}

// An item's text copied out as list and combo boxes do; a box without
// strings hands out the item data instead.
LRESULT CopyItemText(const Item& it, bool strings, LPARAM out)
{
    // No buffer size comes with these messages. The caller must provide sizeof(LPARAM) bytes for a
    // list without strings, or the text length plus one for the closing zero; ItemTextLength tells
    // the length beforehand.
    if (!strings) {
        std::memcpy(reinterpret_cast<void*>(out), &it.data, sizeof(it.data));
        return sizeof(it.data);
    }
    std::memcpy(reinterpret_cast<char*>(out), it.text.c_str(), it.text.size() + 1);
    return static_cast<LRESULT>(it.text.size());
}

// Must agree with what CopyItemText returns, because programs size their buffer from this answer.
// The closing zero is not counted.
LRESULT ItemTextLength(const Item& it, bool strings)
{
    return strings ? static_cast<LRESULT>(it.text.size()) : static_cast<LRESULT>(sizeof(LPARAM));
}

// Searches from the item after start, wraps round the end and looks at start itself last. With 4
// items and start 2 the order is 3, 0, 1, 2. A start of -1 or beyond the list begins at 0. For
// start 3, first becomes 4 and the modulo brings it back to 0.
LRESULT FindItem(const std::vector<Item>& items, WPARAM start, LPARAM l, bool exact, bool strings)
{
    const std::size_t n = items.size();
    if (n == 0) {
        return -1;
    }
    const auto s = static_cast<std::intptr_t>(static_cast<int>(start));
    const std::size_t first = (s < 0 || static_cast<std::size_t>(s) >= n) ? 0 : static_cast<std::size_t>(s) + 1;
    // The argument is read as text only for a list that keeps strings; otherwise it is a data
    // value to be compared and may not be a pointer at all.
    const std::string key = strings ? TextArg(l) : std::string();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (first + k) % n;
        if (!strings) {
            if (items[i].data == l) {
                return static_cast<LRESULT>(i);
            }
        } else if (exact ? EqualNoCase(items[i].text, key) : StartsWithNoCase(items[i].text, key)) {
            return static_cast<LRESULT>(i);
        }
    }
    return -1;
}

// Narrows the argument to a signed index, so that -1 is recognised whether it was widened from 32
// bits or not. Callers still have to check the range.
int IndexArg(WPARAM w) { return static_cast<int>(static_cast<std::intptr_t>(w)); }

// Combo boxes: a list with an edit field or a drop-down list.

struct ComboState : ControlState
{
    std::vector<Item> items;
    // An index into items, or -1 for none. It follows its item when others are inserted or removed
    // before it.
    int sel = -1;
    int droppedWidth = 0;
    bool dropped = false;
};

// The low two style bits form a number: 1 simple, 2 drop-down, 3 drop-down list. Only the last has
// no edit field, and its window text is then the text of the chosen item rather than something
// typed.
bool HasEdit(DWORD style) { return (style & 3) != CBS_DROPDOWNLIST; }

// Messages that notify the parent are dealt with first, outside the large lambda, since that holds
// the lock throughout. Selections made by the program through the messages below are not reported
// to the parent.
LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    if (msg == WM_CREATE) {
        Lock lock(Mutex());
        w->control = std::make_unique<ComboState>();
        if (!HasEdit(w->style)) {
            // The caption given at creation is not a choice from the list, so a drop-down list
            // starts without text, matching its selection of -1.
            w->text.clear();
        }
        return 0;
    }
    if (msg == CB_SHOWDROPDOWN) {
        bool changed = false;
        {
            Lock lock(Mutex());
            auto* s = StateOf<ComboState>(w);
            if (s == nullptr) {
                return 0;
            }
            // Asking for the state the list is already in sends nothing; otherwise a parent that
            // shows the list from its own handler could receive notifications without end.
            changed = s->dropped != (wParam != 0);
            s->dropped = wParam != 0;
        }
        if (changed) {
            NotifyCommand(hwnd, wParam ? CBN_DROPDOWN : CBN_CLOSEUP);
        }
        return TRUE;
    }
    if (msg == WM_SETFOCUS) {
        NotifyCommand(hwnd, CBN_SETFOCUS);
        return 0;
    }
    if (msg == WM_KILLFOCUS) {
        NotifyCommand(hwnd, CBN_KILLFOCUS);
        return 0;
    }
    // The lambda clears this for messages it does not know. The default procedure can then be
    // called after the lambda has returned and its lock is released.
    bool handled = true;
    const LRESULT result = [&]() -> LRESULT {
    Lock lock(Mutex());
    auto* s = StateOf<ComboState>(w);
    if (s == nullptr) {
        handled = false;
        return 0;
    }
    const bool strings = KeepsStrings(w->style, true);
    auto& items = s->items;
    const int count = static_cast<int>(items.size());
    switch (msg) {
    case CB_ADDSTRING: {
        Item it = MakeItem(w->style, true, lParam);
        // Sorting needs texts to compare, so a box without strings appends even when it has
        // CBS_SORT.
        std::size_t pos = (w->style & CBS_SORT) && strings ? SortedPosition(items, it.text) : items.size();
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), it);
        // Keeps the selection on the same item: with item 2 selected, an insertion at 1 makes it
        // 3. The value -1 is below every position and stays as it is.
        if (s->sel >= static_cast<int>(pos)) {
            ++s->sel;
        }
        return static_cast<LRESULT>(pos);
    }
    case CB_INSERTSTRING: {
        int pos = IndexArg(wParam);
        // -1 means the end. The position is used as given, even in a sorted box.
        if (pos == -1) {
            pos = count;
        }
        if (pos < 0 || pos > count) {
            return CB_ERR;
        }
        items.insert(items.begin() + pos, MakeItem(w->style, true, lParam));
        if (s->sel >= pos) {
            ++s->sel;
        }
        return pos;
    }
    case CB_DELETESTRING: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return CB_ERR;
        }
        items.erase(items.begin() + i);
        // Deleting the selected item leaves nothing selected. A drop-down list loses its text as
        // well, because that mirrored the item, while text in an edit field belongs to the user
        // and stays. Deleting an earlier item moves the index down by one.
        if (s->sel == i) {
            s->sel = -1;
            if (!HasEdit(w->style)) {
                w->text.clear();
            }
        } else if (s->sel > i) {
            --s->sel;
        }
        return count - 1;
    }
    case CB_RESETCONTENT:
        items.clear();
        s->sel = -1;
        w->text.clear();
        w->invalid = true;
        return CB_OKAY;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return s->sel;
    case CB_SETCURSEL: {
        const int i = IndexArg(wParam);
        // Index -1 is the usual way to clear the selection. It does so but still answers CB_ERR,
        // so that result alone does not tell a caller that something went wrong.
        if (i < 0 || i >= count) {
            s->sel = -1;
            if (!HasEdit(w->style)) {
                w->text.clear();
            }
            return CB_ERR;
        }
        s->sel = i;
        w->text = items[static_cast<std::size_t>(i)].text;
        w->invalid = true;
        return i;
    }
    case CB_GETITEMDATA: {
        const int i = IndexArg(wParam);
        return i < 0 || i >= count ? CB_ERR : items[static_cast<std::size_t>(i)].data;
    }
    case CB_SETITEMDATA: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return CB_ERR;
        }
        items[static_cast<std::size_t>(i)].data = lParam;
        return CB_OKAY;
    }
    case CB_GETLBTEXT: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count || lParam == 0) {
            return CB_ERR;
        }
        return CopyItemText(items[static_cast<std::size_t>(i)], strings, lParam);
    }
    case CB_GETLBTEXTLEN: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return CB_ERR;
        }
        return ItemTextLength(items[static_cast<std::size_t>(i)], strings);
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return FindItem(items, wParam, lParam, msg == CB_FINDSTRINGEXACT, strings);
    case CB_SELECTSTRING: {
        // Looks for an item that begins with the text. When none does, the selection and the shown
        // text stay as they were.
        const LRESULT i = FindItem(items, wParam, lParam, false, strings);
        if (i >= 0) {
            s->sel = static_cast<int>(i);
            w->text = items[static_cast<std::size_t>(i)].text;
            w->invalid = true;
        }
        return i;
    }
    case CB_GETDROPPEDSTATE:
        return s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDWIDTH:
        // The list is at least as wide as the box: a stored width of 80 in a box 120 wide gives
        // 120.
        return std::max<LRESULT>(s->droppedWidth, w->rect.right - w->rect.left);
    case CB_SETDROPPEDWIDTH: {
        const int width = IndexArg(wParam);
        if (width < 0) {
            return CB_ERR;
        }
        s->droppedWidth = width;
        return std::max<LRESULT>(width, w->rect.right - w->rect.left);
    }
    case CB_LIMITTEXT:
    case CB_SETEDITSEL:
        return TRUE;
    case CB_GETEDITSEL:
        return 0;
    case WM_SETTEXT:
        // A drop-down list can show only one of its items, so setting its text means choosing the
        // item that matches it whole, ignoring case. Without a match nothing changes and the
        // answer is CB_ERR.
        if (!HasEdit(w->style)) {
            const LRESULT i = FindItem(items, static_cast<WPARAM>(-1), lParam, true, strings);
            if (i < 0) {
                return CB_ERR;
            }
            s->sel = static_cast<int>(i);
            w->text = items[static_cast<std::size_t>(i)].text;
            return TRUE;
        }
        w->text = TextArg(lParam);
        w->invalid = true;
        return TRUE;
    default:
        handled = false;
        return 0;
    }
    }();
    return handled ? result : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// List boxes: single, multiple and extended selection, owner-drawn rows.

struct ListBoxState : ControlState
{
    std::vector<Item> items;
    // In a single-selection list cur is the selected item. With several selections the items carry
    // their own flags, caret is the row the keyboard acts on, and anchor is the fixed end of a
    // Shift range. Each is an index into items or -1, and all three have to be adjusted when items
    // come or go.
    int cur = -1;
    int caret = -1;
    int anchor = -1;
    int top = 0;
    // Clicks are divided by this height to find the row. WM_CREATE and LB_SETITEMHEIGHT accept
    // only 1 to 255, so it does not become 0 there.
    int itemHeight = kCharHeight + 3;
    int horizontalExtent = 0;
    std::vector<int> tabStops;
};

bool MultiSel(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// The selection lives in two places, the item flags for several selections and cur for one, so
// code that draws or reports rows should ask here. An index out of range counts as not selected.
bool IsSelected(const ListBoxState& s, DWORD style, int i)
{
    if (i < 0 || i >= static_cast<int>(s.items.size())) {
        return false;
    }
    return MultiSel(style) ? s.items[static_cast<std::size_t>(i)].selected : s.cur == i;
}

// Asks the parent to draw each visible row of an owner-drawn list. The rows are described under
// the lock and sent after it, because the parent's handler usually calls back for texts and data.
// Lists that are not owner-drawn, and lists with redrawing switched off, send nothing.
void PaintListBox(HWND hwnd)
{
    auto w = Get(hwnd);
    if (!w) {
        return;
    }
    struct Row
    {
        DRAWITEMSTRUCT dis;
    };
    std::vector<Row> rows;
    HWND parent = nullptr;
    {
        Lock lock(Mutex());
        auto* s = StateOf<ListBoxState>(w);
        if (s == nullptr || !(w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || !w->redraw) {
            return;
        }
        parent = w->parent;
        const int height = w->rect.bottom - w->rect.top;
        const int width = w->rect.right - w->rect.left;
        for (int i = s->top; i < static_cast<int>(s->items.size()); ++i) {
            const int y = (i - s->top) * s->itemHeight;
            // Stops at the first row that lies wholly below the window: with height 40 and rows of
            // 16, the rows at 0, 16 and 32 are sent and the one at 48 is not. A list without a
            // height yet has no bottom edge to test against, so its rows are all sent.
            if (y >= height && height > 0) {
                break;
            }
            DRAWITEMSTRUCT d{};
            d.CtlType = ODT_LISTBOX;
            d.CtlID = static_cast<UINT>(w->id);
            d.itemID = static_cast<UINT>(i);
            d.itemAction = ODA_DRAWENTIRE;
            d.itemState = (IsSelected(*s, w->style, i) ? ODS_SELECTED : 0)
                | ((w->style & WS_DISABLED) ? ODS_DISABLED : 0) | (i == s->caret ? ODS_FOCUS : 0);
            d.hwndItem = hwnd;
            d.rcItem = RECT{0, y, width, y + s->itemHeight};
            d.itemData = static_cast<ULONG_PTR>(s->items[static_cast<std::size_t>(i)].data);
            rows.push_back(Row{d});
        }
    }
    if (parent == nullptr) {
        return;
    }
    HDC dc = GetDC(hwnd);
    for (Row& r : rows) {
        r.dis.hDC = dc;
        SendMessageA(parent, WM_DRAWITEM, r.dis.CtlID, reinterpret_cast<LPARAM>(&r.dis));
        if (!IsWindow(hwnd)) {
            return;
        }
    }
    ReleaseDC(hwnd, dc);
}

// The user's click on the list: select as the list's style says and tell
// the parent.
void ListBoxClick(HWND hwnd, int x, int y, WPARAM keys)
{
    // The focus moves before the window is looked up, because the focus handlers may destroy the
    // list. StateOf then gives null and the click is dropped.
    SetFocus(hwnd);
    bool notify = false;
    {
        auto w = Get(hwnd);
        Lock lock(Mutex());
        auto* s = StateOf<ListBoxState>(w);
        if (s == nullptr || (w->style & LBS_NOSEL)) {
            return;
        }
        const int n = static_cast<int>(s->items.size());
        const int width = w->rect.right - w->rect.left;
        if (x < 0 || y < 0 || (width > 0 && x >= width) || s->itemHeight <= 0) {
            return;
        }
        // With top 3, rows of 16 and y at 40, the click is on row 3 + 2 = 5. A click below the
        // last row changes nothing.
        const int i = s->top + y / s->itemHeight;
        if (i >= n) {
            return;
        }
        if (w->style & LBS_EXTENDEDSEL) {
            if (keys & MK_SHIFT) {
                // Selects the rows between anchor and click and clears the others. The anchor
                // stays put, so later Shift clicks measure from the same row: with anchor 2, a
                // click on 5 selects 2 to 5, and one on 3 then leaves 2 to 3.
                const int a = s->anchor < 0 ? i : s->anchor;
                for (int k = 0; k < n; ++k) {
                    s->items[static_cast<std::size_t>(k)].selected = k >= std::min(a, i) && k <= std::max(a, i);
                }
            } else if (keys & MK_CONTROL) {
                auto& it = s->items[static_cast<std::size_t>(i)];
                it.selected = !it.selected;
                s->anchor = i;
            } else {
                for (auto& it : s->items) {
                    it.selected = false;
                }
                s->items[static_cast<std::size_t>(i)].selected = true;
                s->anchor = i;
            }
            s->caret = i;
            notify = true;
        } else if (w->style & LBS_MULTIPLESEL) {
            auto& it = s->items[static_cast<std::size_t>(i)];
            it.selected = !it.selected;
            s->caret = s->anchor = i;
            notify = true;
        } else {
            // In a single-selection list, clicking the row already selected is not reported; the
            // other modes report each click that lands on a row.
            notify = s->cur != i;
            s->cur = s->caret = i;
        }
        w->invalid = true;
        notify = notify && (w->style & LBS_NOTIFY);
    }
    if (notify) {
        NotifyCommand(hwnd, LBN_SELCHANGE);
    }
}

// The arrow, Home and End keys move the selection (in a list of several
// selections: the caret, selecting it alone) and tell the parent.
void ListBoxKey(HWND hwnd, WPARAM key)
{
    bool notify = false;
    {
        auto w = Get(hwnd);
        Lock lock(Mutex());
        auto* s = StateOf<ListBoxState>(w);
        if (s == nullptr || s->items.empty() || (w->style & LBS_NOSEL)) {
            return;
        }
        const int n = static_cast<int>(s->items.size());
        const bool multi = MultiSel(w->style);
        // Movement starts from the selected row in a single-selection list and from the caret
        // otherwise. When there is none yet, both the up and the down key go to the first row.
        const int from = multi ? s->caret : s->cur;
        int to = from;
        if (key == VK_DOWN) {
            to = from < 0 ? 0 : std::min(from + 1, n - 1);
        } else if (key == VK_UP) {
            to = from < 0 ? 0 : std::max(from - 1, 0);
        } else if (key == VK_HOME) {
            to = 0;
        } else if (key == VK_END) {
            to = n - 1;
        } else {
            return;
        }
        // A key that leads nowhere, such as Down on the last row, neither redraws nor notifies.
        if (to == from) {
            return;
        }
        if (multi) {
            // Only an extended list takes its selection along. With LBS_MULTIPLESEL the caret
            // moves and the items keep their flags.
            if (w->style & LBS_EXTENDEDSEL) {
                for (auto& it : s->items) {
                    it.selected = false;
                }
                s->items[static_cast<std::size_t>(to)].selected = true;
                s->anchor = to;
            }
            s->caret = to;
        } else {
            s->cur = s->caret = to;
        }
        if (to < s->top) {
            s->top = to;
        }
        w->invalid = true;
        notify = (w->style & LBS_NOTIFY) != 0;
    }
    if (notify) {
        NotifyCommand(hwnd, LBN_SELCHANGE);
    }
}

// Creation, painting, input and focus call other windows and come first, outside the lock. The
// remaining messages only read or change the state, and run in the locked lambda.
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    switch (msg) {
    case WM_CREATE: {
        HWND parent = nullptr;
        MEASUREITEMSTRUCT mi{};
        {
            Lock lock(Mutex());
            // The state has to exist before the parent is asked for the row height, as its handler
            // may already send messages to the list.
            w->control = std::make_unique<ListBoxState>();
            if (!(w->style & LBS_OWNERDRAWFIXED)) {
                return 0;
            }
            parent = w->parent;
            mi.CtlType = ODT_LISTBOX;
            mi.CtlID = static_cast<UINT>(w->id);
            // Filled in with the default height, so a parent that ignores the request leaves the
            // list with usable rows.
            mi.itemHeight = kCharHeight + 3;
            mi.itemWidth = static_cast<UINT>(w->rect.right - w->rect.left);
        }
        // An owner-drawn list asks its parent for the row height once, when
        // it is made (before the dialog's WM_INITDIALOG).
        if (parent != nullptr) {
            SendMessageA(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        }
        Lock lock(Mutex());
        // The parent's code has run since the lock was released, so the state is looked up anew. A
        // height outside 1 to 255 is ignored and the default stays.
        if (auto* s = StateOf<ListBoxState>(w); s != nullptr && mi.itemHeight > 0 && mi.itemHeight <= 255) {
            s->itemHeight = static_cast<int>(mi.itemHeight);
        }
        return 0;
    }
    case WM_PAINT:
        PaintListBox(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
        ListBoxClick(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam);
        return 0;
    case WM_KEYDOWN:
        ListBoxKey(hwnd, wParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & LBS_NOTIFY) {
            NotifyCommand(hwnd, LBN_DBLCLK);
        }
        return 0;
    case WM_LBUTTONUP:
        return 0;
    case WM_SETFOCUS:
        NotifyCommand(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyCommand(hwnd, LBN_KILLFOCUS);
        return 0;
    default:
        break;
    }
    bool handled = true;
    const LRESULT result = [&]() -> LRESULT {
    Lock lock(Mutex());
    auto* s = StateOf<ListBoxState>(w);
    if (s == nullptr) {
        handled = false;
        return 0;
    }
    const bool strings = KeepsStrings(w->style, false);
    const bool multi = MultiSel(w->style);
    auto& items = s->items;
    const int count = static_cast<int>(items.size());
    // Moves the three stored indices along with their rows after an insertion at pos: with the
    // caret on 4, an insertion at 4 makes it 5. An index of -1 is below any position and stays.
    auto shiftUp = [&](int pos) {
        if (s->cur >= pos) {
            ++s->cur;
        }
        if (s->caret >= pos) {
            ++s->caret;
        }
        if (s->anchor >= pos) {
            ++s->anchor;
        }
    };
    switch (msg) {
    case LB_ADDSTRING: {
        Item it = MakeItem(w->style, false, lParam);
        const std::size_t pos = (w->style & LBS_SORT) && strings ? SortedPosition(items, it.text) : items.size();
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), it);
        shiftUp(static_cast<int>(pos));
        w->invalid = true;
        return static_cast<LRESULT>(pos);
    }
    case LB_INSERTSTRING: {
        int pos = IndexArg(wParam);
        if (pos == -1) {
            pos = count;
        }
        if (pos < 0 || pos > count) {
            return LB_ERR;
        }
        items.insert(items.begin() + pos, MakeItem(w->style, false, lParam));
        shiftUp(pos);
        w->invalid = true;
        return pos;
    }
    case LB_DELETESTRING: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return LB_ERR;
        }
        items.erase(items.begin() + i);
        // Applies the same correction to each index: on the deleted row it becomes -1, behind it
        // it moves down by one.
        for (int* v : {&s->cur, &s->caret, &s->anchor}) {
            if (*v == i) {
                *v = -1;
            } else if (*v > i) {
                --*v;
            }
        }
        // count is the number before the removal, so count - 2 is the last index left. With 5 rows
        // and top 4, deleting one gives top 3; an emptied list goes back to 0.
        s->top = std::min(s->top, std::max(0, count - 2));
        w->invalid = true;
        return count - 1;
    }
    case LB_RESETCONTENT:
        items.clear();
        s->cur = s->caret = s->anchor = -1;
        s->top = 0;
        w->invalid = true;
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETCURSEL:
        // With several selections there is no single selected row, so the caret's row is the
        // answer.
        return multi ? s->caret : s->cur;
    case LB_SETCURSEL: {
        if (multi) {
            return LB_ERR;
        }
        const int i = IndexArg(wParam);
        w->invalid = true;
        if (i < 0 || i >= count) {
            // An index out of range, typically -1, clears the selection and still answers LB_ERR.
            // The caret keeps its place.
            s->cur = -1;
            return LB_ERR;
        }
        s->cur = s->caret = i;
        return i;
    }
    case LB_GETSEL: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return LB_ERR;
        }
        return IsSelected(*s, w->style, i) ? 1 : 0;
    }
    case LB_SETSEL: {
        if (!multi) {
            return LB_ERR;
        }
        const int i = static_cast<int>(lParam);
        // -1 sets or clears all the rows at once and leaves the caret alone, while a single row
        // also takes the caret. The index is in lParam here and the on/off value in wParam.
        if (i == -1) {
            for (auto& it : items) {
                it.selected = wParam != 0;
            }
        } else if (i < 0 || i >= count) {
            return LB_ERR;
        } else {
            items[static_cast<std::size_t>(i)].selected = wParam != 0;
            s->caret = i;
        }
        w->invalid = true;
        return 0;
    }
    case LB_GETSELCOUNT: {
        if (!multi) {
            return LB_ERR;
        }
        return std::count_if(items.begin(), items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
        if (!multi) {
            return LB_ERR;
        }
        int* out = reinterpret_cast<int*>(lParam);
        const int max = IndexArg(wParam);
        int n = 0;
        // Writes selected indices in rising order, at most as many as the caller's array holds,
        // and returns how many were written. With rows 1, 4 and 6 selected and room for 2, it
        // writes 1 and 4 and answers 2.
        for (int i = 0; i < count && n < max && out != nullptr; ++i) {
            if (items[static_cast<std::size_t>(i)].selected) {
                out[n++] = i;
            }
        }
        return n;
    }
    case LB_GETITEMDATA: {
        const int i = IndexArg(wParam);
        return i < 0 || i >= count ? LB_ERR : items[static_cast<std::size_t>(i)].data;
    }
    case LB_SETITEMDATA: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return LB_ERR;
        }
        items[static_cast<std::size_t>(i)].data = lParam;
        return TRUE;
    }
    case LB_GETTEXT: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count || lParam == 0) {
            return LB_ERR;
        }
        return CopyItemText(items[static_cast<std::size_t>(i)], strings, lParam);
    }
    case LB_GETTEXTLEN: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return LB_ERR;
        }
        return ItemTextLength(items[static_cast<std::size_t>(i)], strings);
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return FindItem(items, wParam, lParam, msg == LB_FINDSTRINGEXACT, strings);
    case LB_SELECTSTRING: {
        if (multi) {
            return LB_ERR;
        }
        const LRESULT i = FindItem(items, wParam, lParam, false, strings);
        if (i >= 0) {
            s->cur = s->caret = static_cast<int>(i);
            w->invalid = true;
        }
        return i;
    }
    case LB_SETTABSTOPS: {
        const int n = IndexArg(wParam);
        const int* stops = reinterpret_cast<const int*>(lParam);
        // Checked before the array is read: a negative count or a missing array is refused, while
        // a count of 0 simply clears the stops.
        if (n < 0 || (n > 0 && stops == nullptr)) {
            return FALSE;
        }
        s->tabStops.assign(stops, stops + n);
        return TRUE;
    }
    case LB_GETHORIZONTALEXTENT:
        return s->horizontalExtent;
    case LB_SETHORIZONTALEXTENT:
        s->horizontalExtent = IndexArg(wParam);
        return 0;
    case LB_SETITEMHEIGHT: {
        const int h = static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        if (h <= 0 || h > 255) {
            return LB_ERR;
        }
        s->itemHeight = h;
        w->invalid = true;
        return 0;
    }
    case LB_GETITEMHEIGHT:
        return s->itemHeight;
    case LB_GETITEMRECT: {
        const int i = IndexArg(wParam);
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (i < 0 || i >= count || r == nullptr) {
            return LB_ERR;
        }
        // Measured from the first visible row, so rows scrolled off the top get negative
        // coordinates: row 1 with top 3 and height 16 starts at -32.
        const LONG y = (i - s->top) * s->itemHeight;
        *r = RECT{0, y, w->rect.right - w->rect.left, y + s->itemHeight};
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        const int width = w->rect.right - w->rect.left;
        const int height = w->rect.bottom - w->rect.top;
        if (count == 0) {
            return MAKELONG(0, 1);
        }
        // Gives the nearest row in the low word and 1 in the high word when the point is outside.
        // With 3 rows of 16, top 0 and y 60, the division gives 3, which is past the end, so the
        // answer is row 2 marked as outside.
        int i = s->top + (y < 0 ? 0 : y / std::max(s->itemHeight, 1));
        bool outside = x < 0 || y < 0 || x >= width || (height > 0 && y >= height);
        if (i >= count) {
            i = count - 1;
            outside = true;
        }
        return MAKELONG(static_cast<WORD>(i), outside ? 1 : 0);
    }
    case LB_GETTOPINDEX:
        return s->top;
    case LB_SETTOPINDEX: {
        const int i = IndexArg(wParam);
        if (i < 0 || (i >= count && count > 0)) {
            return LB_ERR;
        }
        s->top = i;
        w->invalid = true;
        return 0;
    }
    case LB_GETCARETINDEX:
        return s->caret;
    case LB_SETCARETINDEX: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return LB_ERR;
        }
        s->caret = i;
        return 0;
    }
    case LB_GETANCHORINDEX:
        return s->anchor;
    case LB_SETANCHORINDEX: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return LB_ERR;
        }
        s->anchor = i;
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
    }();
    return handled ? result : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// List views: columns, rows with subitems, row states and the selection mark.

struct LvRow
{
    // Entry 0 is the row's own text, the others its subitems. The vector grows only when a text is
    // set and may be shorter than the column list, so readers compare their index with its size
    // first.
    std::vector<std::string> texts;
    LPARAM param = 0;
    // Holds the selected and focused flags and, in the LVIS_STATEIMAGEMASK bits, the number of the
    // state image that serves as the check mark.
    UINT state = 0;
    int image = 0;
};

struct LvColumn
{
    std::string text;
    int cx = 0;
    int fmt = 0;
};

struct ListViewState : ControlState
{
    std::vector<LvColumn> columns;
    std::vector<LvRow> rows;
    int mark = -1;
    DWORD exStyle = 0;
    // The handles are borrowed: replacing one returns the old handle and frees nothing.
    HIMAGELIST images[4] = {};
};

constexpr int kListViewRowHeight = 17;

// Applies a state change to one row, telling the parent before (it may
// refuse) and after, as list views do for program and user changes alike.
bool ChangeRowState(HWND hwnd, int i, UINT state, UINT mask)
{
    auto w = Get(hwnd);
    UINT oldState = 0;
    UINT newState = 0;
    LPARAM param = 0;
    {
        Lock lock(Mutex());
        auto* s = StateOf<ListViewState>(w);
        if (s == nullptr || i < 0 || i >= static_cast<int>(s->rows.size())) {
            return false;
        }
        oldState = s->rows[static_cast<std::size_t>(i)].state;
        // Only the bits in mask change. A focused and selected row (1 | 2) with mask 2 and state 0
        // becomes 1: still focused, no longer selected.
        newState = (oldState & ~mask) | (state & mask);
        param = s->rows[static_cast<std::size_t>(i)].param;
    }
    // Success without a notification, since there is no change to tell. This also ends the
    // exchange when a handler sets the same state again.
    if (newState == oldState) {
        return true;
    }
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGING;
    nm.iItem = i;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = param;
    // A nonzero answer from the parent vetoes the change, and the row keeps its old state. The
    // lock is not held during the question.
    if (NotifyParent(hwnd, nm.hdr) != 0) {
        return false;
    }
    {
        Lock lock(Mutex());
        auto* s = StateOf<ListViewState>(w);
        // The handler may have deleted rows, so the index is checked against the current size
        // before the new state is stored.
        if (s == nullptr || i >= static_cast<int>(s->rows.size())) {
            return false;
        }
        s->rows[static_cast<std::size_t>(i)].state = newState;
        w->invalid = true;
    }
    nm.hdr.code = LVN_ITEMCHANGED;
    NotifyParent(hwnd, nm.hdr);
    return true;
}

// Changes one row, or all of them when item is -1. Each goes through ChangeRowState and has its
// own pair of notifications. The row count is read once at the start; if handlers remove rows
// meanwhile, ChangeRowState rejects the indices that no longer exist.
void SetRowStates(HWND hwnd, int item, UINT state, UINT mask)
{
    auto w = Get(hwnd);
    int count = 0;
    bool single = false;
    {
        Lock lock(Mutex());
        auto* s = StateOf<ListViewState>(w);
        if (s == nullptr) {
            return;
        }
        count = static_cast<int>(s->rows.size());
        single = (w->style & LVS_SINGLESEL) != 0;
    }
    // One row at most has the focus (and one the selection in a
    // single-selection list): taking it moves it away from the others.
    const UINT exclusive = (LVIS_FOCUSED & mask & state) | (single ? (LVIS_SELECTED & mask & state) : 0);
    // The other rows give up the flag before the target takes it. Selecting row 2 while row 0 is
    // selected in a single-selection list reports row 0 as deselected first, then row 2 as
    // selected.
    if (exclusive != 0 && item >= 0) {
        for (int k = 0; k < count; ++k) {
            if (k != item) {
                ChangeRowState(hwnd, k, 0, exclusive);
            }
        }
    }
    if (item == -1) {
        for (int k = 0; k < count; ++k) {
            ChangeRowState(hwnd, k, state, mask);
        }
    } else {
        ChangeRowState(hwnd, item, state, mask);
    }
}

// Copies a cell into the caller's LVITEMA buffer, bounded by cchTextMax. Without a buffer or with
// a size of 0 it does nothing, and the request for the other fields can still succeed.
void CopyItemText(const std::string& text, LVITEMA* item)
{
    if (item->pszText != nullptr && item->cchTextMax > 0) {
        CopyTextOut(std::string_view(text), item->pszText, item->cchTextMax);
    }
}

// Messages that notify the parent come first and take the lock only in short stretches; the rest
// run under one lock in the lambda.
LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    switch (msg) {
    case WM_CREATE: {
        Lock lock(Mutex());
        w->control = std::make_unique<ListViewState>();
        return 0;
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (item == nullptr) {
            return FALSE;
        }
        SetRowStates(hwnd, IndexArg(wParam), item->state, item->stateMask);
        return TRUE;
    }
    case LVM_SETITEMA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (item == nullptr) {
            return FALSE;
        }
        {
            Lock lock(Mutex());
            auto* s = StateOf<ListViewState>(w);
            // Subitem 0 is the row itself and is accepted even when the list has no columns.
            // Higher subitems need an existing column.
            if (s == nullptr || item->iItem < 0 || item->iItem >= static_cast<int>(s->rows.size())
                || item->iSubItem < 0 || (item->iSubItem > 0 && item->iSubItem >= static_cast<int>(s->columns.size()))) {
                return FALSE;
            }
            LvRow& row = s->rows[static_cast<std::size_t>(item->iItem)];
            if (item->mask & LVIF_TEXT) {
                if (row.texts.size() <= static_cast<std::size_t>(item->iSubItem)) {
                    row.texts.resize(static_cast<std::size_t>(item->iSubItem) + 1);
                }
                row.texts[static_cast<std::size_t>(item->iSubItem)] = TextArg(reinterpret_cast<LPARAM>(item->pszText));
            }
            if (item->iSubItem == 0 && (item->mask & LVIF_PARAM)) {
                row.param = item->lParam;
            }
            if (item->iSubItem == 0 && (item->mask & LVIF_IMAGE)) {
                row.image = item->iImage;
            }
            w->invalid = true;
        }
        // The state is applied last and outside the lock, because SetRowStates notifies the
        // parent. By then the handler sees the new text, data and image.
        if (item->iSubItem == 0 && (item->mask & LVIF_STATE)) {
            SetRowStates(hwnd, item->iItem, item->state, item->stateMask);
        }
        return TRUE;
    }
    case LVM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (item == nullptr || item->iSubItem != 0) {
            return -1;
        }
        int pos = 0;
        UINT state = 0;
        {
            Lock lock(Mutex());
            auto* s = StateOf<ListViewState>(w);
            if (s == nullptr) {
                return -1;
            }
            // An index beyond the end appends: 1000 in a list of 3 rows gives position 3. The
            // position really used is returned, and callers need it for later messages.
            pos = std::clamp(item->iItem, 0, static_cast<int>(s->rows.size()));
            LvRow row;
            row.texts.resize(1);
            if (item->mask & LVIF_TEXT) {
                row.texts[0] = TextArg(reinterpret_cast<LPARAM>(item->pszText));
            }
            if (item->mask & LVIF_PARAM) {
                row.param = item->lParam;
            }
            if (item->mask & LVIF_IMAGE) {
                row.image = item->iImage;
            }
            if (item->mask & LVIF_STATE) {
                state = item->state & item->stateMask;
            }
            // With check boxes switched on, a row without a state image gets number 1, the
            // unchecked box; a number supplied by the caller is kept.
            if ((s->exStyle & LVS_EX_CHECKBOXES) && (state & LVIS_STATEIMAGEMASK) == 0) {
                state |= INDEXTOSTATEIMAGEMASK(1);
            }
            // Selection and focus are left out at first and applied after LVN_INSERTITEM. That way
            // they pass through SetRowStates, which notifies the parent and takes the flag from
            // other rows where only one may have it.
            row.state = state & ~(LVIS_SELECTED | LVIS_FOCUSED);
            s->rows.insert(s->rows.begin() + pos, row);
            if (s->mark >= pos) {
                ++s->mark;
            }
            w->invalid = true;
        }
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_INSERTITEM;
        nm.iItem = pos;
        NotifyParent(hwnd, nm.hdr);
        if (state & (LVIS_SELECTED | LVIS_FOCUSED)) {
            SetRowStates(hwnd, pos, state, LVIS_SELECTED | LVIS_FOCUSED);
        }
        return pos;
    }
    case LVM_DELETEITEM: {
        const int i = IndexArg(wParam);
        LPARAM param = 0;
        {
            Lock lock(Mutex());
            auto* s = StateOf<ListViewState>(w);
            if (s == nullptr || i < 0 || i >= static_cast<int>(s->rows.size())) {
                return FALSE;
            }
            param = s->rows[static_cast<std::size_t>(i)].param;
        }
        // The parent is told while the row still exists, so it can read it and release whatever
        // lParam refers to. Its handler may change the list, hence the second lookup and range
        // check before the removal.
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_DELETEITEM;
        nm.iItem = i;
        nm.lParam = param;
        NotifyParent(hwnd, nm.hdr);
        Lock lock(Mutex());
        auto* s = StateOf<ListViewState>(w);
        if (s == nullptr || i >= static_cast<int>(s->rows.size())) {
            return FALSE;
        }
        s->rows.erase(s->rows.begin() + i);
        if (s->mark == i) {
            s->mark = -1;
        } else if (s->mark > i) {
            --s->mark;
        }
        w->invalid = true;
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        // Clearing the list sends one notification with index -1 and none for the separate rows,
        // so a parent that frees data for each row has to do it on this message.
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_DELETEALLITEMS;
        nm.iItem = -1;
        NotifyParent(hwnd, nm.hdr);
        Lock lock(Mutex());
        auto* s = StateOf<ListViewState>(w);
        if (s == nullptr) {
            return FALSE;
        }
        s->rows.clear();
        s->mark = -1;
        w->invalid = true;
        return TRUE;
    }
    default:
        break;
    }
    bool handled = true;
    const LRESULT result = [&]() -> LRESULT {
    Lock lock(Mutex());
    auto* s = StateOf<ListViewState>(w);
    if (s == nullptr) {
        handled = false;
        return 0;
    }
    const int count = static_cast<int>(s->rows.size());
    switch (msg) {
    case LVM_GETITEMCOUNT:
        return count;
    case LVM_GETITEMA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (item == nullptr || item->iItem < 0 || item->iItem >= count || item->iSubItem < 0) {
            return FALSE;
        }
        const LvRow& row = s->rows[static_cast<std::size_t>(item->iItem)];
        if (item->mask & LVIF_TEXT) {
            const std::size_t sub = static_cast<std::size_t>(item->iSubItem);
            CopyItemText(sub < row.texts.size() ? row.texts[sub] : std::string(), item);
        }
        // Data, state and image belong to the whole row, so they are filled in only when subitem 0
        // is asked for; for other subitems those fields stay as the caller left them.
        if (item->iSubItem == 0) {
            if (item->mask & LVIF_PARAM) {
                item->lParam = row.param;
            }
            if (item->mask & LVIF_STATE) {
                item->state = row.state & item->stateMask;
            }
            if (item->mask & LVIF_IMAGE) {
                item->iImage = row.image;
            }
        }
        return TRUE;
    }
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        const int i = IndexArg(wParam);
        if (item == nullptr || i < 0 || i >= count || item->iSubItem < 0) {
            return 0;
        }
        const LvRow& row = s->rows[static_cast<std::size_t>(i)];
        const std::size_t sub = static_cast<std::size_t>(item->iSubItem);
        const std::string t = sub < row.texts.size() ? row.texts[sub] : std::string();
        return CopyTextOut(std::string_view(t), item->pszText, item->cchTextMax);
    }
    case LVM_SETITEMTEXTA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        const int i = IndexArg(wParam);
        if (item == nullptr || i < 0 || i >= count || item->iSubItem < 0
            || (item->iSubItem > 0 && item->iSubItem >= static_cast<int>(s->columns.size()))) {
            return FALSE;
        }
        LvRow& row = s->rows[static_cast<std::size_t>(i)];
        // Makes room up to the subitem. Setting subitem 3 in a row with 1 text makes the vector 4
        // long, with empty texts between.
        if (row.texts.size() <= static_cast<std::size_t>(item->iSubItem)) {
            row.texts.resize(static_cast<std::size_t>(item->iSubItem) + 1);
        }
        row.texts[static_cast<std::size_t>(item->iSubItem)] = TextArg(reinterpret_cast<LPARAM>(item->pszText));
        w->invalid = true;
        return TRUE;
    }
    case LVM_GETITEMSTATE: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return 0;
        }
        return s->rows[static_cast<std::size_t>(i)].state & static_cast<UINT>(lParam);
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s->rows.begin(), s->rows.end(), [](const LvRow& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
        return s->mark;
    case LVM_SETSELECTIONMARK: {
        const int old = s->mark;
        const int i = static_cast<int>(lParam);
        // -1 is allowed and means no mark; any other index outside the list becomes -1 too.
        s->mark = i >= -1 && i < count ? i : -1;
        return old;
    }
    case LVM_GETNEXTITEM: {
        const int start = IndexArg(wParam);
        const UINT flags = static_cast<UINT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        const UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
        // Looks at the rows after start and needs every requested flag to be set. With rows 1 and
        // 4 selected, passing back each result from -1 gives 1, 4, -1. Without a requested flag
        // each row matches, so the call simply steps through the list.
        for (int i = start < 0 ? 0 : start + 1; i < count; ++i) {
            if ((s->rows[static_cast<std::size_t>(i)].state & want) == want) {
                return i;
            }
        }
        return -1;
    }
    case LVM_INSERTCOLUMNA: {
        const auto* col = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (col == nullptr) {
            return -1;
        }
        const int pos = std::clamp(IndexArg(wParam), 0, static_cast<int>(s->columns.size()));
        LvColumn c;
        if (col->mask & LVCF_TEXT) {
            c.text = TextArg(reinterpret_cast<LPARAM>(col->pszText));
        }
        if (col->mask & LVCF_WIDTH) {
            c.cx = col->cx;
        }
        if (col->mask & LVCF_FMT) {
            c.fmt = col->fmt;
        }
        s->columns.insert(s->columns.begin() + pos, c);
        w->invalid = true;
        return pos;
    }
    case LVM_DELETECOLUMN: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= static_cast<int>(s->columns.size())) {
            return FALSE;
        }
        s->columns.erase(s->columns.begin() + i);
        // The texts are shifted together with the columns so that each cell stays under its
        // heading. Rows that never had a text for this column are left as they are.
        for (LvRow& r : s->rows) {
            if (static_cast<std::size_t>(i) < r.texts.size()) {
                r.texts.erase(r.texts.begin() + i);
            }
        }
        return TRUE;
    }
    case LVM_GETCOLUMNA: {
        auto* col = reinterpret_cast<LVCOLUMNA*>(lParam);
        const int i = IndexArg(wParam);
        if (col == nullptr || i < 0 || i >= static_cast<int>(s->columns.size())) {
            return FALSE;
        }
        const LvColumn& c = s->columns[static_cast<std::size_t>(i)];
        if (col->mask & LVCF_WIDTH) {
            col->cx = c.cx;
        }
        if (col->mask & LVCF_FMT) {
            col->fmt = c.fmt;
        }
        // Text is copied only into a buffer the caller provided; the other fields are filled in
        // regardless.
        if ((col->mask & LVCF_TEXT) && col->pszText != nullptr) {
            CopyTextOut(std::string_view(c.text), col->pszText, col->cchTextMax);
        }
        if (col->mask & LVCF_SUBITEM) {
            col->iSubItem = i;
        }
        return TRUE;
    }
    case LVM_SETCOLUMNA: {
        const auto* col = reinterpret_cast<const LVCOLUMNA*>(lParam);
        const int i = IndexArg(wParam);
        if (col == nullptr || i < 0 || i >= static_cast<int>(s->columns.size())) {
            return FALSE;
        }
        LvColumn& c = s->columns[static_cast<std::size_t>(i)];
        if (col->mask & LVCF_WIDTH) {
            c.cx = col->cx;
        }
        if (col->mask & LVCF_FMT) {
            c.fmt = col->fmt;
        }
        if (col->mask & LVCF_TEXT) {
            c.text = TextArg(reinterpret_cast<LPARAM>(col->pszText));
        }
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        const int i = IndexArg(wParam);
        return i < 0 || i >= static_cast<int>(s->columns.size()) ? 0 : s->columns[static_cast<std::size_t>(i)].cx;
    }
    case LVM_SETCOLUMNWIDTH: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= static_cast<int>(s->columns.size())) {
            return FALSE;
        }
        // The width is a signed 16-bit value in the low word. The cast through short is needed to
        // recognise the two automatic sizes, which are -1 and -2.
        int cx = static_cast<int>(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))));
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
            // Fits the column to its widest cell plus 12, and in the header variant to the heading
            // as well. With cells measuring 30 and 48 and a heading of 60, the results are 60 and
            // 72.
            int widest = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(s->columns[static_cast<std::size_t>(i)].text) : 0;
            for (const LvRow& r : s->rows) {
                if (static_cast<std::size_t>(i) < r.texts.size()) {
                    widest = std::max(widest, TextWidth(r.texts[static_cast<std::size_t>(i)]));
                }
            }
            cx = widest + 12;
        }
        s->columns[static_cast<std::size_t>(i)].cx = std::max(cx, 0);
        w->invalid = true;
        return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s->exStyle;
        // A mask of 0 stands for all the bits, so the whole extended style is replaced; otherwise
        // bits outside the mask keep their value.
        const DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
        s->exStyle = (s->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // Only when check boxes are being switched on do rows without a state image get the
        // unchecked one. Rows that already have one keep it, so repeating the message does not
        // clear check marks.
        if ((s->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
            for (LvRow& r : s->rows) {
                if ((r.state & LVIS_STATEIMAGEMASK) == 0) {
                    r.state |= INDEXTOSTATEIMAGEMASK(1);
                }
            }
        }
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return s->exStyle;
    case LVM_SETIMAGELIST: {
        const std::size_t k = std::min<std::size_t>(wParam, 3);
        HIMAGELIST old = s->images[k];
        s->images[k] = reinterpret_cast<HIMAGELIST>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_ENSUREVISIBLE:
        return IndexArg(wParam) >= 0 && IndexArg(wParam) < count ? TRUE : FALSE;
    case LVM_GETITEMRECT: {
        const int i = IndexArg(wParam);
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (i < 0 || i >= count || r == nullptr) {
            return FALSE;
        }
        // The first row begins one row height down, below the header: row 2 covers 17 + 34 = 51 to
        // 68.
        const LONG y = kListViewRowHeight + i * kListViewRowHeight;
        *r = RECT{0, y, w->rect.right - w->rect.left, y + kListViewRowHeight};
        return TRUE;
    }
    default:
        handled = false;
        return 0;
    }
    }();
    return handled ? result : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Tab controls.

struct TabItem
{
    std::string text;
    int image = -1;
    LPARAM param = 0;
};

struct TabState : ControlState
{
    std::vector<TabItem> items;
    // The selected tab, or -1 when there is none.
    int cur = -1;
};

// The text plus 12 for the margins. Row counting and tab rectangles both use this, so a changed
// margin affects them together.
int TabWidth(const TabItem& t) { return TextWidth(t.text) + 12; }

// Fills rows from left to right. With a width of 100 and tabs of 40, 40 and 30, the third would
// end at 110 and starts a second row. The test for x > 0 keeps a tab wider than the control from
// leaving an empty row before it. Without TCS_MULTILINE, or before the control has a width, the
// answer is 1.
int TabRows(const TabState& s, DWORD style, int width)
{
    if (!(style & TCS_MULTILINE) || width <= 0) {
        return 1;
    }
    int rows = 1;
    int x = 0;
    for (const TabItem& t : s.items) {
        const int tw = TabWidth(t);
        if (x > 0 && x + tw > width) {
            ++rows;
            x = 0;
        }
        x += tw;
    }
    return rows;
}

// Runs entirely under the lock once the state exists, as no message here notifies the parent; in
// particular, TCM_SETCURSEL changes the tab silently.
LRESULT CALLBACK TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto w = Get(hwnd);
    if (!w) {
        return 0;
    }
    if (msg == WM_CREATE) {
        Lock lock(Mutex());
        w->control = std::make_unique<TabState>();
        return 0;
    }
    bool handled = true;
    const LRESULT result = [&]() -> LRESULT {
    Lock lock(Mutex());
    auto* s = StateOf<TabState>(w);
    if (s == nullptr) {
        handled = false;
        return 0;
    }
    const int count = static_cast<int>(s->items.size());
    switch (msg) {
    case TCM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        const int pos = IndexArg(wParam);
        if (item == nullptr || pos < 0) {
            return -1;
        }
        TabItem t;
        if (item->mask & TCIF_TEXT) {
            t.text = TextArg(reinterpret_cast<LPARAM>(item->pszText));
        }
        if (item->mask & TCIF_IMAGE) {
            t.image = item->iImage;
        }
        if (item->mask & TCIF_PARAM) {
            t.param = item->lParam;
        }
        const int at = std::min(pos, count);
        s->items.insert(s->items.begin() + at, t);
        // If no tab is selected, the first becomes current. Otherwise an insertion at or before
        // the current tab moves its index up, so the same tab stays selected: with cur 1,
        // inserting at 1 gives 2.
        if (s->cur < 0) {
            s->cur = 0;
        } else if (at <= s->cur) {
            ++s->cur;
        }
        w->invalid = true;
        return at;
    }
    case TCM_DELETEITEM: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return FALSE;
        }
        s->items.erase(s->items.begin() + i);
        // Deleting the selected tab leaves none selected; a neighbour is not chosen in its place,
        // so the program has to select one.
        if (s->cur == i) {
            s->cur = -1;
        } else if (s->cur > i) {
            --s->cur;
        }
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s->items.clear();
        s->cur = -1;
        return TRUE;
    case TCM_GETITEMCOUNT:
        return count;
    case TCM_GETCURSEL:
        return s->cur;
    case TCM_SETCURSEL: {
        const int i = IndexArg(wParam);
        if (i < 0 || i >= count) {
            return -1;
        }
        // The former index is returned, which is -1 if no tab was selected. An invalid index also
        // answers -1 but changes nothing.
        const int old = s->cur;
        s->cur = i;
        w->invalid = true;
        return old;
    }
    case TCM_GETITEMA: {
        auto* item = reinterpret_cast<TCITEMA*>(lParam);
        const int i = IndexArg(wParam);
        if (item == nullptr || i < 0 || i >= count) {
            return FALSE;
        }
        const TabItem& t = s->items[static_cast<std::size_t>(i)];
        if ((item->mask & TCIF_TEXT) && item->pszText != nullptr) {
            CopyTextOut(std::string_view(t.text), item->pszText, item->cchTextMax);
        }
        if (item->mask & TCIF_IMAGE) {
            item->iImage = t.image;
        }
        if (item->mask & TCIF_PARAM) {
            item->lParam = t.param;
        }
        return TRUE;
    }
    case TCM_SETITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        const int i = IndexArg(wParam);
        if (item == nullptr || i < 0 || i >= count) {
            return FALSE;
        }
        TabItem& t = s->items[static_cast<std::size_t>(i)];
        if (item->mask & TCIF_TEXT) {
            t.text = TextArg(reinterpret_cast<LPARAM>(item->pszText));
        }
        if (item->mask & TCIF_IMAGE) {
            t.image = item->iImage;
        }
        if (item->mask & TCIF_PARAM) {
            t.param = item->lParam;
        }
        return TRUE;
    }
    case TCM_GETROWCOUNT:
        return TabRows(*s, w->style, w->rect.right - w->rect.left);
    case TCM_ADJUSTRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (r == nullptr) {
            return 0;
        }
        // Converts between the control's outer rectangle and the page area inside it: 4 on the
        // left, right and bottom, and the tab rows plus 2 at the top. A nonzero wParam grows a
        // page area to the outer size, zero shrinks the other way. Both use the same amounts, so
        // one undoes the other while the number of rows stays the same.
        const int top = TabRows(*s, w->style, w->rect.right - w->rect.left) * kTabRowHeight + 2;
        if (wParam) {
            r->left -= 4;
            r->top -= top;
            r->right += 4;
            r->bottom += 4;
        } else {
            r->left += 4;
            r->top += top;
            r->right -= 4;
            r->bottom -= 4;
        }
        return 0;
    }
    case TCM_GETITEMRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        const int i = IndexArg(wParam);
        if (r == nullptr || i < 0 || i >= count) {
            return FALSE;
        }
        // The left edge is the sum of the widths of the tabs before this one.
        int x = 0;
        for (int k = 0; k < i; ++k) {
            x += TabWidth(s->items[static_cast<std::size_t>(k)]);
        }
        *r = RECT{x, 0, x + TabWidth(s->items[static_cast<std::size_t>(i)]), kTabRowHeight};
        return TRUE;
    }
    default:
        handled = false;
        return 0;
    }
    }();
    return handled ? result : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Connects class names with their procedures. The rich-edit names share one procedure, which
// treats them alike as plain text with an event mask.
const StandardClass kStandardClasses[] = {
    {WC_BUTTONA, ButtonProc},
    {WC_STATICA, StaticProc},
    {WC_EDITA, PlainEditProc},
    {WC_COMBOBOXA, ComboProc},
    {WC_LISTBOXA, ListBoxProc},
    {WC_LISTVIEWA, ListViewProc},
    {WC_TABCONTROLA, TabProc},
    {"RichEdit20A", RichEditProc},
    {"RichEdit20W", RichEditProc},
    {"RICHEDIT50W", RichEditProc},
    {"RichEdit", RichEditProc},
};

} // namespace

// Gives the address of the static table and writes its length to count. The entries live as long
// as the program, so the caller must not free them.
const StandardClass* StandardControlClasses(std::size_t& count)
{
    count = sizeof(kStandardClasses) / sizeof(kStandardClasses[0]);
    return kStandardClasses;
}

} // namespace winui

// The answer depends only on whether a description was passed; the classes it lists are not read,
// as the table above is fixed.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) { return init != nullptr ? TRUE : FALSE; }

void InitCommonControls() {}
