#pragma once
// What the drawing filters read back from the scene objects the translators
// made: the node-data record (colour, layer, external-reference prefix and
// material handles of the entity) and the translator data record naming the
// translator class. Only the filters of this folder include it.

#include "translate/DwgObjTranslator.h"

class DynamicBlockEntry;
class LinkObjTranslator;
class Object;
class WStr;

// The node data of the object's base object: the world-draw translator's
// record first, else the generic one; null when it has neither (or one that
// reads as none).
DwgObjTranslator::NodeData* FilterNodeData(Object* object);

// A new translator of the class recorded in the object's translator data
// record (looked up on the object, then on its base object); the caller
// deletes it with DeleteMe. Null without a record, for a class the host does
// not know, or when the class is not a translator.
LinkObjTranslator* RecreateRecordedTranslator(Object* object);

// The host's registry entry for the nodes of a dynamic block whose source
// definition is named sourceName; null when the host has no such registry or
// no entry for the name.
DynamicBlockEntry* FindDynamicBlockEntry(const WStr& sourceName);
