/*
 * Builds one descriptor for each class and super class pair the host offers, and adds them to a
 * class directory under the name "host". Most classes are default-constructed through the
 * HostClassDesc template, while lights and cameras need a constructor argument and so have
 * descriptors of their own. The list is created on first use and shared by later calls, whichever
 * directory they name. A directory holds pointers into that list, so the descriptors are never
 * freed.
 */
#include "host/HostObjectClasses.h"

#include "host/Bitmaps.h"
#include "host/Cameras.h"
#include "host/ClassDirectory.h"
#include "host/Daylight.h"
#include "host/DerivedObject.h"
#include "host/ExtrudeMod.h"
#include "host/Helpers.h"
#include "host/HostClassDesc.h"
#include "host/LinearShape.h"
#include "host/Lights.h"
#include "host/MultiMtl.h"
#include "host/SimpleLeaf.h"
#include "host/SplineShape.h"
#include "host/StdMat.h"
#include "host/TriObject.h"

#include <vector>

namespace {

// One light class serves several class ids, so the type for its constructor is kept here; the
// template can only call a default constructor.
class GenLightClassDesc : public ClassDesc {
public:
    GenLightClassDesc(int type, const char* name, Class_ID cid) : m_type(type), m_name(name), m_cid(cid) {}
    int IsPublic() override { return 1; }
    // A void pointer may only be cast back to the type it was made from, so the conversion to
    // Animatable comes first. Whoever receives the result must cast it to Animatable before going
    // on to a derived type.
    void* Create(BOOL) override { return static_cast<Animatable*>(new GenLight(m_type)); }
    const char* ClassName() override { return m_name; }
    SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
    Class_ID ClassID() override { return m_cid; }
    const char* Category() override { return ""; }

private:
    int m_type;
    // Only the pointer is kept, so the text must outlive the descriptor; the string literals
    // passed below do.
    const char* m_name;
    Class_ID m_cid;
};

// A single flag picks the constructor argument, the name and the class id, so the three cannot
// disagree.
class GenCameraClassDesc : public ClassDesc {
public:
    explicit GenCameraClassDesc(bool targeted) : m_targeted(targeted) {}
    int IsPublic() override { return 1; }
    void* Create(BOOL) override { return static_cast<Animatable*>(new GenCamera(m_targeted)); }
    const char* ClassName() override { return m_targeted ? "Target Camera" : "Free Camera"; }
    SClass_ID SuperClassID() override { return CAMERA_CLASS_ID; }
    Class_ID ClassID() override { return m_targeted ? TARGET_CAMERA_CLASS_ID : FREE_CAMERA_CLASS_ID; }
    const char* Category() override { return ""; }

private:
    bool m_targeted;
};

// Built on the first call, kept for the life of the process: the class
// directory may still hand them out while other statics are torn down.
std::vector<ClassDesc*>& Descriptors()
{
    // The initialiser of a local static runs once, even when two threads make the first call
    // together.
    static std::vector<ClassDesc*>* list = [] {
        auto* lp = new std::vector<ClassDesc*>;
        auto& l = *lp;
        // The last argument is the public flag; entries that leave it out, such as the compounds
        // and the sun, get 0.
        l.push_back(new HostClassDesc<TriObject>("Editable Mesh", GEOMOBJECT_CLASS_ID, TRIOBJ_CLASS_ID, 1));
        l.push_back(new HostClassDesc<SplineShape>("Editable Spline", SHAPE_CLASS_ID, SPLINESHAPE_CLASS_ID, 1));
        l.push_back(new HostClassDesc<LinearShape>("Linear Shape", SHAPE_CLASS_ID, LINEARSHAPE_CLASS_ID, 0));
        l.push_back(new HostClassDesc<DerivedObject>("Derived Object", GEN_DERIVOB_CLASS_ID,
                                                     DERIVED_OBJECT_CLASS_ID, 0));
        l.push_back(new HostClassDesc<ExtrudeMod>("Extrude", OSM_CLASS_ID, EXTRUDE_CLASS_ID, 1));
        l.push_back(new GenLightClassDesc(OMNI_LIGHT, "Omni", OMNI_LIGHT_CLASS_ID));
        l.push_back(new GenLightClassDesc(TSPOT_LIGHT, "Target Spot", SPOT_LIGHT_CLASS_ID));
        l.push_back(new GenLightClassDesc(DIR_LIGHT, "Directional", DIR_LIGHT_CLASS_ID));
        l.push_back(new HostClassDesc<TargetObject>("Target", GEOMOBJECT_CLASS_ID, TARGET_CLASS_ID, 0));
        l.push_back(new GenCameraClassDesc(false));
        l.push_back(new GenCameraClassDesc(true));
        l.push_back(new HostClassDesc<GridHelpObject>("Grid", HELPER_CLASS_ID, GRIDHELP_CLASS_ID, 1));
        l.push_back(new HostClassDesc<PointHelpObject>("Point", HELPER_CLASS_ID, POINTHELP_CLASS_ID, 1));
        // A compound's and a leaf's super class follows what they hold, so
        // each is known under both families.
        l.push_back(new HostClassDesc<SimpleComposite>("Composite", GEOMOBJECT_CLASS_ID, SIMPLE_COMPOSITE_CLASS_ID));
        // Same class id as the entry before, with another super class: a class id alone does not
        // single out a descriptor, and both parts are needed to tell these apart.
        l.push_back(new HostClassDesc<SimpleComposite>("Composite", SHAPE_CLASS_ID, SIMPLE_COMPOSITE_CLASS_ID));
        l.push_back(new HostClassDesc<SimpleLeaf>("Leaf", GEOMOBJECT_CLASS_ID, SIMPLE_LEAF_CLASS_ID));
        l.push_back(new HostClassDesc<SimpleLeaf>("Leaf", SHAPE_CLASS_ID, SIMPLE_LEAF_CLASS_ID));
        l.push_back(new HostClassDesc<DaylightSun>("Sun", LIGHT_CLASS_ID, DAYLIGHT_SUN_CLASS_ID));
        l.push_back(new HostClassDesc<SunPositionControl>("Sun Position", CTRL_MATRIX3_CLASS_ID,
                                                          SUN_POSITION_CONTROL_CLASS_ID));
        l.push_back(new HostClassDesc<CompassObject>("Compass", HELPER_CLASS_ID, COMPASS_CLASS_ID));
        l.push_back(new HostClassDesc<StdMat>("Standard", MATERIAL_CLASS_ID, STDMAT_CLASS_ID, 1));
        l.push_back(new HostClassDesc<MultiMtl>("Multi/Sub-Object", MATERIAL_CLASS_ID, MULTIMTL_CLASS_ID, 1));
        l.push_back(new HostClassDesc<BitmapTex>("Bitmap", TEXMAP_CLASS_ID, BMTEX_CLASS_ID, 1));
        return lp;
    }();
    return *list;
}

}  // namespace

int RegisterHostObjectClasses(ClassDirectory& directory)
{
    // Runs on every call, whichever directory is given, and is not part of the returned count.
    RegisterDaylightSystemFactory();
    int added = 0;
    // Each call offers the same descriptor pointers, and only those the directory accepts are
    // counted: if it takes 21 of the 23, the answer is 21.
    for (ClassDesc* cd : Descriptors())
        if (directory.AddClass(cd, "host"))
            ++added;
    return added;
}

int RegisterHostObjectClasses()
{
    return RegisterHostObjectClasses(GetClassDirectory());
}
