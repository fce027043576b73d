/*
 * Reads the row count, then each row's state, from the control by messages.
 */
#include "link/ListBoxSelection.h"

#include "host/BitArray.h"
#include "win/WinControls.h"
#include "win/WinWindow.h"

int ListBoxSelectionToBitArray(BitArray& bits, HWND listBox)
{
    LRESULT rows = SendMessageA(listBox, LB_GETCOUNT, 0, 0);
    // LB_GETCOUNT answers LB_ERR (-1) on failure; counted as zero rows, it leaves the array empty
    // and the answer -1.
    if (rows < 0)
        rows = 0;
    bits.SetSize(static_cast<int>(rows));
    bits.ClearAll();
    int selected = 0;
    int only = -1;
    for (int i = 0; i < static_cast<int>(rows); ++i) {
        if (SendMessageA(listBox, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) {
            bits.Set(i);
            ++selected;
            only = i;
        }
    }
    return selected == 1 ? only : -1;
}
