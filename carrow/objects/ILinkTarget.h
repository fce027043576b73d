// The interface every linked scene object answers (GetInterface with
// I_LINK_TARGET): the object table, filters, keys, translators and the
// geometry sink feed, position, prune and unlink linked geometry only through
// it, so collections nest to any depth without class tests.
//
// Contract of every implementer: an operation that means nothing for a class
// answers false, does nothing or gives an empty table; it never fails. An
// object reached a second time in one update pass does not repeat SeverLink,
// Prune, GeometryPostProcess or SendRecursiveMessage; the pass marks that
// guard this live until RecursiveClearTempFlags.
#pragma once

#include "host/Box3.h"
#include "host/CStr.h"
#include "host/INode.h"
#include "host/Matrix3.h"
#include "host/Point3.h"
#include "host/Tab.h"
#include "win/WinTypes.h"

class DbObjAdapter;
class Interface;
class LinkSettings;
class Object;
class ShapeObject;
class SortKey;
class TriObject;
class Animatable;

inline constexpr ULONG I_LINK_TARGET = 0x1173F;

// The record passed with SendRecursiveMessage. Message 1 pushes the spline
// rendering values of `settings` into every shape below the receiver.
struct LinkTargetMsgData {
    LinkSettings* settings = nullptr;
};

inline constexpr int kLinkMsgApplyShapeRenderSettings = 1;

// The option word of SeverLink.
enum SeverLinkFlags : DWORD {
    kSeverBind = 0x2,                  // component keys drop their filter (with undo)
    kSeverDeleteLinkNodes = 0x100,
    kSeverKeepLinkNodes = 0x200,       // kept nodes get their own transform controller back
    kSeverReplaceOnLinkNodes = 0x400,  // kept link nodes show the plain replacement object
    kSeverDeleteOtherNodes = 0x10000,
    kSeverKeepOtherNodes = 0x20000,
    kSeverReplaceOnOtherNodes = 0x40000,
    kSeverGiveReplacement = 0x1000000,  // the innermost object hands out a plain stand-in
};

// The values the object table passes: sever and delete, sever and keep.
inline constexpr DWORD kSeverAndDelete = 0x60101;
inline constexpr DWORD kSeverAndKeep = 0x60602;

// Bits of GeometryPostProcess's flags word, as the object table builds it
// from the link's settings.
inline constexpr unsigned int kPostWeldShapes = 0x1;
inline constexpr unsigned int kPostCap = 0x2;
inline constexpr unsigned int kPostWeldMesh = 0x10;
inline constexpr unsigned int kPostAutoEdge = 0x20;
inline constexpr unsigned int kPostAutoSmooth = 0x40;
inline constexpr unsigned int kPostUnifyNormals = 0x80;

class ILinkTarget {
public:
    // Adds one drawing entity under its key, or updates what an equal key
    // made; tm is the entity's transform into the collection (may change).
    virtual bool AddItem(SortKey& key, DbObjAdapter* adapter, Matrix3& tm) = 0;
    // Appends, without duplicates, the link nodes that show this object and
    // the objects below it; answers the count of out. An empty `parents`
    // finds nothing where honoured; `collected` means the caller found the
    // enclosing object's nodes already.
    virtual int CollectNodes(INodeTab& out, INodeTab* parents = nullptr, INodeTab* collected = nullptr) = 0;
    virtual void SetupCollectNodes() = 0;
    // Puts the geometry into a local frame. False when the frame was just
    // made (the caller gives tm to the node); true when the old one is kept.
    virtual bool ConvertToLocalSpace(Matrix3& tm, Box3& box, Point3& dir, bool reload, bool converted) = 0;
    virtual void NodeWork(bool reload) = 0;
    virtual void AssignNewNodes(INode* parent) = 0;
    // Removes what took part in the update without new data; sets prunable
    // when the whole object is empty and may be deleted by its owner.
    virtual void Prune(bool& prunable) = 0;
    virtual void RecursiveClearTempFlags() = 0;
    virtual bool SeverLink(Interface* ip, DWORD flags, Object*& replacement) = 0;
    virtual bool AppendUniqueId(const CStr& id) = 0;
    virtual Tab<const CStr*> GetUniqueIdTab() = 0;
    virtual void SetIsTableObject(bool on) = 0;
    virtual bool IsTableObject() = 0;
    virtual void SetKeepWorldSpace(bool on) = 0;
    virtual bool KeepWorldSpace() = 0;
    // copied true: the caller still owns what it passed; false: adopted.
    virtual bool AppendMesh(TriObject* mesh, bool& copied) = 0;
    virtual bool AppendShape(ShapeObject* shape, Point3& dir, bool& copied) = 0;
    virtual bool AppendObject(Object* obj, bool& copied) = 0;
    virtual void GeometryPostProcess(unsigned int flags, float weldThreshold, float smoothAngle,
                                     float autoEdgeAngle) = 0;
    virtual bool SendRecursiveMessage(int msg, LinkTargetMsgData* data) = 0;

protected:
    ~ILinkTarget() = default;
};

// The interface of obj itself; null when obj is null or not linked.
ILinkTarget* GetLinkTarget(Animatable* obj);
// The interface of obj's base object (under any modifier stack), which is
// how callers reach a linked object that the user has modified.
ILinkTarget* GetBaseLinkTarget(Object* obj);
