/*
 * Translates an answers text into UiAction records, hands them to UiScript, and words what was
 * shown as log lines. ReadAnswersFile loads the text and passes it to ParseAnswers, which splits
 * each line with SplitWords and has ParseLine fill one action from it. Nothing reaches UiScript
 * until PushAnswers is called with a finished list, and a list is finished only if every line
 * parsed. DescribeShown works the other way, from a UiShown record to text, and shares the button
 * table with the parser through ButtonName.
 */
#include "scene-host/UserAnswers.h"

#include "scene-host/ScriptWords.h"

#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinWindow.h"

#include <fstream>
#include <sstream>
#include <strings.h>

namespace {

struct NamedButton {
    const char* name;
    int id;
};

// ButtonName uses the position in this table as an index into its own list of display names, so
// both must keep the same order and length. A row added only here would make it read past the end
// of the other.
constexpr NamedButton kButtons[] = {
    {"ok", IDOK},         {"cancel", IDCANCEL},       {"abort", IDABORT},
    {"retry", IDRETRY},   {"ignore", IDIGNORE},       {"yes", IDYES},
    {"no", IDNO},         {"tryagain", IDTRYAGAIN},   {"continue", IDCONTINUE},
};

struct NamedKey {
    const char* name;
    WPARAM key;
};

constexpr NamedKey kKeys[] = {
    {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB},   {"back", VK_BACK},
    {"space", VK_SPACE},   {"end", VK_END},       {"home", VK_HOME}, {"left", VK_LEFT},
    {"up", VK_UP},         {"right", VK_RIGHT},   {"down", VK_DOWN}, {"f1", VK_F1},
};

// Names are tried first, without regard to case, then a number: "escape" gives VK_ESCAPE and
// "0x70" gives 112. The key is left alone on failure.
bool ParseKey(const std::string& text, int& key)
{
    for (const NamedKey& k : kKeys)
        if (strcasecmp(text.c_str(), k.name) == 0)
            return key = static_cast<int>(k.key), true;
    return ParseInt(text, key);
}

// Serves for control ids as well as message box answers, so "click ok" and "click 1005" both work.
bool ParseButton(const std::string& text, int& id)
{
    for (const NamedButton& b : kButtons)
        if (strcasecmp(text.c_str(), b.name) == 0)
            return id = b.id, true;
    return ParseInt(text, id);
}

// One line's words after the verb: positional words and key:value options.
struct Parsed {
    std::vector<ScriptWord> args;
    std::vector<std::pair<std::string, std::string>> options;
};

// Starts at 1 because word 0 is the verb. An unquoted word with a colon after its first character
// becomes an option, cut at the first colon: dialog:101 gives "dialog" and "101". Quoting keeps a
// word positional, which a path such as "C:/a.dxf" or a text holding a colon needs. A lone ":"
// stays positional too.
Parsed SplitOptions(const std::vector<ScriptWord>& words)
{
    Parsed p;
    for (size_t i = 1; i < words.size(); ++i) {
        const ScriptWord& w = words[i];
        size_t colon = w.quoted ? std::string::npos : w.text.find(':');
        if (colon != std::string::npos && colon > 0)
            p.options.emplace_back(w.text.substr(0, colon), w.text.substr(colon + 1));
        else
            p.args.push_back(w);
    }
    return p;
}

// Needs at least one word, since words[0] is read unchecked. The verb picks a branch that sets the
// kind, checks the argument count and fills the fields; the options are applied afterwards, when
// the kind is known. On false, error is set but action may be partly filled, so the caller must
// drop it.
bool ParseLine(const std::vector<ScriptWord>& words, UiAction& action, std::string& error)
{
    const std::string verb = words[0].text;
    Parsed p = SplitOptions(words);
    // Demands the exact count. It has to come first in each && chain, because control, integer and
    // onOff index p.args without a check of their own.
    auto need = [&](size_t count, const char* usage) {
        if (p.args.size() == count)
            return true;
        error = std::string("expected: ") + usage;
        return false;
    };
    auto control = [&](size_t i) {
        if (ParseButton(p.args[i].text, action.control))
            return true;
        error = "not a control id: " + p.args[i].text;
        return false;
    };
    auto integer = [&](size_t i, int& out) {
        if (ParseInt(p.args[i].text, out))
            return true;
        error = "not a number: " + p.args[i].text;
        return false;
    };
    auto onOff = [&](size_t i, int& out) {
        bool on = false;
        if (!ParseSwitch(p.args[i].text, on)) {
            error = "expected on or off: " + p.args[i].text;
            return false;
        }
        out = on ? static_cast<int>(BST_CHECKED) : static_cast<int>(BST_UNCHECKED);
        return true;
    };

    // Says whether the dialog:N option may be used; the branches for message boxes, menus and file
    // choices turn it off.
    bool dialogAction = true;
    bool ok = false;
    if (!strcasecmp(verb.c_str(), "answer")) {
        dialogAction = false;
        action.kind = UiActionKind::Answer;
        // The optional "tick" is removed before the count is checked, so "answer yes tick" passes
        // need(1) as "answer yes" does. Any other second word stays and fails with the usage text.
        if (p.args.size() == 2 && !strcasecmp(p.args[1].text.c_str(), "tick")) {
            action.tick = true;
            p.args.pop_back();
        }
        ok = need(1, "answer BUTTON [tick]");
        if (ok && !ParseButton(p.args[0].text, action.value)) {
            error = "not a button: " + p.args[0].text;
            ok = false;
        }
    } else if (!strcasecmp(verb.c_str(), "click")) {
        action.kind = UiActionKind::Click;
        ok = need(1, "click CONTROL") && control(0);
    } else if (!strcasecmp(verb.c_str(), "clickat")) {
        action.kind = UiActionKind::ClickAt;
        ok = need(3, "clickat CONTROL X Y") && control(0) && integer(1, action.x) && integer(2, action.y);
    } else if (!strcasecmp(verb.c_str(), "type")) {
        action.kind = UiActionKind::Type;
        ok = need(2, "type CONTROL \"text\"") && control(0);
        if (ok)
            action.text = p.args[1].text;
    } else if (!strcasecmp(verb.c_str(), "pick")) {
        action.kind = UiActionKind::Pick;
        ok = need(2, "pick CONTROL INDEX") && control(0) && integer(1, action.index);
    } else if (!strcasecmp(verb.c_str(), "picktext")) {
        action.kind = UiActionKind::PickText;
        ok = need(2, "picktext CONTROL \"text\"") && control(0);
        if (ok)
            action.text = p.args[1].text;
    } else if (!strcasecmp(verb.c_str(), "check")) {
        action.kind = UiActionKind::Check;
        ok = need(2, "check CONTROL on|off") && control(0) && onOff(1, action.value);
    } else if (!strcasecmp(verb.c_str(), "checkitem")) {
        action.kind = UiActionKind::CheckItem;
        ok = need(3, "checkitem CONTROL INDEX on|off") && control(0) && integer(1, action.index) &&
             onOff(2, action.value);
    } else if (!strcasecmp(verb.c_str(), "tab")) {
        action.kind = UiActionKind::SelectTab;
        // The tab control's own id is not positional; it can come only from control:ID in the
        // option loop below.
        ok = need(1, "tab INDEX [control:ID]") && integer(0, action.index);
    } else if (!strcasecmp(verb.c_str(), "key")) {
        action.kind = UiActionKind::Key;
        ok = need(1, "key CHAR");
        if (ok) {
            const std::string& k = p.args[0].text;
            // A single character stands for itself, digits included: "key 5" sends 53, the code of
            // '5', while "key 13" is read as the number 13. The cast keeps bytes above 127 from
            // turning negative.
            if (k.size() == 1)
                action.value = static_cast<unsigned char>(k[0]);
            else
                ok = integer(0, action.value);
        }
    } else if (!strcasecmp(verb.c_str(), "keydown")) {
        action.kind = UiActionKind::KeyDown;
        ok = need(1, "keydown KEY");
        // Unlike "key", a single digit is a number here: "keydown 5" gives key 5.
        if (ok && !ParseKey(p.args[0].text, action.value)) {
            error = "not a key: " + p.args[0].text;
            ok = false;
        }
    } else if (!strcasecmp(verb.c_str(), "help")) {
        action.kind = UiActionKind::Help;
        // The argument may be left out, in which case action.control keeps its initial value; with
        // two or more, need(1) reports the usage.
        ok = p.args.empty() || (need(1, "help [CONTROL]") && control(0));
    } else if (!strcasecmp(verb.c_str(), "menu")) {
        dialogAction = false;
        action.kind = UiActionKind::ChooseMenu;
        ok = need(1, "menu COMMAND") && integer(0, action.value);
    } else if (!strcasecmp(verb.c_str(), "accept")) {
        action.kind = UiActionKind::Accept;
        ok = need(0, "accept");
    } else if (!strcasecmp(verb.c_str(), "cancel")) {
        action.kind = UiActionKind::Cancel;
        ok = need(0, "cancel");
    } else if (!strcasecmp(verb.c_str(), "close")) {
        action.kind = UiActionKind::Close;
        ok = need(0, "close");
    } else if (!strcasecmp(verb.c_str(), "choose")) {
        dialogAction = false;
        action.kind = UiActionKind::ChooseFile;
        // The value used when no filter:N option follows.
        action.index = 0;
        ok = need(1, "choose \"path\" [filter:N]");
        if (ok)
            action.text = p.args[0].text;
    } else if (!strcasecmp(verb.c_str(), "cancelfile")) {
        dialogAction = false;
        action.kind = UiActionKind::CancelFile;
        ok = need(0, "cancelfile");
    } else {
        error = "unknown action " + verb;
        return false;
    }
    // The helper or branch that cleared ok has already set error.
    if (!ok)
        return false;

    for (const auto& [key, value] : p.options) {
        int number = 0;
        // Option values must be numbers, checked before the name is looked at; button names are
        // not accepted here, so "control:ok" fails. A repeated option overwrites the earlier one.
        if (!ParseInt(value, number)) {
            error = "not a number: " + key + ":" + value;
            return false;
        }
        // "click 5 dialog:101" arrives here with control 5 and sets dialog to 101. The sign is
        // tested before the cast, as a negative number would become a huge UINT.
        if (dialogAction && !strcasecmp(key.c_str(), "dialog") && number >= 0) {
            action.dialog = static_cast<UINT>(number);
        } else if (action.kind == UiActionKind::SelectTab && !strcasecmp(key.c_str(), "control")) {
            action.control = number;
        } else if (action.kind == UiActionKind::ChooseFile && !strcasecmp(key.c_str(), "filter") && number >= 0) {
            action.index = number;
        } else {
            error = "option " + key + " does not apply to " + verb;
            return false;
        }
    }
    return true;
}

} // namespace

// All or nothing: the first bad line empties actions and returns false with an error such as
// "answers.txt:3: not a key: foo". An empty text succeeds with no actions.
bool ParseAnswers(const std::string& text, const std::string& sourceName, std::vector<UiAction>& actions,
                  std::string& error)
{
    actions.clear();
    error.clear();
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        std::vector<ScriptWord> words;
        std::string why;
        // Made anew for each line, so no field carries over from the line before.
        UiAction action;
        // A blank or comment-only line splits into no words; it skips ParseLine and adds no
        // action, but still counts in lineNo.
        if (!SplitWords(line, words, why) || (!words.empty() && !ParseLine(words, action, why))) {
            error = sourceName + ":" + std::to_string(lineNo) + ": " + why;
            actions.clear();
            return false;
        }
        if (!words.empty())
            actions.push_back(action);
    }
    return true;
}

bool ReadAnswersFile(const std::string& path, std::vector<UiAction>& actions, std::string& error)
{
    // A carriage return left by binary reading does no harm outside quotes, since SplitWords
    // treats it as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read answers file " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseAnswers(text.str(), path, actions, error);
}

void PushAnswers(const std::vector<UiAction>& actions)
{
    // Pushed in the order of the lines.
    for (const UiAction& a : actions)
        UiScript::Push(a);
}

std::string ButtonName(int id)
{
    // Parallel to kButtons, entry by entry.
    static const char* const kNames[] = {"OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", "Try Again",
                                         "Continue"};
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return kNames[i];
    // An id outside the table, such as a dialog's own result code, is shown as its number.
    return std::to_string(id);
}

// Gives one log line for one record, starting with the kind in brackets and ending with where the
// outcome came from. A scripted Yes in a two-button box reads: [message box] "Reload": File
// changed. [Yes No] -> Yes (answered). A kind without a case gives an empty string.
std::string DescribeShown(const UiShown& shown)
{
    // Replaces each line-break character with a space, so a title or message cannot spread over
    // several log lines; "\r\n" becomes two spaces.
    auto oneLine = [](std::string s) {
        for (char& c : s)
            if (c == '\n' || c == '\r')
                c = ' ';
        return s;
    };
    std::string out;
    const char* how = shown.scripted ? "answered" : "default";
    switch (shown.kind) {
    case UiShownKind::MessageBox: {
        out = "[message box] \"" + oneLine(shown.title) + "\": " + oneLine(shown.text) + " [";
        for (size_t i = 0; i < shown.buttons.size(); ++i)
            out += (i ? " " : "") + ButtonName(shown.buttons[i]);
        out += "] -> " + ButtonName(static_cast<int>(shown.result)) + " (" + how + ")";
        if (shown.ticked)
            out += ", do not show again";
        break;
    }
    case UiShownKind::Dialog:
        out = "[dialog " + std::to_string(shown.templateId) + "] \"" + oneLine(shown.title) + "\" -> " +
              ButtonName(static_cast<int>(shown.result)) + " (" + (shown.scripted ? "scripted" : "cancelled") + ")";
        break;
    case UiShownKind::Menu:
        // A result of 0 means that no command was chosen.
        out = "[menu] -> " + (shown.result ? std::to_string(shown.result) : std::string("dismissed")) + " (" +
              (shown.scripted ? "scripted" : "default") + ")";
        break;
    case UiShownKind::OpenFile:
        out = "[open file] \"" + oneLine(shown.title) + "\" -> " +
              (shown.result ? "\"" + shown.chosenPath + "\"" : std::string("cancelled")) + " (" +
              (shown.scripted ? "scripted" : "default") + ")";
        break;
    }
    return out;
}
