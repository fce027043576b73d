/*
 * Checks the rules that light and camera objects keep when given awkward values: cone angles stay
 * in order and within limits, an unknown light type falls back to omni, and a field of view is
 * capped.
 */
#include "host/Cameras.h"
#include "host/Lights.h"

#include <gtest/gtest.h>

TEST(LightsTest, ConeAnglesStayOrdered)
{
    struct Case {
        const char* name;
        float hotspot, falloff;  // set in this order
        float wantHot, wantFall;
    } cases[] = {
        {"ordinary", 30.0f, 50.0f, 30.0f, 50.0f},
        {"falloff below hotspot pulls it down", 40.0f, 20.0f, 20.0f, 20.0f},
        {"hotspot past falloff pushes it up", 170.0f, 170.0f, 170.0f, 170.0f},
        {"beyond the limits", -5.0f, 500.0f, 0.5f, 179.5f},
    };
    // The angle set last wins. Hotspot 40 followed by falloff 20 pulls the hotspot down to 20, and
    // the limits turn -5 and 500 into 0.5 and 179.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GenLight spot(TSPOT_LIGHT);
        spot.SetHotspot(0, c.hotspot);
        spot.SetFallsize(0, c.falloff);
        Interval valid = FOREVER;
        EXPECT_FLOAT_EQ(spot.GetHotspot(0, valid), c.wantHot);
        EXPECT_FLOAT_EQ(spot.GetFallsize(0, valid), c.wantFall);
    }
}

TEST(LightsTest, TypeGivesClassAndName)
{
    struct Case {
        int type;
        Class_ID cid;
        const char* name;
    } cases[] = {
        {OMNI_LIGHT, OMNI_LIGHT_CLASS_ID, "Omni"},
        {TSPOT_LIGHT, SPOT_LIGHT_CLASS_ID, "Target Spot"},
        {DIR_LIGHT, DIR_LIGHT_CLASS_ID, "Directional"},
        {42, OMNI_LIGHT_CLASS_ID, "Omni"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GenLight light(c.type);
        EXPECT_EQ(light.ClassID(), c.cid);
        EXPECT_EQ(light.SuperClassID(), LIGHT_CLASS_ID);
        EXPECT_STREQ(light.GetObjectName(), c.name);
        // A light evaluates to itself, not to a converted copy.
        EXPECT_EQ(light.Eval(0).obj, &light);
    }
    GenCamera cam(true);
    cam.SetFOV(0, 10.0f);  // radians beyond 179 degrees
    Interval valid = FOREVER;
    // Ten radians are about 573 degrees, so the camera must hold 179 degrees, about 3.124 radians.
    EXPECT_NEAR(cam.GetFOV(0, valid), 179.0f * 0.017453292f, 1e-5f);
    EXPECT_EQ(cam.ClassID(), TARGET_CAMERA_CLASS_ID);
}
