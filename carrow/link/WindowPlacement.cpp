/*
 * Moves a window so that its middle lies on the middle of another one, for example at left 350
 * when it is 300 wide and the other spans 100 to 900.
 */
#include "link/WindowPlacement.h"

#include "win/WinWindow.h"

void CentreWindowOver(HWND window, HWND over)
{
    RECT outer{};
    RECT own{};
    if (over == nullptr || !GetWindowRect(over, &outer) || !GetWindowRect(window, &own))
        return;
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const int x = outer.left + ((outer.right - outer.left) - width) / 2;
    const int y = outer.top + ((outer.bottom - outer.top) - height) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
