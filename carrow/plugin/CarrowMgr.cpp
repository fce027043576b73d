/*
 * Publishes the link table's operations to scripts and turns each call into a call on the bound
 * table. The constructor declares the functions with their parameters; Invoke filters the id,
 * Dispatch picks the arguments out by position and type, and LinkIdOf turns a script's link number
 * into a link id. Two outcomes are kept apart: badly formed arguments make the call fail, while a
 * missing table or link is a valid call answered with false.
 */
#include "plugin/CarrowMgr.h"

#include "host/INode.h"
#include "host/Interface.h"
#include "link/IOrloLinkTable.h"

#include <cstddef>

namespace {

// Reload option word: not interactive, geometry only, and what quiet mode
// adds (not interactive, quiet, no settings dialog).
constexpr unsigned kReloadNoUI = 0x1;
constexpr unsigned kReloadGeometryOnly = 0x2;
// 0xd is 0x1 + 0x4 + 0x8, so it contains kReloadNoUI and leaves the geometry-only bit 0x2 to be
// set separately.
constexpr unsigned kReloadQuietMode = 0xd;

// Null for a missing argument as well as for one of another type; no conversion is tried, so an
// Int does not pass for a Bool.
const FPValue* Param(const FPParams& params, std::size_t i, FPType type)
{
    if (i >= params.params.size() || params.params[i].type != type)
        return nullptr;
    return &params.params[i];
}

} // namespace

// Dispatch reads arguments by their place in these lists, keywords included, so reordering or
// retyping a parameter here needs the same change there.
CarrowMgr::CarrowMgr() : FPStaticInterface(kCarrowMgrInterfaceId, "CarrowMgr", FP_CORE)
{
    using P = FPParamDef;
    AppendFunction({kCarrowMgrAttach,
                    "Attach",
                    FPType::Bool,
                    {P::Positional("filename", FPType::String),
                     P::Keyword("fileformat", FPType::Enum, FPValue::MakeEnum(0), kCarrowMgrFileFormatEnum),
                     P::Keyword("showUI", FPType::Bool, FPValue::MakeBool(false))}});
    AppendFunction({kCarrowMgrAttachWithPreset,
                    "AttachWithPreset",
                    FPType::Bool,
                    {P::Positional("filename", FPType::String), P::Positional("preset", FPType::String),
                     P::Keyword("showUI", FPType::Bool, FPValue::MakeBool(false))}});
    AppendFunction({kCarrowMgrReload,
                    "Reload",
                    FPType::Bool,
                    {P::Positional("which", FPType::Int), P::Keyword("showUI", FPType::Bool, FPValue::MakeBool(false)),
                     P::Keyword("translateMaterials", FPType::Bool, FPValue::MakeBool(true))}});
    AppendFunction({kCarrowMgrDetach, "Detach", FPType::Bool, {P::Positional("which", FPType::Int)}});
    AppendFunction({kCarrowMgrBind, "Bind", FPType::Bool, {P::Positional("which", FPType::Int)}});
    AppendFunction({kCarrowMgrIsAnyLinked, "IsAnyLinked", FPType::Bool, {P::Positional("nodes", FPType::NodeTab)}});
    AppendFunction({kCarrowMgrChangeFilename,
                    "ChangeFilename",
                    FPType::Bool,
                    {P::Positional("which", FPType::Int), P::Positional("filename", FPType::String)}});
    AppendFunction({kCarrowMgrSelectNodes,
                    "SelectNodes",
                    FPType::Bool,
                    {P::Positional("which", FPType::Int),
                     P::Keyword("clearCurrentSel", FPType::Bool, FPValue::MakeBool(true))}});
    AppendProperty({"numLinks", kCarrowMgrNumLinks, FP_NO_FUNCTION, FPType::Int});
    AppendEnum({kCarrowMgrFileFormatEnum, {{"UseFileExt", 0}, {"DWG", 1}, {"DXF", 2}}});
}

// The caller must have checked m_table, which is used here without a test.
bool CarrowMgr::LinkIdOf(int which, int& linkId) const
{
    if (which < 0)
        return false;
    // Scripts count from 1 and the table from 0: 1 gives 0, 2 gives 1, and 0 is taken as the first
    // link too. A number past the end is left for GetNthLink to refuse.
    const int n = which == 0 ? 0 : which - 1;
    return m_table->GetNthLink(n, linkId);
}

// The return value says whether the arguments were usable, answer what the operation reported.
// answer starts as false, so the early returns of true below mean a valid call that did nothing.
bool CarrowMgr::Dispatch(FunctionID fid, const FPParams& params, bool& answer)
{
    answer = false;
    int linkId = -1;
    switch (fid) {
    case kCarrowMgrAttach: {
        const FPValue* file = Param(params, 0, FPType::String);
        const FPValue* format = Param(params, 1, FPType::Enum);
        const FPValue* showUI = Param(params, 2, FPType::Bool);
        if (file == nullptr || format == nullptr || showUI == nullptr)
            return false;
        // The table's flag is the reverse of showUI: true becomes 0, false becomes 1.
        answer = m_table != nullptr && m_table->Attach(file->s.c_str(), format->i, showUI->b ? 0 : 1, 1);
        return true;
    }
    case kCarrowMgrAttachWithPreset: {
        const FPValue* file = Param(params, 0, FPType::String);
        const FPValue* preset = Param(params, 1, FPType::String);
        const FPValue* showUI = Param(params, 2, FPType::Bool);
        if (file == nullptr || preset == nullptr || showUI == nullptr)
            return false;
        answer = m_table != nullptr && m_table->AttachWithPreset(file->s.c_str(), preset->s.c_str(), showUI->b ? 0 : 1);
        return true;
    }
    case kCarrowMgrReload: {
        const FPValue* which = Param(params, 0, FPType::Int);
        const FPValue* showUI = Param(params, 1, FPType::Bool);
        const FPValue* materials = Param(params, 2, FPType::Bool);
        if (which == nullptr || showUI == nullptr || materials == nullptr)
            return false;
        if (m_table == nullptr || !LinkIdOf(which->i, linkId))
            return true;
        // Example: showUI false and translateMaterials false give 0x1 | 0x2 = 0x3; in quiet mode
        // the word becomes 0xf. Quiet mode wins over showUI, as 0xd brings the no-UI bit back.
        unsigned word = showUI->b ? 0 : kReloadNoUI;
        if (GetCOREInterface()->GetQuietMode())
            word |= kReloadQuietMode;
        if (!materials->b)
            word |= kReloadGeometryOnly;
        answer = m_table->Reload(linkId, word);
        return true;
    }
    case kCarrowMgrDetach:
    case kCarrowMgrBind: {
        const FPValue* which = Param(params, 0, FPType::Int);
        if (which == nullptr)
            return false;
        if (m_table == nullptr || !LinkIdOf(which->i, linkId))
            return true;
        answer = fid == kCarrowMgrDetach ? m_table->Detach(linkId) : m_table->Bind(linkId);
        // Listeners hear only of a change that took place.
        if (answer)
            m_table->NotifyListeners();
        return true;
    }
    case kCarrowMgrIsAnyLinked: {
        const FPValue* nodes = Param(params, 0, FPType::NodeTab);
        if (nodes == nullptr)
            return false;
        if (m_table == nullptr)
            return true;
        INodeTab tab;
        for (INode* node : nodes->nodes)
            tab.Append(1, &node);
        answer = m_table->IsAnyLinked(tab);
        return true;
    }
    case kCarrowMgrChangeFilename: {
        const FPValue* which = Param(params, 0, FPType::Int);
        const FPValue* file = Param(params, 1, FPType::String);
        if (which == nullptr || file == nullptr)
            return false;
        if (m_table == nullptr || !LinkIdOf(which->i, linkId))
            return true;
        answer = m_table->ChangeFilename(linkId, file->s.c_str());
        return true;
    }
    case kCarrowMgrSelectNodes: {
        const FPValue* which = Param(params, 0, FPType::Int);
        const FPValue* clear = Param(params, 1, FPType::Bool);
        if (which == nullptr || clear == nullptr)
            return false;
        if (m_table == nullptr || !LinkIdOf(which->i, linkId))
            return true;
        answer = m_table->SelectNodes(linkId, clear->b);
        return true;
    }
    default:
        return false;
    }
}

FPStatus CarrowMgr::Invoke(FunctionID fid, FPValue& result, FPParams* params)
{
    try {
        // Handled ahead of Dispatch because it answers an int, while the ids there answer a bool.
        if (fid == kCarrowMgrNumLinks) {
            result = FPValue::MakeInt(m_table != nullptr ? m_table->NumLinks() : 0);
            return FPS_OK;
        }
        if (fid < 0 || fid > kCarrowMgrSelectNodes || fid == 7)
            return FPS_NO_SUCH_FUNCTION;
        // A null list is treated as an empty one; each function needs at least one argument, so
        // the call then ends in FPS_FAIL.
        static const FPParams kNone;
        bool answer = false;
        if (!Dispatch(fid, params != nullptr ? *params : kNone, answer))
            return FPS_FAIL;
        result = FPValue::MakeBool(answer);
        return FPS_OK;
    } catch (...) {
        // A road that throws has failed; the host's script must not see it.
        result = FPValue::MakeBool(false);
        return FPS_FAIL;
    }
}

CarrowMgr& GetCarrowMgr()
{
    // Made on the first call and bound to no table until SetLinkTable is called.
    static CarrowMgr mgr;
    return mgr;
}
