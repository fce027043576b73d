/*
 * Reads and writes ini values as typed data through the Windows private-profile calls, and answers
 * a few fixed options of the [General] section. The typed readers go through Read with an empty
 * default text, so a count of 0 tells them to answer the caller's default; the writers turn their
 * value into text and end in Write. The option functions use the same helpers on the path from
 * StdFileName, which is the one piece of state guarded by a lock.
 */
#include "link/IniHelper.h"

#include "host/Interface.h"
#include "win/WinIni.h"
#include "win/WinText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>

namespace IniHelper {
namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kOn = "ON";
constexpr const char* kOff = "OFF";
constexpr int kDefaultMaxVertices = 10000;
constexpr int kDefaultMaxFaces = 20000;

// Both flags hold what the last reread or SetSuppressPrompts left. Before either has run,
// SuppressPrompts with reread 0 answers 0.
int g_attachFlag = 0;
int g_reloadFlag = 0;

// A 128-byte read; answers the number of characters read.
DWORD Read(const char* section, const CStr& key, const char* defaultText, const CStr& file, char (&buffer)[128])
{
    // The buffer is a valid empty string even if the call below writes nothing into it.
    buffer[0] = '\0';
    return GetPrivateProfileStringA(section, key.data(), defaultText, buffer, sizeof buffer, file.data());
}

// Parsing stops at the first character that is not a digit, so "12abc" gives 12. A number too long
// for long long comes back as that type's limit, which Clamp then lowers to the target type.
long long LeadingInteger(const char* text)
{
    return std::strtoll(text, nullptr, 10);
}

template <typename T>
T Clamp(long long v)
{
    // The comparison is made in long long before the cast. For a 32-bit int, 3000000000 becomes
    // 2147483647, where a bare cast would give a negative number. T has to be a signed type for
    // the widened limits to be right.
    if (v > static_cast<long long>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (v < static_cast<long long>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}

void Write(const char* section, const CStr& key, const char* value, const CStr& file)
{
    WritePrivateProfileStringA(section, key.data(), value, file.data());
}

}  // namespace

const CStr& StdFileName()
{
    // Paths once handed out are kept, so a caller's reference or pointer
    // outlives later calls (and calls from the file-watch thread); the
    // path itself is still built anew each time, following the host's
    // folder.
    static std::mutex lock;
    // A deque does not move its elements when one is appended at the end, which keeps the
    // references handed out valid; a vector would move them as it grows.
    static std::deque<CStr> paths;
    CStr path = GetCOREInterface()->GetDir(APP_PLUGCFG_DIR);
    path += "/";
    path += "Carrow.ini";
    std::lock_guard<std::mutex> guard(lock);
    // An equal path is answered from the list, so the list grows only when the host's folder
    // yields a path not seen before.
    for (const CStr& p : paths)
        if (p == path)
            return p;
    paths.push_back(path);
    return paths.back();
}

const char* pStdFileName()
{
    return StdFileName().data();
}

// Any non-zero value is stored as "ON", so 2 or -1 reads back as 1.
void WriteBool(const char* section, const CStr& key, int value, const CStr& file)
{
    Write(section, key, value != 0 ? kOn : kOff, file);
}

void WriteInt(const char* section, const CStr& key, int value, const CStr& file)
{
    CStr text;
    text.printf("%d", value);
    Write(section, key, text, file);
}

void WriteLong(const char* section, const CStr& key, long value, const CStr& file)
{
    // %ld is 32 bits in the host's formatting; long may be wider here.
    CStr text;
    text.printf("%lld", static_cast<long long>(value));
    Write(section, key, text, file);
}

void WriteFloat(const char* section, const CStr& key, float value, const CStr& file)
{
    CStr text;
    // %f keeps six decimals: 0.0000001 is stored as 0.000000 and reads back as 0. The largest
    // float takes 47 characters with its sign, so Read does not cut it.
    text.printf("%f", static_cast<double>(value));
    Write(section, key, text, file);
}

// An empty value does not come back as empty: Read counts 0 characters for it, and ReadString then
// gives its default.
void WriteString(const char* section, const CStr& key, const CStr& value, const CStr& file)
{
    Write(section, key, value, file);
}

int ReadBool(const char* section, const CStr& key, int defaultValue, const CStr& file)
{
    char buffer[128];
    if (Read(section, key, "", file, buffer) == 0)
        return defaultValue;
    // The default stands in only for a missing value. Other text, such as "yes" or "1", gives 0
    // even when the default is 1.
    return _stricmp(buffer, kOn) == 0 ? 1 : 0;
}

int ReadInt(const char* section, const CStr& key, int defaultValue, const CStr& file)
{
    char buffer[128];
    if (Read(section, key, "", file, buffer) == 0)
        return defaultValue;
    return Clamp<int>(LeadingInteger(buffer));
}

long ReadLong(const char* section, const CStr& key, long defaultValue, const CStr& file)
{
    char buffer[128];
    if (Read(section, key, "", file, buffer) == 0)
        return defaultValue;
    // long is 32 bits on the platform the files come from; a file keeps
    // meaning the same number here.
    return Clamp<std::int32_t>(LeadingInteger(buffer));
}

float ReadFloat(const char* section, const CStr& key, float defaultValue, const CStr& file)
{
    char buffer[128];
    if (Read(section, key, "", file, buffer) == 0)
        return defaultValue;
    // strtof narrows with the range rules of float; a value that is not a
    // finite float (an overflow, "inf", "nan") would poison every length
    // derived from it, so it reads as the default, as a missing key does.
    const float value = std::strtof(buffer, nullptr);
    return std::isfinite(value) ? value : defaultValue;
}

CStr ReadString(const char* section, const CStr& key, const CStr& defaultValue, const CStr& file)
{
    char buffer[128];
    if (Read(section, key, "", file, buffer) == 0)
        return defaultValue;
    return CStr(buffer);
}

void DeleteKey(const char* section, const CStr& key, const CStr& file)
{
    // A null value makes the call remove the key instead of writing it.
    WritePrivateProfileStringA(section, key.data(), nullptr, file.data());
}

void DeleteSection(const char* section, const CStr& file)
{
    // With the key null as well, the whole section goes, including all its keys.
    WritePrivateProfileStringA(section, nullptr, nullptr, file.data());
}

int SuppressPrompts(SuppressPromptType type, int reread)
{
    const bool attach = type == kAttachPrompt;
    int& flag = attach ? g_attachFlag : g_reloadFlag;
    if (reread != 0) {
        char buffer[128];
        // "OFF" is the default text here, so a missing key sets the flag to 0 and does not leave
        // its old value.
        Read(kGeneral, attach ? "ShowAttachSettings" : "ShowReloadSettings", kOff, StdFileName(), buffer);
        flag = _stricmp(buffer, kOn) == 0 ? 1 : 0;
    }
    return flag;
}

void SetSuppressPrompts(SuppressPromptType type, int show)
{
    const bool attach = type == kAttachPrompt;
    (attach ? g_attachFlag : g_reloadFlag) = show;
    // The flag takes show as it is, but the key holds only ON or OFF: a show of 5 is answered as 5
    // until a reread turns it into 1.
    WriteBool(kGeneral, attach ? "ShowAttachSettings" : "ShowReloadSettings", show, StdFileName());
}

int SuppressSave()
{
    char buffer[128];
    if (Read(kGeneral, "SaveBack", "", StdFileName(), buffer) == 0)
        return 1;
    // The test is for OFF, not ON as in ReadBool, so a missing key and an unknown text both give
    // 1.
    return _stricmp(buffer, kOff) == 0 ? 0 : 1;
}

int FlushUndoOnReload()
{
    char buffer[128];
    if (Read(kGeneral, "FlushUndoOnReload", "", StdFileName(), buffer) == 0)
        return 0;
    return _stricmp(buffer, kOn) == 0 ? 1 : 0;
}

void GetMeshProcessLimits(int& maxVertices, int& maxFaces)
{
    maxVertices = kDefaultMaxVertices;
    maxFaces = kDefaultMaxFaces;
    const CStr& file = StdFileName();
    // The references let the loop fill the caller's variables directly. They already hold the
    // defaults, which is what gets written back: with 500 stored for vertices and no key for
    // faces, the answers are 500 and 20000, and only the faces key is written.
    struct Limit {
        const char* key;
        int& value;
    } limits[] = {{"MaxMeshVerticesToProcess", maxVertices}, {"MaxMeshFacesToProcess", maxFaces}};
    for (Limit& limit : limits) {
        char buffer[128];
        if (Read(kGeneral, limit.key, "", file, buffer) == 0)
            WriteInt(kGeneral, limit.key, limit.value, file);
        else
            limit.value = Clamp<int>(LeadingInteger(buffer));
    }
}

}  // namespace IniHelper
