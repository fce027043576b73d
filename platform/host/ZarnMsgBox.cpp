/*
 * Turns a message box call into a request that UiScript answers, then copies the tick back into
 * one bit of *exRet.
 */
#include "host/ZarnMsgBox.h"

#include "win/UiScript.h"

int ZarnMsgBox(HWND parent, const char* text, const char* title, UINT type, UINT exType, DWORD* exRet)
{
    UiBoxRequest request;
    request.owner = parent;
    request.text = text ? text : "";
    request.title = title ? title : "";
    request.type = type;
    request.checkBox = (exType & ZARN_MB_DONTSHOWAGAIN) != 0;
    request.checked = request.checkBox && exRet && (*exRet & ZARN_MB_DONTSHOWAGAIN_CHECKED);
    UiBoxAnswer answer = UiScript::ShowBox(request);
    if (exRet) {
        // Without a check box the bit is cleared, even if set before.
        if (request.checkBox && answer.checked)
            *exRet |= ZARN_MB_DONTSHOWAGAIN_CHECKED;
        else
            *exRet &= ~ZARN_MB_DONTSHOWAGAIN_CHECKED;
    }
    return answer.result;
}
