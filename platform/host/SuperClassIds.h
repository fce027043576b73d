// Host stand-in: the super class ids by which the host sorts its classes.
// The class directory finds a class by (super class id, class id), and a scene
// file records both for every object, so an object's SuperClassID and the
// descriptor it was created through must agree.
#pragma once

#include "host/Class_ID.h"

inline constexpr SClass_ID BASENODE_CLASS_ID = 0x0001;      // scene nodes
inline constexpr SClass_ID GEN_DERIVOB_CLASS_ID = 0x0002;   // modifier-stack objects
inline constexpr SClass_ID OBREF_CLASS_ID = 0x000C;         // stands in for another object; walks pass through
inline constexpr SClass_ID XREFOBJ_CLASS_ID = 0x000D;       // the same, and counted with nodes as an owner
inline constexpr SClass_ID GEOMOBJECT_CLASS_ID = 0x0010;
inline constexpr SClass_ID CAMERA_CLASS_ID = 0x0020;
inline constexpr SClass_ID LIGHT_CLASS_ID = 0x0030;
inline constexpr SClass_ID SHAPE_CLASS_ID = 0x0040;
inline constexpr SClass_ID HELPER_CLASS_ID = 0x0050;
inline constexpr SClass_ID REF_TARGET_CLASS_ID = 0x0100;    // plain reference targets of plug-ins
inline constexpr SClass_ID REF_MAKER_CLASS_ID = 0x0200;     // plain reference holders of plug-ins
inline constexpr SClass_ID OSM_CLASS_ID = 0x0810;           // object-space modifiers
inline constexpr SClass_ID WSM_CLASS_ID = 0x0820;           // world-space modifiers
inline constexpr SClass_ID SCENE_IMPORT_CLASS_ID = 0x0A10;
inline constexpr SClass_ID MATERIAL_CLASS_ID = 0x0C00;
inline constexpr SClass_ID UTILITY_CLASS_ID = 0x1020;
inline constexpr SClass_ID CTRL_FLOAT_CLASS_ID = 0x9003;
inline constexpr SClass_ID CTRL_MATRIX3_CLASS_ID = 0x9008;  // transform controllers
