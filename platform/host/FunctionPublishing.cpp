/*
 * Turns a call made with names and loosely typed values into a typed call on a registered
 * interface. CallByName and SetPropertyByName look the interface up in one shared list, find the
 * member in its description, convert the values with Bind and pass the finished FPParams to
 * SafeInvoke, the one place that calls Invoke. A stage that fails earlier writes error and returns
 * its status, so nothing has been invoked by then. One mutex guards the list; it is held during a
 * lookup and released before the interface is invoked.
 */
#include "host/FunctionPublishing.h"

#include "host/Interface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// Folds case for ASCII only: "Radius" matches "rADIUS", but a byte of 0x80 or above must be
// identical in both names, so multi-byte characters are compared byte by byte.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k) {
        // Where char is signed, bytes from 0x80 up are negative; the cast makes the range test
        // work and keeps the argument of tolower valid.
        unsigned char x = static_cast<unsigned char>(a[k]);
        unsigned char y = static_cast<unsigned char>(b[k]);
        if (x < 0x80 && y < 0x80) {
            if (std::tolower(x) != std::tolower(y))
                return false;
        } else if (x != y) {
            return false;
        }
    }
    return true;
}

// A function-local static is built on first use, and thread-safely, so code that registers during
// static initialisation still finds the mutex ready.
std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

// Does no locking itself: a caller must hold RegistryLock() for as long as it uses the returned
// reference.
std::vector<FPInterface*>& Registry()
{
    static std::vector<FPInterface*> registry;
    return registry;
}

// Escapes the quote and the backslash so that the closing quote stays unambiguous: a"b prints as
// "a\"b". Control characters other than newline, tab and carriage return pass through unchanged.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Accepts a Node value as it is, even when it holds null, but a NodeRef must resolve to a node. A
// null out with a true answer therefore means that the caller passed a null node, not that a name
// was missing.
bool BindNode(const FPValue& arg, const FPCallOptions& options, INode*& out, std::string& error)
{
    if (arg.type == FPType::Node) {
        out = arg.nodes.empty() ? nullptr : arg.nodes.front();
        return true;
    }
    if (arg.type != FPType::NodeRef) {
        error = std::string("expected a node, got ") + FPTypeName(arg.type);
        return false;
    }
    // A resolver replaces the scene lookup completely; when it answers null there is no second try
    // by scene name.
    out = options.nodeResolver ? options.nodeResolver(arg.s) : GetCOREInterface()->GetINodeByName(arg.s.c_str());
    if (!out) {
        error = "no node named $" + arg.s;
        return false;
    }
    return true;
}

// Converts one argument to the parameter's type; error names what went wrong.
bool Bind(const FPValue& arg, FPType type, int enumId, const FPInterfaceDesc& desc,
          const FPCallOptions& options, FPValue& out, std::string& error)
{
    // Returns false so that a case can report and leave in one statement.
    auto mismatch = [&]() {
        error = std::string("expected ") + FPTypeName(type) + ", got " + FPTypeName(arg.type);
        return false;
    };
    switch (type) {
    case FPType::Int:
        if (arg.type != FPType::Int)
            return mismatch();
        out = arg;
        return true;
    case FPType::Float:
        // Widening goes one way: int 3 binds as 3.0, while the Int case refuses 2.0 instead of
        // truncating it. Ints beyond 24 bits may round, as 16777217 becomes 16777216.
        if (arg.type == FPType::Int) {
            out = FPValue::MakeFloat(static_cast<float>(arg.i));
            return true;
        }
        if (arg.type != FPType::Float)
            return mismatch();
        out = arg;
        return true;
    case FPType::Bool:
        if (arg.type != FPType::Bool)
            return mismatch();
        out = arg;
        return true;
    case FPType::String:
        if (arg.type != FPType::String)
            return mismatch();
        out = arg;
        return true;
    case FPType::Enum: {
        // The enumeration is looked up in the description of the interface being called, so enumId
        // has meaning only within that interface.
        const FPEnum* e = desc.GetEnum(enumId);
        if (!e) {
            error = "the interface declares no enumeration " + std::to_string(enumId);
            return false;
        }
        if (arg.type == FPType::Name) {
            // The first item whose name matches wins, and only its number goes on to the plug-in;
            // the name is not kept.
            for (const FPEnumItem& item : e->items) {
                if (SameName(item.name, arg.s)) {
                    out = FPValue::MakeEnum(item.value);
                    return true;
                }
            }
            error = "#" + arg.s + " is not a value of the enumeration";
            return false;
        }
        if (arg.type != FPType::Int && arg.type != FPType::Enum)
            return mismatch();
        // Int and Enum both carry their number in i, so one comparison serves both. The number
        // must be a declared value: with items 0, 1 and 4, passing 2 is refused.
        for (const FPEnumItem& item : e->items) {
            if (item.value == arg.i) {
                out = FPValue::MakeEnum(item.value);
                return true;
            }
        }
        error = std::to_string(arg.i) + " is not a value of the enumeration";
        return false;
    }
    case FPType::IntTab: {
        if (arg.type == FPType::IntTab) {
            out = arg;
            return true;
        }
        if (arg.type != FPType::Array)
            return mismatch();
        // Collected apart from out, so one wrong element fails the whole argument without leaving
        // a partial array. An empty array gives an empty tab.
        std::vector<int> ints;
        for (const FPValue& item : arg.items) {
            if (item.type != FPType::Int) {
                error = std::string("expected an array of int, found ") + FPTypeName(item.type);
                return false;
            }
            ints.push_back(item.i);
        }
        out = FPValue::MakeIntTab(std::move(ints));
        return true;
    }
    case FPType::Node: {
        INode* node = nullptr;
        if (!BindNode(arg, options, node, error))
            return false;
        out = FPValue::MakeNode(node);
        return true;
    }
    case FPType::NodeTab: {
        if (arg.type == FPType::NodeTab) {
            out = arg;
            return true;
        }
        std::vector<INode*> nodes;
        // A single node is promoted to an array of one, so a script need not wrap it in #(...).
        if (arg.type == FPType::NodeRef || arg.type == FPType::Node) {
            INode* node = nullptr;
            if (!BindNode(arg, options, node, error))
                return false;
            nodes.push_back(node);
        } else if (arg.type == FPType::Array) {
            // Elements may mix nodes and $names, since each goes through BindNode; a nested array
            // is refused there.
            for (const FPValue& item : arg.items) {
                INode* node = nullptr;
                if (!BindNode(item, options, node, error))
                    return false;
                nodes.push_back(node);
            }
        } else {
            return mismatch();
        }
        out = FPValue::MakeNodeTab(std::move(nodes));
        return true;
    }
    // Reached for Void, Name, NodeRef and Array, which therefore cannot be declared as parameter
    // or property types that take a value.
    default:
        error = std::string("parameters of type ") + FPTypeName(type) + " cannot be passed";
        return false;
    }
}

// Keeps exceptions from reaching the caller by turning them into FPS_FAIL. A plug-in's own
// FPS_FAIL passes through with error left as it was, so an empty error can accompany a failure.
FPStatus SafeInvoke(FPInterface& fpi, FunctionID fid, FPValue& result, FPParams& params,
                    std::string& error)
{
    try {
        FPStatus status = fpi.Invoke(fid, result, &params);
        if (status == FPS_NO_SUCH_FUNCTION)
            error = "no such function";
        return status;
    } catch (...) {
        error = "the interface raised an exception";
        return FPS_FAIL;
    }
}

// Fills the parameters in three passes (positional, keyword, defaults) and invokes only when every
// slot is filled. The first problem found ends the call with FPS_BAD_ARGUMENTS.
FPStatus BindAndInvoke(FPInterface& fpi, const FPFunctionDef& fn,
                       const std::vector<FPValue>& positional, const std::vector<FPNamedArg>& keywords,
                       FPValue& result, std::string& error, const FPCallOptions& options)
{
    const FPInterfaceDesc& desc = *fpi.GetDesc();
    FPParams params;
    // Sized before binding so that slot k always belongs to fn.params[k], whatever order the
    // keywords arrive in; given records which slots the caller filled.
    params.params.resize(fn.params.size());
    std::vector<bool> given(fn.params.size(), false);

    size_t next = 0;
    for (const FPValue& arg : positional) {
        // Positional values step over keyword parameters wherever they are declared. With
        // parameters a, key:, b the values 1 and 2 land in slots 0 and 2, and slot 1 waits for its
        // keyword or default.
        while (next < fn.params.size() && fn.params[next].keyArg)
            ++next;
        if (next == fn.params.size()) {
            error = fn.name + ": too many arguments";
            return FPS_BAD_ARGUMENTS;
        }
        const FPParamDef& def = fn.params[next];
        std::string why;
        if (!Bind(arg, def.type, def.enumId, desc, options, params.params[next], why)) {
            error = fn.name + " " + def.name + ": " + why;
            return FPS_BAD_ARGUMENTS;
        }
        given[next] = true;
        ++next;
    }

    for (const FPNamedArg& kw : keywords) {
        size_t k = 0;
        while (k < fn.params.size() && !SameName(fn.params[k].name, kw.name))
            ++k;
        // Naming a positional parameter as a keyword is refused just like an unknown name, so a
        // slot filled by position cannot be overwritten here.
        if (k == fn.params.size() || !fn.params[k].keyArg) {
            error = fn.name + ": no keyword argument " + kw.name;
            return FPS_BAD_ARGUMENTS;
        }
        // Catches the same keyword passed twice, including spellings that differ only in case.
        if (given[k]) {
            error = fn.name + ": " + kw.name + " given twice";
            return FPS_BAD_ARGUMENTS;
        }
        const FPParamDef& def = fn.params[k];
        std::string why;
        if (!Bind(kw.value, def.type, def.enumId, desc, options, params.params[k], why)) {
            error = fn.name + " " + def.name + ": " + why;
            return FPS_BAD_ARGUMENTS;
        }
        given[k] = true;
    }

    for (size_t k = 0; k < fn.params.size(); ++k) {
        if (given[k])
            continue;
        if (!fn.params[k].keyArg) {
            error = fn.name + ": missing argument " + fn.params[k].name;
            return FPS_BAD_ARGUMENTS;
        }
        // The default is copied without going through Bind, so whoever declares the parameter must
        // supply a value already of its type; an int default for a Float parameter would arrive as
        // Int.
        params.params[k] = fn.params[k].defaultValue;
    }

    // Cleared only once binding has succeeded: after a binding error the caller's result still
    // holds its old value.
    result = FPValue();
    return SafeInvoke(fpi, fn.id, result, params, error);
}

} // namespace

// The names appear in the binding error messages, as in "expected float, got string".
const char* FPTypeName(FPType type)
{
    switch (type) {
    case FPType::Void: return "void";
    case FPType::Int: return "int";
    case FPType::Float: return "float";
    case FPType::Bool: return "bool";
    case FPType::String: return "string";
    case FPType::Enum: return "enum";
    case FPType::IntTab: return "int array";
    case FPType::Node: return "node";
    case FPType::NodeTab: return "node array";
    case FPType::Name: return "name";
    case FPType::NodeRef: return "node name";
    case FPType::Array: return "array";
    }
    // Reached only when the value is not one of the enumerators, for example after a cast from an
    // integer.
    return "unknown";
}

// Like the factories below, sets type and the one field that goes with it, leaving the others at
// their defaults. Readers must check type before they pick a field.
FPValue FPValue::MakeInt(int v)
{
    FPValue r;
    r.type = FPType::Int;
    r.i = v;
    return r;
}

FPValue FPValue::MakeFloat(float v)
{
    FPValue r;
    r.type = FPType::Float;
    r.f = v;
    return r;
}

FPValue FPValue::MakeBool(bool v)
{
    FPValue r;
    r.type = FPType::Bool;
    r.b = v;
    return r;
}

FPValue FPValue::MakeString(std::string v)
{
    FPValue r;
    r.type = FPType::String;
    r.s = std::move(v);
    return r;
}

// Stores the bare number without checking it against an enumeration; that check belongs to Bind.
FPValue FPValue::MakeEnum(int v)
{
    FPValue r;
    r.type = FPType::Enum;
    r.i = v;
    return r;
}

FPValue FPValue::MakeIntTab(std::vector<int> v)
{
    FPValue r;
    r.type = FPType::IntTab;
    r.ints = std::move(v);
    return r;
}

// A null pointer is stored too, so nodes holds one entry either way.
FPValue FPValue::MakeNode(INode* v)
{
    FPValue r;
    r.type = FPType::Node;
    r.nodes.push_back(v);
    return r;
}

FPValue FPValue::MakeNodeTab(std::vector<INode*> v)
{
    FPValue r;
    r.type = FPType::NodeTab;
    r.nodes = std::move(v);
    return r;
}

// The text is held without its leading #, which ToString puts back; MakeNodeRef treats $ the same
// way.
FPValue FPValue::MakeName(std::string v)
{
    FPValue r;
    r.type = FPType::Name;
    r.s = std::move(v);
    return r;
}

FPValue FPValue::MakeNodeRef(std::string v)
{
    FPValue r;
    r.type = FPType::NodeRef;
    r.s = std::move(v);
    return r;
}

FPValue FPValue::MakeArray(std::vector<FPValue> v)
{
    FPValue r;
    r.type = FPType::Array;
    r.items = std::move(v);
    return r;
}

// Arrays print recursively, so a nested one gives #(1, #(2, 3)). Nodes print only as a count, and
// a Node holding null still counts as one.
std::string FPValue::ToString() const
{
    auto list = [](const auto& values, auto print) {
        std::string out = "#(";
        for (size_t k = 0; k < values.size(); ++k) {
            if (k)
                out += ", ";
            out += print(values[k]);
        }
        return out + ")";
    };
    switch (type) {
    case FPType::Void: return "undefined";
    case FPType::Int:
    case FPType::Enum: return std::to_string(i);
    // %g keeps six significant digits and drops trailing zeros: 1.5 prints as 1.5, but 3.0 prints
    // as 3, which reads back as an int.
    case FPType::Float: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
        return buf;
    }
    case FPType::Bool: return b ? "true" : "false";
    case FPType::String: return Quote(s);
    case FPType::Name: return "#" + s;
    case FPType::NodeRef: return "$" + s;
    case FPType::IntTab: return list(ints, [](int v) { return std::to_string(v); });
    case FPType::Node:
    case FPType::NodeTab: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "<%zu node(s)>", nodes.size());
        return buf;
    }
    case FPType::Array: return list(items, [](const FPValue& v) { return v.ToString(); });
    }
    return "undefined";
}

FPParamDef FPParamDef::Positional(std::string name, FPType type, int enumId)
{
    FPParamDef def;
    def.name = std::move(name);
    def.type = type;
    def.enumId = enumId;
    return def;
}

// Setting keyArg makes the parameter optional and takes it out of positional matching. The type of
// defaultValue is not compared with type here.
FPParamDef FPParamDef::Keyword(std::string name, FPType type, FPValue defaultValue, int enumId)
{
    FPParamDef def;
    def.name = std::move(name);
    def.type = type;
    def.enumId = enumId;
    def.keyArg = true;
    def.defaultValue = std::move(defaultValue);
    return def;
}

FPInterfaceDesc::FPInterfaceDesc(Interface_ID id, std::string internalName, DWORD flags)
    : m_id(id), m_internalName(std::move(internalName)), m_flags(flags)
{}

// Both id and name must be new, because calls find functions by name and dispatch by id.
// FP_NO_FUNCTION is refused since it marks an absent function elsewhere.
bool FPInterfaceDesc::AppendFunction(FPFunctionDef function)
{
    if (function.id == FP_NO_FUNCTION || GetFunctionDef(function.id) || FindFunction(function.name))
        return false;
    m_functions.push_back(std::move(function));
    return true;
}

// A getter is required, while a missing setter is allowed and makes the property read only.
// Function names are not checked, and CallByName would find the function first.
bool FPInterfaceDesc::AppendProperty(FPPropertyDef property)
{
    if (property.getterId == FP_NO_FUNCTION || FindProperty(property.name))
        return false;
    m_properties.push_back(std::move(property));
    return true;
}

bool FPInterfaceDesc::AppendEnum(FPEnum enumeration)
{
    if (GetEnum(enumeration.id))
        return false;
    m_enums.push_back(std::move(enumeration));
    return true;
}

// The pointer refers into m_functions, so a later AppendFunction may invalidate it. The same holds
// for the other lookups and their vectors.
const FPFunctionDef* FPInterfaceDesc::FindFunction(const std::string& name) const
{
    for (const FPFunctionDef& fn : m_functions)
        if (SameName(fn.name, name))
            return &fn;
    return nullptr;
}

const FPFunctionDef* FPInterfaceDesc::GetFunctionDef(FunctionID id) const
{
    for (const FPFunctionDef& fn : m_functions)
        if (fn.id == id)
            return &fn;
    return nullptr;
}

const FPPropertyDef* FPInterfaceDesc::FindProperty(const std::string& name) const
{
    for (const FPPropertyDef& p : m_properties)
        if (SameName(p.name, name))
            return &p;
    return nullptr;
}

const FPEnum* FPInterfaceDesc::GetEnum(int id) const
{
    for (const FPEnum& e : m_enums)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Checks and insertion happen under one lock, so two threads cannot both register the same id or
// name. Registering the same pointer twice answers false.
bool RegisterCoreInterface(FPInterface* fpi)
{
    // An interface without a description is turned away because the lookups below dereference
    // GetDesc() unchecked; it must stay non-null while registered.
    if (!fpi || !fpi->GetDesc())
        return false;
    std::lock_guard<std::mutex> guard(RegistryLock());
    const FPInterfaceDesc* desc = fpi->GetDesc();
    for (FPInterface* other : Registry()) {
        const FPInterfaceDesc* od = other->GetDesc();
        if (other == fpi || od->GetID() == desc->GetID() ||
            SameName(od->GetInternalName(), desc->GetInternalName()))
            return false;
    }
    Registry().push_back(fpi);
    return true;
}

// Does nothing for an interface that is not in the list; the others keep their order.
void UnregisterCoreInterface(FPInterface* fpi)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), fpi), r.end());
}

// GetDesc() runs here with the lock held, so an implementation must not call back into the
// registry, as the mutex is not recursive.
FPInterface* GetCOREInterface(Interface_ID id)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    for (FPInterface* fpi : Registry())
        if (fpi->GetDesc()->GetID() == id)
            return fpi;
    return nullptr;
}

FPInterface* FindCoreInterface(const std::string& name)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    for (FPInterface* fpi : Registry())
        if (SameName(fpi->GetDesc()->GetInternalName(), name))
            return fpi;
    return nullptr;
}

// Returns a copy, so the caller can walk it without the lock while others register; it does not
// keep the interfaces alive.
std::vector<FPInterface*> CoreInterfaces()
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    return Registry();
}

// The lock is gone once FindCoreInterface returns, so an invoked function may use the registry
// itself, and the interface must stay alive until the call ends.
FPStatus CallByName(const std::string& interfaceName, const std::string& member,
                    const std::vector<FPValue>& positional, const std::vector<FPNamedArg>& keywords,
                    FPValue& result, std::string& error, const FPCallOptions& options)
{
    error.clear();
    FPInterface* fpi = FindCoreInterface(interfaceName);
    if (!fpi) {
        error = "no interface named " + interfaceName;
        return FPS_NO_SUCH_INTERFACE;
    }
    const FPInterfaceDesc& desc = *fpi->GetDesc();
    // Functions are tried before properties, so a function hides a property of the same name.
    if (const FPFunctionDef* fn = desc.FindFunction(member))
        return BindAndInvoke(*fpi, *fn, positional, keywords, result, error, options);

    if (const FPPropertyDef* prop = desc.FindProperty(member)) {
        if (!positional.empty() || !keywords.empty()) {
            error = interfaceName + "." + member + " is a property and takes no arguments";
            return FPS_BAD_ARGUMENTS;
        }
        // A getter is an ordinary function id called with an empty parameter list.
        FPParams none;
        result = FPValue();
        return SafeInvoke(*fpi, prop->getterId, result, none, error);
    }
    error = interfaceName + " has no function or property " + member;
    return FPS_NO_SUCH_FUNCTION;
}

FPStatus SetPropertyByName(const std::string& interfaceName, const std::string& property,
                           const FPValue& value, std::string& error, const FPCallOptions& options)
{
    error.clear();
    FPInterface* fpi = FindCoreInterface(interfaceName);
    if (!fpi) {
        error = "no interface named " + interfaceName;
        return FPS_NO_SUCH_INTERFACE;
    }
    const FPInterfaceDesc& desc = *fpi->GetDesc();
    const FPPropertyDef* prop = desc.FindProperty(property);
    if (!prop) {
        error = interfaceName + " has no property " + property;
        return FPS_NO_SUCH_FUNCTION;
    }
    // Tested before the value is bound, so a read-only property answers FPS_READ_ONLY even when
    // the value has the wrong type.
    if (prop->setterId == FP_NO_FUNCTION) {
        error = interfaceName + "." + property + " is read only";
        return FPS_READ_ONLY;
    }
    FPParams params;
    // The setter finds its value at index 0, converted by the same rules as a function argument.
    params.params.resize(1);
    std::string why;
    if (!Bind(value, prop->type, prop->enumId, desc, options, params.params[0], why)) {
        error = interfaceName + "." + property + ": " + why;
        return FPS_BAD_ARGUMENTS;
    }
    // Whatever the setter writes as a result is dropped; only its status reaches the caller.
    FPValue ignored;
    return SafeInvoke(*fpi, prop->setterId, ignored, params, error);
}
