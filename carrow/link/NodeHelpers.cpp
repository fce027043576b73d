/*
 * Keeps a node's transform in a wrapper controller placed over the node's own controller, and
 * takes that wrapper off again. CreateWrappedNode and AttachChildNodeWrapped install the wrapper,
 * and SetNodeTransform writes to it when it finds one. UnwrapNodeTransformController moves the
 * wrapper's matrix into the inner controller before handing that controller back to the node.
 */
#include "link/NodeHelpers.h"

#include "host/ClassDesc.h"
#include "host/Control.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Object.h"
#include "host/RefMessages.h"
#include "host/ReferenceMaker.h"
#include "host/SuperClassIds.h"
#include "link/CarrowHold.h"

namespace {

// Null both for a null controller and for one that is no wrapper, so callers need a single test.
IWrapperTMControl* WrapperOf(Control* c)
{
    return c != nullptr ? static_cast<IWrapperTMControl*>(c->GetInterface(I_WRAPPER_TM_CONTROL)) : nullptr;
}

Control* NewWrapper()
{
    void* made = GetWrapperTMControllerDesc()->Create(FALSE);
    if (made == nullptr)
        return nullptr;
    // Create returns an untyped pointer; dynamic_cast needs a class type, so the cast to
    // Animatable comes first.
    auto* anim = static_cast<Animatable*>(made);
    auto* control = dynamic_cast<Control*>(anim);
    if (control == nullptr || WrapperOf(control) == nullptr) {
        anim->DeleteThis();
        return nullptr;
    }
    return control;
}

bool IsNode(ReferenceMaker* maker)
{
    return maker != nullptr &&
           (maker->SuperClassID() == BASENODE_CLASS_ID || maker->GetInterface(I_NODE_INTERFACE) != nullptr);
}

class FirstNode : public DependentEnumProc {
public:
    int proc(ReferenceMaker* maker) override
    {
        if (maker->SuperClassID() != BASENODE_CLASS_ID)
            return DEP_ENUM_CONTINUE;
        if (m_node == nullptr)
            m_node = static_cast<INode*>(maker);
        // Skipping, not continuing, keeps the walk from going on to whatever depends on the node.
        // Later nodes may still be visited, but the first one found stays.
        return DEP_ENUM_SKIP;
    }
    INode* m_node = nullptr;
};

}  // namespace

Object* GetNodeBaseObject(INode* node)
{
    if (node == nullptr)
        return nullptr;
    Object* obj = node->GetObjectRef();
    return obj != nullptr ? obj->FindBaseObject() : nullptr;
}

INode* CreateWrappedNode(Object* object, const char* name)
{
    INode* node = GetCOREInterface()->CreateObjectNode(object, name);
    if (node == nullptr)
        return nullptr;
    // Lasts to the end of the function, so it covers making and assigning the wrapper but not the
    // creation of the node above.
    CarrowHoldSuspender suspend;
    Control* wrapper = NewWrapper();
    if (wrapper == nullptr)
        return node;
    WrapperOf(wrapper)->GetInnerController();
    node->SetTMController(wrapper);
    return node;
}

void AttachChildNodeWrapped(Interface* ip, INode* node, INode* target)
{
    if (ip == nullptr || node == nullptr)
        return;
    ip->BindToTarget(node, target);
    Control* wrapper = NewWrapper();
    if (wrapper == nullptr)
        return;
    // The controller is read after BindToTarget, so one installed by the binding is the one that
    // gets wrapped.
    WrapperOf(wrapper)->SetInnerController(node->GetTMController());
    node->SetTMController(wrapper);
}

void SetNodeTransform(INode* node, const Matrix3& tm)
{
    if (node == nullptr)
        return;
    if (IWrapperTMControl* wrapper = WrapperOf(node->GetTMController())) {
        wrapper->SetMatrix(tm);
        return;
    }
    node->SetNodeTM(0, tm);
}

void UnwrapNodeTransformController(INode* node)
{
    if (node == nullptr)
        return;
    Control* control = node->GetTMController();
    IWrapperTMControl* wrapper = WrapperOf(control);
    if (wrapper == nullptr)
        return;
    Control* inner = wrapper->GetInnerController();
    if (inner == nullptr)
        return;
    if (!control->TestAFlag(WRAPPER_TM_BAKED)) {
        SetXFormPacket packet;
        packet.parent = node->GetParentTM(0);
        // The wrapper's matrix is relative to the parent: a move of (10,0,0) under a parent moved
        // by (0,5,0) gives (10,5,0).
        packet.tm = wrapper->GetMatrix() * packet.parent;
        inner->SetValue(0, packet);
        wrapper->SetMatrix(ScaleMatrix(wrapper->GetScale()));
        // The flag stops a second unwrap, through another node sharing this wrapper, from writing
        // the inner controller again.
        control->SetAFlag(WRAPPER_TM_BAKED);
    }
    // A wrapper that only this node held goes with its last reference; one
    // that something else still holds lets go of the inner controller unless
    // another node uses it.
    const bool wasHeldByNodeOnly = control->NumDependents() <= 1;
    // The dependents are counted before this call because it may delete the wrapper, after which
    // control must not be touched.
    node->SetTMController(inner);
    if (wasHeldByNodeOnly)
        return;  // the host deleted the wrapper with its last reference
    bool usedByNode = false;
    for (ReferenceMaker* dep : control->Dependents())
        usedByNode = usedByNode || IsNode(dep);
    if (!usedByNode)
        control->DeleteReference(0);
}

INode* FindNodeOfObject(ReferenceTarget* object)
{
    if (object == nullptr)
        return nullptr;
    FirstNode finder;
    object->DoEnumDependents(&finder);
    return finder.m_node;
}
