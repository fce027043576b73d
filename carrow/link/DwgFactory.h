#pragma once
// The format of drawing files (DWG and DXF), format code 1: it makes the
// drawing-file record, supplies the origin marker's outline (an arrow along
// +y and one along +x joined at the origin), draws a file's stored preview
// through the drawing library (DXF files keep none, so nothing is drawn), and
// hands out the data objects with which the utility panel prepares an attach
// before any record exists (GetInterface: kExcludeLayersInterfaceId,
// kRescaleFileUnitsInterfaceId and kLinkableFileInterfaceId; null when it
// cannot be allocated; the caller owns the new object, and a DwgOpenFileDb
// owns this factory from then on).
//
// Translators: the registered plug-in translators first (FormatFactory);
// a scene object is updatable when a registered translator makes its kind or
// when it is of a kind the built-in drawing translators make (linked
// geometry, lights, cameras, grid and point helpers).

#include "host/Point3.h"
#include "link/FormatFactory.h"

class ClassDesc;
class DwgTableRecord;

inline constexpr Class_ID kDwgFactoryClassId(0x457205ac, 0x6c7a29cc);
inline constexpr Class_ID kDwgTableRecordClassId(0x2a080200, 0x496b6ca2);
inline constexpr int kDwgFormatCode = 1;

class DwgFactory : public FormatFactory {
public:
    static constexpr int kOutlinePoints = 12;

    DwgFactory();

    void GetClassName(CStr& s) override { s = "DwgFactory"; }
    Class_ID ClassID() override { return kDwgFactoryClassId; }
    void DeleteThis() override { delete this; }
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;

    int GetFormatCode() override { return kDwgFormatCode; }
    // The drawing-file record that owns this factory: its adapters answer
    // that record's same-drawing flag (true without a record).
    void SetOwnerRecord(DwgTableRecord* record) { m_owner = record; }
    DwgTableRecord* OwnerRecord() const { return m_owner; }
    // A new drawing-file record from the host's class directory; null when
    // the class is missing.
    LinkTableRecord* CreateRecord() override;
    DbObjAdapter* CreateAdapter() override;
    LinkFilterList* CreateFilterList() override;
    // New DWGSettings, owned by the caller: a copy of source (of any kind of
    // settings; the layer list and the drawing-unit index come along from
    // drawing settings), null for no source; or the drawing defaults.
    LinkSettings* CloneSettings(const LinkSettings* source) override;
    LinkSettings* CreateSettings() override;
    LinkObjTranslator* GetTranslator(DbObjAdapter* adapter) override;
    int ObjectIsUpdatable(ReferenceTarget* object) override;
    bool HasOutline() override { return true; }
    Point3* GetOutline(Point3*& points, int& count) override;
    bool HasPreview() override { return true; }
    void DisplayPreview(const char* fileName, HWND window) override;

private:
    Point3 m_outline[kOutlinePoints];
    DwgTableRecord* m_owner = nullptr;
};

// The class descriptor (not public, class name string 20771).
ClassDesc* GetDwgFactoryDesc();
