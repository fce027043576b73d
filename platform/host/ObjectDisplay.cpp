/*
 * Draws an object's meshes, lines, splines and markers through the viewport's graphics window, and
 * picks by running the same geometry against a hit region. Both entry points set the transform
 * first, so neither relies on what an earlier call left there.
 */
#include "host/ObjectDisplay.h"

#include "host/BezierShape.h"
#include "host/GraphicsWindow.h"
#include "host/INode.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/ViewExp.h"

namespace {

void Draw(GraphicsWindow* gw, const DisplayGeometry& geom)
{
    if (geom.mesh)
        geom.mesh->render(gw);
    if (geom.lines)
        geom.lines->Render(gw);
    if (geom.splines)
        geom.splines->Render(gw);
    for (int i = 0; i < geom.numMarkers; ++i)
        gw->marker(&geom.markers[i], PLUS_SIGN_MRKR);
}

}  // namespace

int DisplayObjectGeometry(TimeValue t, INode* inode, ViewExp* vpt, const DisplayGeometry& geom)
{
    if (!vpt)
        return 0;
    GraphicsWindow* gw = vpt->getGW();
    gw->setTransform(inode ? inode->GetObjectTM(t) : Matrix3(true));
    Draw(gw, geom);
    return 0;
}

int HitTestObjectGeometry(TimeValue t, INode* inode, int type, int crossing, IPoint2* p, ViewExp* vpt,
                          const DisplayGeometry& geom)
{
    if (!vpt || !p)
        return 0;
    GraphicsWindow* gw = vpt->getGW();
    HitRegion hr;
    MakeHitRegion(hr, type, crossing, 4, p);
    // Kept so that the caller's limits come back at the end, whether or not something was hit.
    const DWORD limits = gw->getRndLimits();
    gw->setRndLimits(limits | GW_PICK);
    gw->setTransform(inode ? inode->GetObjectTM(t) : Matrix3(true));
    // Stops at the first kind of geometry that is hit; markers are tried only when all three miss.
    bool hit = (geom.mesh && geom.mesh->select(gw, &hr, true)) || (geom.lines && geom.lines->Select(gw, &hr, true)) ||
               (geom.splines && geom.splines->Select(gw, &hr, true));
    if (!hit && geom.numMarkers > 0) {
        gw->setHitRegion(&hr);
        // Cleared so that the code read after the loop comes from these markers alone.
        gw->clearHitCode();
        for (int i = 0; i < geom.numMarkers; ++i)
            gw->marker(&geom.markers[i], PLUS_SIGN_MRKR);
        hit = gw->checkHitCode();
        // The region is a local variable, so the window must not keep its address after the
        // return.
        gw->setHitRegion(nullptr);
    }
    gw->setRndLimits(limits);
    return hit ? 1 : 0;
}
