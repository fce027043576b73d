/*
 * Checks the questions asked before a very large or very distant model is brought in. A record
 * supplies the drawing's extents, the settings scale them, and the check compares the size and
 * then the centre with its limits. Each excess asks its own question, and the answer decides
 * whether the import goes on. UiScript queues the answers and keeps the boxes for comparison.
 */
#include "SettingsTestSupport.h"

#include "link/LinkTableRecord.h"
#include "settings/DWGSettings.h"
#include "settings/DwgRecordQueries.h"
#include "win/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ModelSizeCheckTest = SettingsTest;

// Stands in for a linked drawing. The check needs both bases: the record it is given, and the
// queries through which it reads the extents. With open false the corners are still written, but
// the result says not to use them.
class ExtentsRecord : public LinkTableRecord, public DwgRecordQueries {
public:
    int DatabaseUnitIndex(bool& undefined) override
    {
        undefined = false;
        return 0;
    }
    bool GetHostDrawingExtents(KvGePoint3d& minimum, KvGePoint3d& maximum) override
    {
        minimum = lo;
        maximum = hi;
        return open;
    }
    KvGePoint3d lo;
    KvGePoint3d hi;
    bool open = true;
};

const std::string kTail =
    " \n\nYou may experience numeric accuracy problems with viewport manipulation tools \nand during rendering."
    "\n\nWould you like to continue?";

std::string SizeText(const char* x, const char* y, const char* z)
{
    return std::string("The incoming model measures ") + x + " x " + y + " x " + z + "." + kTail;
}

// Unlike the size text, this one has no full stop before the shared tail; the comparison is exact,
// so the difference matters.
std::string CentreText(const char* x, const char* y, const char* z)
{
    return std::string("The center of the incoming model is located at ") + x + ", " + y + ", " + z + kTail;
}

TEST_F(ModelSizeCheckTest, QuestionsAboutLargeOrFarModels)
{
    // Size is hi minus lo and the centre is halfway between. From 4999995 to 5000005 is only 10
    // wide, but the centre lies at 5e+06, so just the second question comes. From 9e6 to 12e6 both
    // come, size first: 3e+06 wide, centre 1.05e+07. A scale of 0.001 turns 2,000,000 into 2000
    // and nothing is asked. A lo above hi means unknown extents and passes.
    struct Case {
        const char* name;
        KvGePoint3d lo;
        KvGePoint3d hi;
        bool convertUnits;
        float unitScale;
        std::vector<int> answers;
        bool passes;
        std::vector<std::string> texts;
    } cases[] = {
        {"unknown extents", {1, 0, 0}, {-1, 5, 5}, true, 1.0f, {}, true, {}},
        {"2,000,000 wide at the origin, No", {-1e6, -5, 0}, {1e6, 5, 0}, true, 1.0f, {IDNO}, false,
         {SizeText("2e+06", "10", "0")}},
        {"2,000,000 wide at the origin, Yes", {-1e6, -5, 0}, {1e6, 5, 0}, true, 1.0f, {IDYES}, true,
         {SizeText("2e+06", "10", "0")}},
        {"no unit conversion: nothing looked at", {-1e6, -5, 0}, {1e6, 5, 0}, false, 1.0f, {}, true, {}},
        {"10 wide, 5,000,000 away", {4999995, 0, 0}, {5000005, 10, 0}, true, 1.0f, {IDNO}, false,
         {CentreText("5e+06", "5", "0")}},
        {"both, Yes to the first", {9e6, 0, 0}, {12e6, 1, 1}, true, 1.0f, {IDYES, IDYES}, true,
         {SizeText("3e+06", "1", "1"), CentreText("1.05e+07", "0.5", "0.5")}},
        {"the unit scale brings it down", {-1e6, -5, 0}, {1e6, 5, 0}, true, 0.001f, {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScript::Reset();
        DWGSettings s;
        s.setBool(ConvertUnits, c.convertUnits);
        s.setFloat(UnitScale, c.unitScale);
        ExtentsRecord record;
        record.lo = c.lo;
        record.hi = c.hi;
        for (int a : c.answers)
            UiScript::PushAnswer(a);
        EXPECT_EQ(s.CheckModelSize(&record), c.passes);
        const auto shown = UiScript::Shown();
        ASSERT_EQ(shown.size(), c.texts.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, c.texts[i]);
            EXPECT_EQ(shown[i].title, "Carrow Question");
            EXPECT_EQ(shown[i].style, 0x4024u);
        }
    }
}

TEST_F(ModelSizeCheckTest, NothingToMeasure)
{
    DWGSettings s;
    s.setBool(ConvertUnits, true);
    ExtentsRecord closed;
    // These corners span 2e7 and would raise a question if they were used, so silence shows that
    // the failed query was respected.
    closed.lo = {-1e7, 0, 0};
    closed.hi = {1e7, 0, 0};
    closed.open = false;
    EXPECT_TRUE(s.CheckModelSize(&closed));
    EXPECT_TRUE(s.CheckModelSize(nullptr));
    // A plain record offers no drawing queries, so there is nothing to measure and the check
    // passes.
    LinkTableRecord other;
    EXPECT_TRUE(s.CheckModelSize(&other));
    EXPECT_TRUE(UiScript::Shown().empty());
}

// The chosen unit decides the scale here, not the UnitScale of 1: 100e6 mm divided by 25.4 is
// about 3937008 inches, printed with six digits as 3.93701e+06.
TEST_F(ModelSizeCheckTest, ImportOptionsUseTheChosenUnit)
{
    DWGSettings s;
    s.SetDrawingUnitIndex(3);  // millimetres on an inch host
    s.setFloat(UnitScale, 1.0f);
    ExtentsRecord record;
    record.lo = {0, 0, 0};
    record.hi = {100e6, 0, 0};
    UiScript::PushAnswer(IDNO);
    EXPECT_FALSE(CheckModelSizeOverParent(s, nullptr, &record, true));
    const auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Tavrel DWG/DXF Import Problem");
    EXPECT_EQ(shown[0].text, SizeText("3.93701e+06", "0", "0"));
}

TEST_F(ModelSizeCheckTest, HatchWarning)
{
    UiScript::PushAnswer(IDNO);
    EXPECT_FALSE(ConfirmHatchWarning(nullptr));
    UiScript::PushAnswer(IDYES);
    EXPECT_TRUE(ConfirmHatchWarning(nullptr));
    const auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "You have elected to include hatch pattern geometry in your scene.\n"
              "The result of this setting means that each distinct line or dot in each hatch \nwill be stored as a "
              "separate component within the OrloBlock that defines the hatch; \nthis can add a very large number "
              "of objects to your scene!\n\nAre you sure you want to use this setting?");
    EXPECT_EQ(shown[0].title, "Carrow Question");
    EXPECT_EQ(shown[0].style, 0x4024u);
}

}  // namespace
