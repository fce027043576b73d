// Windows stand-in: named shared memory (file mappings backed by the paging
// file), over POSIX shared memory.
//
// A mapping name is private to the user; "Local\" at its start is dropped
// (it names the default namespace), any other character outside letters,
// digits, '.' and '-' is encoded, so every Windows name gives a distinct,
// safe shared-memory name. The mapping keeps its exact length, which
// GetFileMappingSize and GetMappedViewSize tell; a view beyond the mapping
// is refused.
//
// Lifetime: the process that created a mapping removes its name when its
// last handle and view are gone; processes that opened it keep their views.
// Mappings of open files are not offered (hFile must be INVALID_HANDLE_VALUE).
#pragma once

#include "win/WinThread.h"

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u

#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

// Views start at a multiple of this (the Windows allocation granularity).
#define WIN_ALLOCATION_GRANULARITY 65536u

// Creates the named mapping of the given size, zero-filled, or opens it when
// the name exists: the answer is then a handle to the existing mapping with
// its own size, and the last error is ERROR_ALREADY_EXISTS (else
// ERROR_SUCCESS). Null on failure: ERROR_INVALID_PARAMETER for a size of 0
// or a bad protection, ERROR_NOT_SUPPORTED for a file handle. An unnamed
// mapping is private to its handles.
HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
inline HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes, DWORD flProtect,
                                DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName)
{
    return CreateFileMappingA(hFile, lpFileMappingAttributes, flProtect, dwMaximumSizeHigh, dwMaximumSizeLow, lpName);
}
// Null with ERROR_FILE_NOT_FOUND when no mapping has the name. The access
// (FILE_MAP_READ, FILE_MAP_WRITE, FILE_MAP_ALL_ACCESS) bounds the views.
HANDLE OpenFileMappingA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
inline HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName)
{
    return OpenFileMappingA(dwDesiredAccess, bInheritHandle, lpName);
}
// Maps dwNumberOfBytesToMap bytes (0 = to the end) from the offset, which
// must be a multiple of WIN_ALLOCATION_GRANULARITY (ERROR_MAPPED_ALIGNMENT).
// Null with ERROR_ACCESS_DENIED for a view that reaches beyond the mapping
// or asks for more access than the handle has. FILE_MAP_COPY gives a
// private copy-on-write view.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap);
// lpBaseAddress must be an address MapViewOfFile answered
// (ERROR_INVALID_ADDRESS otherwise).
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);

// The exact length of the mapping, in bytes. FALSE with ERROR_INVALID_HANDLE
// for a handle that is not a mapping.
BOOL GetFileMappingSize(HANDLE hFileMappingObject, ULONGLONG* lpSize);
// The exact length of the view that starts at lpBaseAddress, in bytes; 0
// with ERROR_INVALID_ADDRESS when no view starts there.
SIZE_T GetMappedViewSize(LPCVOID lpBaseAddress);
