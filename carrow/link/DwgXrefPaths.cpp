#include "link/DwgXrefPaths.h"

#include "host/Interface.h"
#include "host/PathConfigMgr.h"
#include "link/DwgTableRecord.h"
#include "link/PathParts.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool Exists(const CStr& path)
{
    return !path.isNull() && IPathConfigMgr::GetPathConfigMgr()->DoesFileExist(path);
}

// The separator a path is written with: '/' for a path that has only those,
// '\' otherwise, so that a file found twice reads the same both times.
char SeparatorOf(const std::string& path)
{
    return path.find('\\') == std::string::npos && path.find('/') != std::string::npos ? '/' : '\\';
}

// Folder + separator + name, without doubling a separator the folder ends
// with.
CStr JoinFolder(const std::string& folder, const CStr& name)
{
    if (folder.empty())
        return name;
    std::string joined = folder;
    if (!IsSeparator(joined.back()))
        joined += SeparatorOf(folder);
    joined += name.data();
    return CStr(joined.c_str());
}

// The root of a path as text ("C:\", "C:", "\", "\\server\share\"), empty
// for a relative one; the rest of the path follows it.
std::size_t RootLength(const std::string& path)
{
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share\ : the share is part of the root.
        std::size_t at = 2;
        for (int parts = 0; parts < 2 && at < path.size(); ++parts) {
            while (at < path.size() && !IsSeparator(path[at]))
                ++at;
            if (at < path.size())
                ++at;
        }
        return at;
    }
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    if (!path.empty() && IsSeparator(path[0]))
        return 1;
    return 0;
}

std::vector<std::string> Components(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (IsSeparator(c)) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

const DatabaseStackEntry* Slot(const Tab<DatabaseStackEntry*>& stack, int index)
{
    if (index < 0 || index >= stack.Count())
        return nullptr;
    return stack[index];
}

const Tab<DatabaseStackEntry*>* StackOf(const DatabaseStackEntry* entry)
{
    if (entry == nullptr || entry->m_owner == nullptr)
        return nullptr;
    return &entry->m_owner->DatabaseStack();
}

}  // namespace

bool IsAbsoluteXrefPath(const CStr& path)
{
    const std::string text = path.data();
    if (text.find(':') != std::string::npos)
        return true;
    return text.rfind("\\\\", 0) == 0 || text.rfind("//", 0) == 0;
}

WStr StripXrefPrefix(const WStr& name)
{
    const int bar = name.last(u'|');
    if (bar < 0)
        return name;
    return name.Substr(bar + 1, name.Length() - bar - 1);
}

bool ForceDwgExtension(CStr& path)
{
    CStr folder, name, ext;
    SplitPathName(path, folder, name, ext);
    std::string lower = ext.data();
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == ".dwg")
        return false;
    const std::string file = std::string(name.data()) + ".dwg";
    path = folder.isNull() ? CStr(file.c_str()) : JoinFolder(folder.data(), CStr(file.c_str()));
    return true;
}

void CombineRelativePath(CStr& folder, const CStr& relative)
{
    const std::string base = folder.data();
    const std::size_t rootLength = RootLength(base);
    const std::string root = base.substr(0, rootLength);
    std::vector<std::string> parts;
    for (std::string& part : Components(base.substr(rootLength)))
        if (!part.empty())
            parts.push_back(part);

    // A separator at the start of the relative path is only the join with
    // the folder, as in "\xrefs\a.dwg".
    const std::vector<std::string> steps = Components(relative.data());
    for (const std::string& step : steps) {
        if (step.empty() || step == ".")
            continue;
        if (step == "..") {
            // Above a root there is nothing: the root stays.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (root.empty())
                parts.push_back(step);
            continue;
        }
        parts.push_back(step);
    }

    // Written in the folder's own style.
    const char separator = SeparatorOf(base);
    std::string joined = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += parts[i];
    }
    folder = CStr(joined.c_str());
}

bool ResolveStoredPath(const Tab<DatabaseStackEntry*>& stack, const DatabaseStackEntry* entry, const CStr& path,
                       CStr& file)
{
    if (entry == nullptr || path.isNull())
        return false;
    if (IsAbsoluteXrefPath(path)) {
        if (!Exists(path))
            return false;
        file = path;
        return true;
    }
    const DatabaseStackEntry* parent = Slot(stack, entry->m_parent);
    if (parent == nullptr || parent->m_file.isNull())
        return false;
    std::string folderText = PathFolder(parent->m_file).data();
    if (folderText.empty() || !IsSeparator(folderText.back()))
        folderText += SeparatorOf(folderText);
    CStr candidate(folderText.c_str());
    CombineRelativePath(candidate, path);
    if (!Exists(candidate))
        return false;
    file = candidate;
    return true;
}

bool SearchXrefFile(const Tab<DatabaseStackEntry*>& stack, const DatabaseStackEntry* entry, const CStr& path,
                    CStr& file)
{
    if (entry == nullptr || path.isNull())
        return false;
    auto take = [&file](const CStr& candidate) {
        if (!Exists(candidate))
            return false;
        file = candidate;
        return true;
    };
    if (IsAbsoluteXrefPath(path) && take(path))
        return true;
    const CStr name = PathFileName(path);
    if (name.isNull())
        return false;

    // Parent indices are the stack's own, but a walk that met a slot twice
    // would go round for ever: at most one step per slot.
    int index = entry->m_parent;
    for (int steps = 0; steps < stack.Count(); ++steps) {
        const DatabaseStackEntry* parent = Slot(stack, index);
        if (parent == nullptr)
            break;
        if (!parent->m_file.isNull() && take(JoinFolder(PathFolder(parent->m_file).data(), name)))
            return true;
        index = parent->m_parent;
    }

    Interface* ip = GetCOREInterface();
    const std::string scene = ip->GetCurFilePath();
    if (!scene.empty() && take(JoinFolder(PathFolder(CStr(scene.c_str())).data(), name)))
        return true;
    for (int dir : {APP_IMPORT_DIR, APP_SCENE_DIR}) {
        const char* folder = ip->GetDir(dir);
        if (folder != nullptr && *folder != '\0' && take(JoinFolder(folder, name)))
            return true;
    }
    return false;
}

bool ResolveStoredPath(const DatabaseStackEntry* entry, const CStr& path, CStr& file)
{
    const Tab<DatabaseStackEntry*>* stack = StackOf(entry);
    if (stack == nullptr) {
        Tab<DatabaseStackEntry*> none;
        return ResolveStoredPath(none, entry, path, file);
    }
    return ResolveStoredPath(*stack, entry, path, file);
}

bool SearchXrefFile(const DatabaseStackEntry* entry, const CStr& path, CStr& file)
{
    const Tab<DatabaseStackEntry*>* stack = StackOf(entry);
    if (stack == nullptr) {
        Tab<DatabaseStackEntry*> none;
        return SearchXrefFile(none, entry, path, file);
    }
    return SearchXrefFile(*stack, entry, path, file);
}
