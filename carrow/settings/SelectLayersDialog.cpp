/*
 * Shows the layers of a drawing in an owner-drawn list and lets the user include or exclude them.
 * RunSelectLayersDialog copies the layer cache into a block on its stack, and the dialog procedure
 * reaches that block through DWLP_USER. Toggles change the copy; OK writes it back to the
 * settings, while Cancel and closing drop it. Each list row carries its index in the cache as item
 * data, by which drawing and toggling find the layer. The row pictures live in g_images from
 * WM_INITDIALOG until the dialog ends.
 */
#include "settings/SelectLayersDialog.h"

#include "host/Interface.h"
#include "link/GetString.h"
#include "link/WindowPlacement.h"
#include "resources/ResourceIds.h"
#include "settings/DWGSettings.h"
#include "win/WinDialog.h"
#include "win/WinResources.h"
#include "win/WinWindow.h"

#include <string>

namespace {

constexpr int kImageWidth = 17;
constexpr int kImageHeight = 16;
// Picture indices: 0 and 8 show the choice, while 2, 4 and 6 each start a pair for off, frozen and
// locked, so a frozen layer draws 4 + 1 = 5.
constexpr int kImageIncluded = 0;
constexpr int kImageExcluded = 8;
// The images of a state that does not hold; the state's image is one more.
constexpr int kImageOn = 2;
constexpr int kImageThawed = 4;
constexpr int kImageUnlocked = 6;
// Room kept right of the name for the three state images.
constexpr int kStateColumnsWidth = 77;
constexpr int kMaxCut = 260;
constexpr int kMaxTail = 31;
// Colours of the host's colour scheme for the rows.
constexpr int kRowBackgroundColour = 7;
constexpr int kRowTextColour = 12;

// The block must outlive the dialog, which holds a plain pointer to it; DialogBoxParamA is modal,
// so a local variable will do.
struct SelectLayersBlock {
    DWGSettings* settings = nullptr;
    LayerCache layers;
};

// One list for the dialog while it is shown, as the rows of every dialog
// shown draw the same pictures.
HIMAGELIST g_images = nullptr;

// Null until WM_INITDIALOG has stored the pointer, and messages may arrive before that; hence the
// callers test the result.
SelectLayersBlock* BlockOf(HWND dialog)
{
    return reinterpret_cast<SelectLayersBlock*>(GetWindowLongPtr(dialog, DWLP_USER));
}

void DestroyImages()
{
    if (g_images != nullptr)
        ImageList_Destroy(g_images);
    g_images = nullptr;
}

void EnableLayerChoice(HWND dialog, bool enable)
{
    for (int id : {kIdcLayerList, kIdcLayersAll, kIdcLayersNone, kIdcLayersInvert})
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size{};
    // A failed measurement counts as width 0, so ShortenLayerName takes the text as fitting.
    if (!GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}

void Repaint(HWND list)
{
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
}

void EndWithImages(HWND dialog, INT_PTR result)
{
    DestroyImages();
    EndDialog(dialog, result);
}

}  // namespace

// ImageList_Add copies the bitmaps, so both are deleted here. The returned list belongs to the
// caller and may be null.
HIMAGELIST CreateLayerRowImages()
{
    HIMAGELIST list = ImageList_Create(kImageWidth, kImageHeight, ILC_COLOR24 | ILC_MASK, 9, 0);
    if (list == nullptr)
        return nullptr;
    HINSTANCE module = GetStringModuleHandle();
    auto image = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(kBmpLayerRows), IMAGE_BITMAP_TYPE, 0, 0, 0));
    auto mask = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(kBmpLayerRowsMask), IMAGE_BITMAP_TYPE, 0, 0, 0));
    // Without the pictures the rows still show their names.
    if (image != nullptr)
        ImageList_Add(list, image, mask);
    if (image != nullptr)
        DeleteObject(image);
    if (mask != nullptr)
        DeleteObject(mask);
    return list;
}

// Cuts n characters from the middle, one more each round, until the text fits. A name of 20
// characters at n = 3 keeps 9 in front (10 - 1) and resumes at index 12 (10 + 1 + 1). The loop
// also ends when the head would go negative or n passes kMaxCut; the last candidate is then
// returned even if it is still too wide.
CStr ShortenLayerName(HDC dc, const CStr& name, int width)
{
    const std::string full(name.data());
    if (TextWidth(dc, full) <= width)
        return name;
    const int length = static_cast<int>(full.size());
    std::string candidate = full;
    for (int n = 2; n <= kMaxCut; ++n) {
        const int head = length / 2 - n / 2;
        if (head < 0)
            break;
        const int tailStart = length / 2 + n / 2 + n % 2;
        candidate = full.substr(0, static_cast<std::size_t>(head)) + "...";
        if (tailStart < length)
            candidate += full.substr(static_cast<std::size_t>(tailStart), kMaxTail);
        if (TextWidth(dc, candidate) <= width)
            break;
    }
    return CStr(candidate.c_str());
}

void DrawLayerRow(const DRAWITEMSTRUCT& item, const LayerCache& layers, HIMAGELIST images)
{
    // An empty list box sends itemID -1, for which there is no row to draw.
    if (static_cast<int>(item.itemID) < 0 || item.hDC == nullptr)
        return;
    const auto index = static_cast<int>(item.itemData);
    CStr name;
    if (!layers.GetName(index, name))
        return;
    const bool enabled = IsWindowEnabled(item.hwndItem) != FALSE;

    Interface* ip = GetCOREInterface();
    const COLORREF background = ip->GetUIColor(kRowBackgroundColour).toRGB();
    const COLORREF text = enabled ? ip->GetUIColor(kRowTextColour).toRGB() : GetSysColor(COLOR_GRAYTEXT);
    HBRUSH brush = CreateSolidBrush(background);
    if (brush != nullptr) {
        FillRect(item.hDC, &item.rcItem, brush);
        DeleteObject(brush);
    }
    SetBkColor(item.hDC, background);
    SetTextColor(item.hDC, text);

    RECT client{};
    GetClientRect(item.hwndItem, &client);
    // In a list 300 wide the name gets 300 - 77 = 223: it starts at 17, after the first picture,
    // and ends by 240, where the state pictures begin (right - 60).
    const CStr shown = ShortenLayerName(item.hDC, name, (client.right - client.left) - kStateColumnsWidth);
    TextOutA(item.hDC, item.rcItem.left + kImageWidth, item.rcItem.top, shown.data(), shown.Length());

    if (images == nullptr)
        return;
    const UINT style = enabled ? ILD_NORMAL : ILD_BLEND50;
    const int top = item.rcItem.top;
    ImageList_Draw(images, layers.IsExcluded(index) ? kImageExcluded : kImageIncluded, item.hDC, item.rcItem.left,
                   top, style);
    ImageList_Draw(images, kImageOn + (layers.IsOff(index) ? 1 : 0), item.hDC, item.rcItem.right - 60, top, style);
    ImageList_Draw(images, kImageThawed + (layers.IsFrozen(index) ? 1 : 0), item.hDC, item.rcItem.right - 40, top,
                   style);
    ImageList_Draw(images, kImageUnlocked + (layers.IsLocked(index) ? 1 : 0), item.hDC, item.rcItem.right - 20, top,
                   style);
}

void FillLayerList(HWND list, const LayerCache& layers)
{
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < layers.Count(); ++i) {
        CStr name;
        layers.GetName(i, name);
        const LRESULT item = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.data()));
        // LB_ADDSTRING returns the position the row received, or a negative error. The cache index
        // is attached there so that a row finds its layer whatever its position.
        if (item >= 0)
            SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
    }
}

// Flips the excluded flag of the current row's layer and puts the row back at the same place.
// Returns false when no row is current or its data names no layer.
bool ToggleSelectedLayer(HWND list, LayerCache& layers)
{
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    const LRESULT item = SendMessage(list, LB_GETCURSEL, 0, 0);
    bool toggled = false;
    if (item >= 0) {
        // With the selection cleared, a further list notification without a new choice finds no
        // row and toggles nothing; the dialog calls this for every notification of the list.
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        const LRESULT data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
        const auto index = static_cast<int>(data);
        CStr name;
        if (data >= 0 && layers.GetName(index, name)) {
            layers.SetExcluded(index, -1);
            // Deleting the row discards its item data, so the index is attached again to the
            // inserted row.
            SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(item), 0);
            const LRESULT again =
                SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(name.data()));
            if (again >= 0)
                SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(again), static_cast<LPARAM>(index));
            toggled = true;
        }
    }
    // Redrawing was switched off at the top and has to come back on whether or not a row was
    // toggled.
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    Repaint(list);
    return toggled;
}

// The mode is that of SetExcluded: the dialog passes 0 for all, 1 for none and -1 to invert.
void MarkEveryLayer(LayerCache& layers, int mode)
{
    for (int i = 0; i < layers.Count(); ++i)
        layers.SetExcluded(i, mode);
}

INT_PTR SelectLayersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        SelectLayersBlock* block = BlockOf(dialog);
        if (block == nullptr || block->settings == nullptr) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (g_images == nullptr)
            g_images = CreateLayerRowImages();
        HWND list = GetDlgItem(dialog, kIdcLayerList);
        FillLayerList(list, block->layers);
        // With DWG_TranslateFrozenLayers set, the layer list is in charge and its controls are
        // enabled; cleared, the skip-frozen button is checked and the list is disabled.
        const bool fromList = block->settings->getBool(DWG_TranslateFrozenLayers);
        CheckDlgButton(dialog, kIdcSelectLayersFromList, fromList ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kIdcSkipFrozenLayers, fromList ? BST_UNCHECKED : BST_CHECKED);
        EnableLayerChoice(dialog, fromList);
        CentreWindowOver(dialog, GetParent(dialog));
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        SetFocus(GetDlgItem(dialog, IDOK));
        // FALSE tells Windows to leave the focus on OK, where it was just put.
        return FALSE;
    }
    case WM_DRAWITEM: {
        SelectLayersBlock* block = BlockOf(dialog);
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (block == nullptr || item == nullptr || item->CtlID != static_cast<UINT>(kIdcLayerList))
            return FALSE;
        DrawLayerRow(*item, block->layers, g_images);
        return TRUE;
    }
    case WM_COMMAND: {
        SelectLayersBlock* block = BlockOf(dialog);
        if (block == nullptr)
            return FALSE;
        const int id = LOWORD(wParam);
        HWND list = GetDlgItem(dialog, kIdcLayerList);
        switch (id) {
        case kIdcLayerList:
            ToggleSelectedLayer(list, block->layers);
            return TRUE;
        case kIdcLayersAll:
        case kIdcLayersNone:
        case kIdcLayersInvert:
            MarkEveryLayer(block->layers, id == kIdcLayersAll ? 0 : id == kIdcLayersNone ? 1 : -1);
            Repaint(list);
            return TRUE;
        case kIdcSkipFrozenLayers:
        case kIdcSelectLayersFromList:
            EnableLayerChoice(dialog, IsDlgButtonChecked(dialog, kIdcSkipFrozenLayers) != BST_CHECKED);
            return TRUE;
        case IDOK:
            block->settings->setBool(DWG_TranslateFrozenLayers,
                                     IsDlgButtonChecked(dialog, kIdcSkipFrozenLayers) != BST_CHECKED);
            block->settings->GetLayers() = block->layers;
            EndWithImages(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndWithImages(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_CLOSE:
        EndWithImages(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

bool RunSelectLayersDialog(HWND parent, DWGSettings& settings)
{
    SelectLayersBlock block;
    block.settings = &settings;
    block.layers = settings.GetLayers();
    const INT_PTR result = DialogBoxParamA(GetStringModuleHandle(), MAKEINTRESOURCE(kDlgSelectLayers), parent,
                                           SelectLayersDlgProc, reinterpret_cast<LPARAM>(&block));
    // A dialog that could not be shown ends the image list too.
    if (result == -1)
        DestroyImages();
    // DialogBoxParamA gives -1 or 0 on failure, so a 1 comes from OK alone.
    return result == 1;
}

bool DWGSettings::SelectLayers(DrawingDatabase* database)
{
    // The refresh works on the settings' own cache before the dialog takes its copy, so its effect
    // remains after Cancel.
    m_layers.Refresh(database);
    return RunSelectLayersDialog(GetActiveWindow(), *this);
}

bool SelectLayersOfDrawing(DWGSettings& settings, DrawingDatabase* database)
{
    return settings.SelectLayers(database);
}
