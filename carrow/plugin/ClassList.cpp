/*
 * Maps a class index to the descriptor behind it through a constant array of getter functions. The
 * array holds addresses only, so loading the module creates no descriptor through it;
 * CarrowClassDesc checks the index and calls the one getter it selects. The position in the array
 * is the index the host uses, which makes the order part of the contract: an entry put in the
 * middle moves each later class to a new index. Adding or removing a class means changing the
 * array and kCarrowNumClasses together.
 */
#include "plugin/ClassList.h"

#include "grouping/DwgFilterList.h"
#include "grouping/DwgFilters.h"
#include "grouping/DwgLayerTableImpl.h"
#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/QeMaterialTableImpl.h"
#include "grouping/QeObjectTableImpl.h"
#include "grouping/QeObjectTableRecord.h"
#include "grouping/SortKey.h"
#include "link/DwgFactory.h"
#include "link/DwgImporter.h"
#include "link/DwgTableRecord.h"
#include "objects/LinkBlockInstance.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "objects/LinkOriginPtHelper.h"
#include "objects/PolymorphicGeom.h"
#include "plugin/CarrowActions.h"
#include "translate/DwgPointTrans.h"
#include "ui/DBManUIClassDesc.h"

#include <iterator>

namespace {

using Getter = ClassDesc* (*)();

// The host asks by index and shows the public classes in this order; the
// pairs at 7/8, 9/10, 11/12 and 34/35 are one class offered under the
// geometric-object and the shape super class.
constexpr Getter kClassList[] = {
    GetDBManUIClassDesc,                                 // 0
    GetLinkTableDescWithActions,                         // 1
    GetDwgTableRecDesc,                                  // 2
    GetQeObjectTableDesc,                                // 3
    GetLinkOriginClassDesc,                              // 4
    SortKey::CLASSDESC,                                  // 5
    GetQeObjectTableRecordDesc,                          // 6
    GetGeomLinkLeafClassDesc,                            // 7
    GetShapeLinkLeafClassDesc,                           // 8
    GetGeomLinkCompositeClassDesc,                       // 9
    GetShapeLinkCompositeClassDesc,                      // 10
    GetGeomPolymorphicGeomDesc,                          // 11
    GetShapePolymorphicGeomDesc,                         // 12
    GetDwgLayerFilterClassDesc,                          // 13
    GetDwgColorFilterClassDesc,                          // 14
    GetDwgHandleFilterClassDesc,                         // 15
    GetAlwaysEqualKeyClassDesc,                          // 16
    GetDwgExtrusionFilterClassDesc,                      // 17
    GetDwgBlockDefFilterClassDesc,                       // 18
    GetNullKeyClassDesc,                                 // 19
    GetDwgBlockInsFilterClassDesc,                       // 20
    GetDwgFilterListClassDesc,                           // 21
    GetDwgFactoryDesc,                                   // 22
    GetIntPacketClassDesc,                               // 23
    GetInt64PacketClassDesc,                             // 24
    GetFloatPacketClassDesc,                             // 25
    GetDoublePacketClassDesc,                            // 26
    GetStringPacketClassDesc,                            // 27
    GetPointPacketClassDesc,                             // 28
    GetBoolPacketClassDesc,                              // 29
    GetDwgLightPacketClassDesc,                          // 30
    GetDwgCameraPacketClassDesc,                         // 31
    GetDwgGridPacketClassDesc,                           // 32
    GetDwgBlockInstanceFilterClassDesc,                  // 33
    GetGeomLinkBlockInstanceDesc,                        // 34
    GetShapeLinkBlockInstanceDesc,                       // 35
    GetDwgAlwaysEqualFilterClassDesc,                    // 36
    QeMaterialTableImpl::CLASSDESC,                      // 37
    GetDwgTableEntryPacketClassDesc,                     // 38
    GetDwgBlockInsAsNodeHierarchyFilterClassDesc,                // 39
    GetDwgEntityPacketClassDesc,                                 // 40
    GetDwgPluginTranslatorForwardingFilterClassDesc,             // 41
    DwgLayerTableImpl::CLASSDESC,                                // 42
    GetCarrowAsDwgImporterDesc,                                  // 43
    GetDwgEnhancedLayerFilterClassDesc,                          // 44
    GetDwgEnhLayerPacketClassDesc,                               // 45
    GetDwgPointTransDesc,                                        // 46
    GetDwgEnhColorPacketClassDesc,                               // 47
    GetDwgExtrusionPacketClassDesc,                              // 48
    GetDwgLayerMaterialFilterClassDesc,                          // 49
    GetDwgLayerMaterialPacketClassDesc,                          // 50
    GetDwgMaterialFilterClassDesc,                               // 51
    GetDwgMaterialPacketClassDesc,                               // 52
    GetDwgSunPacketClassDesc,                                    // 53
};

// Ties the array to the count the bounds check below uses. With fewer entries than the count the
// last indices would read past the array; with more, the surplus classes could not be reached.
// Only the number is compared, so two swapped entries still compile and show up only against the
// index notes beside them.
static_assert(std::size(kClassList) == kCarrowNumClasses, "the host is told this many classes");

} // namespace

// The result points to an object of static lifetime, so a caller must not delete it.
ClassDesc* CarrowClassDesc(int index)
{
    // index is signed, so both ends need a test: 0 to 53 pass, while -1 and 54 give null.
    if (index < 0 || index >= kCarrowNumClasses)
        return nullptr;
    // Index 1, for example, calls GetLinkTableDescWithActions, which returns its wrapper around
    // the link table's descriptor, so the host is offered the action table as well. Asking again
    // for an index calls the getter again; that one hands back the same static object.
    return kClassList[index]();
}
