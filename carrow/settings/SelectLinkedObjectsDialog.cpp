#include "settings/SelectLinkedObjectsDialog.h"

#include "host/Interface.h"
#include "link/GetString.h"
#include "link/WindowPlacement.h"
#include "resources/ResourceIds.h"
#include "settings/OrloBlockCache.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinGdi.h"
#include "win/WinResources.h"
#include "win/WinWindow.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kImageWidth = 17;
constexpr int kImageHeight = 16;
constexpr int kIncludedImage = 0;
constexpr int kExcludedImage = 1;
constexpr int kBackgroundColour = 7;
constexpr int kTextColour = 12;
constexpr std::size_t kTailMax = 31;

struct DialogState {
    OrloBlockCache* nodes = nullptr;
    HIMAGELIST images = nullptr;
};

DialogState* StateOf(HWND dialog)
{
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, DWLP_USER));
}

void DestroyImages(DialogState* state)
{
    if (state != nullptr && state->images != nullptr) {
        ImageList_Destroy(state->images);
        state->images = nullptr;
    }
}

HIMAGELIST MakeImages()
{
    HIMAGELIST images = ImageList_Create(kImageWidth, kImageHeight, ILC_MASK | ILC_COLOR24, 2, 0);
    if (images == nullptr)
        return nullptr;
    HINSTANCE module = GetStringModuleHandle();
    HBITMAP picture = LoadBitmapA(module, MAKEINTRESOURCE(kBmpLayerRows));
    HBITMAP mask = LoadBitmapA(module, MAKEINTRESOURCE(kBmpLayerRowsMask));
    if (picture != nullptr)
        ImageList_Add(images, picture, mask);
    if (picture != nullptr)
        DeleteObject(picture);
    if (mask != nullptr)
        DeleteObject(mask);
    return images;
}

std::string LineText(HWND list, int line)
{
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
    if (length == LB_ERR || length < 0)
        return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR || copied < 0 ? 0 : std::min(static_cast<std::size_t>(copied), text.size() - 1));
    return text;
}

void Fill(HWND dialog, const OrloBlockCache& nodes)
{
    HWND list = GetDlgItem(dialog, kIdcLinkedObjectList);
    for (int i = 0; i < nodes.Count(); ++i) {
        CStr name;
        if (!nodes.NodeName(i, name))
            continue;
        const LRESULT line = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.data()));
        if (line == LB_ERR || line == LB_ERRSPACE)
            continue;
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(line), static_cast<LPARAM>(i));
    }
}

// The line's entry is read from its item data: the list sorts its lines, and
// equal names are told apart only by it.
void ToggleSelectedLine(HWND dialog, OrloBlockCache& nodes)
{
    HWND list = GetDlgItem(dialog, kIdcLinkedObjectList);
    const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR || line < 0)
        return;
    const WPARAM at = static_cast<WPARAM>(line);
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, at, 0);
    const std::string text = LineText(list, static_cast<int>(line));
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    if (data != LB_ERR)
        nodes.SetExcluded(static_cast<int>(data), -1);
    SendMessageA(list, LB_DELETESTRING, at, 0);
    const LRESULT again = SendMessageA(list, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text.c_str()));
    if (again != LB_ERR && again != LB_ERRSPACE)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(again), data);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void SetAll(HWND dialog, OrloBlockCache& nodes, int mode)
{
    for (int i = 0; i < nodes.Count(); ++i)
        nodes.SetExcluded(i, mode);
    InvalidateRect(GetDlgItem(dialog, kIdcLinkedObjectList), nullptr, TRUE);
}

void DrawLine(const DRAWITEMSTRUCT& item, const DialogState& state)
{
    if (item.CtlID != static_cast<UINT>(kIdcLinkedObjectList) || item.itemID == static_cast<UINT>(-1) ||
        item.hDC == nullptr)
        return;
    Interface* ip = GetCOREInterface();
    SetBkColor(item.hDC, ip->GetUIColor(kBackgroundColour).toRGB());
    SetTextColor(item.hDC, ip->GetUIColor(kTextColour).toRGB());
    const std::string text = LineText(item.hwndItem, static_cast<int>(item.itemID));
    const int width = item.rcItem.right - item.rcItem.left - kImageWidth;
    const CStr shown = FitNameToWidth(item.hDC, text.c_str(), width);
    TextOutA(item.hDC, item.rcItem.left + kImageWidth, item.rcItem.top, shown.data(),
             static_cast<int>(std::char_traits<char>::length(shown.data())));
    const bool excluded = state.nodes != nullptr && state.nodes->IsExcluded(static_cast<int>(item.itemData));
    if (state.images != nullptr)
        ImageList_Draw(state.images, excluded ? kExcludedImage : kIncludedImage, item.hDC, item.rcItem.left,
                       item.rcItem.top, ILD_NORMAL);
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size{};
    if (!GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

}  // namespace

CStr FitNameToWidth(HDC dc, const char* name, int width)
{
    const std::string text = name != nullptr ? name : "";
    if (TextWidth(dc, text) <= width)
        return CStr(text.c_str());
    // Byte offsets of the characters (UTF-8), and the end.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[i])))
            starts.push_back(i);
    const std::size_t length = starts.size();
    starts.push_back(text.size());
    const std::size_t half = length / 2;
    std::string candidate = "...";
    // Each round drops one more character from the middle; once nothing is
    // left to drop the bare ellipsis is what remains.
    for (std::size_t n = 2;; ++n) {
        const std::size_t headCut = n / 2;
        const std::size_t head = half > headCut ? half - headCut : 0;
        const std::size_t tailStart = std::min(length, half + n / 2 + n % 2);
        const std::size_t tail = std::min(kTailMax, length - tailStart);
        candidate = text.substr(0, starts[head]) + "..." +
                    text.substr(starts[tailStart], starts[tailStart + tail] - starts[tailStart]);
        if (TextWidth(dc, candidate) <= width || (head == 0 && tail == 0))
            break;
    }
    return CStr(candidate.c_str());
}

INT_PTR ShowSelectLinkedObjectsDialog(OrloBlockCache& nodes)
{
    DialogState state;
    state.nodes = &nodes;
    const INT_PTR result = DialogBoxParamA(GetStringModuleHandle(), MAKEINTRESOURCE(kDlgSelectLinkedObjects),
                                           GetActiveWindow(), SelectLinkedObjectsDlgProc,
                                           reinterpret_cast<LPARAM>(&state));
    DestroyImages(&state);
    return result;
}

INT_PTR SelectLinkedObjectsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = reinterpret_cast<DialogState*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        if (state == nullptr || state->nodes == nullptr)
            return TRUE;
        if (state->images == nullptr)
            state->images = MakeImages();
        Fill(dialog, *state->nodes);
        CentreWindowOver(dialog, GetParent(dialog));
        SetFocus(GetDlgItem(dialog, kIdcOk));
        return FALSE;
    }
    case WM_DRAWITEM: {
        DialogState* state = StateOf(dialog);
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (state == nullptr || item == nullptr)
            return FALSE;
        DrawLine(*item, *state);
        return TRUE;
    }
    case WM_COMMAND: {
        DialogState* state = StateOf(dialog);
        const int id = LOWORD(wParam);
        if (id == kIdcOk || id == kIdcCancel) {
            DestroyImages(state);
            EndDialog(dialog, id == kIdcOk ? 1 : 0);
            return TRUE;
        }
        if (state == nullptr || state->nodes == nullptr)
            return FALSE;
        switch (id) {
        case kIdcLinkedObjectList:
            ToggleSelectedLine(dialog, *state->nodes);
            return TRUE;
        case kIdcLinkedObjectsAll:
            SetAll(dialog, *state->nodes, 0);
            return TRUE;
        case kIdcLinkedObjectsNone:
            SetAll(dialog, *state->nodes, 1);
            return TRUE;
        case kIdcLinkedObjectsInvert:
            SetAll(dialog, *state->nodes, -1);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        DestroyImages(StateOf(dialog));
        return FALSE;
    default:
        return FALSE;
    }
}
