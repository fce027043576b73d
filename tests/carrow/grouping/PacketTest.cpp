/*
 * Pins down how data packets compare, sort, print, cast and travel through a scene file. Most
 * tests are tables: each row builds its packets, and one loop runs the same checks over the rows,
 * with SCOPED_TRACE naming the row that failed. Equality and order are checked with the operands
 * both ways round, because several packet classes answer differently depending on which side they
 * stand. The later tests drive Save and Load against in-memory chunk trees, so the chunk ids and
 * byte lengths written here are part of the file format that the tests hold fixed.
 */
#include "GroupingTestSupport.h"

#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Releases a packet through its own DeleteThis instead of a plain delete, so a Packet can own any
// packet class through the base pointer.
struct PacketDeleter {
    void operator()(DataPacket* p) const { p->DeleteThis(); }
};
using Packet = std::unique_ptr<DataPacket, PacketDeleter>;

// Returns the new object as the base type, so members of P are out of reach afterwards. Rows that
// must change a member first, such as the ByRgb ones, call new themselves and wrap the pointer
// later.
template <class P, class... A>
Packet Make(A&&... args)
{
    return Packet(new P(std::forward<A>(args)...));
}

std::string Narrow(const WStr& s)
{
    return s.ToCStr().str();
}

// Sets the flag on the finished packet because the constructor does not keep it: the ByBlock row
// of ColourConstructionAndCast passes 0x8 and gets 0x4 back. The same pointer is returned and
// ownership does not change.
DwgEnhColorPacket* ByRgb(DwgEnhColorPacket* p)
{
    p->m_flags |= DwgEnhColorPacket::kByRgb;
    return p;
}

// Holds one expected result per direction, since a == b and b == a may differ. The Packet members
// make the struct move-only, which is why the tables are filled with push_back and not from an
// initializer list.
struct EqualCase {
    const char* name;
    Packet a;
    Packet b;
    bool aEqualsB;
    bool bEqualsA;
};

void CheckEquality(std::vector<EqualCase>& cases)
{
    for (const EqualCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(*c.a == *c.b, c.aEqualsB);
        EXPECT_EQ(*c.b == *c.a, c.bEqualsA);
        // Equal has to hold as soon as one direction does. For a true and a false BoolPacket the
        // two operators give true and false, and Equal gives true.
        EXPECT_EQ(Equal(*c.a, *c.b), c.aEqualsB || c.bEqualsA);
    }
}

// The two flags are independent. Both false means that neither packet sorts first, which does not
// make them equal, and both true does occur, so the order is not a strict weak ordering for every
// pair of packets.
struct OrderCase {
    const char* name;
    Packet a;
    Packet b;
    bool aLessB;
    bool bLessA;
};

void CheckOrder(std::vector<OrderCase>& cases)
{
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(*c.a < *c.b, c.aLessB);
        EXPECT_EQ(*c.b < *c.a, c.bLessA);
    }
}

}  // namespace

TEST(GenericPackets, EqualityFollowsEachClassRule)
{
    std::vector<EqualCase> cases;
    // The two float rows bracket the tolerance: a difference of 0.00005 still counts as equal,
    // 0.0002 no longer does.
    cases.push_back({"float within tolerance", Make<FloatPacket>(1.0f), Make<FloatPacket>(1.00005f), true, true});
    cases.push_back({"float outside tolerance", Make<FloatPacket>(1.0f), Make<FloatPacket>(1.0002f), false, false});
    cases.push_back({"double within 1e-8", Make<DoublePacket>(1.0), Make<DoublePacket>(1.0 + 5e-9), true, true});
    cases.push_back({"double outside 1e-8", Make<DoublePacket>(1.0), Make<DoublePacket>(1.0 + 2e-8), false, false});
    // Ordinary strings compare with case. The model space name in the next row is the exception,
    // so a change that folds case for all strings breaks this row.
    cases.push_back({"string case matters", Make<StringPacket>(u"Walls"), Make<StringPacket>(u"walls"), false, false});
    cases.push_back({"model space ignores case", Make<StringPacket>(u"*MODEL_SPACE"),
                     Make<StringPacket>(u"*model_space"), true, true});
    cases.push_back({"point within 0.001", Make<PointPacket>(Point3(0, 0, 0)),
                     Make<PointPacket>(Point3(0.0005f, 0, 0)), true, true});
    cases.push_back({"point outside 0.001", Make<PointPacket>(Point3(0, 0, 0)), Make<PointPacket>(Point3(0.002f, 0, 0)),
                     false, false});
    // The left operand alone settles the result: true on the left equals false, but false on the
    // left does not equal true. The next row follows from the same rule, as a false packet does
    // not even equal another false one.
    cases.push_back({"true bool equals any bool, one-sided", Make<BoolPacket>(true), Make<BoolPacket>(false), true,
                     false});
    cases.push_back({"two false bools are not equal", Make<BoolPacket>(false), Make<BoolPacket>(false), false, false});
    cases.push_back({"same int", Make<IntPacket>(5), Make<IntPacket>(5), true, true});
    // The class is part of equality, so the shared value 5 does not help.
    cases.push_back({"int and int64 never equal", Make<IntPacket>(5), Make<Int64Packet>(5), false, false});
    cases.push_back({"largest handle", Make<Int64Packet>(std::numeric_limits<std::uint64_t>::max()),
                     Make<Int64Packet>(std::numeric_limits<std::uint64_t>::max()), true, true});
    CheckEquality(cases);
}

// Class ids are compared before values, so Int64Packet(1) sorts before IntPacket(5) for its id and
// not because 1 is below 5. Values count only between packets of one class.
TEST(GenericPackets, OrderIsByClassIdThenValue)
{
    const std::uint64_t maxHandle = std::numeric_limits<std::uint64_t>::max();
    std::vector<OrderCase> cases;
    // Int64Packet's first class-id word is the smaller one.
    cases.push_back({"class ids decide", Make<IntPacket>(5), Make<Int64Packet>(1), false, true});
    cases.push_back({"signed ints", Make<IntPacket>(-1), Make<IntPacket>(1), true, false});
    // Handles compare as unsigned numbers. Read as signed, the largest handle would be -1 and
    // would wrongly sort before 1.
    cases.push_back({"unsigned handles", Make<Int64Packet>(maxHandle), Make<Int64Packet>(1), false, true});
    // The same pair is equal under operator== because of its tolerance, yet here the first is
    // less. Code that mixes both operators cannot assume that equal packets are unordered.
    cases.push_back({"float without tolerance", Make<FloatPacket>(1.0f), Make<FloatPacket>(1.00005f), true, false});
    cases.push_back({"points all greater", Make<PointPacket>(Point3(0, 0, 0)), Make<PointPacket>(Point3(1, 1, 1)), true,
                     false});
    // A point is less only if all three coordinates are less. Here y is 0 on both sides, so
    // neither point is less, although they are not equal either.
    cases.push_back({"points neither less nor greater", Make<PointPacket>(Point3(0, 0, 0)),
                     Make<PointPacket>(Point3(1, 0, 1)), false, false});
    // The code unit of B is 0x42 and that of a is 0x61, so the capital sorts first. An
    // alphabetical order that ignores case would reverse this.
    cases.push_back({"strings by code unit", Make<StringPacket>(u"B"), Make<StringPacket>(u"a"), true, false});
    // From the model-space side the order ignores case, from the other it
    // does not: both are "less".
    cases.push_back({"model space order", Make<StringPacket>(u"*model_space"), Make<StringPacket>(u"*Paper_Space"),
                     true, true});
    // A false packet on the left is less than whatever stands on the right, another false one
    // included, so both directions hold at once.
    cases.push_back({"bool reads only itself", Make<BoolPacket>(false), Make<BoolPacket>(false), true, true});
    cases.push_back({"true bool is never less", Make<BoolPacket>(true), Make<BoolPacket>(false), false, true});
    CheckOrder(cases);
}

TEST(DrawingPackets, EqualityFollowsEachClassRule)
{
    std::vector<EqualCase> cases;
    // The entry on the left knows how to compare itself with a string, and for the model space
    // name it ignores case. A StringPacket on the left does not accept the entry, so the reverse
    // is false.
    cases.push_back({"model space entry against string", Make<DwgTableEntryPacket>(u"*Model_Space", 1, 0),
                     Make<StringPacket>(u"*MODEL_SPACE"), true, false});
    cases.push_back({"block entry against string keeps case", Make<DwgTableEntryPacket>(u"Door", 1, 0),
                     Make<StringPacket>(u"door"), false, false});
    // Between two entries the name decides without regard to case, while ids 1 and 9 and flags 2
    // and 0 play no part. This is looser than the comparison with a string in the row above, which
    // keeps case.
    cases.push_back({"entries ignore case, id and flags", Make<DwgTableEntryPacket>(u"Door", 1, 2),
                     Make<DwgTableEntryPacket>(u"DOOR", 9, 0), true, true});
    // kPacketAnyType acts as a wildcard for the type: the packet matches flags 1 here and flags 0
    // in the next row, although those two do not match each other. Equality is therefore not
    // transitive. The name still has to match.
    cases.push_back({"enhanced layer any type matches flags 1", Make<DwgEnhLayerPacket>(u"Walls", kPacketAnyType),
                     Make<DwgEnhLayerPacket>(u"Walls", 0x1), true, true});
    cases.push_back({"enhanced layer any type matches flags 0", Make<DwgEnhLayerPacket>(u"Walls", kPacketAnyType),
                     Make<DwgEnhLayerPacket>(u"Walls", 0), true, true});
    cases.push_back({"enhanced layer shape against mesh", Make<DwgEnhLayerPacket>(u"Walls", 0x1),
                     Make<DwgEnhLayerPacket>(u"Walls", 0), false, false});
    cases.push_back({"enhanced layer name case", Make<DwgEnhLayerPacket>(u"Walls", 0x1),
                     Make<DwgEnhLayerPacket>(u"walls", 0x1), false, false});
    cases.push_back({"colour by index", Make<DwgEnhColorPacket>(5, 0), Make<DwgEnhColorPacket>(5, 0), true, true});
    cases.push_back({"colour flags differ", Make<DwgEnhColorPacket>(5, 0), Make<DwgEnhColorPacket>(5, 0x1), false,
                     false});
    cases.push_back({"colour any type", Make<DwgEnhColorPacket>(5, kPacketAnyType), Make<DwgEnhColorPacket>(5, 0x1),
                     true, true});
    // Without kByRgb the palette index is compared, so two indices that show the same colour stay
    // different.
    cases.push_back({"colour indices 1 and 10 differ", Make<DwgEnhColorPacket>(1, 0), Make<DwgEnhColorPacket>(10, 0),
                     false, false});
    // 1 and 10 are both pure red in the palette.
    cases.push_back({"colour by RGB", Packet(ByRgb(new DwgEnhColorPacket(1, 0))),
                     Packet(ByRgb(new DwgEnhColorPacket(10, 0))), true, true});
    // Thickness has a tolerance: 1.00009 still matches 1.0, and 1.0002 in the next row does not.
    cases.push_back({"extrusion within 0.0001", Make<DwgExtrusionPacket>(1.0f, Point3(0, 0, 1), 3),
                     Make<DwgExtrusionPacket>(1.00009f, Point3(0, 0, 1), 3), true, true});
    cases.push_back({"extrusion outside 0.0001", Make<DwgExtrusionPacket>(1.0f, Point3(0, 0, 1), 3),
                     Make<DwgExtrusionPacket>(1.0002f, Point3(0, 0, 1), 3), false, false});
    // Lengths 5 and 1 along the same axis compare equal because the direction is reduced to unit
    // length. The extrusion row of TextForms shows the same effect, printing (0,0,2) as
    // 0.000,0.000,1.000.
    cases.push_back({"extrusion directions normalised", Make<DwgExtrusionPacket>(1.0f, Point3(0, 0, 5), 3),
                     Make<DwgExtrusionPacket>(1.0f, Point3(0, 0, 1), 3), true, true});
    cases.push_back({"extrusion flags", Make<DwgExtrusionPacket>(1u), Make<DwgExtrusionPacket>(2u), false, false});
    cases.push_back({"layer material", Make<DwgLayerMaterialPacket>(u"A", std::vector<std::uint64_t>{10, 11}, 1),
                     Make<DwgLayerMaterialPacket>(u"A", std::vector<std::uint64_t>{10, 11}, 1), true, true});
    // Handles are compared position by position and not as a set, so the same two handles in
    // another order make a different packet.
    cases.push_back({"layer material handle order", Make<DwgLayerMaterialPacket>(u"A", std::vector<std::uint64_t>{10, 11}, 1),
                     Make<DwgLayerMaterialPacket>(u"A", std::vector<std::uint64_t>{11, 10}, 1), false, false});
    cases.push_back({"layer material flags", Make<DwgLayerMaterialPacket>(u"A", std::vector<std::uint64_t>{10}, 1),
                     Make<DwgLayerMaterialPacket>(u"A", std::vector<std::uint64_t>{10}, 0), false, false});
    cases.push_back({"material lists", Make<DwgMaterialPacket>(std::vector<std::uint64_t>{1}),
                     Make<DwgMaterialPacket>(std::vector<std::uint64_t>{1, 2}), false, false});
    // Two empty lists count as equal. An empty list is a value like any other here and not a
    // missing one.
    cases.push_back({"empty material lists", Make<DwgMaterialPacket>(), Make<DwgMaterialPacket>(), true, true});
    cases.push_back({"light names exact", Make<DwgLightPacket>(u"R", u"T"), Make<DwgLightPacket>(u"r", u"T"), false,
                     false});
    cases.push_back({"camera names", Make<DwgCameraPacket>(u"Front"), Make<DwgCameraPacket>(u"Front"), true, true});
    cases.push_back({"camera against sun", Make<DwgCameraPacket>(u"Front"), Make<DwgSunPacket>(u"Front"), false, false});
    // Handle 7 is the whole identity. Name, layer, context path and colour differ in every
    // position and are ignored, so Equal cannot show whether those members were kept.
    cases.push_back({"entity by handle alone", Make<DwgEntityPacket>(7, u"a", u"L1", u"", 1),
                     Make<DwgEntityPacket>(7, u"b", u"L2", u"X", 2), true, true});
    CheckEquality(cases);
}

// Packets with several values are less only if all the compared values are less, instead of the
// first difference deciding. Many pairs are therefore unordered, and callers must not take
// "neither is less" for "equal".
TEST(DrawingPackets, OrderRulesAreNotLexicographic)
{
    using Handles = std::vector<std::uint64_t>;
    std::vector<OrderCase> cases;
    cases.push_back({"light needs both names less", Make<DwgLightPacket>(u"A", u"A"), Make<DwgLightPacket>(u"B", u"B"),
                     true, false});
    // The first name says less and the second says greater, so neither packet is less. A
    // lexicographic rule would stop at the first name and answer true.
    cases.push_back({"light names crossed", Make<DwgLightPacket>(u"A", u"B"), Make<DwgLightPacket>(u"B", u"A"), false,
                     false});
    // Thickness 1 is below 2, but direction and flags are the same on both sides, and a tie in any
    // value is enough to deny the order.
    cases.push_back({"extrusion needs every value greater", Make<DwgExtrusionPacket>(1.0f, Point3(0, 0, 1), 3),
                     Make<DwgExtrusionPacket>(2.0f, Point3(0, 0, 1), 3), false, false});
    // A differing type leaves the pair unordered even though A comes before B. The next row gives
    // both packets type 1, and then the name decides.
    cases.push_back({"enhanced layers of different types", Make<DwgEnhLayerPacket>(u"A", 1),
                     Make<DwgEnhLayerPacket>(u"B", 2), false, false});
    cases.push_back({"enhanced layers by name", Make<DwgEnhLayerPacket>(u"A", 1), Make<DwgEnhLayerPacket>(u"B", 1),
                     true, false});
    cases.push_back({"class ids between packet kinds", Make<DwgEnhLayerPacket>(u"A", 1),
                     Make<DwgEnhColorPacket>(1, 0), false, true});
    // Handle 1 is below 2 but layer B is above A, so the two parts disagree and neither packet is
    // less.
    cases.push_back({"layer material needs layer and handles less",
                     Make<DwgLayerMaterialPacket>(u"B", Handles{1}, 0), Make<DwgLayerMaterialPacket>(u"A", Handles{2}, 0),
                     false, false});
    cases.push_back({"layer material less", Make<DwgLayerMaterialPacket>(u"A", Handles{1}, 0),
                     Make<DwgLayerMaterialPacket>(u"B", Handles{2}, 0), true, false});
    // A plain handle list does compare lexicographically, and a list that is the beginning of
    // another comes first: {1} is less than {1,2}.
    cases.push_back({"material lists lexicographic", Make<DwgMaterialPacket>(Handles{1}),
                     Make<DwgMaterialPacket>(Handles{1, 2}), true, false});
    // The order keeps case, B before a, although equality between entries ignores it. Door and
    // DOOR are thus equal and still ordered.
    cases.push_back({"table entries by exact name", Make<DwgTableEntryPacket>(u"B", 0, 0),
                     Make<DwgTableEntryPacket>(u"a", 0, 0), true, false});
    CheckOrder(cases);
}

TEST(Packets, TextForms)
{
    std::u16string longName(200, u'x');
    // Stays a raw pointer until its row wraps it in a Packet, which then owns it.
    DwgEnhColorPacket* rgb = ByRgb(new DwgEnhColorPacket(1, 0));
    struct Case {
        const char* name;
        Packet packet;
        std::string text;
    };
    std::vector<Case> cases;
    cases.push_back({"int", Make<IntPacket>(-7), "-7"});
    cases.push_back({"int64", Make<Int64Packet>(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"});
    // The number of decimals belongs to the packet class: four for a float, ten for a double,
    // three for each coordinate of a point.
    cases.push_back({"float", Make<FloatPacket>(1.5f), "1.5000"});
    cases.push_back({"double", Make<DoublePacket>(0.25), "0.2500000000"});
    cases.push_back({"point", Make<PointPacket>(Point3(1, 2, 3)), "1.000,2.000,3.000"});
    cases.push_back({"bool", Make<BoolPacket>(true), "true"});
    // The text is limited to 127 characters, so 200 of them come back as the first 127.
    cases.push_back({"long string cut", Make<StringPacket>(longName.c_str()), std::string(127, 'x')});
    // Puts a character beyond the basic plane across the limit. After 126 letters only one place
    // is left, which cannot hold the whole emoji, so the text ends at 126 and not with half a
    // character.
    std::u16string pairAtTheEnd(126, u'x');
    pairAtTheEnd += u"\U0001F600\U0001F600";
    cases.push_back({"no half character", Make<StringPacket>(pairAtTheEnd.c_str()), std::string(126, 'x')});
    cases.push_back({"light", Make<DwgLightPacket>(u"Ref", u"Lamp"), "Ref + Lamp"});
    cases.push_back({"table entry", Make<DwgTableEntryPacket>(u"Door", 42, 2), "Door + 42 + 0x2"});
    cases.push_back({"entity", Make<DwgEntityPacket>(99, u"n", u"l", u"", 1), "99"});
    cases.push_back({"enhanced layer", Make<DwgEnhLayerPacket>(u"Walls", 1), "Walls + 0x1"});
    // The packet was built with flags 0 and prints 0x2, because index 256 makes the constructor
    // add that bit.
    cases.push_back({"enhanced colour by layer", Make<DwgEnhColorPacket>(256, 0), "256 + 0x2"});
    // With kByRgb set the packed colour is printed instead of the index. Red sits in the lowest
    // byte, so pure red reads 0xff and not 0xff0000.
    cases.push_back({"enhanced colour by RGB", Packet(rgb), "0xff + 0x8"});
    cases.push_back({"extrusion", Make<DwgExtrusionPacket>(2.5f, Point3(0, 0, 2), 3), "0.000,0.000,1.000 + 2.5000 + 0x3"});
    cases.push_back({"layer material", Make<DwgLayerMaterialPacket>(u"A", std::vector<std::uint64_t>{10, 11}, 1),
                     "10,11 + A + 0x1"});
    cases.push_back({"material", Make<DwgMaterialPacket>(std::vector<std::uint64_t>{10, 11}), "10,11"});
    cases.push_back({"no materials", Make<DwgMaterialPacket>(), ""});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Narrow(c.packet->ValueAsString()), c.text);
    }
}

TEST(Packets, ColourConstructionAndCast)
{
    // The constructor works out bits 0x2 and 0x4 from the index and does not believe the caller.
    // Index 256 turns 0x1 into 0x3, index 0 turns 0x8 into 0x4, and index 11 loses a passed 0x2
    // and 0x4 and ends at 0.
    struct Case {
        const char* name;
        std::uint16_t index;
        DWORD flags;
        DWORD wantFlags;
        DWORD wantRgb;
    } cases[] = {
        {"ByBlock", 0, 0x8, 0x4, 0x000000},
        {"ByLayer", 256, 0x1, 0x3, 0x212121},
        {"pale red", 11, 0x2 | 0x4, 0x0, 0x7F7FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgEnhColorPacket p(c.index, c.flags);
        EXPECT_EQ(p.m_flags, c.wantFlags);
        EXPECT_EQ(p.m_rgb, c.wantRgb);
    }
    // An entity packet resolves index 256 to white, while DwgEnhColorPacket gives 0x212121 for the
    // same index, so the two lookups cannot replace each other. Index 5 is blue, which lies in the
    // highest of the three bytes.
    EXPECT_EQ(DwgEntityPacket(1, u"", u"", u"", 256).RgbColor(), 0xFFFFFFu);
    EXPECT_EQ(DwgEntityPacket(1, u"", u"", u"", 5).RgbColor(), 0xFF0000u);

    // Cast accepts null and passes it on, for const and non-const pointers alike. Callers can
    // therefore cast first and test once, since a packet of another class also comes back as null.
    EXPECT_EQ(IntPacket::Cast(static_cast<const DataPacket*>(nullptr)), nullptr);
    EXPECT_EQ(DwgTableEntryPacket::Cast(static_cast<DataPacket*>(nullptr)), nullptr);
    IntPacket i(1);
    EXPECT_EQ(DwgEntityPacket::Cast(static_cast<DataPacket*>(&i)), nullptr);
    EXPECT_EQ(IntPacket::Cast(static_cast<DataPacket*>(&i)), &i);
}

TEST(Packets, EveryPacketSurvivesASceneFile)
{
    ClassDirectory directory;
    RegisterGroupingClasses(directory);
    DwgEnhColorPacket* rgb = ByRgb(new DwgEnhColorPacket(30, 0x1));
    // These are plain pointers that the end of the test releases by hand. Positions matter: the
    // entity packet is looked up as loaded[12] below, so a packet inserted before it shifts that
    // index.
    std::vector<DataPacket*> packets = {
        new IntPacket(-12),
        new Int64Packet(0x1234567890ABCDEFull),
        new FloatPacket(2.25f),
        new DoublePacket(-3.125),
        new StringPacket(u"Wände Ω"),
        new PointPacket(Point3(1.5f, -2, 3)),
        new BoolPacket(true),
        new DwgLightPacket(u"Plan|OVERHEAD", u"Lamp Ω"),
        new DwgCameraPacket(u"Front"),
        new DwgSunPacket(u"*Active"),
        new DwgGridPacket(u"UCS Nord"),
        new DwgTableEntryPacket(u"Tür", 0xFFFFFFFF12ull, 0x12),
        new DwgEntityPacket(77, u"Door", u"Walls", u"Plan", 3),
        new DwgEnhLayerPacket(u"Walls", kPacketAnyType | 1),
        rgb,
        new DwgExtrusionPacket(4.5f, Point3(0, 1, 1), 3),
        new DwgLayerMaterialPacket(u"Glas", std::vector<std::uint64_t>{5}, 1),
        new DwgLayerMaterialPacket(u"Glas", std::vector<std::uint64_t>{5, 6, 7}, 0),
        new DwgMaterialPacket(std::vector<std::uint64_t>{}),
        new DwgMaterialPacket(std::vector<std::uint64_t>{8, 9}),
    };
    std::vector<ReferenceTarget*> roots(packets.begin(), packets.end());
    std::vector<ReferenceTarget*> loaded = RoundTrip(roots, directory);
    ASSERT_EQ(loaded.size(), packets.size());
    for (std::size_t i = 0; i < packets.size(); ++i) {
        auto* back = dynamic_cast<DataPacket*>(loaded[i]);
        ASSERT_NE(back, nullptr);
        SCOPED_TRACE(Narrow(packets[i]->ValueAsString()));
        EXPECT_EQ(back->ClassID(), packets[i]->ClassID());
        EXPECT_EQ(Narrow(back->ValueAsString()), Narrow(packets[i]->ValueAsString()));
        // BoolPacket is let through because its operator== does not compare two values, so Equal
        // says little about it. The text comparison above covers its value.
        EXPECT_TRUE(Equal(*back, *packets[i]) || BoolPacket::Cast(back) != nullptr);
    }
    // Equality and text of an entity packet use the handle alone, so the loops above would not
    // notice a lost name, layer, path or colour. They are checked one by one here.
    auto* entity = DwgEntityPacket::Cast(dynamic_cast<DataPacket*>(loaded[12]));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(Narrow(entity->m_name), "Door");
    EXPECT_EQ(Narrow(entity->m_layer), "Walls");
    EXPECT_EQ(Narrow(entity->m_contextPath), "Plan");
    EXPECT_EQ(entity->m_colorIndex, 3);
    for (std::size_t i = 0; i < packets.size(); ++i) {
        packets[i]->DeleteThis();
        loaded[i]->DeleteThis();
    }
}

// The number of handles selects the chunk form: a list chunk with a count for several, a bare
// handle for one, and no chunk at all for an empty list in DwgMaterialPacket.
TEST(Packets, HandleListChunks)
{
    DwgLayerMaterialPacket three(u"A", std::vector<std::uint64_t>{1, 2, 3}, 0);
    FakeSave save;
    ASSERT_EQ(three.Save(&save), IO_OK);
    ASSERT_EQ(save.root.kids.size(), 3u);
    const Chunk& list = save.root.kids[1];
    EXPECT_EQ(list.id, 20203);
    // The list starts with a 32-bit count followed by 8 bytes per handle, which makes 4 + 3 * 8 =
    // 28 bytes.
    ASSERT_EQ(list.data.size(), 4u + 3 * 8);
    std::uint32_t count = 0;
    std::memcpy(&count, list.data.data(), 4);
    EXPECT_EQ(count, 3u);

    DwgLayerMaterialPacket one(u"A", std::vector<std::uint64_t>{42}, 0);
    FakeSave saveOne;
    ASSERT_EQ(one.Save(&saveOne), IO_OK);
    // A single handle goes under another chunk id and without a count, so its length is just 8
    // bytes.
    EXPECT_EQ(saveOne.root.kids[1].id, 20200);
    EXPECT_EQ(saveOne.root.kids[1].data.size(), 8u);

    DwgMaterialPacket none;
    FakeSave saveNone;
    ASSERT_EQ(none.Save(&saveNone), IO_OK);
    EXPECT_TRUE(saveNone.root.kids.empty());
}

TEST(Packets, BrokenBlocksFailAndGoodOnesReadInAnyOrder)
{
    // Builds a list chunk whose stated count need not match its contents. countList(5, 2)
    // announces 5 handles, which need 40 bytes, but carries only 16 bytes after the count.
    auto countList = [](std::uint32_t count, std::size_t handles) {
        std::vector<std::uint8_t> bytes(4 + handles * 8, 0);
        std::memcpy(bytes.data(), &count, 4);
        return bytes;
    };
    struct Case {
        const char* name;
        // A function and not a packet, so that the packet is made inside the loop right before it
        // is loaded.
        std::function<Packet()> make;
        std::vector<Chunk> block;
        IOResult want;
        std::string text;  // after a successful load
    };
    std::vector<Case> cases;
    cases.push_back({"count larger than the handles", [] { return Make<DwgLayerMaterialPacket>(); },
                     {BytesChunk(20203, countList(5, 2))}, IO_ERROR, ""});
    // The count stands alone with no handles behind it. Taken at its word it would ask for about
    // 32 GiB, so the chunk length has to limit what is read.
    cases.push_back({"count of all ones", [] { return Make<DwgMaterialPacket>(); },
                     {BytesChunk(20201, countList(0xFFFFFFFFu, 0))}, IO_ERROR, ""});
    cases.push_back({"list chunk shorter than its count", [] { return Make<DwgMaterialPacket>(); },
                     {BytesChunk(20201, {1, 0, 0})}, IO_ERROR, ""});
    cases.push_back({"single handle of four bytes", [] { return Make<DwgMaterialPacket>(); },
                     {DataChunk<std::uint32_t>(20200, 9)}, IO_ERROR, ""});
    cases.push_back({"colour index of four bytes", [] { return Make<DwgEnhColorPacket>(); },
                     {DataChunk<std::uint32_t>(20200, 9)}, IO_ERROR, ""});
    cases.push_back({"int of two bytes", [] { return Make<IntPacket>(3); }, {DataChunk<std::uint16_t>(20000, 9)},
                     IO_ERROR, ""});
    // A chunk id that the class does not know is not an error. The load succeeds and the value
    // from the constructor, 3, stays.
    cases.push_back({"int block of another chunk keeps the value", [] { return Make<IntPacket>(3); },
                     {DataChunk<std::int32_t>(20010, 9)}, IO_OK, "3"});
    // The flags come first here and the layer name last. Load goes by chunk id, so the order in
    // the block does not matter.
    cases.push_back({"one saved handle", [] { return Make<DwgLayerMaterialPacket>(); },
                     {DataChunk<DWORD>(20202, 1), DataChunk<std::uint64_t>(20200, 17), TextChunk(20201, "A")}, IO_OK,
                     "17 + A + 0x1"});
    cases.push_back({"unknown chunks passed over", [] { return Make<DwgEnhLayerPacket>(); },
                     {DataChunk<DWORD>(30000, 1), DataChunk<DWORD>(20181, 4), TextChunk(20180, "Roof")}, IO_OK,
                     "Roof + 0x4"});
    // Without a flags chunk the entry gets flags 0x1, the same value with which the old-scene row
    // of the TableEntryCompare tests starts.
    cases.push_back({"table entry without flags is old", [] { return Make<DwgTableEntryPacket>(); },
                     {TextChunk(20140, "Door"), DataChunk<std::uint64_t>(20150, 5)}, IO_OK, "Door + 5 + 0x1"});
    cases.push_back({"camera reads its first chunk only", [] { return Make<DwgCameraPacket>(); },
                     {TextChunk(20120, "Front"), TextChunk(20120, "Back")}, IO_OK, "Front"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Packet p = c.make();
        FakeLoad load(c.block);
        EXPECT_EQ(p->Load(&load), c.want);
        // The packet's contents are checked only after a successful load. What a failed load
        // leaves behind is not fixed by this test.
        if (c.want == IO_OK) {
            EXPECT_EQ(Narrow(p->ValueAsString()), c.text);
        }
    }
}

TEST(Packets, AFailedWriteIsReportedWhateverChunkFailed)
{
    // A colour packet writes three chunks, and each is made to fail in turn. The first two matter
    // most, because a later write that succeeds must not cover up the earlier error.
    struct Case {
        const char* name;
        USHORT failing;
    } cases[] = {{"index", 20200}, {"rgb", 20201}, {"flags", 20202}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgEnhColorPacket p(5, 0);
        FakeSave save(c.failing);
        EXPECT_EQ(p.Save(&save), IO_ERROR);
    }
    // The same packet with no failing chunk succeeds and writes all three, which shows that the
    // errors above came from the chosen chunk.
    DwgEnhColorPacket p(5, 0);
    FakeSave save;
    EXPECT_EQ(p.Save(&save), IO_OK);
    EXPECT_EQ(save.root.kids.size(), 3u);
}
