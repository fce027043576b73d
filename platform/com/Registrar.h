// COM stand-in: runs registration scripts against a registry store. A
// script is a list of root blocks, each a brace-structured tree of keys:
//
//   HKCR
//   {
//       Some.Prog.1 = s 'Some Class'
//       {
//           CLSID = s '{...}'
//       }
//       NoRemove CLSID
//       {
//           ForceRemove {...} = s 'Some Class'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//               val Count = d 3
//           }
//       }
//   }
//
// Names and texts are bare words or quoted with ' (a doubled '' stands for
// one quote). "key = s 'text'" sets the key's default value, "val name = ..."
// a named value; s is a string, d a 32-bit number (decimal or 0x hex,
// quoted or not). %NAME% is replaced by the text given with AddReplacement,
// %% by one %. A key marked ForceRemove is deleted whole before it is
// written and deleted whole on unregistration; NoRemove keys are never
// deleted; Delete removes a key on registration. A plain key loses on
// unregistration the values the script names and is deleted only when
// nothing else is left in it, so data of other programs survives.
//
// A script is parsed completely before anything is written: a syntax error,
// an unknown root or replacement, or a number out of range answers
// E_INVALIDARG and changes nothing, with LastError naming the line. When the
// store is bound to a file the result is committed; a failed commit undoes
// the change in memory and answers REGDB_E_WRITEREGDB.
#pragma once

#include "com/HResult.h"

#include <map>
#include <string>
#include <string_view>

class RegistryStore;

class Registrar
{
public:
    explicit Registrar(RegistryStore& store);
    Registrar(const Registrar&) = delete;
    Registrar& operator=(const Registrar&) = delete;

    // Names compare without regard to ASCII case; a later value replaces.
    HRESULT AddReplacement(std::string_view name, std::string_view value);
    HRESULT ClearReplacements();

    HRESULT StringRegister(std::string_view script);
    HRESULT StringUnregister(std::string_view script);

    const std::string& LastError() const { return m_error; }

private:
    HRESULT Run(std::string_view script, bool registering);

    RegistryStore& m_store;
    std::map<std::string, std::string> m_replacements;
    std::string m_error;
};
