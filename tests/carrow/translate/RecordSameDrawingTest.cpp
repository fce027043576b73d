// The adapters a drawing-file record makes answer whether the drawing is
// still the one linked: a reload trusts handles only then.
#include "../link/DwgRecordTestSupport.h"

#include "link/DwgFactory.h"
#include "translate/DwgObjAdapter.h"

#include <memory>

using namespace dwgtest;

namespace {

// A null guid leaves the fingerprint pair out altogether, which differs from writing an empty one.
std::string FingerprintedDrawing(const char* guid)
{
    std::string header = Pairs({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$INSUNITS"}, {70, "6"}});
    if (guid != nullptr)
        header += Pairs({{9, "$FINGERPRINTGUID"}, {2, guid}});
    return Section("HEADER", header) + Section("BLOCKS", "") + Section("ENTITIES", Line()) + Pairs({{0, "EOF"}});
}

class SameDrawing : public RecordFixture {};

TEST_F(SameDrawing, TheRecordsAdaptersAnswerWhetherTheDrawingIsTheOneLinked)
{
    const char* linked = "{5A1E2B3C-0000-4000-8000-00000000ABCD}";
    struct Case {
        const char* name;
        const char* reloaded;
        bool same;
    } cases[] = {
        {"the same fingerprint", linked, true},
        {"the same fingerprint in other letters", "{5a1e2b3c-0000-4000-8000-00000000abcd}", true},
        {"another fingerprint", "{5A1E2B3C-0000-4000-8000-00000000ABCE}", false},
        {"a drawing without one", nullptr, false},
    };
    auto* factory = static_cast<DwgFactory*>(m_record->GetFactory());
    ASSERT_NE(factory, nullptr);
    // One adapter serves all the cases, so a right answer each time means it asks the record anew
    // and does not remember an earlier result.
    std::unique_ptr<DbObjAdapter> made(factory->CreateAdapter());
    DwgObjAdapter* adapter = DwgObjAdapter::Cast(made.get());
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(adapter->IsSameDrawing()) << "a new record links nothing else yet";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case links the original drawing afresh, so no case depends on what the one before
        // it reloaded.
        ASSERT_EQ(Attach(Write("linked.dxf", FingerprintedDrawing(linked))), 1);
        EXPECT_EQ(m_record->Identity(), CStr(linked));

        // The new content goes to the same file name, which leaves the fingerprint as the thing
        // that tells the two drawings apart.
        Write("linked.dxf", FingerprintedDrawing(c.reloaded));
        ASSERT_EQ(m_record->OpenDatabase(1), 1);
        const ImportLinkFlags word = kLinkSkipSettingsDialog | kLinkReload;
        ASSERT_EQ(m_record->PreImportAndLink(word), 1);
        EXPECT_EQ(adapter->IsSameDrawing(), c.same);
        // Closes the pass that PreImportAndLink opened, before the next case attaches again. The
        // failed flag is added because no objects were translated in between.
        m_record->PostImportAndLink(word | kLinkFailed);
    }
}

} // namespace
