/*
 * Turns a light block reference into a light with its node, and for spots a target with a node of
 * its own. The block name picks the light type, and the reference's extended data is then walked
 * once for name, position, target and cone. Missing objects are created before the transforms are
 * set, and names and layers come last, when the nodes exist. Init has to run first, as it fetches
 * the layer table. The caller's object and node are written only at the successful end.
 */
#include "translate/DwgLightTrans.h"

#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingResBuffer.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/SortKey.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Lights.h"
#include "link/GeometryHelpers.h"
#include "link/GetString.h"
#include "link/LinkTableRecord.h"
#include "link/NodeHelpers.h"
#include "translate/DwgObjAdapter.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr unsigned kOmniName = 20722;
constexpr unsigned kSpotName = 20723;
constexpr unsigned kDirectName = 20724;
constexpr unsigned kTargetSuffix = 20725;

// Extended-data group codes of the light record.
constexpr short kXdString = 1000;
constexpr short kXdControl = 1002;
constexpr short kXdPoint = 1010;
constexpr short kXdTarget = 1011;
constexpr short kXdReal = 1040;

// Only the first text is folded to upper case, and only for the letters a to z, so the second must
// be given in capitals. Both must end together: "Direct" equals "DIRECT", while "DIRECTS" does
// not.
bool SameText(const WStr& a, const char* b)
{
    const char16_t* s = a.data();
    for (; *s != 0 && *b != 0; ++s, ++b) {
        char16_t c = *s;
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<char16_t>(*b))
            return false;
    }
    return *s == 0 && *b == 0;
}

Point3 ToPoint3(const double* xyz)
{
    return Point3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
}

// The format must take exactly one string. Text beyond 1023 characters is cut off.
CStr Formatted(unsigned id, const char* fallback, const CStr& value)
{
    const char* format = GetString(id);
    char text[1024];
    std::snprintf(text, sizeof(text), format != nullptr ? format : fallback, value.data());
    return CStr(text);
}

} // namespace

int DwgLightTrans::LightTypeOf(const WStr& blockName)
{
    if (SameText(blockName, "OVERHEAD"))
        return kOmni;
    if (SameText(blockName, "DIRECT"))
        return kDistant;
    if (SameText(blockName, "SH_SPOT"))
        return kSpot;
    return -1;
}

int DwgLightTrans::Init(DbObjAdapter* adapter, LinkTableRecord* record)
{
    // Cleared before the base Init, so a failed start leaves no table from an earlier record
    // behind.
    m_layerTable = nullptr;
    if (DwgObjTranslator::Init(adapter, record) == 0)
        return 0;
    m_layerTable = RecordLayerTable(record);
    return 1;
}

int DwgLightTrans::UpdateRezObject(SortKey* /*key*/, ReferenceTarget*& object, INode*& node)
{
    if (m_dwgAdapter == nullptr || m_object == nullptr)
        return 0;
    DrawingBlockReference* reference = m_object->asBlockReference();
    if (reference == nullptr)
        return 0;
    const int type = LightTypeOf(m_dwgAdapter->ReferenceName());
    if (type < 0)
        return 0;
    m_lightType = type;
    m_light = object != nullptr ? dynamic_cast<Object*>(object) : nullptr;
    // When only the light is handed in, its node is looked up from it. The target is reached
    // through the node, so without a node there is no target either.
    m_lightNode = node != nullptr ? node : (m_light != nullptr ? FindNodeOfObject(m_light) : nullptr);
    m_targetNode = m_lightNode != nullptr ? m_lightNode->GetTarget() : nullptr;
    m_target = m_targetNode != nullptr ? m_targetNode->GetObjectRef() : nullptr;

    // The light record: the first braced group holds the name, the position
    // and the target; the second the cone as reals after its brace.
    m_lightName = WStr();
    // These values stand when the extended data is absent or lacks an entry: a light at the origin
    // shining down, with a cone of 43 and 45.
    Point3 position(0.0f, 0.0f, 0.0f);
    Point3 targetPoint(0.0f, 0.0f, -1.0f);
    float hotspot = 43.0f, falloff = 45.0f;
    DrawingResBuffer* xdata = nullptr;
    if (m_dwgAdapter->GetXData(nullptr, xdata) && xdata != nullptr) {
        // depth is the current nesting and falls on a closing brace, while opened counts the
        // opening braces met so far and never falls. Together they tell the first group from the
        // second.
        int depth = 0, opened = 0, realsAfterBrace = 0;
        float r1 = 0.0f;
        for (xdata->start(); !xdata->isDone(); xdata->next()) {
            const short code = xdata->type();
            if (code == kXdControl) {
                const char16_t* s = xdata->getString();
                if (s != nullptr && s[0] == u'{') {
                    ++depth;
                    ++opened;
                    realsAfterBrace = 0;
                } else if (s != nullptr && s[0] == u'}' && depth > 0) {
                    --depth;
                }
                continue;
            }
            // For the sequence { name position { reals } } the name is read at opened 1, depth 1
            // and the reals at opened 2, depth 2. Once the second brace has opened, nothing more
            // is taken for the first group. Several strings in that group are joined into one
            // name.
            if (opened == 1 && depth == 1) {
                if (code == kXdString && xdata->getString() != nullptr)
                    m_lightName = WStr((std::u16string(m_lightName.data()) + xdata->getString()).c_str());
                else if (code == kXdPoint && xdata->getPoint() != nullptr)
                    position = ToPoint3(xdata->getPoint());
                else if (code == kXdTarget && xdata->getPoint() != nullptr)
                    targetPoint = ToPoint3(xdata->getPoint());
            } else if (opened == 2 && depth == 2 && code == kXdReal) {
                const float r = static_cast<float>(xdata->getReal());
                // Only the first two reals after the brace count; later ones are skipped. The
                // first is doubled, so 20 gives a hotspot of 40, and it is kept in r1 because the
                // second is combined with it.
                if (realsAfterBrace == 0) {
                    r1 = r;
                    hotspot = 2.0f * r1;
                } else if (realsAfterBrace == 1) {
                    falloff = 2.0f * r1 - 2.0f * r;
                }
                ++realsAfterBrace;
            }
        }
        // Name and points have been copied out by now; the buffer must not be used after this
        // call.
        m_dwgAdapter->FreeXData();
    }

    const bool isNew = m_light == nullptr;
    if (isNew) {
        const int hostType = type == kSpot ? TSPOT_LIGHT : type == kDistant ? DIR_LIGHT : OMNI_LIGHT;
        m_light = new GenLight(hostType);
        m_lightNode = CreateWrappedNode(m_light, nullptr);
        if (m_lightNode == nullptr) {
            m_light->DeleteThis();
            m_light = nullptr;
            return 0;
        }
        SortKey::SetIsLinkNode(m_lightNode, false);
        if (type == kSpot) {
            m_target = new TargetObject;
            m_targetNode = CreateWrappedNode(m_target, nullptr);
            if (m_targetNode == nullptr) {
                // A spot without its target is not made at all.
                m_target->DeleteThis();
                if (Interface* ip = GetCOREInterface())
                    ip->DeleteNode(m_lightNode, FALSE);
                m_target = nullptr;
                m_light = nullptr;
                m_lightNode = nullptr;
                return 0;
            }
            SortKey::SetIsLinkNode(m_targetNode, false);
            AttachChildNodeWrapped(GetCOREInterface(), m_lightNode, m_targetNode);
        }
    }
    auto* light = dynamic_cast<LightObject*>(m_light);
    if (light == nullptr)
        return 0;
    // Colour and on state are set on reload as well, so changes made to them in the scene do not
    // last.
    light->SetRGBColor(0, Point3(1.0f, 1.0f, 1.0f));
    light->SetUseLight(TRUE);

    if (type == kSpot) {
        if (m_targetNode != nullptr) {
            // A copy is moved by the geo reference, because targetPoint is still needed in drawing
            // coordinates for the direction below.
            Point3 at = targetPoint;
            GeoReferenceTransform(&at, 1);
            Matrix3 ttm(true);
            ttm.SetTrans(at);
            UnitScaleTransform(ttm, m_settings);
            SetNodeTransform(m_targetNode, ttm);
        }
        light->SetHotspot(0, hotspot);
        light->SetFallsize(0, falloff);
    } else if (type == kDistant) {
        // A distant light takes its aim from the block's placement, not from the stored target.
        // With the position at the origin, a block inserted at (0, 0, 10) gives the target (0, 0,
        // -10) and so a light shining straight down.
        Matrix3 block(true);
        GeMatrixToMatrix3(reference->blockTransform(), block);
        targetPoint = -block.GetTrans();
    }

    // Both points are still in drawing coordinates here. If they coincide, the light shines down,
    // since a zero vector has no direction to normalize.
    Point3 direction = targetPoint - position;
    if (direction.LengthSquared() == 0.0f)
        direction = Point3(0.0f, 0.0f, -1.0f);
    direction = direction.Normalize();
    KvGeMatrix3d frame;
    // The light shines down its local -z.
    DwgObjAdapter::ArbAxisGe(KvGeVector3d(-direction.x, -direction.y, -direction.z), frame);
    Matrix3 tm(true);
    GeMatrixToMatrix3(frame, tm);
    // The frame above holds only the orientation; the position is moved by the geo reference and
    // set afterwards, so that the unit scale sees the complete matrix.
    Point3 at = position;
    GeoReferenceTransform(&at, 1);
    tm.SetTrans(at);
    tm.ValidateFlags();
    UnitScaleTransform(tm, m_settings);
    SetNodeTransform(m_lightNode, tm);
    UnitScaleTransform(m_light, m_settings);

    // Names are given once, at creation, so a reload keeps those of existing nodes. With the
    // fallback formats, prefix "A-" and name "Key" make "Spot:A-Key".
    if (isNew) {
        WStr shown = m_lightName;
        if (m_namePrefix.Length() > 0)
            shown = WStr((std::u16string(m_namePrefix.data()) + m_lightName.data()).c_str());
        const unsigned id = type == kSpot ? kSpotName : type == kDistant ? kDirectName : kOmniName;
        CStr name = Formatted(id, type == kSpot ? "Spot:%s" : type == kDistant ? "Direct:%s" : "Omni:%s",
                              CStr(shown));
        if (Interface* ip = GetCOREInterface())
            ip->MakeNameUnique(name);
        m_lightNode->SetName(name.data());
        if (m_targetNode != nullptr) {
            const char* suffix = GetString(kTargetSuffix);
            // Built from the name after it was made unique, so light and target keep matching
            // names, such as "Spot:A-Key" and "Spot:A-Key.Target".
            CStr targetName(name);
            targetName += suffix != nullptr ? suffix : ".Target";
            m_targetNode->SetName(targetName.data());
        }
    }
    if (m_layerTable != nullptr) {
        // The flag tells the layer table whether the nodes are new (1) or updated (0); light and
        // target get the same layer.
        const DWORD flags = isNew ? 1 : 0;
        m_layerTable->AssignLayerUndecorated(m_dwgAdapter->LayerName().data(), m_namePrefix.data(), m_lightNode,
                                             flags);
        if (m_targetNode != nullptr)
            m_layerTable->AssignLayerUndecorated(m_dwgAdapter->LayerName().data(), m_namePrefix.data(),
                                                 m_targetNode, flags);
    }
    object = m_light;
    node = m_lightNode;
    return 1;
}
