/*
 * Checks the basic value types and containers: BitArray, Tab, NameTab, Class_ID and Interval. The
 * tests concentrate on the edges, such as indexes out of range, sizes that shrink and grow again,
 * and saved bytes that are damaged. A refused load must leave the container as it was, so those
 * cases start from a filled object and inspect it afterwards.
 */
#include "host/BitArray.h"
#include "host/Class_ID.h"
#include "host/Interval.h"
#include "host/NameTab.h"
#include "host/Tab.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

TEST(BitArray, GrowsAndReadsClearBeyondItsSize)
{
    BitArray b(10);
    b.Set(3);
    EXPECT_TRUE(b[3]);
    // Index 10 is the first one past a size of 10. Reading there gives clear and does not grow the
    // array.
    EXPECT_FALSE(b[10]);
    EXPECT_FALSE(b[-1]);
    EXPECT_FALSE(b[1000]);

    b.Set(130);
    // Setting a bit past the end grows the array just far enough: index 130 needs 131 bits.
    EXPECT_EQ(b.GetSize(), 131);
    EXPECT_TRUE(b[3]) << "growing keeps the bits";
    EXPECT_EQ(b.NumberSet(), 2);

    b.SetAll();
    EXPECT_EQ(b.NumberSet(), 131);
    // The second argument keeps the old bits. 70 is not a multiple of 8, so the cut falls inside a
    // byte and the rest of that byte has to be cleared too.
    b.SetSize(70, true);
    EXPECT_EQ(b.NumberSet(), 70);
    b.SetSize(200, true);
    EXPECT_EQ(b.NumberSet(), 70) << "bits cut off by shrinking come back clear";
    EXPECT_FALSE(b[150]);
    // Without the second argument the old bits are dropped.
    b.SetSize(5);
    EXPECT_EQ(b.NumberSet(), 0);
    // The complement covers just the 5 bits in use, not the spare bits of the storage behind them.
    EXPECT_EQ((~b).NumberSet(), 5);
}

TEST(BitArray, SaveFormRoundTripsAndRefusesBadLengths)
{
    BitArray b(19);
    // Bits 7 and 8 lie on either side of a byte boundary and 18 is the last valid bit, so a shift
    // by one would show.
    for (int i : {0, 7, 8, 18})
        b.Set(i);
    const std::vector<std::uint8_t> bytes = b.SaveBytes();
    // Four bytes for the count, then 19 bits rounded up to 3 bytes.
    ASSERT_EQ(bytes.size(), 4u + 3u);

    BitArray back;
    ASSERT_TRUE(back.LoadBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(back, b);

    BitArray empty;
    const auto emptyBytes = empty.SaveBytes();
    ASSERT_TRUE(back.LoadBytes(emptyBytes.data(), emptyBytes.size()));
    EXPECT_EQ(back.GetSize(), 0);

    // The count claims 0xFFFFFFFF bits with one byte behind it. Rounding that up to bytes in 32
    // bits would wrap round to 0, so a plain length comparison could be fooled.
    const std::uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 0};
    struct Case { const char* name; std::size_t length; const std::uint8_t* data; } cases[] = {
        {"truncated bits", bytes.size() - 1, bytes.data()},
        {"extra bytes", bytes.size() + 1, nullptr},
        {"shorter than the count", 3, bytes.data()},
        {"hostile count", sizeof huge, huge},
        {"no data", 4, nullptr},
    };
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitArray keep(3);
        keep.Set(1);
        // A null pointer with the length of longer (8 bytes) selects that buffer, which did not
        // exist when the table was written. The "no data" case has length 4 and stays null.
        const std::uint8_t* data = c.data ? c.data : (c.length == longer.size() ? longer.data() : nullptr);
        EXPECT_FALSE(keep.LoadBytes(data, c.length));
        EXPECT_EQ(keep.GetSize(), 3);
        EXPECT_TRUE(keep[1]);
    }
}

TEST(Tab, EditsAndRefusesOutOfRangeRequests)
{
    Tab<int> t;
    const int a[] = {5, 1, 4};
    EXPECT_EQ(t.Append(3, a), 0);
    const int b[] = {9, 8};
    EXPECT_EQ(t.Insert(1, 2, b), 1);
    EXPECT_EQ(t.Insert(99, 1, b), -1);
    ASSERT_EQ(t.Count(), 5);  // 5 9 8 1 4
    // Delete returns the new count: removing 1 and 4 leaves 5 9 8.
    EXPECT_EQ(t.Delete(3, 10), 3) << "a range past the end is cut at the end";
    EXPECT_EQ(t.Delete(-1, 1), 3);
    EXPECT_EQ(t.Addr(3), nullptr);
    // The comparer gets pointers to elements, as with qsort. Subtraction is fine for these small
    // values but could overflow for large ones.
    t.Sort([](const void* x, const void* y) {
        return *static_cast<const int*>(x) - *static_cast<const int*>(y);
    });
    EXPECT_EQ(t[0], 5);
    EXPECT_EQ(t[2], 9);
    t.SetCount(4);
    // The entry gained by growing from 3 to 4 reads as zero.
    EXPECT_EQ(t[3], 0);
    t.ZeroCount();
    EXPECT_EQ(t.Count(), 0);
}

TEST(NameTab, FindsIgnoringCaseAndChecksItsSaveForm)
{
    NameTab names;
    names.SetTabSizeHint(6);
    names.AddName("dwg");
    names.AddName(u"Ärger");
    // The first name gets index 0, so the size hint added no entries.
    EXPECT_EQ(names.FindName("DWG"), 0);
    // Case folding has to cover letters outside ASCII as well.
    EXPECT_EQ(names.FindName(u"ärGER"), 1);
    EXPECT_EQ(names.FindName("dxf"), -1);
    EXPECT_EQ(names.GetNameA(1), CStr("Ärger"));

    const auto bytes = names.SaveBytes();
    NameTab back;
    ASSERT_TRUE(back.LoadBytes(bytes.data(), bytes.size()));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(WStr(back[1]), WStr(u"Ärger"));
    EXPECT_FALSE(back.LoadBytes(bytes.data(), bytes.size() - 1));
    const std::uint8_t hostile[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
    EXPECT_FALSE(back.LoadBytes(hostile, sizeof hostile));
    EXPECT_EQ(back.Count(), 2);
}

TEST(Values, ClassIdsAndIntervals)
{
    std::unordered_set<Class_ID> ids{Class_ID(1, 2), Class_ID(1, 2), Class_ID(2, 1)};
    EXPECT_EQ(ids.size(), 2u);
    // The first part decides the order; the larger second part, 9 against 0, does not matter.
    EXPECT_TRUE(Class_ID(1, 9) < Class_ID(2, 0));
    EXPECT_FALSE(Class_ID(1, 2) == Class_ID(2, 1));

    Interval iv(10, 20);
    // Both ends belong to the interval.
    EXPECT_TRUE(iv.InInterval(20));
    iv &= Interval(15, 40);
    EXPECT_EQ(iv, Interval(15, 20));
    // 15 to 20 and 30 to 40 do not overlap, so the result is empty.
    iv &= Interval(30, 40);
    EXPECT_TRUE(iv.Empty());
    EXPECT_TRUE(NEVER.Empty());
    EXPECT_TRUE(FOREVER.InInterval(0));
    EXPECT_EQ(Interval(FOREVER) & Interval(3, 4), Interval(3, 4));
}

}  // namespace
