#include "kvdb/KvDbDatabase.h"

#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbMaterial.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvGiClasses.h"
#include "kvdb/KvGiMaterial.h"
#include "kvdb/KvRxDictionary.h"

// The library's runtime classes, each with its parent. They are registered
// by kvdbInitLibrary, never by static constructors, so that start-up order
// is the order of the calls.

KVRX_DEFINE_MEMBERS(KvGiDrawable);
KVRX_DEFINE_MEMBERS(KvDbObject);
KVRX_DEFINE_MEMBERS(KvDbEntity);
KVRX_DEFINE_MEMBERS(KvDbCurve);
KVRX_DEFINE_MEMBERS(KvDbLine);
KVRX_DEFINE_MEMBERS(KvDbCircle);
KVRX_DEFINE_MEMBERS(KvDbArc);
KVRX_DEFINE_MEMBERS(KvDbEllipse);
KVRX_DEFINE_MEMBERS(KvDbSpline);
KVRX_DEFINE_MEMBERS(KvDbPolyline);
KVRX_DEFINE_MEMBERS(KvDbComplexEntity);
KVRX_DEFINE_MEMBERS(KvDb2dPolyline);
KVRX_DEFINE_MEMBERS(KvDb3dPolyline);
KVRX_DEFINE_MEMBERS(KvDbPolygonMesh);
KVRX_DEFINE_MEMBERS(KvDbPolyFaceMesh);
KVRX_DEFINE_MEMBERS(KvDbVertex);
KVRX_DEFINE_MEMBERS(KvDbSequenceEnd);
KVRX_DEFINE_MEMBERS(KvDbPoint);
KVRX_DEFINE_MEMBERS(KvDbTrace);
KVRX_DEFINE_MEMBERS(KvDbSolid);
KVRX_DEFINE_MEMBERS(KvDbFace);
KVRX_DEFINE_MEMBERS(KvDbShape);
KVRX_DEFINE_MEMBERS(KvDbText);
KVRX_DEFINE_MEMBERS(KvDbAttribute);
KVRX_DEFINE_MEMBERS(KvDbAttributeDefinition);
KVRX_DEFINE_MEMBERS(KvDbMText);
KVRX_DEFINE_MEMBERS(KvDbBlockReference);
KVRX_DEFINE_MEMBERS(KvDbMInsertBlock);
KVRX_DEFINE_MEMBERS(KvDbDimension);
KVRX_DEFINE_MEMBERS(KvDbLeader);
KVRX_DEFINE_MEMBERS(KvDbFcf);
KVRX_DEFINE_MEMBERS(KvDbHatch);
KVRX_DEFINE_MEMBERS(KvDbRay);
KVRX_DEFINE_MEMBERS(KvDbXline);
KVRX_DEFINE_MEMBERS(KvDbSubDMesh);
KVRX_DEFINE_MEMBERS(KvDbImage);
KVRX_DEFINE_MEMBERS(KvDbRasterImage);
KVRX_DEFINE_MEMBERS(KvDbFrame);
KVRX_DEFINE_MEMBERS(KvDbOle2Frame);
KVRX_DEFINE_MEMBERS(KvDbLight);
KVRX_DEFINE_MEMBERS(KvDbModelerEntity);
KVRX_DEFINE_MEMBERS(KvDb3dSolid);
KVRX_DEFINE_MEMBERS(KvDbBody);
KVRX_DEFINE_MEMBERS(KvDbRegion);
KVRX_DEFINE_MEMBERS(KvDbViewport);
KVRX_DEFINE_MEMBERS(KvDbProxyEntity);
KVRX_DEFINE_MEMBERS(KvDbDictionary);
KVRX_DEFINE_MEMBERS(KvDbXrecord);
KVRX_DEFINE_MEMBERS(KvDbProxyObject);
KVRX_DEFINE_MEMBERS(KvDbLayout);
KVRX_DEFINE_MEMBERS(KvDbMaterial);
KVRX_DEFINE_MEMBERS(KvDbSun);
KVRX_DEFINE_MEMBERS(KvDbSymbolTableRecord);
KVRX_DEFINE_MEMBERS(KvDbBlockTableRecord);
KVRX_DEFINE_MEMBERS(KvDbLayerTableRecord);
KVRX_DEFINE_MEMBERS(KvDbLinetypeTableRecord);
KVRX_DEFINE_MEMBERS(KvDbTextStyleTableRecord);
KVRX_DEFINE_MEMBERS(KvDbUCSTableRecord);
KVRX_DEFINE_MEMBERS(KvDbAbstractViewTableRecord);
KVRX_DEFINE_MEMBERS(KvDbViewTableRecord);
KVRX_DEFINE_MEMBERS(KvDbViewportTableRecord);
KVRX_DEFINE_MEMBERS(KvDbRegAppTableRecord);
KVRX_DEFINE_MEMBERS(KvDbDimStyleTableRecord);
KVRX_DEFINE_MEMBERS(KvDbSymbolTable);
KVRX_DEFINE_MEMBERS(KvDbBlockTable);
KVRX_DEFINE_MEMBERS(KvDbLayerTable);
KVRX_DEFINE_MEMBERS(KvDbLinetypeTable);
KVRX_DEFINE_MEMBERS(KvDbTextStyleTable);
KVRX_DEFINE_MEMBERS(KvDbUCSTable);
KVRX_DEFINE_MEMBERS(KvDbViewTable);
KVRX_DEFINE_MEMBERS(KvDbViewportTable);
KVRX_DEFINE_MEMBERS(KvDbRegAppTable);
KVRX_DEFINE_MEMBERS(KvDbDimStyleTable);
KVRX_DEFINE_MEMBERS(KvGiMaterialTexture);
KVRX_DEFINE_MEMBERS(KvGiImageFileTexture);
KVRX_DEFINE_MEMBERS(KvGiProceduralTexture);

void kvdbInitLibrary()
{
    KvRxDictionary* dict = static_cast<KvRxDictionary*>(kvrxSysRegistry()->at(u"ClassDictionary"));
    if (KvDbObject::g_kvrxDesc && dict->at(u"KvDbObject") == KvDbObject::g_kvrxDesc)
        return;
    newKvRxClass(u"KvRxObject", nullptr);
    KvRxClass::g_kvrxDesc = newKvRxClass(u"KvRxClass", u"KvRxObject");
    KvRxDictionary::g_kvrxDesc = newKvRxClass(u"KvRxDictionary", u"KvRxObject");
    KvGiDrawable::g_kvrxDesc = newKvRxClass(u"KvGiDrawable", u"KvRxObject");
    KvDbObject::g_kvrxDesc = newKvRxClass(u"KvDbObject", u"KvGiDrawable");
    KvDbEntity::g_kvrxDesc = newKvRxClass(u"KvDbEntity", u"KvDbObject");
    KvDbCurve::g_kvrxDesc = newKvRxClass(u"KvDbCurve", u"KvDbEntity");
    KvDbLine::g_kvrxDesc = newKvRxClass(u"KvDbLine", u"KvDbCurve");
    KvDbCircle::g_kvrxDesc = newKvRxClass(u"KvDbCircle", u"KvDbCurve");
    KvDbArc::g_kvrxDesc = newKvRxClass(u"KvDbArc", u"KvDbCurve");
    KvDbEllipse::g_kvrxDesc = newKvRxClass(u"KvDbEllipse", u"KvDbCurve");
    KvDbSpline::g_kvrxDesc = newKvRxClass(u"KvDbSpline", u"KvDbCurve");
    KvDbPolyline::g_kvrxDesc = newKvRxClass(u"KvDbPolyline", u"KvDbCurve");
    KvDbComplexEntity::g_kvrxDesc = newKvRxClass(u"KvDbComplexEntity", u"KvDbCurve");
    KvDb2dPolyline::g_kvrxDesc = newKvRxClass(u"KvDb2dPolyline", u"KvDbComplexEntity");
    KvDb3dPolyline::g_kvrxDesc = newKvRxClass(u"KvDb3dPolyline", u"KvDbComplexEntity");
    KvDbPolygonMesh::g_kvrxDesc = newKvRxClass(u"KvDbPolygonMesh", u"KvDbComplexEntity");
    KvDbPolyFaceMesh::g_kvrxDesc = newKvRxClass(u"KvDbPolyFaceMesh", u"KvDbComplexEntity");
    KvDbVertex::g_kvrxDesc = newKvRxClass(u"KvDbVertex", u"KvDbEntity");
    KvDbSequenceEnd::g_kvrxDesc = newKvRxClass(u"KvDbSequenceEnd", u"KvDbEntity");
    KvDbPoint::g_kvrxDesc = newKvRxClass(u"KvDbPoint", u"KvDbEntity");
    KvDbTrace::g_kvrxDesc = newKvRxClass(u"KvDbTrace", u"KvDbEntity");
    KvDbSolid::g_kvrxDesc = newKvRxClass(u"KvDbSolid", u"KvDbEntity");
    KvDbFace::g_kvrxDesc = newKvRxClass(u"KvDbFace", u"KvDbEntity");
    KvDbShape::g_kvrxDesc = newKvRxClass(u"KvDbShape", u"KvDbEntity");
    KvDbText::g_kvrxDesc = newKvRxClass(u"KvDbText", u"KvDbEntity");
    KvDbAttribute::g_kvrxDesc = newKvRxClass(u"KvDbAttribute", u"KvDbText");
    KvDbAttributeDefinition::g_kvrxDesc = newKvRxClass(u"KvDbAttributeDefinition", u"KvDbText");
    KvDbMText::g_kvrxDesc = newKvRxClass(u"KvDbMText", u"KvDbEntity");
    KvDbBlockReference::g_kvrxDesc = newKvRxClass(u"KvDbBlockReference", u"KvDbEntity");
    KvDbMInsertBlock::g_kvrxDesc = newKvRxClass(u"KvDbMInsertBlock", u"KvDbBlockReference");
    KvDbDimension::g_kvrxDesc = newKvRxClass(u"KvDbDimension", u"KvDbEntity");
    KvDbLeader::g_kvrxDesc = newKvRxClass(u"KvDbLeader", u"KvDbCurve");
    KvDbFcf::g_kvrxDesc = newKvRxClass(u"KvDbFcf", u"KvDbEntity");
    KvDbHatch::g_kvrxDesc = newKvRxClass(u"KvDbHatch", u"KvDbEntity");
    KvDbRay::g_kvrxDesc = newKvRxClass(u"KvDbRay", u"KvDbCurve");
    KvDbXline::g_kvrxDesc = newKvRxClass(u"KvDbXline", u"KvDbCurve");
    KvDbSubDMesh::g_kvrxDesc = newKvRxClass(u"KvDbSubDMesh", u"KvDbEntity");
    KvDbImage::g_kvrxDesc = newKvRxClass(u"KvDbImage", u"KvDbEntity");
    KvDbRasterImage::g_kvrxDesc = newKvRxClass(u"KvDbRasterImage", u"KvDbImage");
    KvDbFrame::g_kvrxDesc = newKvRxClass(u"KvDbFrame", u"KvDbEntity");
    KvDbOle2Frame::g_kvrxDesc = newKvRxClass(u"KvDbOle2Frame", u"KvDbFrame");
    KvDbLight::g_kvrxDesc = newKvRxClass(u"KvDbLight", u"KvDbEntity");
    KvDbModelerEntity::g_kvrxDesc = newKvRxClass(u"KvDbModelerEntity", u"KvDbEntity");
    KvDb3dSolid::g_kvrxDesc = newKvRxClass(u"KvDb3dSolid", u"KvDbModelerEntity");
    KvDbBody::g_kvrxDesc = newKvRxClass(u"KvDbBody", u"KvDbModelerEntity");
    KvDbRegion::g_kvrxDesc = newKvRxClass(u"KvDbRegion", u"KvDbModelerEntity");
    KvDbViewport::g_kvrxDesc = newKvRxClass(u"KvDbViewport", u"KvDbEntity");
    KvDbProxyEntity::g_kvrxDesc = newKvRxClass(u"KvDbProxyEntity", u"KvDbEntity");
    KvDbDictionary::g_kvrxDesc = newKvRxClass(u"KvDbDictionary", u"KvDbObject");
    KvDbXrecord::g_kvrxDesc = newKvRxClass(u"KvDbXrecord", u"KvDbObject");
    KvDbProxyObject::g_kvrxDesc = newKvRxClass(u"KvDbProxyObject", u"KvDbObject");
    KvDbLayout::g_kvrxDesc = newKvRxClass(u"KvDbLayout", u"KvDbObject");
    KvDbMaterial::g_kvrxDesc = newKvRxClass(u"KvDbMaterial", u"KvDbObject");
    KvDbSun::g_kvrxDesc = newKvRxClass(u"KvDbSun", u"KvDbObject");
    KvDbSymbolTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbSymbolTableRecord", u"KvDbObject");
    KvDbBlockTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbBlockTableRecord", u"KvDbSymbolTableRecord");
    KvDbLayerTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbLayerTableRecord", u"KvDbSymbolTableRecord");
    KvDbLinetypeTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbLinetypeTableRecord", u"KvDbSymbolTableRecord");
    KvDbTextStyleTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbTextStyleTableRecord", u"KvDbSymbolTableRecord");
    KvDbUCSTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbUCSTableRecord", u"KvDbSymbolTableRecord");
    KvDbAbstractViewTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbAbstractViewTableRecord", u"KvDbSymbolTableRecord");
    KvDbViewTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbViewTableRecord", u"KvDbAbstractViewTableRecord");
    KvDbViewportTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbViewportTableRecord", u"KvDbAbstractViewTableRecord");
    KvDbRegAppTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbRegAppTableRecord", u"KvDbSymbolTableRecord");
    KvDbDimStyleTableRecord::g_kvrxDesc = newKvRxClass(u"KvDbDimStyleTableRecord", u"KvDbSymbolTableRecord");
    KvDbSymbolTable::g_kvrxDesc = newKvRxClass(u"KvDbSymbolTable", u"KvDbObject");
    KvDbBlockTable::g_kvrxDesc = newKvRxClass(u"KvDbBlockTable", u"KvDbSymbolTable");
    KvDbLayerTable::g_kvrxDesc = newKvRxClass(u"KvDbLayerTable", u"KvDbSymbolTable");
    KvDbLinetypeTable::g_kvrxDesc = newKvRxClass(u"KvDbLinetypeTable", u"KvDbSymbolTable");
    KvDbTextStyleTable::g_kvrxDesc = newKvRxClass(u"KvDbTextStyleTable", u"KvDbSymbolTable");
    KvDbUCSTable::g_kvrxDesc = newKvRxClass(u"KvDbUCSTable", u"KvDbSymbolTable");
    KvDbViewTable::g_kvrxDesc = newKvRxClass(u"KvDbViewTable", u"KvDbSymbolTable");
    KvDbViewportTable::g_kvrxDesc = newKvRxClass(u"KvDbViewportTable", u"KvDbSymbolTable");
    KvDbRegAppTable::g_kvrxDesc = newKvRxClass(u"KvDbRegAppTable", u"KvDbSymbolTable");
    KvDbDimStyleTable::g_kvrxDesc = newKvRxClass(u"KvDbDimStyleTable", u"KvDbSymbolTable");
    KvGiMaterialTexture::g_kvrxDesc = newKvRxClass(u"KvGiMaterialTexture", u"KvRxObject");
    KvGiImageFileTexture::g_kvrxDesc = newKvRxClass(u"KvGiImageFileTexture", u"KvGiMaterialTexture");
    KvGiProceduralTexture::g_kvrxDesc = newKvRxClass(u"KvGiProceduralTexture", u"KvGiMaterialTexture");
    kvgiInitClasses();
    kvrxBuildClassHierarchy();
}
