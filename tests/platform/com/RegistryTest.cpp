/*
 * Checks a registry kept in memory and saved to a file, together with the script language that
 * fills it. A store can be bound to a file, a registrar parses a script and applies it to the
 * store, and the store is then committed. Registering and unregistering use the same script, and
 * content from other programs has to survive both. Damaged files, malformed scripts and failed
 * writes must leave memory and disk as they were. The last test uses the store shared by the
 * process instead of one of its own.
 */
#include "com/ComModule.h"
#include "com/Registrar.h"
#include "com/RegistryStore.h"
#include "com/TypeLibRegistration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The directory carries the name of the running test, so tests do not see each other's files.
class RegistryFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("CARROW_TEST_TMP");
        m_dir = std::filesystem::path(root ? root : "/tmp") / "com-registry"
            / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clearing happens before the test and not after it, so an earlier run cannot interfere
        // and the files of a failed run stay for inspection.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::filesystem::path m_dir;
};

// The document class's registration, as the module ships it.
const char* kDocumentScript = R"(HKCR
{
    Carrow.CarrowDocument.5 = s 'CarrowDocument Class'
    {
        CLSID = s '{52B85964-59F1-4509-8B0B-26C4B83E6EC2}'
    }
    NoRemove CLSID
    {
        ForceRemove {52B85964-59F1-4509-8B0B-26C4B83E6EC2} = s 'CarrowDocument Class'
        {
            ProgID = s 'Carrow.CarrowDocument.5'
            VersionIndependentProgID = s 'Carrow.CarrowDocument'
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            'TypeLib' = s '{17554A8F-D921-4195-873D-384D774C1DD1}'
        }
    }
}
)";

const char* kClsidKey = "HKEY_CLASSES_ROOT\\CLSID\\{52B85964-59F1-4509-8B0B-26C4B83E6EC2}";

// A status other than Ok gives the marker text, so a missing value or one of the wrong type cannot
// pass for an empty string.
std::string StringAt(const RegistryStore& store, const std::string& path, const char* name)
{
    std::string text;
    return store.GetString(path, name, text) == RegistryStatus::Ok ? text : "<missing>";
}

} // namespace

TEST_F(RegistryFile, StoreRoundTripsThroughItsFile)
{
    const std::string file = Path("registry.dat");
    {
        RegistryStore store;
        ASSERT_EQ(store.Bind(file), RegistryStatus::Ok); // no file yet: empty
        ASSERT_EQ(store.SetString("HKEY_CLASSES_ROOT\\Some.Prog\\CLSID", "", "{1AA33F5F-0222-4912-9072-574A113E5693}"),
            RegistryStatus::Ok);
        // The file separates fields with tabs and records with line breaks, and starts escapes
        // with a percent sign. Names and text that contain these characters show that they are
        // escaped on writing and restored on reading.
        ASSERT_EQ(store.SetString("HKEY_CURRENT_USER\\Odd\tKey%", "line\nbreak", "tab\there 100%"), RegistryStatus::Ok);
        // 4000000000 is above the largest signed 32-bit number, 2147483647, so it would come back
        // wrong from a signed value.
        ASSERT_EQ(store.SetNumber("HKEY_CURRENT_USER\\Odd\tKey%", "Count", 4000000000u), RegistryStatus::Ok);
        ASSERT_EQ(store.CreateKey("HKEY_CLASSES_ROOT\\Empty\\Leaf"), RegistryStatus::Ok);
        ASSERT_EQ(store.Commit(), RegistryStatus::Ok);
    }
    // A second store has nothing in memory, so what it finds must come from the file. Key and
    // value names match without regard to case.
    RegistryStore back;
    ASSERT_EQ(back.Bind(file), RegistryStatus::Ok);
    EXPECT_EQ(StringAt(back, "hkey_classes_root\\some.prog\\clsid", ""), "{1AA33F5F-0222-4912-9072-574A113E5693}");
    EXPECT_EQ(StringAt(back, "HKEY_CURRENT_USER\\Odd\tKey%", "line\nbreak"), "tab\there 100%");
    RegistryValue count;
    ASSERT_EQ(back.GetValue("HKEY_CURRENT_USER\\Odd\tKey%", "count", count), RegistryStatus::Ok);
    EXPECT_EQ(count.kind, RegistryValue::Kind::Number);
    EXPECT_EQ(count.number, 4000000000u);
    EXPECT_TRUE(back.KeyExists("HKEY_CLASSES_ROOT\\Empty\\Leaf"));
    std::string text;
    EXPECT_EQ(back.GetString("HKEY_CURRENT_USER\\Odd\tKey%", "Count", text), RegistryStatus::WrongType);
    EXPECT_EQ(back.GetString("HKEY_CLASSES_ROOT\\Nope", "", text), RegistryStatus::NotFound);
    EXPECT_EQ(back.CreateKey("HKEY_CLASSES_ROOT\\\\Bad"), RegistryStatus::BadName);
}

TEST_F(RegistryFile, CorruptFileIsRefusedWithoutLoss)
{
    const std::string good = Path("registry.dat");
    {
        RegistryStore store;
        ASSERT_EQ(store.SetString("HKEY_CLASSES_ROOT\\Keep", "", "me"), RegistryStatus::Ok);
        ASSERT_EQ(store.SaveTo(good), RegistryStatus::Ok);
    }
    const std::string intact = Read(good);
    // The E line ends the file and states the number of records: one K line with E 5 is refused.
    // G1 is not a hexadecimal pair, 99999999999 does not fit 32 bits, and a double backslash
    // leaves an empty key name. Text after the end line is refused as well, so appended data does
    // not go unnoticed.
    struct Case
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"wrong magic", "SomethingElse 1\nE\t0\n"},
        {"cut short", intact.substr(0, intact.size() - 4)},
        {"count mismatch", "CarrowRegistry 1\nK\tHKEY_CLASSES_ROOT\\A\nE\t5\n"},
        {"bad escape", "CarrowRegistry 1\nK\tHKEY_CLASSES_ROOT\\%G1\nE\t1\n"},
        {"bad number", "CarrowRegistry 1\nN\tHKEY_CLASSES_ROOT\\A\tn\t99999999999\nE\t1\n"},
        {"empty component", "CarrowRegistry 1\nK\tHKEY_CLASSES_ROOT\\\\A\nE\t1\n"},
        {"unknown line", "CarrowRegistry 1\nX\tHKEY_CLASSES_ROOT\nE\t1\n"},
        {"after end", intact + "K\tHKEY_CLASSES_ROOT\\B\n"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = Path("bad.dat");
        Write(bad, c.text);
        RegistryStore store;
        ASSERT_EQ(store.SetString("HKEY_CLASSES_ROOT\\Mine", "", "kept"), RegistryStatus::Ok);
        std::string error;
        EXPECT_EQ(store.Bind(bad, &error), RegistryStatus::Corrupt);
        EXPECT_NE(error.find("line"), std::string::npos) << error;
        // Neither the memory contents nor the file changed, and the store did
        // not bind, so a later commit cannot overwrite the file.
        EXPECT_EQ(StringAt(store, "HKEY_CLASSES_ROOT\\Mine", ""), "kept");
        EXPECT_TRUE(store.BoundFile().empty());
        // With no file bound there is nothing to write, and Commit still reports Ok.
        EXPECT_EQ(store.Commit(), RegistryStatus::Ok);
        EXPECT_EQ(Read(bad), c.text);
    }
    RegistryStore store;
    // Loading needs the file to exist, whereas Bind takes an absent file as an empty registry.
    EXPECT_EQ(store.LoadFrom(Path("absent.dat")), RegistryStatus::NotFound);
    ASSERT_EQ(store.LoadFrom(good), RegistryStatus::Ok);
    EXPECT_EQ(StringAt(store, "HKEY_CLASSES_ROOT\\Keep", ""), "me");
}

TEST_F(RegistryFile, ScriptRegistersThenUnregistersLeavingOthersAlone)
{
    const std::string file = Path("registry.dat");
    RegistryStore store;
    ASSERT_EQ(store.Bind(file), RegistryStatus::Ok);
    // Another program's class and a stale value under our key.
    ASSERT_EQ(store.SetString("HKEY_CLASSES_ROOT\\CLSID\\{00000000-1111-2222-3333-444444444444}", "", "Other"),
        RegistryStatus::Ok);
    ASSERT_EQ(store.SetString(std::string(kClsidKey) + "\\Stale", "", "old"), RegistryStatus::Ok);

    Registrar registrar(store);
    // The replacement must be known before the script runs, because %MODULE% in the InprocServer32
    // value is expanded from it.
    ASSERT_EQ(registrar.AddReplacement("MODULE", "/opt/carrow/lib/libcarrow.so"), S_OK);
    ASSERT_EQ(registrar.StringRegister(kDocumentScript), S_OK) << registrar.LastError();

    EXPECT_EQ(StringAt(store, "HKEY_CLASSES_ROOT\\Carrow.CarrowDocument.5\\CLSID", ""),
        "{52B85964-59F1-4509-8B0B-26C4B83E6EC2}");
    EXPECT_EQ(StringAt(store, kClsidKey, ""), "CarrowDocument Class");
    EXPECT_EQ(StringAt(store, std::string(kClsidKey) + "\\ProgID", ""), "Carrow.CarrowDocument.5");
    EXPECT_EQ(StringAt(store, std::string(kClsidKey) + "\\InprocServer32", ""), "/opt/carrow/lib/libcarrow.so");
    EXPECT_EQ(StringAt(store, std::string(kClsidKey) + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_TRUE(store.KeyExists(std::string(kClsidKey) + "\\Programmable"));
    EXPECT_FALSE(store.KeyExists(std::string(kClsidKey) + "\\Stale")); // ForceRemove cleared it

    // The file holds the registration.
    {
        // The test did not call Commit, so finding the value here shows that StringRegister wrote
        // the file itself.
        RegistryStore onDisk;
        ASSERT_EQ(onDisk.LoadFrom(file), RegistryStatus::Ok);
        EXPECT_EQ(StringAt(onDisk, std::string(kClsidKey) + "\\TypeLib", ""), "{17554A8F-D921-4195-873D-384D774C1DD1}");
    }

    // The same script runs in the other direction. Each key it names goes except those marked
    // NoRemove, and keys it does not name stay.
    ASSERT_EQ(registrar.StringUnregister(kDocumentScript), S_OK) << registrar.LastError();
    EXPECT_FALSE(store.KeyExists("HKEY_CLASSES_ROOT\\Carrow.CarrowDocument.5"));
    EXPECT_FALSE(store.KeyExists(kClsidKey));
    EXPECT_TRUE(store.KeyExists("HKEY_CLASSES_ROOT\\CLSID")); // NoRemove
    EXPECT_EQ(StringAt(store, "HKEY_CLASSES_ROOT\\CLSID\\{00000000-1111-2222-3333-444444444444}", ""), "Other");

    RegistryStore onDisk;
    ASSERT_EQ(onDisk.LoadFrom(file), RegistryStatus::Ok);
    EXPECT_FALSE(onDisk.KeyExists(kClsidKey));
}

TEST_F(RegistryFile, PlainKeysKeepForeignContentAndNumbersParse)
{
    RegistryStore store;
    ASSERT_EQ(store.SetString("HKEY_LOCAL_MACHINE\\Software\\Shared\\Foreign", "", "x"), RegistryStatus::Ok);
    Registrar registrar(store);
    // In quoted text two quotes stand for one and two percent signs for one, so no replacement is
    // looked up for TEMP. Numbers may be hexadecimal or decimal, with or without quotes: '0x10'
    // gives 16. Keys without a prefix are merged into what is there.
    const char* script = "HKLM { Software { Shared = s 'it''s ours' { val Level = d '0x10' val Count = d 12 val "
                         "Path = s '%%TEMP%%' } } }";
    ASSERT_EQ(registrar.StringRegister(script), S_OK) << registrar.LastError();
    EXPECT_EQ(StringAt(store, "HKEY_LOCAL_MACHINE\\Software\\Shared", ""), "it's ours");
    EXPECT_EQ(StringAt(store, "HKEY_LOCAL_MACHINE\\Software\\Shared", "Path"), "%TEMP%");
    RegistryValue level;
    ASSERT_EQ(store.GetValue("HKEY_LOCAL_MACHINE\\Software\\Shared", "Level", level), RegistryStatus::Ok);
    EXPECT_EQ(level.number, 16u);

    ASSERT_EQ(registrar.StringUnregister(script), S_OK);
    // Our values went; the key stays because another program's subkey is in it.
    EXPECT_TRUE(store.KeyExists("HKEY_LOCAL_MACHINE\\Software\\Shared\\Foreign"));
    EXPECT_TRUE(store.ValueNames("HKEY_LOCAL_MACHINE\\Software\\Shared").empty());
}

TEST_F(RegistryFile, MalformedScriptsChangeNothing)
{
    struct Case
    {
        const char* name;
        const char* script;
    } cases[] = {
        {"unknown root", "HKXX { A = s 'x' }"},
        {"missing close", "HKCR { A = s 'x' "},
        {"unterminated quote", "HKCR { A = s 'x }"},
        {"unknown replacement", "HKCR { A = s '%NOPE%' }"},
        {"unknown value type", "HKCR { A = b '00' }"},
        {"number too big", "HKCR { A { val N = d 4294967296 } }"},
        {"not a number", "HKCR { A { val N = d '12z' } }"},
        {"value under root", "HKCR { val N = d 1 }"},
        {"backslash in name", "HKCR { 'A\\B' = s 'x' }"},
        {"missing value", "HKCR { A = }"},
        {"stray close", "HKCR { A } }"},
    };
    RegistryStore store;
    ASSERT_EQ(store.Bind(Path("registry.dat")), RegistryStatus::Ok);
    Registrar registrar(store);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registrar.StringRegister(c.script), E_INVALIDARG);
        EXPECT_NE(registrar.LastError().find("line 1"), std::string::npos) << registrar.LastError();
        // In the rows with a missing or stray close the mistake comes after a complete value for
        // A. The key must still be absent, so a script takes effect as a whole or not at all.
        EXPECT_FALSE(store.KeyExists("HKEY_CLASSES_ROOT\\A"));
    }
    EXPECT_FALSE(std::filesystem::exists(Path("registry.dat")));
}

TEST_F(RegistryFile, FailedCommitUndoesTheRegistration)
{
    RegistryStore store;
    // The directory gone does not exist inside the test's own. Bind accepts that as a file not yet
    // written, so the problem shows up later, when the registration is committed.
    ASSERT_EQ(store.Bind(Path("gone/registry.dat")), RegistryStatus::Ok);
    Registrar registrar(store);
    EXPECT_EQ(registrar.StringRegister("HKCR { A = s 'x' }"), REGDB_E_WRITEREGDB);
    // The key is taken back out of memory, so the store does not claim a registration that the
    // file lacks.
    EXPECT_FALSE(store.KeyExists("HKEY_CLASSES_ROOT\\A"));
    EXPECT_FALSE(registrar.LastError().empty());
}

// This one runs without the fixture, because the module works on the process registry and not on a
// store that the test could bind to its own file.
TEST(ModuleRegistration, ScriptAndTypeLibraryGoIntoTheProcessRegistry)
{
    ComModule module;
    ASSERT_EQ(module.UpdateRegistryFromScript(kDocumentScript, true, {{"MODULE", "/opt/carrow/libcarrow.so"}}), S_OK);
    RegistryStore& registry = ComRegistry();
    EXPECT_EQ(StringAt(registry, std::string(kClsidKey) + "\\InprocServer32", ""), "/opt/carrow/libcarrow.so");
    // Replacements last for one call. The path given above is forgotten, so %MODULE% has no value
    // here and the script is refused.
    EXPECT_EQ(module.UpdateRegistryFromScript(kDocumentScript, true, {}), E_INVALIDARG); // %MODULE% unknown

    TypeLibraryRegistration library;
    ASSERT_TRUE(GuidFromString("{17554A8F-D921-4195-873D-384D774C1DD1}", library.libid));
    library.major = 2;
    // The locale becomes a key name in hexadecimal without a prefix, so 0x409 is found under 409
    // below.
    library.locale = 0x409;
    library.helpString = "Carrow 1.0 Type Library";
    library.path = "/opt/carrow/libcarrow.so";
    library.helpDirectory = "/opt/carrow";
    ASSERT_EQ(RegisterTypeLibrary(library), S_OK);
    // The version key is major, a dot and minor: 2 from the line above and 0 because minor is not
    // set. The helper text says 1.0, but that is mere text and plays no part in the key.
    const std::string version = "HKEY_CLASSES_ROOT\\TypeLib\\{17554A8F-D921-4195-873D-384D774C1DD1}\\2.0";
    EXPECT_EQ(StringAt(registry, version, ""), "Carrow 1.0 Type Library");
    EXPECT_EQ(StringAt(registry, version + "\\409\\win64", ""), "/opt/carrow/libcarrow.so");
    EXPECT_EQ(StringAt(registry, version + "\\HELPDIR", ""), "/opt/carrow");
    library.path.clear();
    EXPECT_EQ(RegisterTypeLibrary(library), E_INVALIDARG);

    // The arguments must match the registered version, locale and platform. That was the library's
    // one entry, so its whole key goes with it.
    EXPECT_EQ(UnRegisterTypeLib(library.libid, 2, 0, 0x409, SYS_WIN64), S_OK);
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\TypeLib\\{17554A8F-D921-4195-873D-384D774C1DD1}"));
    ASSERT_EQ(module.UpdateRegistryFromScript(kDocumentScript, false, {{"MODULE", "/opt/carrow/libcarrow.so"}}), S_OK);
    EXPECT_FALSE(registry.KeyExists(kClsidKey));
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\Carrow.CarrowDocument.5"));
}
