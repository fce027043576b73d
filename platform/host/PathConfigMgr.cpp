/*
 * Finds external files by trying their bare name in a list of folders, and tidies path text. Paths
 * are taken with either kind of slash and handled with forward slashes. The search folders are
 * shared state behind m_lock, which every method that reads or changes them takes.
 */
#include "host/PathConfigMgr.h"

#include "host/Interface.h"

#include <cctype>
#include <sys/stat.h>

namespace {

std::string HostPath(const std::string& path)
{
    std::string p = path;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

std::string FileNamePart(const std::string& path)
{
    std::string p = HostPath(path);
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Gives an empty text when there is no slash, and also for a file directly under the root; the
// search skips empty folders.
std::string FolderPart(const std::string& path)
{
    std::string p = HostPath(path);
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

bool IsFile(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st {};
    return ::stat(HostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

IPathConfigMgr* IPathConfigMgr::GetPathConfigMgr()
{
    static IPathConfigMgr manager;
    return &manager;
}

bool IPathConfigMgr::DoesFileExist(const CStr& path) const
{
    return IsFile(path.str());
}

bool IPathConfigMgr::SearchForExternalFiles(CStr& path) const
{
    // A path that already leads to a file is left exactly as given, backslashes included.
    if (IsFile(path.str()))
        return true;
    // From here on the folders in the given path no longer count. A path that ends in a slash has
    // no name and is refused.
    const std::string name = FileNamePart(path.str());
    if (name.empty() || name == "." || name == "..")
        return false;

    // Copied under the lock so that the file checks below, which may be slow, run without it.
    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        folders = m_searchPaths;
    }
    Interface* ip = GetCOREInterface();
    // The order decides which file wins when several folders hold the name: added search paths
    // first, then the current scene's folder, the scene folder and the import folder.
    folders.push_back(FolderPart(ip->GetCurFilePath()));
    folders.push_back(ip->GetDir(APP_SCENE_DIR));
    folders.push_back(ip->GetDir(APP_IMPORT_DIR));
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        std::string candidate = HostPath(folder);
        if (candidate.back() != '/')
            candidate += '/';
        candidate += name;
        if (IsFile(candidate)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

// Works on the text alone and does not look at the disk. C:\a\.\b\..\c becomes C:/a/c, and a/..
// becomes a single dot; an empty path stays empty.
void IPathConfigMgr::NormalizePath(CStr& path) const
{
    std::string p = HostPath(path.str());
    if (p.empty())
        return;
    std::string prefix;
    // The drive is set aside so that a parent step cannot remove it as if it were a folder.
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        prefix = p.substr(0, 2);
        p = p.substr(2);
    }
    const bool absolute = !p.empty() && p[0] == '/';
    std::vector<std::string> parts;
    size_t pos = 0;
    // After the last part pos is one past the size, which ends the loop; a trailing slash only
    // adds an empty part, which is dropped.
    while (pos <= p.size()) {
        size_t end = p.find('/', pos);
        if (end == std::string::npos)
            end = p.size();
        std::string part = p.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        // Parent steps with nothing to cancel are kept in a relative path, so ../../x stays as it
        // is, while /../x becomes /x.
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        if (part == ".." && absolute)
            continue;  // nothing above the root
        parts.push_back(part);
    }
    std::string out = prefix;
    if (absolute)
        out += '/';
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '/';
        out += parts[i];
    }
    if (out.empty())
        out.push_back('.');
    path = out;
}

void IPathConfigMgr::AddExternalSearchPath(const CStr& folder)
{
    if (folder.isNull())
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_searchPaths.push_back(folder.str());
}

void IPathConfigMgr::ClearExternalSearchPaths()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_searchPaths.clear();
}

int IPathConfigMgr::NumExternalSearchPaths() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_searchPaths.size());
}

CStr IPathConfigMgr::GetExternalSearchPath(int i) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (i < 0 || i >= static_cast<int>(m_searchPaths.size()))
        return {};
    return m_searchPaths[static_cast<size_t>(i)];
}
