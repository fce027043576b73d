// Host stand-in: the one line of the scripting language that the host
// program runs, a call of a published interface:
//
//   CarrowMgr.Attach "plans/site.dxf" fileformat:#DXF
//   CarrowMgr.Reload 1 translateMaterials:false
//   CarrowMgr.numLinks
//   CarrowMgr.IsAnyLinked #($Wall, $Door)
//
// Values: quoted strings with \" \\ \n \t \r escapes, integers, floats,
// true/false/on/off, #name (an enumeration value), #(a, b) arrays and
// $name (a scene node). "--" starts a comment. A property may be set with
// "Iface.prop = value".
#pragma once

#include "host/FunctionPublishing.h"

#include <string>
#include <vector>

struct ScriptCall {
    std::string interfaceName;
    std::string member;
    std::vector<FPValue> positional;
    std::vector<FPNamedArg> keywords;
    bool assignment = false;
    FPValue assigned;
};

enum class ScriptParse {
    Call,
    Empty,  // blank or comment only
    Error,
};

// error receives the reason and the column (from 1) of a malformed line.
[[nodiscard]] ScriptParse ParseScriptLine(const std::string& line, ScriptCall& call, std::string& error);

// Parses and runs one line. An empty line answers FPS_OK with a void result;
// a malformed one FPS_BAD_ARGUMENTS.
FPStatus RunScriptLine(const std::string& line, FPValue& result, std::string& error,
                       const FPCallOptions& options = {});
