#pragma once
// Scene-node helpers: nodes whose transform the host's wrapper transform
// controller holds (so a reload can set the drawing's transform without
// touching the user's own animation underneath), undoing that wrapping, and
// finding the node of an object.

class Interface;
class INode;
class Matrix3;
class Object;
class ReferenceTarget;

// The base object under the node's object reference (through any modifier
// stack), or null.
Object* GetNodeBaseObject(INode* node);

// A new scene node for object with the given name and a new wrapper as its
// transform controller (made with undo recording suspended); null when the
// host cannot make the node.
INode* CreateWrappedNode(Object* object, const char* name);
// Binds node to target (lights and cameras with a target), then wraps the
// node's current transform controller.
void AttachChildNodeWrapped(Interface* ip, INode* node, INode* target);
// Sets the wrapper's matrix when the node is wrapped, else the node's
// transform at time 0.
void SetNodeTransform(INode* node, const Matrix3& tm);
// Puts the node's own controller back in place of the wrapper; nothing for a
// null node, a node without controller or one that is not wrapped.
void UnwrapNodeTransformController(INode* node);

// The first scene node among the object's dependents (not looking past a
// node), or null.
INode* FindNodeOfObject(ReferenceTarget* object);
