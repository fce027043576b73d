/*
 * Shows message boxes whose text is formatted, loaded from resources or passed in ready. An owner
 * left null falls back to the host's main window, and titles come from the module's string
 * resources.
 */
#include "link/MessageBoxes.h"

#include "host/Interface.h"
#include "link/BoundedText.h"
#include "link/GetString.h"
#include "win/WinMessageBox.h"
#include "win/WinResources.h"

#include <cstdarg>
#include <string>

namespace {

// Without an owner and a host interface the answer is null, which gives MessageBoxA a box with no
// owner.
HWND OwnerOrMain(HWND owner)
{
    if (owner != nullptr)
        return owner;
    Interface* ip = GetCOREInterface();
    return ip != nullptr ? ip->GetMainHWnd() : nullptr;
}

}  // namespace

void ShowMessageBox(const char* format, ...)
{
    char text[kBoundedTextSize];
    va_list args;
    va_start(args, format);
    FormatBounded(text, format, args);
    va_end(args);

    char* titleBuffer = carrow_detail::NextStringBuffer();
    // Stays null when the string cannot be loaded; MessageBoxA then shows its default title.
    const char* title = nullptr;
    HINSTANCE module = GetStringModuleHandle();
    if (module != nullptr &&
        LoadStringA(module, 20696, titleBuffer, static_cast<int>(carrow_detail::kStringBufferSize)) > 0)
        title = titleBuffer;
    MessageBoxA(OwnerOrMain(nullptr), text, title, MB_OK);
}

int CarrowMessageBox(HWND owner, unsigned textId, unsigned titleId, UINT type)
{
    // Two loads: both texts stay valid, the rotation keeps four.
    const char* text = GetString(textId);
    const char* title = GetString(titleId);
    return MessageBoxA(OwnerOrMain(owner), text != nullptr ? text : "", title, type);
}

int CarrowMessageBoxText(HWND owner, const char* text, unsigned titleId, UINT type)
{
    // Copied before GetString runs, since text may itself lie in a rotating string buffer that
    // loading the title could overwrite.
    const std::string copy = text != nullptr ? text : "";
    const char* title = GetString(titleId);
    return MessageBoxA(OwnerOrMain(owner), copy.c_str(), title, type);
}
