// A plug-in module loaded into the host program as the host loads one: the
// six exports are looked up before any code of the module runs, then asked in
// the host's order (class count, description, version, every class
// descriptor, initialisation). A module that lacks an export, was built for
// another plug-in version, answers an unusable class count or refuses to
// initialise is unloaded again and reported; it is never used.
//
// The action tables that the registered descriptors report are handed to the
// host's action manager, which runs them by table and action id.
//
// Unload order: LibShutdown (only after a successful initialisation), the
// caller's scene and undo clean-up, then the module's action tables and
// classes leave the action manager and the class directory and the library
// is closed. Objects of the module's classes must
// be gone before Close, their code goes with the library.
#pragma once

#include <memory>
#include <string>
#include <vector>

class ClassDesc;
class ClassDirectory;

// The plug-in version the host program is: modules built for another one
// are refused.
inline constexpr unsigned kHostPluginVersion = 0x27101700u;

class PluginModule {
public:
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // Loads and initialises the module at path and registers its classes in
    // directory. Null, with error set, when the module cannot be used.
    static std::unique_ptr<PluginModule> Load(const std::string& path, ClassDirectory& directory,
                                              std::string& error);

    const std::string& Path() const { return m_path; }
    const std::string& Description() const { return m_description; }
    unsigned Version() const { return m_version; }
    int ClassCount() const { return static_cast<int>(m_classes.size()); }
    // Descriptors that a duplicate or null answer kept out of the directory.
    const std::vector<std::string>& Warnings() const { return m_warnings; }

    // LibShutdown; once.
    void Shutdown();
    // Forgets the module's classes and closes the library (after Shutdown).
    void Close();

private:
    using NumberClassesFn = int (*)();
    using DescriptionFn = const char* (*)();
    using VersionFn = unsigned (*)();
    using ClassDescFn = ClassDesc* (*)(int);
    using InitializeFn = int (*)();
    using ShutdownFn = int (*)();
    using DllMainFn = int (*)(void*, unsigned, void*);

    PluginModule() = default;
    // Hands the descriptor's action tables to the host's action manager.
    void AddActionTables(ClassDesc* cd, int index);

    std::string m_path;
    std::string m_moduleName;
    void* m_handle = nullptr;
    NumberClassesFn m_numberClasses = nullptr;
    DescriptionFn m_descriptionFn = nullptr;
    VersionFn m_versionFn = nullptr;
    ClassDescFn m_classDesc = nullptr;
    InitializeFn m_initialize = nullptr;
    ShutdownFn m_shutdown = nullptr;
    DllMainFn m_dllMain = nullptr;
    ClassDirectory* m_directory = nullptr;
    std::string m_description;
    unsigned m_version = 0;
    std::vector<ClassDesc*> m_classes;
    std::vector<unsigned> m_actionTables;
    std::vector<std::string> m_warnings;
    bool m_attached = false;
    bool m_initialised = false;
};
