// What an adapter learns from the drawing-file record that runs the walk:
// objects inside a block definition take the dynamic-block marks of the
// reference being expanded (the innermost one on the record's adapter
// stack), and the name of that reference's source definition.
#include "FakeDrawing.h"

#include "link/DwgFactory.h"
#include "link/DwgTableRecord.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A drawing-file record and adapters made by its own factory, as its walks
// make them.
class AdapterStack : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(m_record->AdapterStackSize(), 0u);
        m_adapters.clear();
        m_record->DeleteMe();
    }

    // Out of the block again: the reference's adapter is closed and popped.
    void Leave()
    {
        if (DwgObjAdapter* top = m_record->AdapterStackElement(0))
            top->Close();
        m_record->PopAdapter();
    }

    DwgObjAdapter* NewAdapter()
    {
        DbObjAdapter* made = m_record->GetFactory()->CreateAdapter();
        DwgObjAdapter* adapter = DwgObjAdapter::Cast(made);
        EXPECT_NE(adapter, nullptr);
        if (adapter == nullptr) {
            delete made;
            return nullptr;
        }
        m_adapters.emplace_back(adapter);
        return adapter;
    }

    // A reference bound and accepted, then pushed as the walk does before
    // it descends into the block.
    DwgObjAdapter* Expand(FakeBlockReference& reference)
    {
        DwgObjAdapter* adapter = NewAdapter();
        if (adapter == nullptr)
            return nullptr;
        adapter->Init(&reference, CStr("C:\\dwg\\site.dwg"), m_record);
        EXPECT_TRUE(adapter->IsImportable(&m_settings, nullptr, nullptr, false, WStr(), false, WStr(u"*Model_Space")));
        m_record->PushAdapter(adapter);
        return adapter;
    }

    DWGSettings m_settings;
    DwgTableRecord* m_record = new DwgTableRecord;
    std::vector<std::unique_ptr<DwgObjAdapter>> m_adapters;
};

FakeBlockReference Reference(const char16_t* block, bool dynamic, const char16_t* source, bool toSource)
{
    FakeBlockReference r;
    r.block.name = block;
    r.dynamic = dynamic;
    r.source.name = source;
    r.block.sourceOfFirst = toSource;
    return r;
}

TEST_F(AdapterStack, ObjectsInsideADefinitionTakeTheMarksOfTheReferenceExpanded)
{
    struct Case {
        const char* name;
        bool dynamic, toSource;
        bool inBlockDef;
        bool dynDef, sourceDef;
        const char16_t* sourceName;
    } cases[] = {
        {"plain reference", false, false, true, false, false, u"Door"},
        {"dynamic reference to an anonymous copy", true, false, true, true, false, u"Window"},
        {"dynamic reference to its source definition", true, true, true, true, true, u"Window"},
        // Outside a definition the stack says nothing about the object.
        {"object of model space", true, true, false, false, false, u"Window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBlockReference reference = Reference(c.dynamic ? u"*U7" : u"Door", c.dynamic, u"Window", c.toSource);
        ASSERT_NE(Expand(reference), nullptr);
        DwgObjAdapter* inner = NewAdapter();
        ASSERT_NE(inner, nullptr);
        FakeEntity line;
        inner->Init(&line, CStr("C:\\dwg\\site.dwg"), m_record);
        ASSERT_TRUE(inner->IsImportable(&m_settings, nullptr, nullptr, false, WStr(), c.inBlockDef,
                                        WStr(c.inBlockDef ? u"*U7" : u"*Model_Space")));
        EXPECT_EQ(inner->IsDynBlockDef(), c.dynDef);
        EXPECT_EQ(inner->IsDynBlockSourceDef(), c.sourceDef);
        EXPECT_EQ(inner->DynBlockSourceDefName(), WStr(c.sourceName));
        inner->Close();
        EXPECT_FALSE(inner->IsDynBlockDef());
        EXPECT_TRUE(inner->DynBlockSourceDefName().isNull()) << "Close forgets the record";
        Leave();
    }
}

// Nested blocks: the innermost reference decides, and its marks are copied
// whether set or clear, so an adapter reused for the next object carries
// nothing over from the last.
TEST_F(AdapterStack, TheInnermostReferenceDecides)
{
    FakeBlockReference outer = Reference(u"*U1", true, u"Frame", true);
    FakeBlockReference nested = Reference(u"Pane", false, u"", false);
    ASSERT_NE(Expand(outer), nullptr);
    DwgObjAdapter* inner = NewAdapter();
    ASSERT_NE(inner, nullptr);
    FakeEntity line;

    inner->Init(&line, CStr("a.dwg"), m_record);
    ASSERT_TRUE(inner->IsImportable(&m_settings, nullptr, nullptr, false, WStr(), true, WStr(u"*U1")));
    EXPECT_TRUE(inner->IsDynBlockDef());
    EXPECT_TRUE(inner->IsDynBlockSourceDef());
    EXPECT_EQ(inner->DynBlockSourceDefName(), WStr(u"Frame"));
    inner->Close();

    ASSERT_NE(Expand(nested), nullptr);
    inner->Init(&line, CStr("a.dwg"), m_record);
    ASSERT_TRUE(inner->IsImportable(&m_settings, nullptr, nullptr, false, WStr(), true, WStr(u"Pane")));
    EXPECT_FALSE(inner->IsDynBlockDef());
    EXPECT_FALSE(inner->IsDynBlockSourceDef());
    EXPECT_EQ(inner->DynBlockSourceDefName(), WStr(u"Pane"));
    inner->Close();

    // Back out of the nested block.
    Leave();
    inner->Init(&line, CStr("a.dwg"), m_record);
    ASSERT_TRUE(inner->IsImportable(&m_settings, nullptr, nullptr, false, WStr(), true, WStr(u"*U1")));
    EXPECT_TRUE(inner->IsDynBlockDef());
    EXPECT_EQ(inner->DynBlockSourceDefName(), WStr(u"Frame"));
    inner->Close();
    Leave();
}

TEST_F(AdapterStack, WithoutAReferenceOrARecordThereIsNoSourceName)
{
    DwgObjAdapter* adapter = NewAdapter();
    ASSERT_NE(adapter, nullptr);
    FakeEntity line;
    adapter->Init(&line, CStr("a.dwg"), m_record);
    ASSERT_TRUE(adapter->IsImportable(&m_settings, nullptr, nullptr, false, WStr(), true, WStr(u"Door")));
    EXPECT_TRUE(adapter->IsABlockDef());
    EXPECT_FALSE(adapter->IsDynBlockDef());
    EXPECT_TRUE(adapter->DynBlockSourceDefName().isNull());
    adapter->Close();

    // A reference on the stack is not seen through an adapter bound without
    // the record.
    FakeBlockReference reference = Reference(u"*U2", true, u"Window", true);
    ASSERT_NE(Expand(reference), nullptr);
    adapter->Init(&line, CStr("a.dwg"), nullptr);
    ASSERT_TRUE(adapter->IsImportable(&m_settings, nullptr, nullptr, false, WStr(), true, WStr(u"*U2")));
    EXPECT_FALSE(adapter->IsDynBlockDef());
    EXPECT_TRUE(adapter->DynBlockSourceDefName().isNull());
    adapter->Close();
    Leave();
}

} // namespace
