// Host stand-in: broadcast notifications. A callback registers for one code
// with a parameter of its own; a broadcast calls, in registration order, the
// callbacks registered for its code when it started. A callback may register
// or unregister callbacks (itself too) during a broadcast: one unregistered
// before its turn is not called, one registered during it is called from the
// next broadcast on. Registration is guarded by a lock; callbacks run without
// it on the broadcasting thread. An exception from a callback is caught and
// the broadcast goes on.
#pragma once

// Codes the host broadcasts.
inline constexpr int NOTIFY_SYSTEM_PRE_RESET = 5;
inline constexpr int NOTIFY_SYSTEM_POST_RESET = 6;
inline constexpr int NOTIFY_SYSTEM_PRE_NEW = 7;    // callParam: int*, how the new scene starts
inline constexpr int NOTIFY_SYSTEM_POST_NEW = 8;
inline constexpr int NOTIFY_FILE_PRE_OPEN = 9;     // callParam: int*, the kind of open
inline constexpr int NOTIFY_FILE_POST_OPEN = 10;
inline constexpr int NOTIFY_FILE_PRE_SAVE = 13;
inline constexpr int NOTIFY_FILE_POST_SAVE = 14;
inline constexpr int NOTIFY_SYSTEM_STARTUP = 0x50;
inline constexpr int NOTIFY_PRE_NODES_CLONED = 134;
inline constexpr int NOTIFY_POST_NODES_CLONED = 135;
inline constexpr int NOTIFY_SYSTEM_RESET_COMPLETE = 189;

// Codes that plug-ins which link external files broadcast around their
// operations, for other plug-ins to hear.
inline constexpr int NOTIFY_LINK_RELOAD_FAILED = 44;
inline constexpr int NOTIFY_LINK_ATTACH_FAILED = 45;
inline constexpr int NOTIFY_LINK_PRE_BIND = 48;
inline constexpr int NOTIFY_LINK_POST_BIND = 49;
inline constexpr int NOTIFY_LINK_PRE_DETACH = 50;
inline constexpr int NOTIFY_LINK_POST_DETACH = 51;
inline constexpr int NOTIFY_LINK_PRE_RELOAD = 52;
inline constexpr int NOTIFY_LINK_POST_RELOAD = 53;
inline constexpr int NOTIFY_LINK_PRE_ATTACH = 54;
inline constexpr int NOTIFY_LINK_POST_ATTACH = 55;
inline constexpr int NOTIFY_LINK_UPDATE_CONCLUDED = 133;

struct NotifyInfo {
    int intcode = 0;
    void* callParam = nullptr;
};

using NOTIFYPROC = void (*)(void* param, NotifyInfo* info);

// Answers 1 when registered, 0 when (proc, param, code) is registered already
// or proc is null.
int RegisterNotification(NOTIFYPROC proc, void* param, int code);
// Answers 1 when a registration was removed.
int UnRegisterNotification(NOTIFYPROC proc, void* param, int code);
// Removes (proc, param) from every code.
int UnRegisterNotification(NOTIFYPROC proc, void* param);
void BroadcastNotification(int code);
void BroadcastNotification(int code, void* callParam);
