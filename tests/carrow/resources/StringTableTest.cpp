/*
 * Checks the table that maps ids to texts: its order, the lookup, sample texts, and ids that have
 * none. CarrowStringTable exposes the whole array with its length, while CarrowStringText answers
 * one id or null, and the tests hold the two against each other.
 */
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(StringTable, IdsAscendAndEveryEntryHasText) {
  std::size_t count = 0;
  const CarrowString* table = CarrowStringTable(&count);
  ASSERT_NE(table, nullptr);
  ASSERT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(table[i].id);
    ASSERT_NE(table[i].text, nullptr);
    EXPECT_GT(std::strlen(table[i].text), 0u);
    if (i > 0) {
      // Strictly less, so a duplicate id fails as well as one out of order.
      EXPECT_LT(table[i - 1].id, table[i].id);
    }
    // A loaded text is cut at 1023 characters; no entry may depend on more.
    EXPECT_LT(std::strlen(table[i].text), 1024u);
  }
  // The count is optional; passing null still yields the same array.
  EXPECT_EQ(CarrowStringTable(nullptr), table);
}

TEST(StringTable, LookupFindsEveryEntryOfTheTable) {
  std::size_t count = 0;
  const CarrowString* table = CarrowStringTable(&count);
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(table[i].id);
    // Compares addresses, not characters: the lookup hands out the table's own text and no copy.
    EXPECT_EQ(CarrowStringText(table[i].id), table[i].text);
  }
}

TEST(StringTable, SpotChecks) {
  // Conversions such as %s and %03hu and the line breaks are part of the expected text, because
  // whoever formats it must pass matching arguments.
  struct Case {
    unsigned id;
    const char* text;
  } cases[] = {
      {20000, "Carrow Manager Utility (Varnex)"},
      {27, "Red"},
      {33, "White"},
      {21001, "Inches"},
      {21018, "Astronomical Units"},
      {21020, "Parsecs"},
      {20696, "Carrow Message"},
      {20748, "Color:%03hu"},
      {20840, "Unable to open: \n\n%s \n"},
      {20841, "\nThe error code reported is %ls"},
      {20720, "Unable to open file %s\nDynamic reload disabled\n"},
      {20073,
       "The incoming model measures %s x %s x %s. \n\nYou may experience "
       "numeric accuracy problems with viewport manipulation tools \nand "
       "during rendering.\n\nWould you like to continue?"},
      {20059, " (key)"},
      {22029, "Carrow.chm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const char* text = CarrowStringText(c.id);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), c.text);
  }
}

TEST(StringTable, MissingIdsAnswerNull) {
  // Ids around and between entries, at both ends of the table, ids that are
  // named without a text, and scene chunk ids that share the number range.
  const unsigned missing[] = {0, 1, 26, 34, 19999, 20001, 20002, 20022, 20030,
                              20110, 21000, 21021, 22028, 22030, 0xffffffffu};
  // For example, 26 and 34 lie just outside the entries 27 and 33, and 21021 follows the entry
  // 21020. A lookup that settled for the nearest id would fail on these.
  for (unsigned id : missing) {
    SCOPED_TRACE(id);
    EXPECT_EQ(CarrowStringText(id), nullptr);
  }
}

}  // namespace
