#pragma once
// Typed access to ini files (the Windows private-profile functions) and the
// fixed options of the standard ini file "Carrow.ini" in the host's plug-in
// configuration folder.
//
// Every read takes at most 127 characters; a longer value is cut before it
// is interpreted. "Missing" below means the read gave no characters (key
// absent or value empty). Booleans are written "ON" and "OFF" and read true
// only for "ON" in any case. No function reports a failure: a file that
// does not exist reads as missing, and a write that fails (missing folder)
// changes nothing. Each call reads the file again; nothing is cached except
// the two settings-dialog flags.

#include "host/CStr.h"

namespace IniHelper {

enum SuppressPromptType {
    kAttachPrompt = 0,
    kReloadPrompt = 1,
};

// The path of the standard ini file, built from the host's folder now. The
// answer stays valid for the life of the module (a path once built is kept),
// so holding it across later calls is safe.
const CStr& StdFileName();
const char* pStdFileName();

void WriteBool(const char* section, const CStr& key, int value, const CStr& file);
void WriteInt(const char* section, const CStr& key, int value, const CStr& file);
void WriteLong(const char* section, const CStr& key, long value, const CStr& file);
void WriteFloat(const char* section, const CStr& key, float value, const CStr& file);
void WriteString(const char* section, const CStr& key, const CStr& value, const CStr& file);

int ReadBool(const char* section, const CStr& key, int defaultValue, const CStr& file);
// Leading decimal digits (optional sign); no digits give 0; values beyond the
// type's range are clamped.
int ReadInt(const char* section, const CStr& key, int defaultValue, const CStr& file);
long ReadLong(const char* section, const CStr& key, long defaultValue, const CStr& file);
// Leading numeric text; none gives 0. A value that is not a finite float
// gives the default.
float ReadFloat(const char* section, const CStr& key, float defaultValue, const CStr& file);
CStr ReadString(const char* section, const CStr& key, const CStr& defaultValue, const CStr& file);

void DeleteKey(const char* section, const CStr& key, const CStr& file);
void DeleteSection(const char* section, const CStr& file);

// [General] of the standard file. SuppressPrompts answers the type's
// settings-dialog flag, reading ShowAttachSettings or ShowReloadSettings
// first when reread is non-zero (no file access otherwise);
// SetSuppressPrompts stores the flag and writes the key.
int SuppressPrompts(SuppressPromptType type, int reread);
void SetSuppressPrompts(SuppressPromptType type, int show);
// SaveBack: 0 only for "OFF".
int SuppressSave();
// FlushUndoOnReload: 1 only for "ON".
int FlushUndoOnReload();
// MaxMeshVerticesToProcess (10000) and MaxMeshFacesToProcess (20000); a
// missing key is written back with its default.
void GetMeshProcessLimits(int& maxVertices, int& maxFaces);

}  // namespace IniHelper
