/*
 * Checks what registering and unregistering the server writes to and removes from the registry
 * store. The test starts from an empty store, registers, and compares a table of keys and values,
 * reading each one through a helper that turns a failed read into a marker text. It then adds keys
 * of its own, unregisters, and looks at what is left. The steps depend on each other, since the
 * second half works on the store that the first half filled.
 */
#include "com/ComRuntime.h"
#include "com/RegistryStore.h"
#include "server/CarrowRegistration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kClassKey = "HKEY_CLASSES_ROOT\\CLSID\\{52B85964-59F1-4509-8B0B-26C4B83E6EC2}";
constexpr const char* kProgIdKey = "HKEY_CLASSES_ROOT\\Carrow.CarrowDocument.5";
constexpr const char* kLibraryKey = "HKEY_CLASSES_ROOT\\TypeLib\\{17554A8F-D921-4195-873D-384D774C1DD1}";

// A failed read becomes "(none)", so a missing value shows up in the failure message and cannot be
// mistaken for one that is present but empty. The default name "" reads the key's unnamed value.
std::string Text(const std::string& key, const char* name = "")
{
    std::string value;
    if (ComRegistry().GetString(key, name, value) != RegistryStatus::Ok)
        return "(none)";
    return value;
}

TEST(Registration, RegistersTheDocumentClassAndTheTypeLibrary)
{
    ComRegistry().Clear();
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const std::string path = CarrowModulePath();
    // Checked first because path is an expected value below; an empty one would make those
    // comparisons say little.
    ASSERT_FALSE(path.empty());

    struct Case {
        std::string key;
        const char* name;
        std::string value;
    } cases[] = {
        {kProgIdKey, "", "CarrowDocument Class"},
        {std::string(kProgIdKey) + "\\CLSID", "", "{52B85964-59F1-4509-8B0B-26C4B83E6EC2}"},
        {kClassKey, "", "CarrowDocument Class"},
        {std::string(kClassKey) + "\\ProgID", "", "Carrow.CarrowDocument.5"},
        {std::string(kClassKey) + "\\VersionIndependentProgID", "", "Carrow.CarrowDocument"},
        {std::string(kClassKey) + "\\InprocServer32", "", path},
        {std::string(kClassKey) + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {std::string(kClassKey) + "\\TypeLib", "", "{17554A8F-D921-4195-873D-384D774C1DD1}"},
        {std::string(kLibraryKey) + "\\2.0", "", "Carrow 1.0 Type Library"},
        {std::string(kLibraryKey) + "\\2.0\\409\\win64", "", path},
    };
    for (const Case& c : cases) {
        // Every row fails at the same source line, so the trace names the key and value that went
        // wrong.
        SCOPED_TRACE(c.key + " " + c.name);
        EXPECT_EQ(Text(c.key, c.name), c.value);
    }
    EXPECT_TRUE(ComRegistry().KeyExists(std::string(kClassKey) + "\\Programmable"));

    // Unregistration removes the class key whole and the library, and
    // leaves the CLSID key of other classes alone.
    ASSERT_EQ(ComRegistry().SetString("HKEY_CLASSES_ROOT\\CLSID\\{00000000-0000-0000-0000-000000000001}", "", "other"),
              RegistryStatus::Ok);
    // A subkey that registration did not write. The class key can only disappear if its removal
    // also takes subkeys it does not know.
    ASSERT_EQ(ComRegistry().CreateKey(std::string(kClassKey) + "\\Added"), RegistryStatus::Ok);
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(ComRegistry().KeyExists(kClassKey));
    EXPECT_FALSE(ComRegistry().KeyExists(kProgIdKey));
    EXPECT_FALSE(ComRegistry().KeyExists(kLibraryKey));
    EXPECT_EQ(Text("HKEY_CLASSES_ROOT\\CLSID\\{00000000-0000-0000-0000-000000000001}"), "other");
    ComRegistry().Clear();
}

} // namespace
