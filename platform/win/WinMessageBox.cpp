/*
 * Fills a UiBoxRequest from the caller's strings and type word and answers with the result of
 * UiScript::ShowBox; the wide form converts its strings to UTF-8 and goes through the narrow one.
 */
#include "win/WinMessageBox.h"

#include "win/UiScript.h"
#include "win/WinUiText.h"

namespace {

// The caption Windows shows when a box is given none.
constexpr const char* kDefaultCaption = "Error";

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    UiBoxRequest request;
    request.owner = owner;
    request.text = text != nullptr ? text : "";
    request.title = caption != nullptr ? caption : kDefaultCaption;
    request.type = type;
    return UiScript::ShowBox(request).result;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::string t = winui::Utf16ToUtf8(std::u16string_view(text != nullptr ? text : u"", winui::WideLength(text)));
    if (caption == nullptr) {
        // Handed on as null, so that MessageBoxA alone decides on the default caption.
        return MessageBoxA(owner, t.c_str(), nullptr, type);
    }
    const std::string c = winui::Utf16ToUtf8(std::u16string_view(caption, winui::WideLength(caption)));
    return MessageBoxA(owner, t.c_str(), c.c_str(), type);
}
