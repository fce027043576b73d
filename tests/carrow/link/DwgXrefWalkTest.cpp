// External references through the whole import of a drawing-file record:
// the walk order over the stack and the remembered files kept or forgotten
// by the conclusion of an update.
#include "DwgRecordTestSupport.h"

#include "link/DwgXrefs.h"

#include <string>
#include <vector>

namespace dwgtest {
namespace {

std::string XrefBlock(const char* name, const char* path)
{
    return Pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "4"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, name}, {1, path},
                  {0, "ENDBLK"}, {8, "0"}});
}

std::string Circle()
{
    return Pairs({{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}});
}

std::string Polyline()
{
    return Pairs({{0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}});
}

std::string Arc()
{
    return Pairs({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {50, "0"}, {51, "90"}});
}

class DwgXrefWalkTest : public RecordFixture {
protected:
    // The entities handed to the object table, in the order of the walk.
    std::vector<std::string> Walked() const
    {
        std::vector<std::string> out;
        for (const std::string& line : Lines("objects entity"))
            out.push_back(line.substr(std::string("objects entity ").size()));
        return out;
    }
};

TEST_F(DwgXrefWalkTest, TheWalkGoesFromTheLastReferenceToTheHostDrawing)
{
    // The host inserts A then B; A inserts C. Each drawing has an entity of
    // its own kind.
    const std::string host =
        Write("host.dxf", Drawing(Line() + Insert("A") + Insert("B"), XrefBlock("A", "a.dxf") + XrefBlock("B", "b.dxf")));
    Write("a.dxf", Drawing(Circle() + Insert("C"), XrefBlock("C", "c.dxf")));
    Write("b.dxf", Drawing(Polyline()));
    Write("c.dxf", Drawing(Arc()));
    ASSERT_EQ(Attach(host), 1);
    const std::vector<std::string> walked = Walked();
    ASSERT_EQ(walked.size(), 4u);
    const std::vector<std::string> kinds = {"Arc", "Polyline", "Circle", "Line"};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_NE(walked[i].find(kinds[i]), std::string::npos) << walked[i];
    // The walk lets every reference go; the host drawing stays alone.
    EXPECT_EQ(m_record->DatabaseStack().Count(), 1);
}

TEST_F(DwgXrefWalkTest, ARememberedFileIsForgottenByTheImportThatDoesNotAskForIt)
{
    const std::string host = Write("host.dxf", Drawing(Line()));
    RememberResolvedXref(m_record, WStr(u"Old"), CStr(m_folder.Path("old.dwg").c_str()));
    ASSERT_NE(m_record->ResolvedNames(), nullptr);
    // Remembered during this import: kept by its conclusion.
    ASSERT_EQ(Attach(host), 1);
    EXPECT_EQ(m_record->ResolvedNames()->m_names.Count(), 1);
    // The next import does not ask for it.
    ASSERT_EQ(Run(kLinkSkipSettingsDialog | kLinkReload), 1);
    EXPECT_EQ(m_record->ResolvedNames()->m_names.Count(), 0);
}

}  // namespace
}  // namespace dwgtest
