#include "settings/DBManUI.h"

#include "host/Interface.h"
#include "link/FormatFactory.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/GetString.h"
#include "link/IExcludeLayers.h"
#include "link/ILinkableFile.h"
#include "link/IOrloLinkTable.h"
#include "link/IRescaleFileUnits.h"
#include "link/IniHelper.h"
#include "link/LinkTableRecord.h"
#include "link/MessageBoxes.h"
#include "settings/LinkSettings.h"
#include "win/UiScript.h"
#include "win/Windows.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr const char* kMessagesSection = "DontShowMeThisAgain";
constexpr const char* kHistorySection = "FileHistory";
constexpr int kHistorySize = 10;
constexpr int kBindProceed = 3191;
constexpr int kFileBox = 3182;
constexpr DWORD kDontShowAgainTicked = 0x2;

const CStr& StdFile()
{
    return IniHelper::StdFileName();
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (*text == '\0')
            return false;
        const auto a = static_cast<unsigned char>(*text);
        const auto b = static_cast<unsigned char>(*prefix);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

// Every section name of the file, in file order. The list is read through a
// buffer that grows until the whole list fits, so no section is invisible.
std::vector<std::string> SectionNames()
{
    std::vector<std::string> names;
    std::vector<char> buffer(1024);
    for (;;) {
        const DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       StdFile().data());
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 24))
            break;
        buffer.assign(buffer.size() * 4, '\0');
    }
    for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1)
        names.emplace_back(p);
    return names;
}

bool SectionExists(const std::vector<std::string>& names, const std::string& section)
{
    for (const std::string& name : names) {
        if (CStr(name.c_str()).CompareNoCase(CStr(section.c_str())) == 0)
            return true;
    }
    return false;
}

// The section's keys and values as a double-NUL list, read whole.
std::vector<char> SectionContent(const CStr& section)
{
    std::vector<char> buffer(4096);
    for (;;) {
        const DWORD n = GetPrivateProfileSectionA(section.data(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                  StdFile().data());
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 24)) {
            buffer.resize(n + 2);
            buffer[n] = '\0';
            buffer[n + 1] = '\0';
            return buffer;
        }
        buffer.assign(buffer.size() * 4, '\0');
    }
}

CStr ReadKey(const CStr& section, const char* key, DWORD size)
{
    std::vector<char> buffer(size);
    GetPrivateProfileStringA(section.data(), key, "", buffer.data(), size, StdFile().data());
    return CStr(buffer.data());
}

std::int32_t Now32()
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(_time64(nullptr))));
}

// The host's message box with its "do not show again" check box.
UiBoxAnswer ZarnMsgBox(HWND parent, const char* text, const char* title, UINT type, DWORD checked)
{
    UiBoxRequest request;
    request.owner = parent != nullptr ? parent : GetCOREInterface()->GetMainHWnd();
    request.text = text != nullptr ? text : "";
    request.title = title != nullptr ? title : "";
    request.type = type;
    request.checkBox = true;
    request.checked = (checked & kDontShowAgainTicked) != 0;
    return UiScript::ShowBox(request);
}

INT_PTR CALLBACK BindConfirmProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kBindProceed:
            EndDialog(dialog, kBindProceed);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

FormatFactory* FactoryByFormat(int formatCode)
{
    IOrloLinkTable* table = GetLinkTable();
    if (table == nullptr || table->GetFormatRegistry() == nullptr)
        return nullptr;
    return table->GetFormatRegistry()->CreateFactoryByFormat(formatCode);
}

}  // namespace

DBManUI::DBManUI()
{
    InitializeCriticalSection(&m_refillLock);
}

DBManUI::~DBManUI()
{
    ReleasePendingAttachData();
    DeleteCriticalSection(&m_refillLock);
}

DBManUI* GetDBManUI()
{
    static DBManUI* const panel = new (std::nothrow) DBManUI;
    return panel;
}

int DBManUI::Attach(int)
{
    return 0;
}

void DBManUI::Show(Interface* host)
{
    m_host = host;
    LinkTableRecord::SetSaveBack(IniHelper::SuppressSave() == 0);
    m_linkTable = ::GetLinkTable();
    if (m_linkTable == nullptr)
        return;
    RefreshPresetList(true);
    bool created = false;
    if (m_window != nullptr)
        ShowWindow(m_window, SW_RESTORE);
    else
        created = CreatePanelWindow();
    LinkListChanged();
    // Only a new window joins the listeners: a restored one is among them.
    if (created && m_linkTable != nullptr)
        m_linkTable->AddListener(this);
}

void DBManUI::Enable(bool enable)
{
    if (m_window != nullptr)
        EnableWindow(m_window, enable ? TRUE : FALSE);
}

void DBManUI::Hide()
{
    if (m_host != nullptr && m_tabbed != nullptr)
        Close();
}

bool DBManUI::IsForeground()
{
    return m_filesPage != nullptr && GetForegroundWindow() == m_filesPage;
}

bool DBManUI::PendingFor(const CStr& fileName) const
{
    return !m_pendingFileName.isNull() && m_pendingFileName.CompareNoCase(fileName) == 0;
}

void DBManUI::SetPendingAttachData(const CStr& fileName, ILinkableFile* file, IExcludeLayers* exclude,
                                   IRescaleFileUnits* rescale)
{
    ReleasePendingAttachData();
    m_pendingFileName = fileName;
    m_pendingFile = file;
    m_pendingExclude = exclude;
    m_pendingRescale = rescale;
}

void DBManUI::ReleasePendingAttachData()
{
    if (m_pendingFile != nullptr)
        m_pendingFile->Release();
    if (m_pendingExclude != nullptr)
        m_pendingExclude->DeleteThis();
    if (m_pendingRescale != nullptr)
        m_pendingRescale->DeleteThis();
    m_pendingFile = nullptr;
    m_pendingExclude = nullptr;
    m_pendingRescale = nullptr;
    m_pendingFileName = "";
}

ILinkableFile* DBManUI::TakeLinkableFile(const CStr& fileName)
{
    if (!PendingFor(fileName))
        return nullptr;
    ILinkableFile* file = m_pendingFile;
    m_pendingFile = nullptr;
    return file;
}

IExcludeLayers* DBManUI::TakeExcludeLayers(const CStr& fileName)
{
    if (!PendingFor(fileName))
        return nullptr;
    IExcludeLayers* exclude = m_pendingExclude;
    m_pendingExclude = nullptr;
    return exclude;
}

IRescaleFileUnits* DBManUI::TakeRescaleFileUnits(const CStr& fileName)
{
    if (!PendingFor(fileName))
        return nullptr;
    IRescaleFileUnits* rescale = m_pendingRescale;
    m_pendingRescale = nullptr;
    return rescale;
}

bool DBManUI::ConfirmBind()
{
    HWND owner = GetCOREInterface()->GetMainHWnd();
    const INT_PTR result = DialogBoxParamA(GetStringModuleHandle(), MAKEINTRESOURCE(215), owner, BindConfirmProc, 0);
    return result == kBindProceed;
}

void DBManUI::SetShowAllMessages(bool showAll)
{
    IniHelper::WriteBool(kMessagesSection, "Msg.All", showAll ? 1 : 0, StdFile());
}

bool DBManUI::GetShowAllMessages()
{
    return IniHelper::ReadBool(kMessagesSection, "Msg.All", m_showAllDefault, StdFile()) != 0;
}

int DBManUI::MessageBoxDontShowAgain(HWND parent, UINT type, int messageId, int, DWORD initialCheck,
                                     const char* text)
{
    CStr key;
    key.printf("Msg.%.5d", messageId);
    CStr answerKey;
    answerKey.printf("Answer.%.5d", messageId);
    bool show = false;
    if (GetShowAllMessages()) {
        IniHelper::WriteBool(kMessagesSection, key, 1, StdFile());
        show = true;
    } else {
        show = IniHelper::ReadBool(kMessagesSection, key, m_messageDefault, StdFile()) != 0;
    }
    const CStr shownText(text != nullptr ? text : GetString(static_cast<unsigned>(messageId)));
    if (!show) {
        GetCOREInterface()->DisplayTempPrompt(shownText.data(), 5000);
        return IniHelper::ReadInt(kMessagesSection, answerKey, 1, StdFile());
    }
    const CStr title(GetString(20696));
    const UiBoxAnswer answer = ZarnMsgBox(parent, shownText.data(), title.data(), type, initialCheck);
    if (answer.checked) {
        IniHelper::WriteBool(kMessagesSection, key, 0, StdFile());
        IniHelper::WriteInt(kMessagesSection, answerKey, answer.result, StdFile());
        SetShowAllMessages(false);
    }
    return answer.result;
}

bool DBManUI::GetPresetDisplayName(const CStr& section, CStr& name)
{
    name = ReadKey(section, "DisplayName", 128);
    return !name.isNull();
}

bool DBManUI::GetPresetFormatCode(const CStr& section, int& code)
{
    const CStr text = ReadKey(section, "FormatCode", 128);
    if (text.isNull())
        return false;
    code = std::atoi(text.data());
    return true;
}

void DBManUI::GetFormatDefaultSection(int formatCode, CStr& section)
{
    section.printf("PresetDefault_%.4d", formatCode);
}

bool DBManUI::FindPresetSection(const CStr& name, CStr& section)
{
    if (StartsWith(name.data(), "Preset")) {
        char probe[32] = {};
        if (GetPrivateProfileSectionA(name.data(), probe, sizeof(probe), StdFile().data()) == 0)
            return false;
        section = name;
        return true;
    }
    for (const std::string& candidate : SectionNames()) {
        if (!StartsWith(candidate.c_str(), "Preset"))
            continue;
        if (ReadKey(candidate.c_str(), "DisplayName", 128) == name) {
            section = candidate.c_str();
            return true;
        }
    }
    return false;
}

void DBManUI::NextFreePresetSection(CStr& section)
{
    const std::vector<std::string> names = SectionNames();
    long long largest = 0;
    for (const std::string& name : names) {
        if (!StartsWith(name.c_str(), "Preset."))
            continue;
        const std::string rest = name.substr(7);
        if (rest.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Compared as numbers, whatever their length; absurdly long numbers
        // are capped so that the next one stays an int.
        long long number = 0;
        for (char c : rest) {
            number = number * 10 + (c - '0');
            if (number > 999999999LL) {
                number = 999999999LL;
                break;
            }
        }
        if (number > largest)
            largest = number;
    }
    long long next = largest + 1;
    for (;;) {
        section.printf("Preset.%.3d", static_cast<int>(next));
        if (!SectionExists(names, section.str()))
            return;
        ++next;
    }
}

bool DBManUI::WritePreset(int formatCode, bool isDefault, const LinkSettings* settings, const char* displayName)
{
    FormatFactory* factory = FactoryByFormat(formatCode);
    if (factory == nullptr)
        return false;
    CStr formatName;
    factory->GetName(formatName);
    CStr section;
    if (isDefault)
        GetFormatDefaultSection(formatCode, section);
    else
        NextFreePresetSection(section);
    const CStr name(displayName != nullptr ? displayName : GetString(20040));
    IniHelper::WriteString(section, "DisplayName", name, StdFile());
    IniHelper::WriteString(section, "Format", formatName, StdFile());
    IniHelper::WriteInt(section, "FormatCode", formatCode, StdFile());
    StampPresetSaveDate(section);
    if (settings != nullptr) {
        settings->SaveToIni(StdFile(), section);
    } else if (LinkSettings* defaults = factory->CreateSettings()) {
        defaults->SaveToIni(StdFile(), section);
        defaults->DeleteThis();
    }
    factory->DeleteThis();
    return true;
}

bool DBManUI::SaveFormatDefaultPreset(int formatCode, const LinkSettings* settings)
{
    return WritePreset(formatCode, true, settings, nullptr);
}

bool DBManUI::CreateNamedPreset(int formatCode, const char* displayName)
{
    return WritePreset(formatCode, false, nullptr, displayName);
}

bool DBManUI::CopyPreset(const CStr& section, const CStr& displayName)
{
    const std::vector<char> content = SectionContent(section);
    if (content[0] == '\0')
        return false;
    CStr target;
    NextFreePresetSection(target);
    WritePrivateProfileSectionA(target.data(), content.data(), StdFile().data());
    IniHelper::WriteString(target, "DisplayName", displayName, StdFile());
    StampPresetSaveDate(target);
    return true;
}

void DBManUI::StampPresetSaveDate(const CStr& section)
{
    IniHelper::WriteInt(section, "SaveDate", Now32(), StdFile());
}

void DBManUI::SetPresetDisplayName(const CStr& section, const CStr& displayName)
{
    IniHelper::WriteString(section, "DisplayName", displayName, StdFile());
}

bool DBManUI::DeletePresets(const std::vector<int>& entries)
{
    std::string names;
    std::vector<const PresetEntry*> chosen;
    for (int index : entries) {
        if (index < 0 || index >= static_cast<int>(m_presets.size()))
            continue;
        const PresetEntry* entry = m_presets[static_cast<std::size_t>(index)].get();
        chosen.push_back(entry);
        names += entry->displayName.str();
        names += "\n";
    }
    if (names.empty())
        return false;
    const CStr format(GetString(20041));
    CStr text;
    text.printf(format.data(), names.c_str());
    if (CarrowMessageBoxText(m_window, text.data(), 20696, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    for (const PresetEntry* entry : chosen)
        WritePrivateProfileStringA(entry->section.data(), nullptr, nullptr, StdFile().data());
    return true;
}

int DBManUI::RefreshPresetList(bool force)
{
    if (!force && !m_presets.empty())
        return static_cast<int>(m_presets.size());
    while (!m_presets.empty())
        m_presets.pop_back();
    for (const std::string& name : SectionNames()) {
        if (!StartsWithNoCase(name.c_str(), "Preset"))
            continue;
        auto entry = std::make_unique<PresetEntry>();
        entry->section = name.c_str();
        entry->displayName = ReadKey(entry->section, "DisplayName", 1024);
        entry->formatName = ReadKey(entry->section, "Format", 1024);
        entry->formatCode = std::atoi(ReadKey(entry->section, "FormatCode", 1024).data());
        entry->saveDate = std::atoi(ReadKey(entry->section, "SaveDate", 1024).data());
        m_presets.push_back(std::move(entry));
    }
    return static_cast<int>(m_presets.size());
}

void DBManUI::AddToFileHistory(const CStr& path)
{
    CStr old[kHistorySize];
    for (int i = 0; i < kHistorySize; ++i) {
        CStr key;
        key.printf("File%d", i);
        old[i] = ReadKey(kHistorySection, key.data(), 260);
    }
    if (old[0].CompareNoCase(path) == 0)
        return;
    IniHelper::WriteString(kHistorySection, "File0", path, StdFile());
    int next = 1;
    for (int i = 0; i < kHistorySize && next < kHistorySize; ++i) {
        if (old[i].isNull() || old[i].CompareNoCase(path) == 0)
            continue;
        CStr key;
        key.printf("File%d", next++);
        IniHelper::WriteString(kHistorySection, key, old[i], StdFile());
    }
    for (; next < kHistorySize; ++next) {
        CStr key;
        key.printf("File%d", next);
        IniHelper::DeleteKey(kHistorySection, key, StdFile());
    }
}

void DBManUI::FillFileHistoryCombo(HWND combo)
{
    if (combo == nullptr)
        return;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kHistorySize; ++i) {
        CStr key;
        key.printf("File%d", i);
        const CStr path = ReadKey(kHistorySection, key.data(), 260);
        if (!path.isNull())
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.data()));
    }
}

void DBManUI::FitFileHistoryDropWidth(HWND page)
{
    HWND box = page != nullptr ? GetDlgItem(page, kFileBox) : nullptr;
    if (box == nullptr)
        return;
    HDC dc = GetDC(box);
    if (dc == nullptr)
        return;
    HGDIOBJ oldFont = nullptr;
    if (auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0)))
        oldFont = SelectObject(dc, font);
    int widest = 0;
    for (int i = 0; i < kHistorySize; ++i) {
        CStr key;
        key.printf("File%d", i);
        char probe[4];
        // A key that is absent ends the list; an empty one is measured.
        if (GetPrivateProfileStringA(kHistorySection, key.data(), "\x01", probe, sizeof(probe), StdFile().data()) == 1 &&
            probe[0] == '\x01')
            break;
        const CStr path = ReadKey(kHistorySection, key.data(), 260);
        SIZE extent{};
        if (GetTextExtentPoint32A(dc, path.data(), path.Length(), &extent) && extent.cx > widest)
            widest = extent.cx;
    }
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    ReleaseDC(box, dc);
    const int wanted = widest + 8;
    if (static_cast<int>(SendMessageA(box, CB_GETDROPPEDWIDTH, 0, 0)) < wanted)
        SendMessageA(box, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(wanted), 0);
}
