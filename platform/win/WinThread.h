// Windows stand-in: threads, events, waits with time-outs, critical sections
// and CloseHandle.
//
// All handles of this library (threads, events, change notifications, file
// mappings, files) live in one handle table: a handle that was closed, never
// opened, or is of the wrong kind for a call fails with ERROR_INVALID_HANDLE
// (and WAIT_FAILED for the waits) instead of reaching a dead object.
// Threads, events and change notifications can be waited on.
#pragma once

#include "win/WinError.h"
#include "win/WinTypes.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64u
#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

// Closes any handle of this library. A thread keeps running when its handle
// is closed; a file mapping stays alive while views of it are mapped.
BOOL CloseHandle(HANDLE hObject);

// Starts lpStartAddress(lpParameter) on a new thread; with CREATE_SUSPENDED
// it does not run before ResumeThread brings its suspend count to 0. The
// handle is signalled when the routine has returned; its return value is the
// exit code. A C++ exception leaving the routine ends the thread with exit
// code ERROR_UNHANDLED_EXCEPTION (it is never let out). The stack size is
// ignored. Answers null on failure.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId);
// Answers the previous suspend count, or (DWORD)-1 on failure.
DWORD ResumeThread(HANDLE hThread);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD GetCurrentThreadId();

// Events. A manual-reset event stays signalled until ResetEvent; an
// auto-reset event releases one waiter and resets. Named events are not
// offered (a name fails with ERROR_NOT_SUPPORTED).
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName)
{
    return CreateEventA(lpEventAttributes, bManualReset, bInitialState, lpName);
}
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// Waits. dwMilliseconds INFINITE waits forever, 0 only tests. Answers
// WAIT_OBJECT_0 + index (wait-any: the lowest signalled index; wait-all:
// WAIT_OBJECT_0), WAIT_TIMEOUT, or WAIT_FAILED with the last error
// (ERROR_INVALID_HANDLE for a bad or unwaitable handle, ERROR_INVALID_PARAMETER
// for a count of 0 or above MAXIMUM_WAIT_OBJECTS or a handle given twice to a
// wait-all). A wait-all takes every object at one instant. There are no
// asynchronous procedure calls here, so an alertable wait is an ordinary one.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL bAlertable);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);
DWORD WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds, BOOL bAlertable);

// Critical sections are recursive: the owning thread may enter again and
// must leave as often. The structure holds a pointer to its lock, made by
// InitializeCriticalSection and freed by DeleteCriticalSection; entering one
// that is not initialised is a programmer error.
struct CRITICAL_SECTION
{
    void* impl;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
