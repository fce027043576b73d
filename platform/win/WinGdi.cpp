/*
 * Keeps just enough drawing state in memory for callers to create, select, measure and draw
 * without a screen. One shared store maps handles to device contexts, bitmaps, brushes and image
 * lists, and a single non-recursive mutex guards it. Text output passes through Record, which
 * files each string under the window that owns the context, where DrawnTextsOf reads it back.
 * Other drawing calls check their handles and leave no trace. Helpers that lock for themselves,
 * such as ValidDc, Record and GetDC, must be called with the mutex free, or the thread would
 * deadlock.
 */
#include "win/WinGdi.h"

#include "win/WinResources.h"
#include "win/WinUiInternal.h"
#include "win/WinUiText.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

struct DcState
{
    // Null for a memory context; text drawn there is not recorded.
    HWND window = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    COLORREF text = 0;
    COLORREF back = 0xFFFFFF;
    int mode = OPAQUE;
};

struct Bitmap
{
    int width = 0;
    int height = 0;
};

struct ImageList
{
    int cx = 0;
    int cy = 0;
    int count = 0;
};

// Handles from all these maps come from one counter, so a value found in one map cannot also be a
// key made for another. SelectObject and DeleteObject rely on this to tell a bitmap from a brush.
struct Gdi
{
    std::mutex mutex;
    std::uintptr_t next = 0x40000000;
    std::map<HDC, DcState> dcs;
    std::map<HGDIOBJ, Bitmap> bitmaps;
    std::map<HGDIOBJ, COLORREF> brushes;
    std::map<HIMAGELIST, ImageList> imageLists;
    // Keyed by window rather than by context, so the texts outlive ReleaseDC and EndPaint.
    std::map<HWND, std::vector<DrawnText>> drawn;
};

// Hands out the store without locking it; the caller takes the mutex before touching any map.
Gdi& G()
{
    // Never destroyed, so that drawing during exit finds it.
    static Gdi* g = new Gdi;
    return *g;
}

using Lock = std::lock_guard<std::mutex>;

// The caller must already hold the mutex, since the counter is changed here without locking. The
// first handle is 0x40000010 and each later one is 0x10 higher, well above the stock range.
std::uintptr_t NextHandle()
{
    G().next += 0x10;
    return G().next;
}

// Stock objects are small fixed handles, never freed.
HGDIOBJ StockHandle(int index) { return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x3000 + index)); }
// The range 0x3000 to 0x30FF covers both the stock objects and the system colour brushes, which
// start at 0x3080.
bool IsStock(HGDIOBJ o)
{
    const auto v = reinterpret_cast<std::uintptr_t>(o);
    return v >= 0x3000 && v < 0x3100;
}

// A negative length means the text ends at its zero. Otherwise exactly that many characters are
// copied, embedded zeros included, so the buffer must hold them.
std::string Slice(LPCSTR text, int length)
{
    if (text == nullptr) {
        return std::string();
    }
    return length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
}

void Record(HDC dc, int x, int y, const std::string& text)
{
    Lock lock(G().mutex);
    const auto it = G().dcs.find(dc);
    if (it == G().dcs.end() || it->second.window == nullptr) {
        return;
    }
    auto& v = G().drawn[it->second.window];
    // At the limit the oldest text makes way, so the newest 4096 stay in drawing order.
    if (v.size() >= 4096) {
        v.erase(v.begin());
    }
    v.push_back(DrawnText{x, y, text});
}

// The answer holds only until the lock is dropped here; Record therefore looks the context up
// again instead of relying on it.
bool ValidDc(HDC dc)
{
    Lock lock(G().mutex);
    return G().dcs.count(dc) != 0;
}

} // namespace

// Each call makes a new context with default state, which stays in the store until ReleaseDC or
// DeleteDC removes it. A null window is accepted and gives a memory context.
HDC GetDC(HWND hwnd)
{
    if (hwnd != nullptr && !IsWindow(hwnd)) {
        return nullptr;
    }
    Lock lock(G().mutex);
    HDC dc = reinterpret_cast<HDC>(NextHandle());
    DcState s;
    s.window = hwnd;
    s.font = StockHandle(DEFAULT_GUI_FONT);
    G().dcs.emplace(dc, s);
    return dc;
}

int ReleaseDC(HWND, HDC dc)
{
    Lock lock(G().mutex);
    return G().dcs.erase(dc) != 0 ? 1 : 0;
}

// The paint rectangle is the whole client area, whatever part was invalid. The context made here
// is released by EndPaint, so the two calls must be paired.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    if (paint == nullptr || !IsWindow(hwnd)) {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    paint->hdc = GetDC(hwnd);
    GetClientRect(hwnd, &paint->rcPaint);
    if (auto w = winui::Get(hwnd)) {
        // GetDC has already dropped the drawing mutex, so the window lock is not taken while
        // holding it.
        std::lock_guard<std::recursive_mutex> lock(winui::Mutex());
        w->invalid = false;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (paint == nullptr) {
        return FALSE;
    }
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

HDC CreateCompatibleDC(HDC) { return GetDC(nullptr); }

BOOL DeleteDC(HDC dc) { return ReleaseDC(nullptr, dc) != 0 ? TRUE : FALSE; }

HWND WindowFromDC(HDC dc)
{
    Lock lock(G().mutex);
    const auto it = G().dcs.find(dc);
    return it == G().dcs.end() ? nullptr : it->second.window;
}

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index > 19) {
        return nullptr;
    }
    return StockHandle(index);
}

// Sorts the handle by where it is found: bitmaps first, then brushes and stock objects, and
// whatever remains counts as a font. Brushes and stock objects other than the default font leave
// the context unchanged.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (object == nullptr) {
        return nullptr;
    }
    Lock lock(G().mutex);
    const auto it = G().dcs.find(dc);
    if (it == G().dcs.end()) {
        return nullptr;
    }
    if (G().bitmaps.count(object) != 0) {
        HGDIOBJ old = it->second.bitmap;
        it->second.bitmap = object;
        // The first bitmap selected has no predecessor, so a stock handle is returned; null would
        // look like failure to the caller.
        return old != nullptr ? old : StockHandle(19);
    }
    if (G().brushes.count(object) != 0 || IsStock(object)) {
        if (object == StockHandle(DEFAULT_GUI_FONT)) {
            HGDIOBJ old = it->second.font;
            it->second.font = object;
            return old;
        }
        return StockHandle(WHITE_BRUSH);
    }
    // Fonts made elsewhere (the host's) are taken as they come.
    HGDIOBJ old = it->second.font;
    it->second.font = object;
    return old;
}

// Stock handles report success and stay usable. A handle in neither map, such as a font made
// elsewhere, answers FALSE.
BOOL DeleteObject(HGDIOBJ object)
{
    if (object == nullptr) {
        return FALSE;
    }
    if (IsStock(object)) {
        return TRUE;
    }
    Lock lock(G().mutex);
    const bool had = G().bitmaps.erase(object) != 0 || G().brushes.erase(object) != 0;
    return had ? TRUE : FALSE;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    Lock lock(G().mutex);
    HGDIOBJ h = reinterpret_cast<HGDIOBJ>(NextHandle());
    G().brushes.emplace(h, colour);
    return static_cast<HBRUSH>(h);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (width < 0 || height < 0) {
        return nullptr;
    }
    Lock lock(G().mutex);
    HGDIOBJ h = reinterpret_cast<HGDIOBJ>(NextHandle());
    G().bitmaps.emplace(h, Bitmap{width, height});
    return static_cast<HBITMAP>(h);
}

// Only the resource's dimensions are carried over, not its pixels. Each load makes a new bitmap
// that stays until DeleteObject.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    const ResBitmap* b = FindBitmapResource(instance, name);
    if (b == nullptr || b->width <= 0 || b->height <= 0) {
        return nullptr;
    }
    return CreateCompatibleBitmap(nullptr, b->width, b->height);
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out)
{
    Lock lock(G().mutex);
    const auto it = G().bitmaps.find(object);
    if (it == G().bitmaps.end() || out == nullptr || size < static_cast<int>(sizeof(BITMAP))) {
        return 0;
    }
    BITMAP bm{};
    bm.bmWidth = it->second.width;
    bm.bmHeight = it->second.height;
    // Rows are reported at 32 bits a pixel, so a 16-pixel-wide bitmap gives 64 bytes. bmBits stays
    // null, as no pixels exist.
    bm.bmWidthBytes = it->second.width * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 32;
    *static_cast<BITMAP*>(out) = bm;
    return static_cast<int>(sizeof(BITMAP));
}

// The requested size and flags are ignored; the type alone picks the loader.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT)
{
    switch (type) {
    case IMAGE_BITMAP_TYPE:
        return LoadBitmapA(instance, name);
    case IMAGE_ICON_TYPE:
        return LoadIconA(instance, name);
    case IMAGE_CURSOR_TYPE:
        return LoadCursorA(instance, name);
    default:
        return nullptr;
    }
}

BOOL DestroyIcon(HICON icon) { return icon != nullptr ? TRUE : FALSE; }

// Indices not listed, COLOR_WINDOWTEXT and COLOR_BTNTEXT among them, answer black.
COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    default:
        return RGB(0, 0, 0);
    }
}

// COLOR_HIGHLIGHT (13) gives 0x308D. The mask caps the result at 0x30BF, inside the range IsStock
// accepts, so DeleteObject leaves these brushes alone.
HBRUSH GetSysColorBrush(int index)
{
    return static_cast<HBRUSH>(reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x3080 + (index & 0x3F))));
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    Lock lock(G().mutex);
    const auto it = G().dcs.find(dc);
    if (it == G().dcs.end()) {
        // RGB leaves the top byte zero, so this value cannot be mistaken for a previous colour
        // built with it.
        return CLR_NONE;
    }
    const COLORREF old = it->second.text;
    it->second.text = colour;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    Lock lock(G().mutex);
    const auto it = G().dcs.find(dc);
    if (it == G().dcs.end()) {
        return CLR_NONE;
    }
    const COLORREF old = it->second.back;
    it->second.back = colour;
    return old;
}

int SetBkMode(HDC dc, int mode)
{
    Lock lock(G().mutex);
    const auto it = G().dcs.find(dc);
    if (it == G().dcs.end()) {
        // Zero differs from both TRANSPARENT (1) and OPAQUE (2), so it can only be read as a
        // failure.
        return 0;
    }
    const int old = it->second.mode;
    it->second.mode = mode;
    return old;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    if (size == nullptr || text == nullptr || length < 0 || !ValidDc(dc)) {
        return FALSE;
    }
    size->cx = winui::TextWidth(std::string(text, static_cast<std::size_t>(length)));
    size->cy = winui::kCharHeight;
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size)
{
    if (size == nullptr || text == nullptr || length < 0 || !ValidDc(dc)) {
        return FALSE;
    }
    // The length counts UTF-16 units; converting to UTF-8 first lets both variants share one
    // measuring function.
    size->cx = winui::TextWidth(winui::Utf16ToUtf8(std::u16string_view(text, static_cast<std::size_t>(length))));
    size->cy = winui::kCharHeight;
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    if (metrics == nullptr || !ValidDc(dc)) {
        return FALSE;
    }
    *metrics = TEXTMETRICA{};
    metrics->tmHeight = winui::kCharHeight;
    // Ascent and descent must add up to the character height: 10 + 3 = 13.
    metrics->tmAscent = 10;
    metrics->tmDescent = 3;
    metrics->tmAveCharWidth = winui::kCharWidth;
    metrics->tmMaxCharWidth = winui::kCharWidth;
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (text == nullptr || length < 0 || !ValidDc(dc)) {
        return FALSE;
    }
    Record(dc, x, y, Slice(text, length));
    return TRUE;
}

// With DT_CALCRECT, four characters in a rectangle at left 10, top 5 set right to 34 and bottom to
// 18, and nothing is recorded. Otherwise the text is recorded at the rectangle's top left corner,
// even when the format asks for centring or right alignment.
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    if (text == nullptr || rect == nullptr || !ValidDc(dc)) {
        return 0;
    }
    const std::string t = Slice(text, length);
    if (format & DT_CALCRECT) {
        rect->right = rect->left + winui::TextWidth(t);
        rect->bottom = rect->top + winui::kCharHeight;
        return winui::kCharHeight;
    }
    Record(dc, rect->left, rect->top, t);
    return winui::kCharHeight;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    return dc != nullptr && rect != nullptr && brush != nullptr && ValidDc(dc) ? 1 : 0;
}

BOOL Rectangle(HDC dc, int, int, int, int) { return ValidDc(dc) ? TRUE : FALSE; }

// A null source is accepted, but one that is given must be a live context.
BOOL BitBlt(HDC dest, int, int, int, int, HDC source, int, int, DWORD)
{
    return ValidDc(dest) && (source == nullptr || ValidDc(source)) ? TRUE : FALSE;
}

// Returns a copy, so the caller can read it after the lock is gone while drawing continues.
std::vector<DrawnText> DrawnTextsOf(HWND hwnd)
{
    Lock lock(G().mutex);
    const auto it = G().drawn.find(hwnd);
    return it == G().drawn.end() ? std::vector<DrawnText>() : it->second;
}

void ClearDrawnTexts(HWND hwnd)
{
    Lock lock(G().mutex);
    G().drawn.erase(hwnd);
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int)
{
    // Refusing a zero width here is what keeps the division in ImageList_Add from dividing by
    // zero.
    if (cx <= 0 || cy <= 0) {
        return nullptr;
    }
    Lock lock(G().mutex);
    HIMAGELIST h = reinterpret_cast<HIMAGELIST>(NextHandle());
    G().imageLists.emplace(h, ImageList{cx, cy, 0});
    return h;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    Lock lock(G().mutex);
    return G().imageLists.erase(list) != 0 ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP)
{
    Lock lock(G().mutex);
    const auto it = G().imageLists.find(list);
    const auto b = G().bitmaps.find(image);
    if (it == G().imageLists.end() || b == G().bitmaps.end()) {
        return -1;
    }
    // A 64-pixel bitmap in a list of 16-pixel images adds 4; with 3 already there, the call
    // answers 3 and the count becomes 7. A 10-pixel bitmap divides to 0 and is raised to 1. The
    // list keeps no link to the bitmap, which may be deleted afterwards.
    const int n = std::max(1, b->second.width / it->second.cx);
    const int first = it->second.count;
    it->second.count += n;
    return first;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    Lock lock(G().mutex);
    const auto it = G().imageLists.find(list);
    return it == G().imageLists.end() ? 0 : it->second.count;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    Lock lock(G().mutex);
    const auto it = G().imageLists.find(list);
    if (it == G().imageLists.end() || cx == nullptr || cy == nullptr) {
        return FALSE;
    }
    *cx = it->second.cx;
    *cy = it->second.cy;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int, int, UINT)
{
    // Checked before locking, because ValidDc takes the same mutex.
    if (!ValidDc(dc)) {
        return FALSE;
    }
    Lock lock(G().mutex);
    const auto it = G().imageLists.find(list);
    return it != G().imageLists.end() && index >= 0 && index < it->second.count ? TRUE : FALSE;
}

// The size and both colours are dropped; success depends on the same checks as ImageList_Draw.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int, int, COLORREF, COLORREF, UINT style)
{
    return ImageList_Draw(list, index, dc, x, y, style);
}
