// Shared set-up of the link tests: the module's string table registered under
// a module handle of the test's own, and a fresh folder per test.
#pragma once

#include "host/Control.h"
#include "host/Interface.h"
#include "host/TrackView.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/IOrloLinkTable.h"
#include "win/WinResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// The address of a static serves as a handle that is non-null and unique in the process. Because
// the function is inline, every source file that includes it gets the same address.
inline HINSTANCE TestModule()
{
    static int anchor = 0;
    return reinterpret_cast<HINSTANCE>(&anchor);
}

// Registers the strings and hands the module handle to the loader; undone on
// destruction.
class ModuleStrings {
public:
    // The resources are registered before the loader learns the handle, and the destructor goes
    // the other way round, so the loader never holds a handle without strings. A failed
    // registration is reported with EXPECT, since ASSERT cannot be used in a constructor.
    ModuleStrings()
    {
        ModuleResources res;
        res.strings = GetStringResources(&res.stringCount);
        EXPECT_TRUE(RegisterModuleResources(TestModule(), res));
        SetStringModuleHandle(TestModule());
    }
    ~ModuleStrings()
    {
        SetStringModuleHandle(nullptr);
        UnregisterModuleResources(TestModule());
    }
    // A copy would unregister the module a second time.
    ModuleStrings(const ModuleStrings&) = delete;
    ModuleStrings& operator=(const ModuleStrings&) = delete;
};

class TestFolder {
public:
    // The folder's name joins the process id with the suite and test names, so parallel processes
    // do not share one. Anything left under the same name is removed before the folder is made.
    TestFolder()
    {
        const char* root = std::getenv("CARROW_TEST_TMP");
        std::filesystem::path base = root != nullptr ? root : std::filesystem::temp_directory_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "link";
        // Parameterized tests have slashes in their names, which would otherwise create nested
        // folders.
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = base / ("link-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TestFolder()
    {
        // The overload with an error code is used because a destructor must not throw; a failed
        // removal is ignored.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string Path(const std::string& leaf = "") const
    {
        return leaf.empty() ? m_path.string() : (m_path / leaf).string();
    }
    // Binary mode keeps line ends as given. A file that cannot be opened is not reported.
    static void Write(const std::string& file, const std::string& text)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // A missing file reads as an empty string, the same as an empty file.
    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path m_path;
};

// A stand-in for the scene's link table: a controller that answers the
// link-table interface with a registry of the test's own.
class FakeLinkTable : public Control, public IOrloLinkTable {
public:
    explicit FakeLinkTable(FormatRegistry* registry) : m_registry(registry) {}
    Class_ID ClassID() override { return kLinkTableClassId; }
    SClass_ID SuperClassID() override { return CTRL_MATRIX3_CLASS_ID; }
    using Control::SetValue;
    void GetValue(TimeValue, void*, Interval&, GetSetMethod) override {}
    void SetValue(TimeValue, void*, int, GetSetMethod) override {}
    void* GetInterface(ULONG id) override
    {
        // The cast comes before the conversion to void*, because the interface is the second base
        // and may lie at another address than the object. A caller casting the void* back needs
        // exactly this pointer.
        if (id == kOrloLinkTableInterfaceId)
            return static_cast<IOrloLinkTable*>(this);
        return Control::GetInterface(id);
    }
    using Animatable::GetInterface;
    FormatRegistry* GetFormatRegistry() override { return m_registry; }

private:
    // Not owned; it must outlive the scene's use of the controller and may be null.
    FormatRegistry* m_registry;
};

// Puts a FakeLinkTable into a fresh scene's track-view tree for the scope.
class ScopedLinkTable {
public:
    // The node joins the tree before it gets its controller. Forgetting first makes the next
    // lookup search this new tree.
    explicit ScopedLinkTable(FormatRegistry* registry)
    {
        ForgetLinkTable();
        Interface* ip = GetCOREInterface();
        ip->ResetScene();
        ITrackViewNode* node = CreateITrackViewNode(TRUE);
        ip->GetTrackViewRootNode()->AddNode(node, "Carrow", kLinkTableClassId);
        node->AddController(new FakeLinkTable(registry), "Carrow_LinkTable", kLinkTableClassId);
    }
    // The cached pointer is dropped before the reset takes the controller's tree away.
    ~ScopedLinkTable()
    {
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
    }
    ScopedLinkTable(const ScopedLinkTable&) = delete;
    ScopedLinkTable& operator=(const ScopedLinkTable&) = delete;
};
