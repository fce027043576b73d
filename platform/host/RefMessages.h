// Host stand-in: the messages that travel from a reference target to the
// makers that reference it (NotifyRefChanged), and the answers they give.
#pragma once

#include "win/WinTypes.h"

#include <cstdint>

class ReferenceTarget;
class ReferenceMaker;
using RefTargetHandle = ReferenceTarget*;
using RefMakerHandle = ReferenceMaker*;

using RefMessage = unsigned int;
using PartID = ULONG_PTR;

// Which part of a target changed; makers that do not care pass PART_ALL.
inline constexpr PartID PART_TOPO = 0x0001;
inline constexpr PartID PART_GEOM = 0x0002;
inline constexpr PartID PART_TEXMAP = 0x0004;
inline constexpr PartID PART_MTL = 0x0008;
inline constexpr PartID PART_DISPLAY = 0x0010;
inline constexpr PartID PART_TM = 0x0020;
inline constexpr PartID PART_OBJ = PART_TOPO | PART_GEOM | PART_TEXMAP | PART_MTL | PART_DISPLAY;
inline constexpr PartID PART_ALL = ~static_cast<PartID>(0);

// The answer of NotifyRefChanged. REF_STOP ends the message at that maker: it
// is not passed on to the maker's own dependents. REF_FAIL and REF_DONTCARE
// pass it on like REF_SUCCEED.
enum RefResult {
    REF_FAIL = 0,
    REF_SUCCEED = 1,
    REF_DONTCARE = 2,
    REF_STOP = 3,
};

// The target is being deleted. Every maker hears it before its references to
// the target are cleared (the host then sets each such reference to null
// through SetReference) and before the target is freed.
inline constexpr RefMessage REFMSG_TARGET_DELETED = 0x00000020;
// Something in the target changed (its value, geometry or parameters).
inline constexpr RefMessage REFMSG_CHANGE = 0x00000050;
// The target's own references or sub-anims were rearranged (for instance a
// node was given another object); cached views of it are out of date.
inline constexpr RefMessage REFMSG_SUBANIM_STRUCTURE_CHANGED = 0x00000102;
// Dependency test: every maker that the message reaches gets the animatable
// flag A_DEPENDENCY_TEST set by the host, so a caller can ask "does A depend
// on B" by clearing A's flag, having B notify with propagation, and testing A.
inline constexpr RefMessage REFMSG_TEST_DEPENDENCY = 0x00000107;
// The target asks its makers to let go of their references to it (the target
// itself lives on); a maker drops them and usually answers REF_STOP.
inline constexpr RefMessage REFMSG_RELEASE_REFS = 0x00000200;

// Plug-ins define their own messages from here up; the host never sends them.
inline constexpr RefMessage REFMSG_USER = 0x00050000;

// Super class filter of NotifyDependents meaning "every dependent".
inline constexpr ULONG NOTIFY_ALL = 0xFFFFFFFF;

// Answers of a DependentEnumProc: go on into this maker's dependents, stop
// the whole enumeration, or pass over this maker's dependents and go on with
// its siblings.
inline constexpr int DEP_ENUM_CONTINUE = 0;
inline constexpr int DEP_ENUM_HALT = 1;
inline constexpr int DEP_ENUM_SKIP = 2;
