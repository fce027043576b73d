#pragma once
// The factory of one linkable file format: it makes everything
// format-specific (the linked-file record, the entity adapter, the filter
// list, the settings, the choice of translator, the file-dialog texts, the
// preview and the origin-marker outline). Factories are host plug-in classes
// (super class REF_TARGET_CLASS_ID) that the format registry creates by class
// id; whoever receives one deletes it with DeleteThis. Objects the creation
// operations return belong to the caller.

#include "host/CStr.h"
#include "host/NameTab.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"
#include "win/WinTypes.h"

class DbObjAdapter;
class LinkFilterList;
class LinkObjTranslator;
class LinkSettings;
class LinkTableRecord;
class Point3;

class FormatFactory : public ReferenceTarget {
public:
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }

    void GetName(CStr& out) const { out = m_name; }
    void GetDescription(CStr& out) const { out = m_description; }
    void GetFileSpec(CStr& out) const { out = m_fileSpec; }
    int NumExts() const { return m_exts.Count(); }
    // Extension i without the dot; the caller keeps 0 <= i < NumExts (an
    // index outside gives an empty text).
    void GetExt(int i, CStr& out) const { out = m_exts.GetNameA(i); }

    virtual int GetFormatCode() = 0;
    virtual LinkTableRecord* CreateRecord() = 0;
    virtual DbObjAdapter* CreateAdapter() = 0;
    virtual LinkFilterList* CreateFilterList() = 0;
    virtual LinkSettings* CloneSettings(const LinkSettings* source) = 0;
    virtual LinkSettings* CreateSettings() = 0;
    // The registered translators, the last registered asked first; the
    // caller owns the answer. Null without a link table or when none accepts.
    virtual LinkObjTranslator* GetTranslator(DbObjAdapter* adapter);
    // 1 when a registered translator of this format makes objects of the
    // kind of object, so it can be updated in place.
    virtual int ObjectIsUpdatable(ReferenceTarget* object);
    virtual bool HasOutline() { return false; }
    virtual Point3* GetOutline(Point3*& points, int& count);
    virtual bool HasPreview() { return false; }
    virtual void DisplayPreview(const char* fileName, HWND window);

protected:
    CStr m_name;
    CStr m_description;
    CStr m_fileSpec;
    NameTab m_exts;
};
