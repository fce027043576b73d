// A link table in the scene whose format registry knows one test format
// (code 1) that makes drawing settings, for the panel's preset operations.
#pragma once

#include "SettingsTestSupport.h"

#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "RegistryLinkTable.h"
#include "host/TrackView.h"
#include "link/FormatFactory.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "settings/DWGSettings.h"

inline constexpr Class_ID kTestFormatClassId(0x5e771, 0x1);

// Makes settings and nothing else. Records, adapters and filter lists come back null, so tests on
// this format must keep to operations that need settings alone.
class TestDrawingFactory : public FormatFactory {
public:
    TestDrawingFactory() { m_name = "Test Drawings"; }
    Class_ID ClassID() override { return kTestFormatClassId; }
    void DeleteThis() override { delete this; }
    int GetFormatCode() override { return 1; }
    LinkTableRecord* CreateRecord() override { return nullptr; }
    DbObjAdapter* CreateAdapter() override { return nullptr; }
    LinkFilterList* CreateFilterList() override { return nullptr; }
    LinkSettings* CloneSettings(const LinkSettings* source) override { return new DWGSettings(*source); }
    LinkSettings* CreateSettings() override { return new DWGSettings; }
};

class TestDrawingFactoryDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // A void pointer carries no type, so the object is first cast to Animatable; whoever receives
    // it must cast back to that same base.
    void* Create(BOOL) override { return static_cast<Animatable*>(new TestDrawingFactory); }
    const char* ClassName() override { return "TestDrawingFactory"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kTestFormatClassId; }
    const char* Category() override { return ""; }
};

// Builds a fresh scene for each test, with the link table hung under a track view node named
// "Carrow".
class PanelTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(GetClassDirectory().AddClass(&m_desc, kModule));
        m_registry.AddFormat(kTestFormatClassId);
        // Any link table remembered from an earlier scene is dropped before the reset, so that
        // lookups find the one added below.
        ForgetLinkTable();
        Interface* ip = GetCOREInterface();
        ip->ResetScene();
        ITrackViewNode* node = CreateITrackViewNode(TRUE);
        ip->GetTrackViewRootNode()->AddNode(node, "Carrow", kLinkTableClassId);
        node->AddController(new RegistryLinkTable(&m_registry), "Carrow_LinkTable", kLinkTableClassId);
    }
    void TearDown() override
    {
        // The link table and the class directory hold addresses of m_registry and m_desc. Both
        // must let go here, before the fixture's members are destroyed; the base class is torn
        // down last.
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
        GetClassDirectory().RemoveModuleClasses(kModule);
        SettingsTest::TearDown();
    }

    static constexpr const char* kModule = "settings-panel-test";
    TestDrawingFactoryDesc m_desc;
    FormatRegistry m_registry;
};
