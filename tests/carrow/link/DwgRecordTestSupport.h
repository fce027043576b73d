// Fixtures of the drawing-file record's tests: recording doubles of the
// object, material and layer tables that write what the record asks of them
// into one log, tiny DXF texts, and a record set up with the doubles.
#pragma once

#include "LinkTestSupport.h"
#include "RecordingDrawingHost.h"

#include "drawing/DrawingDrawable.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/QeMaterialTable.h"
#include "grouping/QeObjectTable.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/SuperClassIds.h"
#include "link/CarrowHold.h"
#include "link/DwgTableRecord.h"
#include "link/IniHelper.h"
#include "translate/DwgObjAdapter.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"
#include "win/UiScript.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinResources.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace dwgtest {

// What the tables were asked, in order.
inline std::vector<std::string>& Log()
{
    // The vector is a function-local static of an inline function, so the table doubles and the
    // tests share one log, and the order of calls across different tables can be checked. It grows
    // from test to test until RecordFixture::SetUp clears it.
    static std::vector<std::string> log;
    return log;
}

inline std::string Narrow(const WStr& text)
{
    // The temporary CStr lives to the end of the return expression, so its characters are copied
    // into the result before it goes.
    return CStr(text).data();
}

// The tests run from top to bottom and the first match wins. An adapter that is neither camera,
// grid, sun nor reference is logged as "entity".
inline const char* KindName(DbObjAdapter* adapter)
{
    if (adapter->IsType(DbObjAdapter::kCamera))
        return "view";
    if (adapter->IsType(DbObjAdapter::kGrid))
        return "ucs";
    if (adapter->IsType(DbObjAdapter::kSun))
        return "sun";
    if (adapter->IsAReference())
        return "reference";
    return "entity";
}

// Stands in for the object table at reference 0. Update writes one line per adapter; the switches
// made and madeInBlocks decide whether it reports that something was made.
class RecObjectTable : public QeObjectTable {
public:
    Class_ID ClassID() override { return kQeObjectTableClassId; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    // Deletes itself, so an instance must come from new.
    void DeleteThis() override { delete this; }
    int Init(LinkTableRecord* owner) override
    {
        // Init leaves no log line, unlike the material and layer doubles; it counts in inits
        // instead.
        m_owner = owner;
        ++inits;
        return 1;
    }
    void PrepareForUpdate(const LinkSettings*) override { Log().push_back("objects prepare"); }
    void ConcludeUpdate(int reload) override { Log().push_back("objects conclude " + std::to_string(reload)); }
    int PrepareForReload(const LinkSettings*) override
    {
        Log().push_back("objects prepare reload");
        return 1;
    }
    // Entities make something unless made is off; a reference makes what
    // its kind says.
    int Update(DbObjAdapter* adapter, int reload, bool modelSpace) override
    {
        auto* dwg = DwgObjAdapter::Cast(adapter);
        std::string line = std::string("objects ") + KindName(adapter);
        // The name part depends on the adapter: a reference gives its reference name, another
        // drawing object its typed name, and an adapter that does not cast to DwgObjAdapter none.
        // The suffixes follow in a fixed order, so a reference Door inside a block owned by xref
        // 42 logs "objects reference Door (block) xref 42".
        if (dwg != nullptr && dwg->IsAReference())
            line += " " + Narrow(dwg->ReferenceName());
        else if (dwg != nullptr)
            line += " " + Narrow(dwg->TypedName());
        if (!modelSpace)
            line += " (block)";
        if (dwg != nullptr && dwg->XrefOwnerHandle() != 0)
            line += " xref " + std::to_string(dwg->XrefOwnerHandle());
        if (reload != 0)
            line += " reload";
        // The line is written before the result is worked out, so an object that makes nothing is
        // still logged and counted.
        Log().push_back(line);
        ++updates;
        // The block switch touches just kEntity adapters and references; an adapter of another
        // type inside a block depends on made alone.
        const bool inBlock = !modelSpace && (adapter->IsType(DbObjAdapter::kEntity) || adapter->IsAReference());
        // The && binds before the ?:, so made off gives 0 everywhere. With made on and
        // madeInBlocks off, a line in model space gives 1 and the same line in a block gives 0.
        return made && (!inBlock || madeInBlocks) ? 1 : 0;
    }
    int TblStart() override { return 0; }
    int TblEnd() override { return 0; }
    SortKey* KeyAt(int) override { return nullptr; }
    QeObjectTableRecord* RecordAt(int) override { return nullptr; }
    void SeverLink(bool) override {}
    LinkTableRecord* GetOwner() override { return m_owner; }

    bool made = true;
    // Whether objects inside block definitions make something.
    bool madeInBlocks = true;
    int inits = 0;
    int updates = 0;

private:
    LinkTableRecord* m_owner = nullptr;
};

// Stands in for the material table. Here made starts off, so Update answers 0 until a test turns
// it on, the opposite of the object double.
class RecMaterialTable : public QeMaterialTable {
public:
    Class_ID ClassID() override { return kQeMaterialTableClassId; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    void SetUpBitmapSearchPaths() override { Log().push_back("materials paths"); }
    int Init(LinkTableRecord* record) override
    {
        m_owner = record;
        Log().push_back("materials init");
        return 1;
    }
    void PrepareForUpdate(const LinkSettings*) override { Log().push_back("materials prepare"); }
    void ConcludeUpdate(int reload) override { Log().push_back("materials conclude " + std::to_string(reload)); }
    int Update(DbObjAdapter* adapter, int) override
    {
        auto* dwg = DwgObjAdapter::Cast(adapter);
        // An adapter that does not cast to DwgObjAdapter is logged as "?".
        Log().push_back("materials " + (dwg != nullptr ? Narrow(dwg->TypedName()) : std::string("?")));
        return made ? 1 : 0;
    }
    void SeverLink(int) override {}
    LinkTableRecord* GetOwner() override { return m_owner; }

    bool made = false;

private:
    LinkTableRecord* m_owner = nullptr;
};

// Stands in for the layer table. The member walk is the answer to whether the layers must be
// traversed, so a test can switch the layer walk off. It keeps no owner.
class RecLayerTable : public DwgLayerTable {
public:
    Class_ID ClassID() override { return kDwgLayerTableClassId; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    int Init(LinkTableRecord*) override
    {
        Log().push_back("layers init");
        return 1;
    }
    void PrepareForUpdate(const LinkSettings*) override { Log().push_back("layers prepare"); }
    void ConcludeUpdate(int reload) override { Log().push_back("layers conclude " + std::to_string(reload)); }
    int LayerTableTraversalRequired() override { return walk ? 1 : 0; }
    int Update(DrawingLayerTableRecord* layer, const char16_t*, int) override
    {
        // The name starts as null and is filled by getName; a layer that leaves it null is logged
        // with an empty name.
        const char16_t* name = nullptr;
        layer->getName(name);
        Log().push_back("layers " + std::string(CStr(name != nullptr ? name : u"").data()));
        return 1;
    }
    int NumLayers() override { return 0; }
    int LayerIsFrozen(DwgObjAdapter*, const char16_t*, bool, bool) override { return 0; }
    int AssignLayerUndecorated(const char16_t*, const char16_t*, INode*, DWORD) override { return 0; }
    int AssignLayer(const char16_t*, INode*, DWORD) override { return 0; }

    bool walk = true;
};

inline std::string Pairs(std::initializer_list<std::pair<int, const char*>> groups)
{
    std::string out;
    for (auto& [code, value] : groups)
        out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// The body is pasted in unchanged, so it must consist of whole pairs that end in a newline, as
// Pairs, Line, Insert and Block give them.
inline std::string Section(const char* name, const std::string& body)
{
    return Pairs({{0, "SECTION"}, {2, name}}) + body + Pairs({{0, "ENDSEC"}});
}

inline std::string Drawing(const std::string& entities, const std::string& blocks = "",
                           const std::string& classes = "", const std::string& tables = "")
{
    // Every drawing gets this header: version AC1015 and $INSUNITS 6, which is metres in DXF. It
    // has no $FINGERPRINTGUID, and tests that need a drawing without identity rely on that.
    // CLASSES and TABLES are left out when empty, while BLOCKS is written even with no blocks.
    std::string out = Section("HEADER", Pairs({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$INSUNITS"}, {70, "6"}}));
    if (!classes.empty())
        out += Section("CLASSES", classes);
    if (!tables.empty())
        out += Section("TABLES", tables);
    out += Section("BLOCKS", blocks);
    out += Section("ENTITIES", entities);
    return out + Pairs({{0, "EOF"}});
}

inline std::string Line(const char* layer = "0")
{
    // Runs from 0,0,0 (codes 10, 20, 30) to 1,1,0 (codes 11, 21, 31) on the layer given by code 8.
    return Pairs({{0, "LINE"}, {8, layer}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}});
}

inline std::string Insert(const char* block)
{
    // Places the block named by code 2 at the origin; the name must be one that a Block text
    // defines in the same drawing.
    return Pairs({{0, "INSERT"}, {8, "0"}, {2, block}, {10, "0"}, {20, "0"}, {30, "0"}});
}

inline std::string Block(const char* name, const std::string& contents)
{
    // The contents go between the block's header and its ENDBLK, which is what makes them part of
    // the definition and not of model space.
    return Pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, name}}) +
           contents + Pairs({{0, "ENDBLK"}, {8, "0"}});
}

// The module's strings and its proxy-objects dialog (made from the module's
// template) as the test module's resources, so that the dialog can be shown.
inline void RegisterProxyDialog()
{
    // Both are static because the registered resources are handed over as pointers to them. The
    // list is complete before its data pointer is taken, since a later push_back could move it.
    static std::vector<ResControl> controls;
    static ResDialog dialog{};
    // SetUp calls this for every test, but a filled control list is not built again. If the
    // template is not found, the loop adds nothing and the dialog gets an empty caption.
    if (controls.empty()) {
        const CarrowDialogTemplate* t = CarrowFindDialogTemplate(kDlgProxyObjects);
        for (std::size_t i = 0; t != nullptr && i < t->controlCount; ++i) {
            const CarrowDialogControl& c = t->controls[i];
            const char* cls = "Static";
            DWORD style = 0;
            // Kinds without a case of their own stay "Static" with no style.
            switch (c.kind) {
            case CarrowControlKind::PushButton:
                cls = "Button";
                style = BS_PUSHBUTTON;
                break;
            case CarrowControlKind::CheckBox:
                cls = "Button";
                style = BS_AUTOCHECKBOX;
                break;
            case CarrowControlKind::RichEdit:
                cls = "RichEdit20A";
                break;
            case CarrowControlKind::Edit:
                cls = "Edit";
                break;
            default:
                break;
            }
            controls.push_back(ResControl{cls, c.id, c.text, style, 0, 0, 10, 10, 0});
        }
        dialog = ResDialog{static_cast<UINT>(kDlgProxyObjects), t != nullptr ? t->caption : "", WS_POPUP | DS_MODALFRAME,
                           0, 0, 200, 100, controls.data(), controls.size(), nullptr, 8, 0};
    }
    ModuleResources res;
    res.strings = GetStringResources(&res.stringCount);
    res.dialogs = &dialog;
    res.dialogCount = 1;
    EXPECT_TRUE(RegisterModuleResources(TestModule(), res));
}

// A record with the recording tables as its references, as Init leaves it.
class RecordFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log, the UI script and the undo buffer outlive a test, so each is emptied before the
        // record exists.
        Log().clear();
        UiScript::Reset();
        RegisterProxyDialog();
        Interface* ip = GetCOREInterface();
        // The old folder is kept before the switch to the test's own one, so that TearDown can put
        // it back.
        m_oldDir = ip->GetDir(APP_PLUGCFG_DIR);
        ASSERT_TRUE(ip->SetDir(APP_PLUGCFG_DIR, m_folder.Path()));
        theHold.ClearUndoBuffer();
        m_record = new DwgTableRecord;
        m_objects = new RecObjectTable;
        m_materials = new RecMaterialTable;
        m_layers = new RecLayerTable;
        // The doubles are put in place before Init, because Init makes the missing material and
        // layer tables through the class directory and fails when it does not know them.
        m_record->ReplaceReference(0, m_objects);
        m_record->ReplaceReference(DwgTableRecord::kMaterialTableRef, m_materials);
        m_record->ReplaceReference(DwgTableRecord::kLayerTableRef, m_layers);
        ASSERT_EQ(m_record->Init(), 1);
    }
    void TearDown() override
    {
        // The pointer is null when SetUp stopped early or when a test deleted the record itself
        // and cleared it.
        if (m_record != nullptr)
            m_record->DeleteMe();
        m_record = nullptr;
        theHold.ClearUndoBuffer();
        carrowHold.ResetHoldSystem();
        GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_oldDir);
        UiScript::Reset();
        // A database left as the working one would leak into the next test, so this fails the test
        // that left it.
        EXPECT_EQ(GetDrawingHost()->workingDatabase(), nullptr);
    }

    std::string Write(const char* leaf, const std::string& text)
    {
        const std::string path = m_folder.Path(leaf);
        TestFolder::Write(path, text);
        return path;
    }

    // Attach as the link table runs it: open, pre, import, post.
    int Attach(const std::string& path, ImportLinkFlags word = kLinkSkipSettingsDialog, const char* preset = nullptr)
    {
        m_record->SetFileName(CStr(path.c_str()));
        // A drawing that does not open gives -1, apart from the 0 or other result that Run
        // returns. The two dates are stored after the open and before the import.
        if (m_record->OpenDatabase(1) == 0)
            return -1;
        m_record->StoreCreateDate();
        m_record->StoreUpdateDate();
        return Run(word, preset);
    }
    int Run(ImportLinkFlags word, const char* preset = nullptr)
    {
        int r = 0;
        // A zero from the pre step skips the import and leaves r at 0. The post step runs either
        // way, and any result other than 1 reaches it with kLinkFailed added.
        if (m_record->PreImportAndLink(word) != 0)
            r = m_record->ImportAndLink(word, preset);
        m_record->PostImportAndLink(r == 1 ? word : word | kLinkFailed);
        return r;
    }
    // A preset section in the standard ini file with the given switches.
    const char* Preset(std::initializer_list<std::pair<const char*, bool>> switches)
    {
        // Each call writes into the same section, so switches from an earlier call in the test
        // stay unless they are written again. The returned section name is what Attach and Run
        // take as preset.
        for (auto& [key, on] : switches)
            IniHelper::WriteBool("Preset.001", CStr(key), on ? 1 : 0, IniHelper::StdFileName());
        return "Preset.001";
    }
    std::vector<std::string> Lines(const char* prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : Log()) {
            // Asking rfind to look from position 0 makes this a starts-with test, so "objects
            // prepare" also finds "objects prepare reload".
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        }
        return out;
    }

    ModuleStrings m_strings;
    TestFolder m_folder;
    RecordingDrawingHost m_host;
    std::string m_oldDir;
    // Plain pointers that own nothing: TearDown deletes the record with DeleteMe, and the tables
    // hang on its references. After a test deletes a table, the matching pointer here must not be
    // used.
    DwgTableRecord* m_record = nullptr;
    RecObjectTable* m_objects = nullptr;
    RecMaterialTable* m_materials = nullptr;
    RecLayerTable* m_layers = nullptr;
};

}  // namespace dwgtest
