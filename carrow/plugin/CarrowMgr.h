#pragma once
// The scripting face of the link table: the core interface "CarrowMgr" with
// the functions Attach, AttachWithPreset, Reload, Detach, Bind, IsAnyLinked,
// ChangeFilename and SelectNodes, the read-only property numLinks and the
// file-format enumeration. Every function answers a bool; a link is named by
// "which", counting the existing links from 1 (0 is taken as 1, a negative
// count answers false, as does one beyond the last link).
//
// The interface only forwards to the table it is bound to; while it is bound
// to none every function answers false and numLinks 0. It is made once per
// process (GetCarrowMgr), registered with the host at start-up and
// unregistered at shut-down. User-interface thread.

#include "host/FunctionPublishing.h"

class IOrloLinkTable;

inline constexpr Interface_ID kCarrowMgrInterfaceId(0x7fdb459e, 0x2e71308e);

// Function ids; 7 was never given out.
enum CarrowMgrFunction : FunctionID {
    kCarrowMgrNumLinks = 0,
    kCarrowMgrAttach = 1,
    kCarrowMgrAttachWithPreset = 2,
    kCarrowMgrReload = 3,
    kCarrowMgrDetach = 4,
    kCarrowMgrBind = 5,
    kCarrowMgrIsAnyLinked = 6,
    kCarrowMgrChangeFilename = 8,
    kCarrowMgrSelectNodes = 9,
};

// The enumeration of "fileformat": UseFileExt 0, DWG 1, DXF 2.
inline constexpr int kCarrowMgrFileFormatEnum = 7;

class CarrowMgr : public FPStaticInterface {
public:
    CarrowMgr();
    CarrowMgr(const CarrowMgr&) = delete;
    CarrowMgr& operator=(const CarrowMgr&) = delete;

    void SetLinkTable(IOrloLinkTable* table) { m_table = table; }
    IOrloLinkTable* GetLinkTable() const { return m_table; }

    // FPS_NO_SUCH_FUNCTION for an id this interface does not have;
    // FPS_FAIL for arguments that do not match the function's parameters.
    FPStatus Invoke(FunctionID fid, FPValue& result, FPParams* params) override;

private:
    // The link id of the which-th existing link; false when there is none.
    bool LinkIdOf(int which, int& linkId) const;
    bool Dispatch(FunctionID fid, const FPParams& params, bool& answer);

    IOrloLinkTable* m_table = nullptr;
};

CarrowMgr& GetCarrowMgr();
