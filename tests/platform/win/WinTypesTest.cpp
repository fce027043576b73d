#include "win/WinTypes.h"

#include <gtest/gtest.h>

// Scene chunks and shared-memory records store these types by size: they
// must keep the Windows widths on a 64-bit Linux.
TEST(WinTypes, KeepWindowsWidths)
{
    EXPECT_EQ(sizeof(LONG), 4u);
    EXPECT_EQ(sizeof(DWORD), 4u);
    EXPECT_EQ(sizeof(ULONG), 4u);
    EXPECT_EQ(sizeof(UINT), 4u);
    EXPECT_EQ(sizeof(WORD), 2u);
    EXPECT_EQ(sizeof(WCHAR), 2u);
    EXPECT_EQ(sizeof(ULONG_PTR), sizeof(void*));
    EXPECT_EQ(sizeof(HRESULT), 4u);
}

TEST(WinTypes, WordHelpersSplitAndJoin)
{
    const DWORD v = MAKELONG(0x1234, 0xABCD);
    EXPECT_EQ(v, 0xABCD1234u);
    EXPECT_EQ(LOWORD(v), 0x1234);
    EXPECT_EQ(HIWORD(v), 0xABCD);
}
