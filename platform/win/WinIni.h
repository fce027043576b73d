// Windows stand-in: the private-profile (ini file) functions, 8-bit forms.
//
// Reading follows Windows: sections and keys are found without regard to
// case (the first of equal names wins), blanks around keys and values are
// dropped, a value enclosed in a pair of matching quotes loses them, lines
// starting with ';' are comments, and lines before the first section or
// without '=' are no keys. A file that does not exist reads as empty
// (ERROR_FILE_NOT_FOUND is set). The file is read again on every call.
//
// Buffers: a value that does not fit is cut to nSize - 1 characters and the
// answer is nSize - 1; a list (section names, key names, section lines) is
// a run of zero-terminated strings ended by a second zero, and one that
// does not fit is cut, ended by two zeros, and answered with nSize - 2.
// Otherwise the answer is the number of characters copied, without the
// final zero.
//
// Writing keeps everything else of the file as it stands: file order,
// comments, blank lines and lines without '='. A write changes the file as
// a whole (a temporary file beside it, then a rename), so a crash never
// leaves half a file, and writes of this process are serialised by one
// process-wide lock, so concurrent writers lose nothing. The file is created
// on the first write; its folder is not (ERROR_PATH_NOT_FOUND). Names and
// values that cannot be read back as written (a line break anywhere, '=' in
// a key, ']' in a section name, an empty name) are refused with
// ERROR_INVALID_PARAMETER. Files above 16 MiB are refused
// (ERROR_FILE_TOO_LARGE): reads give the default, writes change nothing.
#pragma once

#include "win/WinError.h"
#include "win/WinTypes.h"

// lpAppName null: the section names. lpKeyName null: the key names of the
// section. Otherwise the value, or lpDefault (null = "", trailing blanks
// removed) when the section or key is missing.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize,
                               LPCSTR lpFileName);
// The value's leading decimal integer (optional sign; no digits give 0),
// or nDefault when the key is missing or its value is empty.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// The section's lines as a list: "key=value" for each key, other lines that
// are neither blank nor comments as they stand, trimmed.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);

// lpKeyName null deletes the section with its lines; lpString null deletes
// the key. A new key goes after the last line of its section, a new section
// at the end of the file. All three arguments null only flush (there is no
// cache here) and succeed.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
// Replaces the lines of the section (made when missing) with the list
// lpString ("key=value" strings ended by an empty one); null deletes the
// section.
BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);

inline DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize,
                                     LPCSTR lpFileName)
{
    return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, lpFileName);
}
inline UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName)
{
    return GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault, lpFileName);
}
inline DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    return GetPrivateProfileSectionA(lpAppName, lpReturnedString, nSize, lpFileName);
}
inline DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName)
{
    return GetPrivateProfileSectionNamesA(lpszReturnBuffer, nSize, lpFileName);
}
inline BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName)
{
    return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString, lpFileName);
}
inline BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName)
{
    return WritePrivateProfileSectionA(lpAppName, lpString, lpFileName);
}
