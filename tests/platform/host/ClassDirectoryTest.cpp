/*
 * Checks how ClassDirectory stores class descriptors and finds them by the pair of super class and
 * class id. Desc stands in for a plug-in's descriptor and records calls, while ModuleCount and
 * ModuleClass present a fixed array the way a module would. Loader serves the deferred case, where
 * an entry exists before its descriptor does. The descriptors are shared at file scope, but each
 * test builds its own directories.
 */
#include "host/ClassDirectory.h"
#include "host/SuperClassIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Desc : ClassDesc {
    SClass_ID sid;
    Class_ID cid;
    const char* name;
    int resets = 0;
    // Starts as neither TRUE nor FALSE, so a value of TRUE later proves that Create ran and
    // received the flag.
    BOOL lastLoading = -1;
    Desc(SClass_ID s, Class_ID c, const char* n) : sid(s), cid(c), name(n) {}
    int IsPublic() override { return sid == UTILITY_CLASS_ID; }
    void* Create(BOOL loading) override
    {
        lastLoading = loading;
        return this;  // any non-null answer will do here
    }
    const char* ClassName() override { return name; }
    SClass_ID SuperClassID() override { return sid; }
    Class_ID ClassID() override { return cid; }
    const char* Category() override { return ""; }
    void ResetClassParams(BOOL) override { ++resets; }
};

// Two descriptors share this id on purpose: geom and shape differ only in super class, so a lookup
// by class id alone could not tell them apart.
const Class_ID kShared(0x608b1c8f, 0x2f0b0d2d);
Desc geom(GEOMOBJECT_CLASS_ID, kShared, "Composite");
Desc shape(SHAPE_CLASS_ID, kShared, "Composite");
Desc utility(UTILITY_CLASS_ID, Class_ID(0xa5ba7dc1, 0x8ba766d6), "Panel");
Desc* moduleClasses[] = {&geom, nullptr, &shape, &geom};

int ModuleCount()
{
    // Must equal the length of moduleClasses, since ModuleClass indexes the array without a check.
    return 4;
}

ClassDesc* ModuleClass(int i)
{
    return moduleClasses[i];
}

// Counts its calls and returns a preset answer. Load is static, so the object travels through the
// void pointer and has to outlive the directory's use of it.
struct Loader {
    ClassDesc* answer;
    int calls = 0;
    static ClassDesc* Load(void* self)
    {
        auto* l = static_cast<Loader*>(self);
        ++l->calls;
        return l->answer;
    }
};

TEST(ClassDirectory, ModuleClassesAreFoundBySuperClassAndClassId)
{
    ClassDirectory dir;
    EXPECT_EQ(dir.AddModuleClasses("carrow", ModuleCount, ModuleClass), 2);  // null and repeat skipped
    EXPECT_TRUE(dir.AddClass(&utility, "carrow"));
    EXPECT_FALSE(dir.AddClass(&utility));
    EXPECT_FALSE(dir.AddClass(nullptr));

    EXPECT_EQ(dir.FindClass(GEOMOBJECT_CLASS_ID, kShared), &geom);
    EXPECT_EQ(dir.FindClass(SHAPE_CLASS_ID, kShared), &shape);
    // The class id is known, but not under this super class.
    EXPECT_EQ(dir.FindClass(HELPER_CLASS_ID, kShared), nullptr);
    ClassEntry* e = dir.FindClassEntry(UTILITY_CLASS_ID, utility.cid);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsPublic());
    EXPECT_STREQ(e->ClassName(), "Panel");
    EXPECT_STREQ(e->ModuleName(), "carrow");

    // Create returns the descriptor itself, so comparing with &shape shows which descriptor was
    // asked.
    EXPECT_EQ(dir.CreateInstance(SHAPE_CLASS_ID, kShared, true), &shape);
    EXPECT_EQ(shape.lastLoading, TRUE);
    EXPECT_EQ(dir.CreateInstance(HELPER_CLASS_ID, kShared), nullptr);

    const std::vector<ClassEntry*> shapes = dir.ClassesOfSuperClass(SHAPE_CLASS_ID);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->CD(), &shape);

    // The descriptor outlives a single test, so the change in the count is checked and not its
    // absolute value.
    const int before = utility.resets;
    dir.ResetAllClassParams(TRUE);
    EXPECT_EQ(utility.resets, before + 1);

    dir.RemoveModuleClasses("carrow");
    // The utility class was added separately but under the same module name, so it goes together
    // with geom and shape.
    EXPECT_EQ(dir.Count(), 0);
}

TEST(ClassDirectory, DeferredClassLoadsOnceOrFailsForGood)
{
    // The last case answers with shape, which has the requested class id but the wrong super
    // class, and so must not be accepted.
    struct Case {
        const char* name;
        ClassDesc* answer;
        bool loads;
    } cases[] = {
        {"module answers the class", &geom, true},
        {"module is missing", nullptr, false},
        {"module answers another class", &shape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassDirectory dir;
        Loader loader{c.answer};
        ASSERT_TRUE(dir.AddDeferredClass(GEOMOBJECT_CLASS_ID, kShared, "Composite", "later", Loader::Load, &loader));
        EXPECT_FALSE(dir.AddDeferredClass(GEOMOBJECT_CLASS_ID, kShared, "Composite", "later", Loader::Load, &loader));
        ClassEntry* e = dir.FindClassEntry(GEOMOBJECT_CLASS_ID, kShared);
        ASSERT_NE(e, nullptr);
        // CD only reports what is already there; FullCD is the call that triggers loading.
        EXPECT_EQ(e->CD(), nullptr);
        EXPECT_EQ(e->FullCD() != nullptr, c.loads);
        // Asked twice on purpose: with a single loader call in total, the second answer must come
        // from the remembered result, also after a failure.
        EXPECT_EQ(e->FullCD() != nullptr, c.loads);
        EXPECT_EQ(loader.calls, 1);
        EXPECT_EQ(e->IsLoaded(), c.loads);
    }
}

}  // namespace
