// Host stand-in: function publishing. A plug-in describes an interface
// (functions with typed positional and keyword parameters, enumerations,
// properties) and answers calls by function id; the host keeps a registry
// of core interfaces by id and by name and calls them by name with typed
// values, as its scripting language does.
//
// Ownership: the registry only observes the interfaces registered with it;
// a plug-in registers its interface by an explicit call at start-up and
// unregisters it before destroying it. Registry calls are thread-safe;
// calling an interface runs on the caller's thread.
#pragma once

#include "host/BaseInterface.h"
#include "host/Class_ID.h"
#include "win/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class INode;

using FunctionID = int;
inline constexpr FunctionID FP_NO_FUNCTION = -1;

// Answers of a call. The plug-in's dispatch answers FPS_OK, FPS_FAIL or
// FPS_NO_SUCH_FUNCTION; the others come from the host's own binding of a
// call by name.
enum FPStatus : int {
    FPS_OK = 1,
    FPS_FAIL = 0,
    FPS_NO_SUCH_FUNCTION = -1,
    FPS_NO_SUCH_INTERFACE = -2,
    FPS_BAD_ARGUMENTS = -3,
    FPS_READ_ONLY = -4,
};

// Interface flags.
inline constexpr DWORD FP_CORE = 0x1;

// Value types. Name and Array are what a script line holds before binding:
// a #name literal and a #(...) array; binding turns them into Enum,
// IntTab or NodeTab values. NodeRef is a $name literal.
enum class FPType {
    Void,
    Int,
    Float,
    Bool,
    String,
    Enum,
    IntTab,
    Node,
    NodeTab,
    Name,
    NodeRef,
    Array,
};

const char* FPTypeName(FPType type);

struct FPValue {
    FPType type = FPType::Void;
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;
    std::vector<int> ints;
    std::vector<INode*> nodes;
    std::vector<FPValue> items;

    static FPValue MakeInt(int v);
    static FPValue MakeFloat(float v);
    static FPValue MakeBool(bool v);
    static FPValue MakeString(std::string v);
    static FPValue MakeEnum(int v);
    static FPValue MakeIntTab(std::vector<int> v);
    static FPValue MakeNode(INode* v);
    static FPValue MakeNodeTab(std::vector<INode*> v);
    static FPValue MakeName(std::string v);
    static FPValue MakeNodeRef(std::string v);
    static FPValue MakeArray(std::vector<FPValue> v);

    // The value as a script would print it: 3, 1.5, true, "text", #(1, 2).
    std::string ToString() const;
};

// Bound arguments of a call, in the order of the function's parameters,
// with keyword parameters that the caller left out set to their defaults.
struct FPParams {
    std::vector<FPValue> params;
};

struct FPParamDef {
    std::string name;
    FPType type = FPType::Int;
    int enumId = -1;         // for FPType::Enum
    bool keyArg = false;     // passed as name:value, optional
    FPValue defaultValue;    // used when a keyword argument is left out

    static FPParamDef Positional(std::string name, FPType type, int enumId = -1);
    static FPParamDef Keyword(std::string name, FPType type, FPValue defaultValue, int enumId = -1);
};

struct FPFunctionDef {
    FunctionID id = FP_NO_FUNCTION;
    std::string name;
    FPType resultType = FPType::Void;
    std::vector<FPParamDef> params;
};

struct FPPropertyDef {
    std::string name;
    FunctionID getterId = FP_NO_FUNCTION;
    FunctionID setterId = FP_NO_FUNCTION;  // FP_NO_FUNCTION: read only
    FPType type = FPType::Int;
    int enumId = -1;
};

struct FPEnumItem {
    std::string name;
    int value = 0;
};

struct FPEnum {
    int id = -1;
    std::vector<FPEnumItem> items;
};

// The description of an interface. Names are matched without regard to case,
// as the scripting language does.
class FPInterfaceDesc {
public:
    FPInterfaceDesc(Interface_ID id, std::string internalName, DWORD flags);
    virtual ~FPInterfaceDesc() = default;

    Interface_ID GetID() const { return m_id; }
    const std::string& GetInternalName() const { return m_internalName; }
    DWORD GetFlags() const { return m_flags; }

    // Each answers false and changes nothing when the id or name is taken.
    bool AppendFunction(FPFunctionDef function);
    bool AppendProperty(FPPropertyDef property);
    bool AppendEnum(FPEnum enumeration);

    const std::vector<FPFunctionDef>& Functions() const { return m_functions; }
    const std::vector<FPPropertyDef>& Properties() const { return m_properties; }
    const std::vector<FPEnum>& Enums() const { return m_enums; }

    const FPFunctionDef* FindFunction(const std::string& name) const;
    const FPFunctionDef* GetFunctionDef(FunctionID id) const;
    const FPPropertyDef* FindProperty(const std::string& name) const;
    const FPEnum* GetEnum(int id) const;

private:
    Interface_ID m_id;
    std::string m_internalName;
    DWORD m_flags = 0;
    std::vector<FPFunctionDef> m_functions;
    std::vector<FPPropertyDef> m_properties;
    std::vector<FPEnum> m_enums;
};

// A published interface: the plug-in answers calls by function id.
// Property getters and setters are functions too (a setter gets the new
// value as its only parameter).
class FPInterface : public BaseInterface {
public:
    virtual FPInterfaceDesc* GetDesc() = 0;
    Interface_ID GetID() override { return GetDesc()->GetID(); }
    // Must not throw; an unknown id answers FPS_NO_SUCH_FUNCTION.
    virtual FPStatus Invoke(FunctionID fid, FPValue& result, FPParams* params) = 0;
};

// A static interface is its own description: one object per process,
// typically a second base of a plug-in singleton.
class FPStaticInterface : public FPInterface, public FPInterfaceDesc {
public:
    FPStaticInterface(Interface_ID id, std::string internalName, DWORD flags)
        : FPInterfaceDesc(id, std::move(internalName), flags)
    {}
    FPInterfaceDesc* GetDesc() override { return this; }
    Interface_ID GetID() override { return FPInterfaceDesc::GetID(); }
};

// Registry of core interfaces. Registration answers false for null, or when
// another interface already has the same id or the same name.
bool RegisterCoreInterface(FPInterface* fpi);
void UnregisterCoreInterface(FPInterface* fpi);
FPInterface* GetCOREInterface(Interface_ID id);
FPInterface* FindCoreInterface(const std::string& name);
std::vector<FPInterface*> CoreInterfaces();

struct FPNamedArg {
    std::string name;
    FPValue value;
};

struct FPCallOptions {
    // Turns a $name literal into a scene node; without it, the scene node of
    // that name is taken.
    std::function<INode*(const std::string&)> nodeResolver;
};

// Calls a function, or reads a property, of a registered interface by name.
// Positional arguments fill the non-keyword parameters in order; keyword
// arguments match keyword parameters by name; left-out keyword parameters
// take their defaults. error receives a readable reason for any answer but
// FPS_OK and FPS_FAIL. Nothing is invoked unless every argument binds.
FPStatus CallByName(const std::string& interfaceName, const std::string& member,
                    const std::vector<FPValue>& positional, const std::vector<FPNamedArg>& keywords,
                    FPValue& result, std::string& error, const FPCallOptions& options = {});

// Sets a property through its setter; FPS_READ_ONLY when it has none.
FPStatus SetPropertyByName(const std::string& interfaceName, const std::string& property,
                           const FPValue& value, std::string& error,
                           const FPCallOptions& options = {});
