/*
 * Serves profile calls from an ini file, keeping no parsed state between calls. A read goes
 * through Load, which splits the file into classified lines, then findSection and findKey; strings
 * and lists are packed into the caller's buffer by FillValue and FillList. A write hands Rewrite a
 * callback, and Rewrite locks, loads, lets the callback edit the lines and stores them. Reads take
 * no lock: Store swaps the file by rename, so an open descriptor stays on either the old or the
 * new text.
 */
#include "win/WinIni.h"

#include "win/PathText.h"
#include "win/WinText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace winimpl;

namespace {

// Load checks this twice, against the size from fstat and against the bytes really read, since the
// file may grow in between.
constexpr std::size_t kMaxIniSize = 16u * 1024u * 1024u;

// The mutex is never destroyed, so a write made from a static destructor at exit still finds it
// alive.
std::mutex& WriteLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Strips spaces and tabs only. A string of nothing but blanks gives an empty one, because b runs
// up to e in the first loop.
std::string Trim(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b])) {
        ++b;
    }
    while (e > b && IsBlank(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const char* b)
{
    return lstrcmpiA(a.c_str(), b) == 0;
}

// Section lines bound the ranges and Blank lines are passed over by insertPoint. Other is text
// with no '=' or with nothing before it: no key, but still listed by GetPrivateProfileSectionA and
// written back.
enum class LineKind
{
    Blank,
    Comment,
    Section,
    Key,
    Other,
};

// Classify derives kind, name and value from text, so it must run again whenever text changes.
// Only text is written to disk.
struct Line
{
    std::string text;
    LineKind kind = LineKind::Other;
    std::string name;  // section or key name
    std::string value; // trimmed value of a key line
};

// Only the first '=' splits, so "a = b=c" gives the name a and the value b=c. A ';' counts at the
// start of a line alone: "a=1 ; x" has the value "1 ; x".
void Classify(Line& line)
{
    const std::string t = Trim(line.text);
    line.name.clear();
    line.value.clear();
    if (t.empty()) {
        line.kind = LineKind::Blank;
    } else if (t[0] == ';') {
        line.kind = LineKind::Comment;
    } else if (t[0] == '[') {
        const std::size_t close = t.find(']');
        line.kind = LineKind::Section;
        // For "[abc] x" close is 4, and three characters from index 1 give abc; text after the
        // bracket is ignored. Without a ']' the rest of the line is the name, so "[abc" opens the
        // same section.
        line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else {
        const std::size_t eq = t.find('=');
        const std::string key = eq == std::string::npos ? std::string() : Trim(t.substr(0, eq));
        if (key.empty()) {
            line.kind = LineKind::Other;
        } else {
            line.kind = LineKind::Key;
            line.name = key;
            line.value = Trim(t.substr(eq + 1));
        }
    }
}

// The file as an ordered list of lines, edited in place. An insert or erase shifts the lines
// behind it, so a Range or key index found earlier may no longer fit.
struct IniFile
{
    std::vector<Line> lines;
    // Used when the file is missing or holds no line end to copy.
    std::string eol = "\r\n";
    bool exists = false;
    // The mark is cut off before parsing, as it would hide a '[' or ';' at the start of the first
    // line, and serialise puts it back.
    bool bom = false;

    // Indexes into lines. begin is header + 1, and begin equals end for a section without lines.
    struct Range
    {
        std::size_t header;
        std::size_t begin;
        std::size_t end; // one past the last line of the section
    };

    // The range runs to the next section header or the end of the file, so it takes in comments
    // and blank lines above that header. With the lines [a], x=1, blank, [b], section a gives
    // header 0, begin 1 and end 3. r is left alone when nothing matches.
    bool findSection(const char* name, Range& r) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == LineKind::Section && SameName(lines[i].name, name)) {
                r.header = i;
                r.begin = i + 1;
                r.end = r.begin;
                while (r.end < lines.size() && lines[r.end].kind != LineKind::Section) {
                    ++r.end;
                }
                return true;
            }
        }
        return false;
    }

    // Index of the key line, or npos.
    std::size_t findKey(const Range& r, const char* key) const
    {
        // Stays inside the range, so an equal key of another section is not taken.
        for (std::size_t i = r.begin; i < r.end; ++i) {
            if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) {
                return i;
            }
        }
        return std::string::npos;
    }

    // Where a new line of the section goes: after its last non-blank line.
    std::size_t insertPoint(const Range& r) const
    {
        // With the lines [a], x=1, blank, [b], the walk goes back from 3 to 2: the new line lands
        // under x=1 and the blank line still parts the sections. A section of blank lines alone
        // gives r.begin, right under the header.
        std::size_t at = r.end;
        while (at > r.begin && lines[at - 1].kind == LineKind::Blank) {
            --at;
        }
        return at;
    }

    // The line is classified at once, so a later search in the same IniFile sees it. at may equal
    // lines.size(), which appends.
    void insert(std::size_t at, const std::string& text)
    {
        Line line;
        line.text = text;
        Classify(line);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    }

    // Removes the header and everything up to r.end. A second section of the same name stays and
    // is the one found from then on.
    void eraseSection(const Range& r)
    {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(r.header), lines.begin() + static_cast<std::ptrdiff_t>(r.end));
    }

    void appendSection(const char* name)
    {
        insert(lines.size(), std::string("[") + name + "]");
    }

    // Ends each line with the same eol, so mixed line ends come out uniform and a last line
    // without an end gains one.
    std::string serialise() const
    {
        std::string out;
        if (bom) {
            out += "\xEF\xBB\xBF";
        }
        for (const Line& line : lines) {
            out += line.text;
            out += eol;
        }
        return out;
    }
};

// Reads and parses the file; false with the last error when it exists but
// cannot be read. A missing file gives an empty one (exists false).
bool Load(const std::string& path, IniFile& ini)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            // The error is set although the answer is true: callers go on with an empty IniFile,
            // and the last error still tells that the file was missing.
            SetLastError(MissingPathError(path, err));
            return true;
        }
        SetLastError(WinErrorFromErrno(err));
        return false;
    }
    struct stat st {};
    // A directory can be opened for reading too, so the type has to be checked before the size
    // means anything.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (static_cast<std::size_t>(st.st_size) > kMaxIniSize) {
        ::close(fd);
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved first, because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            SetLastError(WinErrorFromErrno(err));
            return false;
        }
        if (got == 0) {
            break;
        }
        data.append(buf, static_cast<std::size_t>(got));
        if (data.size() > kMaxIniSize) {
            ::close(fd);
            SetLastError(ERROR_FILE_TOO_LARGE);
            return false;
        }
    }
    ::close(fd);
    ini.exists = true;
    std::size_t pos = 0;
    // compare clamps to the length of data, so a file shorter than three bytes simply does not
    // match.
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        ini.bom = true;
        pos = 3;
    }
    bool sawEol = false;
    // A line end closes a line and does not open another: "a\r\nb\r\n" gives the two lines a and
    // b, because pos then equals data.size().
    while (pos < data.size()) {
        std::size_t nl = data.find('\n', pos);
        const bool last = nl == std::string::npos;
        if (last) {
            nl = data.size();
        }
        std::size_t end = nl;
        // The test end > pos keeps an empty line from looking at the byte before it, which at pos
        // 0 would be out of bounds.
        const bool crlf = end > pos && data[end - 1] == '\r';
        if (crlf) {
            --end;
        }
        // The first line that has an end decides the style; a last line without '\n' says nothing
        // about it.
        if (!last && !sawEol) {
            // The file keeps the line ends it was written with.
            ini.eol = crlf ? "\r\n" : "\n";
            sawEol = true;
        }
        Line line;
        line.text = data.substr(pos, end - pos);
        Classify(line);
        ini.lines.push_back(std::move(line));
        pos = last ? data.size() : nl + 1;
    }
    return true;
}

// Writes the file whole: a temporary file in the same folder, flushed, then
// renamed over the old one.
bool Store(const std::string& path, const IniFile& ini)
{
    // Renaming over a symbolic link would replace the link itself, so the file it points to
    // becomes the target.
    std::string target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            target = resolved;
        }
    }
    mode_t mode = 0666;
    struct stat st {};
    // On success st.st_mode is not zero, as it includes the file type. The zeroed st therefore
    // marks a new file further down.
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    }
    static std::atomic<unsigned> counter{0};
    const std::string folder = ParentFolder(target);
    const std::string::size_type slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The process id and the counter keep the names of different processes and calls apart, and
    // O_EXCL refuses one that is already there. For app.ini, the first write of process 42 uses
    // .app.ini.tmp.42.0. Rename needs both names on one file system, hence the same folder.
    const std::string temp = folder + "/." + base + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        SetLastError(MissingPathError(temp, errno));
        return false;
    }
    if (st.st_mode != 0) {
        // Keep the old file's permissions, whatever the umask says.
        (void)::fchmod(fd, mode);
    }
    const std::string text = ini.serialise();
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the next call goes on from done.
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            SetLastError(WinErrorFromErrno(err));
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    // The data is forced to disk before the rename, so that a crash after it does not leave the
    // name on contents that were never written. close is checked too, as some file systems report
    // a write error only then.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        SetLastError(WinErrorFromErrno(err));
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        SetLastError(WinErrorFromErrno(err));
        return false;
    }
    return true;
}

// Null counts as having none, so a null lpString, which asks for a deletion, passes the check.
bool HasLineBreak(const char* s)
{
    return s != nullptr && std::strpbrk(s, "\r\n") != nullptr;
}

// The null test comes first because Trim takes a std::string, which cannot be built from null. A
// ']' would end the name early: "a]b" would be read back as a.
bool ValidSection(const char* s)
{
    return s != nullptr && !Trim(s).empty() && !HasLineBreak(s) && std::strchr(s, ']') == nullptr;
}

// An '=' would move the split: the key "a=b" with the value 1 would be read back as a with the
// value "b=1".
bool ValidKey(const char* s)
{
    return s != nullptr && !Trim(s).empty() && !HasLineBreak(s) && std::strchr(s, '=') == nullptr;
}

// The size test also guards size - 1u, which would wrap for 0. For the value abcdef and size 4, n
// is 3 and the buffer gets abc and a zero.
DWORD FillValue(const std::string& value, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    const std::size_t n = value.size() < size - 1u ? value.size() : size - 1u;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Each item is followed by a zero, and one more closes the list: a and bc make a, 0, b, c, 0, 0.
// Size 6 holds that and the answer is 5. With size 5 the first three bytes are copied, two zeros
// follow and the answer is 3.
DWORD FillList(const std::vector<std::string>& items, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    std::string all;
    for (const std::string& item : items) {
        all += item;
        all += '\0';
    }
    if (all.size() + 1 <= size) {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = '\0';
        // An empty list also ends in two zeros when there is room for them.
        if (all.empty() && size > 1) {
            buffer[1] = '\0';
        }
        return static_cast<DWORD>(all.size());
    }
    // Size 1 has no room for two zeros, and size - 2 would wrap.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, all.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// Removes the outer pair only. A lone quote character is too short to be a pair and stays.
std::string StripQuotes(const std::string& v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// Reads the value of a key; false when the file, section or key is missing.
bool ReadValue(LPCSTR section, LPCSTR key, LPCSTR file, std::string& value)
{
    IniFile ini;
    if (file == nullptr || !Load(PosixPath(file), ini)) {
        return false;
    }
    IniFile::Range r {};
    if (!ini.findSection(section, r)) {
        return false;
    }
    const std::size_t at = ini.findKey(r, key);
    if (at == std::string::npos) {
        return false;
    }
    // A key with nothing after '=' gets here too and answers true with an empty value, so
    // GetPrivateProfileStringA does not use lpDefault for it.
    value = StripQuotes(ini.lines[at].value);
    return true;
}

// Runs change on the parsed file under the write lock and stores the result
// when change answers that something changed.
template <class Change>
BOOL Rewrite(LPCSTR file, Change change)
{
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = PosixPath(file);
    // Held from Load to Store, as two threads that both loaded the old file would otherwise store
    // one change over the other. The mutex is not recursive, so change must not call a profile
    // write itself.
    std::lock_guard<std::mutex> guard(WriteLock());
    IniFile ini;
    if (!Load(path, ini)) {
        return FALSE;
    }
    // No change counts as success and leaves the disk alone, so deleting from a missing file does
    // not create it.
    if (!change(ini)) {
        return TRUE;
    }
    return Store(path, ini) ? TRUE : FALSE;
}

} // namespace

// A null lpAppName wins over lpKeyName. The list forms ignore lpDefault and give an empty list
// when the file cannot be read or the section is missing. A section name that occurs twice is
// listed twice.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize,
                               LPCSTR lpFileName)
{
    if (lpReturnedString == nullptr || nSize == 0) {
        return 0;
    }
    if (lpFileName == nullptr) {
        lpReturnedString[0] = '\0';
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (lpAppName == nullptr || lpKeyName == nullptr) {
        IniFile ini;
        std::vector<std::string> names;
        if (Load(PosixPath(lpFileName), ini)) {
            IniFile::Range r {};
            if (lpAppName == nullptr) {
                for (const Line& line : ini.lines) {
                    if (line.kind == LineKind::Section) {
                        names.push_back(line.name);
                    }
                }
            } else if (ini.findSection(lpAppName, r)) {
                for (std::size_t i = r.begin; i < r.end; ++i) {
                    if (ini.lines[i].kind == LineKind::Key) {
                        names.push_back(ini.lines[i].name);
                    }
                }
            }
        }
        return FillList(names, lpReturnedString, nSize);
    }
    std::string value;
    if (!ReadValue(lpAppName, lpKeyName, lpFileName, value)) {
        value = lpDefault != nullptr ? lpDefault : "";
        // Cuts the tail only: "  x  " gives "  x". Quotes around the default stay, unlike those of
        // a stored value.
        while (!value.empty() && IsBlank(value.back())) {
            value.pop_back();
        }
    }
    return FillValue(value, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName)
{
    std::string value;
    if (lpAppName == nullptr || lpKeyName == nullptr || !ReadValue(lpAppName, lpKeyName, lpFileName, value) || value.empty()) {
        return static_cast<UINT>(nDefault);
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    std::uint64_t n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Keeps the number modulo 2^32, so 4294967297 comes out as 1. n is below 2^32 before each
        // step, so ten times n plus a digit fits in 64 bits.
        n = (n * 10 + static_cast<unsigned>(value[i] - '0')) & 0xFFFFFFFFu;
    }
    const auto u = static_cast<UINT>(n);
    // Negated in unsigned arithmetic: "-5" gives 4294967291, which is -5 again once cast to INT.
    return negative ? 0u - u : u;
}

// A null section or file name and an unreadable file all end as an empty list.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    if (lpReturnedString == nullptr || nSize == 0) {
        return 0;
    }
    std::vector<std::string> entries;
    IniFile ini;
    if (lpAppName != nullptr && lpFileName != nullptr && Load(PosixPath(lpFileName), ini)) {
        IniFile::Range r {};
        if (ini.findSection(lpAppName, r)) {
            for (std::size_t i = r.begin; i < r.end; ++i) {
                const Line& line = ini.lines[i];
                if (line.kind == LineKind::Key) {
                    // Rebuilt from the trimmed parts, so "k =  1" is listed as k=1. Quotes around
                    // the value stay here.
                    entries.push_back(line.name + "=" + line.value);
                } else if (line.kind == LineKind::Other) {
                    entries.push_back(Trim(line.text));
                }
            }
        }
    }
    return FillList(entries, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName)
{
    // The null lpAppName picks the section-name branch, and the buffer and file name are checked
    // there.
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName)
{
    // Has to come before ValidSection, which refuses a null name. The file name is not looked at.
    if (lpAppName == nullptr && lpKeyName == nullptr && lpString == nullptr) {
        return TRUE;
    }
    if (!ValidSection(lpAppName) || (lpKeyName != nullptr && !ValidKey(lpKeyName)) || HasLineBreak(lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Classify stores names trimmed, so a name with blanks around it would not match.
    const std::string section = Trim(lpAppName);
    if (lpKeyName == nullptr) {
        return Rewrite(lpFileName, [&](IniFile& ini) {
            IniFile::Range r {};
            if (!ini.findSection(section.c_str(), r)) {
                return false;
            }
            ini.eraseSection(r);
            return true;
        });
    }
    const std::string key = Trim(lpKeyName);
    if (lpString == nullptr) {
        return Rewrite(lpFileName, [&](IniFile& ini) {
            IniFile::Range r {};
            if (!ini.findSection(section.c_str(), r)) {
                return false;
            }
            const std::size_t at = ini.findKey(r, key.c_str());
            if (at == std::string::npos) {
                return false;
            }
            // Erases the first matching line only; a second line with the same key is the one
            // found from then on.
            ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(at));
            return true;
        });
    }
    const std::string text = key + "=" + lpString;
    return Rewrite(lpFileName, [&](IniFile& ini) {
        IniFile::Range r {};
        if (!ini.findSection(section.c_str(), r)) {
            // On a missing file this leaves two lines, the header and the key.
            ini.appendSection(section.c_str());
            ini.insert(ini.lines.size(), text);
            return true;
        }
        const std::size_t at = ini.findKey(r, key.c_str());
        if (at != std::string::npos) {
            // Compares the whole raw line: "k = 1" differs from "k=1" and is rewritten, though the
            // value is the same.
            if (ini.lines[at].text == text) {
                // Unchanged: the file is not rewritten.
                return false;
            }
            ini.lines[at].text = text;
            Classify(ini.lines[at]);
            return true;
        }
        ini.insert(ini.insertPoint(r), text);
        return true;
    });
}

BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName)
{
    if (!ValidSection(lpAppName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string section = Trim(lpAppName);
    if (lpString == nullptr) {
        return WritePrivateProfileStringA(lpAppName, nullptr, nullptr, lpFileName);
    }
    std::vector<std::string> entries;
    // Steps over each string and its zero: in a=1, 0, b=2, 0, 0 p goes from offset 0 to 4 to 8,
    // where the empty string ends the list. An empty lpString gives no entries, which clears the
    // section but keeps its header.
    for (const char* p = lpString; *p != '\0'; p += std::strlen(p) + 1) {
        // The whole list is checked before the file is loaded, so a bad entry changes nothing.
        if (HasLineBreak(p)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        entries.emplace_back(p);
    }
    return Rewrite(lpFileName, [&](IniFile& ini) {
        IniFile::Range r {};
        if (!ini.findSection(section.c_str(), r)) {
            ini.appendSection(section.c_str());
            for (const std::string& e : entries) {
                ini.insert(ini.lines.size(), e);
            }
            return true;
        }
        // Blank lines that part this section from the next one stay.
        const std::size_t keepFrom = ini.insertPoint(r);
        // Comments inside the section go with its other lines; the header stays as written.
        ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(r.begin),
                        ini.lines.begin() + static_cast<std::ptrdiff_t>(keepFrom));
        // r.begin lies in front of the erased lines and is still right. at moves on with each
        // insert, which keeps the entries in the caller's order.
        std::size_t at = r.begin;
        for (const std::string& e : entries) {
            ini.insert(at++, e);
        }
        return true;
    });
}
