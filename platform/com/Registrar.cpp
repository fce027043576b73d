/*
 * Runs registration scripts against a registry store, either to write the keys they describe or to
 * take them away. Text becomes tokens with replacements already filled in, the parser turns those
 * into a tree of roots, keys and values, and RegisterKey or UnregisterKey walks that tree. The
 * whole script is parsed before the store is touched, so a syntax error changes nothing. Run takes
 * a snapshot ahead of the walk and puts it back if the commit fails. Replacements persist in the
 * Registrar between runs; a Parser only borrows them.
 */
#include "com/Registrar.h"

#include "com/RegistryStore.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Folds ASCII letters only, so the result does not depend on the locale. Replacement names are
// stored and looked up in this form.
std::string Fold(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool SameWord(std::string_view a, const char* b) { return Fold(a) == Fold(b); }

// text is filled for words and quoted text only; line is where the token began, even if quoted
// text runs over several lines.
struct Token
{
    enum class Kind { Word, Quoted, Open, Close, Equals, End };
    Kind kind = Kind::End;
    std::string text;
    int line = 0;
};

struct ScriptValue
{
    bool isNumber = false;
    std::string text;
    std::uint32_t number = 0;
};

// On unregistering, a Plain key goes only if it ends up empty, NoRemove keeps the key, and
// ForceRemove drops it outright. ForceRemove also drops it before registering; Delete acts only
// when registering.
enum class KeyFlag { Plain, NoRemove, ForceRemove, Delete };

// values holds the val entries in script order; the value after the key's own '=' is kept apart in
// defaultValue and counts only with hasDefault.
struct ScriptKey
{
    KeyFlag flag = KeyFlag::Plain;
    std::string name;
    bool hasDefault = false;
    ScriptValue defaultValue;
    std::vector<std::pair<std::string, ScriptValue>> values;
    std::vector<ScriptKey> subkeys;
};

struct ScriptRoot
{
    std::string path;
    std::vector<ScriptKey> keys;
};

// Borrows the script text and the replacement map, so both must outlive it. One instance serves
// one Parse call, as the tokens and position are not reset.
class Parser
{
public:
    Parser(std::string_view text, const std::map<std::string, std::string>& replacements)
        : m_text(text), m_replacements(replacements)
    {
    }

    // An empty script succeeds with no roots. On failure roots may already hold earlier blocks, so
    // the caller must discard them.
    bool Parse(std::vector<ScriptRoot>& roots)
    {
        if (!Tokenize())
            return false;
        while (Peek().kind != Token::Kind::End) {
            const Token root = Next();
            if (root.kind != Token::Kind::Word)
                return Fail(root.line, "a root key name was expected");
            ScriptRoot parsed;
            if (!RootPath(root.text, parsed.path))
                return Fail(root.line, "unknown root key '" + root.text + "'");
            if (Next().kind != Token::Kind::Open)
                return Fail(root.line, "'{' expected after the root key");
            if (!ParseBody(parsed.keys, nullptr))
                return false;
            roots.push_back(std::move(parsed));
        }
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    static bool RootPath(std::string_view name, std::string& path)
    {
        static const std::pair<const char*, const char*> kRoots[] = {
            {"HKCR", "HKEY_CLASSES_ROOT"}, {"HKCU", "HKEY_CURRENT_USER"}, {"HKLM", "HKEY_LOCAL_MACHINE"},
            {"HKU", "HKEY_USERS"}, {"HKCC", "HKEY_CURRENT_CONFIG"},
        };
        for (const auto& [shortName, longName] : kRoots) {
            if (SameWord(name, shortName) || SameWord(name, longName)) {
                path = longName;
                return true;
            }
        }
        return false;
    }

    // Returns false so that callers can return its result directly. The first message is kept and
    // later ones are dropped.
    bool Fail(int line, const std::string& why)
    {
        if (m_error.empty())
            m_error = "line " + std::to_string(line) + ": " + why;
        return false;
    }

    // Replaces %name% and turns %% into one percent sign: with MODULE set to a.dll, "%module% 5%%"
    // becomes "a.dll 5%". Inserted text is not scanned again, so a percent sign in a replacement
    // stays as it is.
    bool Expand(const std::string& raw, int line, std::string& out)
    {
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '%') {
                out.push_back(raw[i]);
                continue;
            }
            const size_t close = raw.find('%', i + 1);
            if (close == std::string::npos)
                return Fail(line, "unterminated replacement in '" + raw + "'");
            if (close == i + 1) {
                out.push_back('%');
            } else {
                const std::string name = raw.substr(i + 1, close - i - 1);
                const auto it = m_replacements.find(Fold(name));
                if (it == m_replacements.end())
                    return Fail(line, "no replacement for %" + name + "%");
                out += it->second;
            }
            i = close;
        }
        return true;
    }

    // Words end at white space or a quote, so '{', '}' and '=' are punctuation only when they
    // stand alone: "{1234}" and "a=b" are each one word.
    bool Tokenize()
    {
        int line = 1;
        size_t i = 0;
        while (i < m_text.size()) {
            const char c = m_text[i];
            if (c == '\n') {
                ++line;
                ++i;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            Token token;
            token.line = line;
            std::string raw;
            if (c == '\'') {
                ++i;
                bool closed = false;
                while (i < m_text.size()) {
                    if (m_text[i] == '\'') {
                        // A doubled quote stands for one: 'it''s' gives it's.
                        if (i + 1 < m_text.size() && m_text[i + 1] == '\'') {
                            raw.push_back('\'');
                            i += 2;
                            continue;
                        }
                        closed = true;
                        ++i;
                        break;
                    }
                    if (m_text[i] == '\n')
                        ++line;
                    raw.push_back(m_text[i++]);
                }
                if (!closed)
                    return Fail(token.line, "unterminated quoted text");
                token.kind = Token::Kind::Quoted;
            } else {
                while (i < m_text.size() && m_text[i] != ' ' && m_text[i] != '\t' && m_text[i] != '\r'
                       && m_text[i] != '\n' && m_text[i] != '\'')
                    raw.push_back(m_text[i++]);
                // The kind is settled from the raw text, so a replacement that expands to a brace
                // remains a word.
                if (raw == "{")
                    token.kind = Token::Kind::Open;
                else if (raw == "}")
                    token.kind = Token::Kind::Close;
                else if (raw == "=")
                    token.kind = Token::Kind::Equals;
                else
                    token.kind = Token::Kind::Word;
            }
            // Expansion comes after splitting, so a replacement with spaces or quotes stays inside
            // one token.
            if ((token.kind == Token::Kind::Word || token.kind == Token::Kind::Quoted) && !Expand(raw, token.line, token.text))
                return false;
            m_tokens.push_back(std::move(token));
        }
        // The closing End token lets Peek and Next work without a bounds check, even for an empty
        // script.
        Token end;
        end.line = line;
        m_tokens.push_back(end);
        return true;
    }

    const Token& Peek() const { return m_tokens[m_pos]; }
    Token Next()
    {
        const Token& t = m_tokens[m_pos];
        // End is not stepped over, so m_pos stays valid however often Next is called.
        if (t.kind != Token::Kind::End)
            ++m_pos;
        return t;
    }

    static bool IsName(const Token& t) { return t.kind == Token::Kind::Word || t.kind == Token::Kind::Quoted; }

    // Sees the name after expansion. Paths are built by joining names with backslashes, so one
    // inside a key name would reach a different level of the tree.
    bool ValidName(const Token& t, bool isKey)
    {
        if (isKey && (t.text.empty() || t.text.find('\\') != std::string::npos))
            return Fail(t.line, "'" + t.text + "' is not a key name");
        return true;
    }

    // 0x1F gives 1, then 1 * 16 + 15 = 31. A bare "0x" is read as decimal and fails at the x.
    bool ParseNumber(const Token& t, std::uint32_t& out)
    {
        const std::string& s = t.text;
        std::uint64_t v = 0;
        size_t i = 0;
        int base = 10;
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            i = 2;
        }
        if (i >= s.size())
            return Fail(t.line, "'" + s + "' is not a number");
        for (; i < s.size(); ++i) {
            int digit = -1;
            const char c = s[i];
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return Fail(t.line, "'" + s + "' is not a number");
            v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            // Checked after each digit, so v is at most 0xFFFFFFFF before the next step and the
            // 64-bit sum cannot wrap.
            if (v > 0xFFFFFFFFull)
                return Fail(t.line, "'" + s + "' does not fit in 32 bits");
        }
        out = static_cast<std::uint32_t>(v);
        return true;
    }

    // After '=': a type letter and the value.
    bool ParseValue(ScriptValue& value)
    {
        const Token type = Next();
        const Token data = Next();
        if (type.kind != Token::Kind::Word || !IsName(data))
            return Fail(type.line, "a value ('s' or 'd' and its data) was expected");
        if (SameWord(type.text, "s")) {
            value.text = data.text;
            return true;
        }
        if (SameWord(type.text, "d")) {
            value.isNumber = true;
            return ParseNumber(data, value.number);
        }
        return Fail(type.line, "unsupported value type '" + type.text + "'");
    }

    // The entries of one block, up to and including its '}'.
    bool ParseBody(std::vector<ScriptKey>& keys, ScriptKey* owner)
    {
        while (true) {
            Token t = Next();
            if (t.kind == Token::Kind::Close)
                return true;
            if (t.kind == Token::Kind::End)
                return Fail(t.line, "'}' missing at the end of the script");
            if (t.kind != Token::Kind::Word && t.kind != Token::Kind::Quoted)
                return Fail(t.line, "a key name was expected");
            // Only the bare word opens a value; 'val' in quotes is an ordinary key name.
            if (t.kind == Token::Kind::Word && SameWord(t.text, "val")) {
                // owner is null only for the block right under a root.
                if (!owner)
                    return Fail(t.line, "a value cannot stand directly under a root key");
                const Token name = Next();
                if (!IsName(name) || Next().kind != Token::Kind::Equals)
                    return Fail(t.line, "'val name = ...' expected");
                ScriptValue value;
                if (!ParseValue(value))
                    return false;
                owner->values.emplace_back(name.text, value);
                continue;
            }
            ScriptKey key;
            // A flag word followed by a name marks that key; a key may itself
            // be called "Delete" when nothing follows it on its own.
            if (t.kind == Token::Kind::Word && IsName(Peek())) {
                KeyFlag flag = KeyFlag::Plain;
                if (SameWord(t.text, "NoRemove"))
                    flag = KeyFlag::NoRemove;
                else if (SameWord(t.text, "ForceRemove"))
                    flag = KeyFlag::ForceRemove;
                else if (SameWord(t.text, "Delete"))
                    flag = KeyFlag::Delete;
                if (flag != KeyFlag::Plain) {
                    key.flag = flag;
                    t = Next();
                }
            }
            if (!ValidName(t, true))
                return false;
            key.name = t.text;
            if (Peek().kind == Token::Kind::Equals) {
                Next();
                key.hasDefault = true;
                if (!ParseValue(key.defaultValue))
                    return false;
            }
            if (Peek().kind == Token::Kind::Open) {
                Next();
                // key stays a local until its block is complete, so the owner pointer passed down
                // remains valid while subkeys grows.
                if (!ParseBody(key.subkeys, &key))
                    return false;
            }
            keys.push_back(std::move(key));
        }
    }

    std::string_view m_text;
    const std::map<std::string, std::string>& m_replacements;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    std::string m_error;
};

void SetValue(RegistryStore& store, const std::string& path, const std::string& name, const ScriptValue& value)
{
    // Names were checked while parsing, so these cannot fail.
    if (value.isNumber)
        (void)store.SetNumber(path, name, value.number);
    else
        (void)store.SetString(path, name, value.text);
}

void RegisterKey(RegistryStore& store, const std::string& parent, const ScriptKey& key)
{
    const std::string path = parent + "\\" + key.name;
    // Values and subkeys listed under a Delete key are ignored.
    if (key.flag == KeyFlag::Delete) {
        (void)store.DeleteKey(path);
        return;
    }
    // Dropping the key first keeps values from an earlier registration out of the new one.
    if (key.flag == KeyFlag::ForceRemove)
        (void)store.DeleteKey(path);
    (void)store.CreateKey(path);
    if (key.hasDefault)
        SetValue(store, path, "", key.defaultValue);
    for (const auto& [name, value] : key.values)
        SetValue(store, path, name, value);
    for (const ScriptKey& sub : key.subkeys)
        RegisterKey(store, path, sub);
}

// Takes back what the script lists and no more: a Plain key that also holds a value from elsewhere
// keeps that value and stays.
void UnregisterKey(RegistryStore& store, const std::string& parent, const ScriptKey& key)
{
    const std::string path = parent + "\\" + key.name;
    // A missing key is skipped with its whole subtree, and a Delete key left nothing behind to
    // undo.
    if (key.flag == KeyFlag::Delete || !store.KeyExists(path))
        return;
    // The flags of keys below, NoRemove included, are not looked at here.
    if (key.flag == KeyFlag::ForceRemove) {
        (void)store.DeleteKey(path);
        return;
    }
    // Subkeys go first, so the emptiness test below sees what is left after them.
    for (const ScriptKey& sub : key.subkeys)
        UnregisterKey(store, path, sub);
    // The key keeps its own values too, though its subkeys were handled above.
    if (key.flag == KeyFlag::NoRemove)
        return;
    if (key.hasDefault)
        (void)store.DeleteValue(path, "");
    for (const auto& [name, value] : key.values)
        (void)store.DeleteValue(path, name);
    if (store.IsKeyEmpty(path))
        (void)store.DeleteKey(path);
}

} // namespace

Registrar::Registrar(RegistryStore& store) : m_store(store) {}

HRESULT Registrar::AddReplacement(std::string_view name, std::string_view value)
{
    if (name.empty())
        return E_INVALIDARG;
    // The name is folded but the value is kept exactly: adding MODULE and then module leaves one
    // entry with the second value.
    m_replacements[Fold(name)] = std::string(value);
    return S_OK;
}

HRESULT Registrar::ClearReplacements()
{
    m_replacements.clear();
    return S_OK;
}

HRESULT Registrar::StringRegister(std::string_view script) { return Run(script, true); }

// The script is expanded here too, so the replacements it names must still be set.
HRESULT Registrar::StringUnregister(std::string_view script) { return Run(script, false); }

HRESULT Registrar::Run(std::string_view script, bool registering)
{
    m_error.clear();
    std::vector<ScriptRoot> roots;
    Parser parser(script, m_replacements);
    if (!parser.Parse(roots)) {
        m_error = parser.Error();
        return E_INVALIDARG;
    }
    // Taken after parsing and before the first change, as this is the state a failed commit goes
    // back to.
    const std::unique_ptr<RegistryStore::Snapshot> before = m_store.TakeSnapshot();
    for (const ScriptRoot& root : roots) {
        for (const ScriptKey& key : root.keys) {
            if (registering)
                RegisterKey(m_store, root.path, key);
            else
                UnregisterKey(m_store, root.path, key);
        }
    }
    std::string error;
    if (m_store.Commit(&error) != RegistryStatus::Ok) {
        // The walk has already changed the store, so a failed commit has to undo that as well as
        // report the error.
        m_store.Restore(*before);
        m_error = error;
        return REGDB_E_WRITEREGDB;
    }
    return S_OK;
}
