/*
 * Loads a plug-in library, checks it, and registers its classes and action tables with the host.
 * Load fills a PluginModule step by step; on a failure it returns null, and the destructor undoes
 * exactly what was reached, guided by the handle and the attached and initialised flags. Shutdown
 * and Close do the same for a working module, in that order. Calls into the module's exports are
 * wrapped in try blocks, so an exception becomes an error text, a warning or a log entry.
 */
#include "scene-host/PluginModule.h"

#include "host/ActionManager.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/Interface.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

namespace {

// The loader's reasons for the process entry routine, as Windows numbers them.
constexpr unsigned kProcessDetach = 0;
constexpr unsigned kProcessAttach = 1;

// A module handing out more classes than this answered garbage.
constexpr int kMaxClasses = 100000;

// The result has 10 characters and a terminator, which fits the 16 bytes.
std::string Hex(unsigned v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", v);
    return text;
}

} // namespace

// Also cleans up after each failed Load. Both calls do nothing when their work was done already or
// never became necessary.
PluginModule::~PluginModule()
{
    Shutdown();
    Close();
}

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, ClassDirectory& directory,
                                                 std::string& error)
{
    error.clear();
    std::unique_ptr<PluginModule> module(new PluginModule());
    module->m_path = path;
    module->m_moduleName = std::filesystem::path(path).filename().string();
    module->m_directory = &directory;

    // Clears an older error, so the text read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved symbol fail here and not at some later call. RTLD_LOCAL keeps
    // the module's symbols from resolving references in libraries loaded later, which matters as
    // modules share export names.
    module->m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->m_handle) {
        const char* why = dlerror();
        error = "cannot load module " + path + ": " + (why ? why : "unknown reason");
        return nullptr;
    }

    // Every export is found before any of them is called, so a module that
    // is not a plug-in never runs.
    struct Export {
        const char* name;
        void** slot;
    };
    // The positions are the link between the table and the casts below: found[2] is LibVersion in
    // both.
    void* found[6] = {};
    const Export exports[] = {
        {"LibNumberClasses", &found[0]}, {"LibDescription", &found[1]}, {"LibVersion", &found[2]},
        {"LibClassDesc", &found[3]},     {"LibInitialize", &found[4]},  {"LibShutdown", &found[5]},
    };
    std::string missing;
    for (const Export& e : exports) {
        *e.slot = dlsym(module->m_handle, e.name);
        // The loop goes on after a miss, so the error names every absent export, such as
        // "LibVersion, LibShutdown".
        if (!*e.slot)
            missing += missing.empty() ? e.name : std::string(", ") + e.name;
    }
    if (!missing.empty()) {
        error = "module " + path + " is not a plug-in: it does not export " + missing;
        return nullptr;
    }
    module->m_numberClasses = reinterpret_cast<NumberClassesFn>(found[0]);
    module->m_descriptionFn = reinterpret_cast<DescriptionFn>(found[1]);
    module->m_versionFn = reinterpret_cast<VersionFn>(found[2]);
    module->m_classDesc = reinterpret_cast<ClassDescFn>(found[3]);
    module->m_initialize = reinterpret_cast<InitializeFn>(found[4]);
    module->m_shutdown = reinterpret_cast<ShutdownFn>(found[5]);

    // The Windows loader runs the entry routine on load; this loader does it
    // for modules that have one, with the library handle as module handle.
    module->m_dllMain = reinterpret_cast<DllMainFn>(dlsym(module->m_handle, "DllMain"));
    if (module->m_dllMain) {
        // Set before the call, so a module whose entry routine throws on attach still gets the
        // detach call from Close.
        module->m_attached = true;
        try {
            module->m_dllMain(module->m_handle, kProcessAttach, nullptr);
        } catch (...) {
            error = "module " + path + " raised an exception in its entry routine";
            return nullptr;
        }
    }

    // Exceptions must not cross an export; a module that lets one through
    // is treated as one that refused.
    int count = 0;
    try {
        count = module->m_numberClasses();
        const char* description = module->m_descriptionFn();
        module->m_description = description ? description : "";
        module->m_version = module->m_versionFn();
    } catch (...) {
        error = "module " + path + " raised an exception while describing itself";
        return nullptr;
    }
    // Tested before the count drives a loop. Zero is accepted and gives a module without classes.
    if (count < 0 || count > kMaxClasses) {
        error = "module " + path + " answers " + std::to_string(count) + " classes";
        return nullptr;
    }
    if (module->m_version != kHostPluginVersion) {
        error = "module " + path + " was built for plug-in version " + Hex(module->m_version) +
                ", this host is " + Hex(kHostPluginVersion);
        return nullptr;
    }
    bool initialised = false;
    try {
        // Null answers are kept, so the position in m_classes stays the class number; ClassCount
        // includes them.
        for (int i = 0; i < count; ++i)
            module->m_classes.push_back(module->m_classDesc(i));
        initialised = module->m_initialize() != 0;
    } catch (...) {
        error = "module " + path + " raised an exception while initialising";
        return nullptr;
    }
    if (!initialised) {
        error = "module " + path + " failed to initialise";
        return nullptr;
    }
    // From here on Shutdown calls LibShutdown. The returns above leave the flag false, so a module
    // that refused is not asked to shut down.
    module->m_initialised = true;

    for (int i = 0; i < count; ++i) {
        ClassDesc* cd = module->m_classes[static_cast<size_t>(i)];
        if (!cd) {
            module->m_warnings.push_back("class " + std::to_string(i) + " has no descriptor");
            continue;
        }
        // Classes enter the directory only after initialisation, so a refused module leaves none
        // behind. A class that is refused here does not get its action tables registered either.
        if (!directory.AddClass(cd, module->m_moduleName.c_str())) {
            const char* name = cd->ClassName();
            module->m_warnings.push_back("class " + std::to_string(i) + " (" + (name ? name : "") +
                                         ") is known already and was skipped");
            continue;
        }
        module->AddActionTables(cd, i);
    }
    return module;
}

// A table that is missing or known already costs a warning, not the module. If the descriptor
// throws midway, the tables registered so far stay in m_actionTables and are removed by Close.
void PluginModule::AddActionTables(ClassDesc* cd, int index)
{
    int count = 0;
    try {
        count = cd->NumActionTables();
        for (int t = 0; t < count; ++t) {
            ActionTable* table = cd->GetActionTable(t);
            if (!table) {
                m_warnings.push_back("class " + std::to_string(index) + " has no action table " + std::to_string(t));
                continue;
            }
            const unsigned id = table->GetId();
            if (!GetActionManager()->RegisterActionTable(table)) {
                m_warnings.push_back("class " + std::to_string(index) + ": action table " + Hex(id) +
                                     " is known already and was skipped");
                continue;
            }
            // Only ids registered by this module are noted, so Close does not remove another
            // module's table of the same id.
            m_actionTables.push_back(id);
        }
    } catch (...) {
        m_warnings.push_back("class " + std::to_string(index) + " raised an exception handing out its action tables");
    }
}

void PluginModule::Shutdown()
{
    if (!m_initialised)
        return;
    // Cleared before the call, so a LibShutdown that throws is not called again by the destructor.
    m_initialised = false;
    try {
        m_shutdown();
    } catch (...) {
        GetCOREInterface()->Log()->LogEntry(SYSLOG_ERROR, NO_DIALOG, nullptr,
                                            "scene-host: %s: LibShutdown raised an exception", m_path.c_str());
    }
}

// The handle marks whether there is anything to close, so a second call returns at once. Whatever
// points into the library has to go before dlclose unmaps it.
void PluginModule::Close()
{
    if (!m_handle)
        return;
    // The tables' code is the module's: they go before it does.
    for (unsigned id : m_actionTables)
        GetActionManager()->RemoveActionTable(id);
    m_actionTables.clear();
    // The directory holds pointers to descriptors that live in the library.
    if (m_directory)
        m_directory->RemoveModuleClasses(m_moduleName.c_str());
    m_classes.clear();
    if (m_attached) {
        m_attached = false;
        try {
            // The detach call comes last before dlclose, while the routine's code is still loaded.
            m_dllMain(m_handle, kProcessDetach, nullptr);
        } catch (...) {
            GetCOREInterface()->Log()->LogEntry(SYSLOG_ERROR, NO_DIALOG, nullptr,
                                                "scene-host: %s: the entry routine raised an exception at unload",
                                                m_path.c_str());
        }
    }
    dlclose(m_handle);
    m_handle = nullptr;
}
