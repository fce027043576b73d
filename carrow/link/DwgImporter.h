#pragma once
// The one-time import of a drawing (the host's File Import command): the
// ordinary attach road with the import bit, then a bind at once, so the
// scene keeps the translated objects and no link remains. The importer keeps
// no state. The whole import leaves no undo entry: undo recording is blocked
// on the module's hold for its length.

#include "host/ClassDesc.h"
#include "host/Hold.h"
#include "host/SceneImport.h"

inline constexpr Class_ID kCarrowAsDwgImporterClassId(0x23db1807, 0x1ea041ec);

class CarrowAsDwgImporter : public SceneImport {
public:
    int ExtCount() override { return 2; }
    const char* Ext(int n) override;
    const char* LongDesc() override;
    const char* ShortDesc() override;
    const char* AuthorName() override { return ""; }
    const char* CopyrightMessage() override { return ""; }
    const char* OtherMessage1() override { return ""; }
    const char* OtherMessage2() override { return ""; }
    unsigned int Version() override { return 600; }
    void ShowAbout(HWND) override {}
    // IMPEXP_SUCCESS when the drawing was attached and bound; IMPEXP_CANCEL
    // when the attach failed or was cancelled (its messages are the attach
    // road's own, and an exception from the road counts as a failure), with
    // no record left behind.
    int DoImport(const char* name, ImpInterface* importInterface, Interface* host, BOOL suppressPrompts) override;
    int ZoomExtents() override { return -1; }
};

// Redraws the viewports when the import is undone (or redone), as the
// import's own changes to the scene do not redraw them.
class ImportRedrawViewport : public RestoreObj {
public:
    explicit ImportRedrawViewport(bool redrawOnUndo) : m_redrawOnUndo(redrawOnUndo) {}
    void Restore(int isUndo) override;
    void Redo() override;
    int Size() override { return 24; }
    void EndHold() override {}
    CStr Description() override { return CStr("ImportRedrawViewport RestoreObj"); }

private:
    bool m_redrawOnUndo;
};

// The importer's class descriptor: entry 43 of the module's class list.
ClassDesc* GetCarrowAsDwgImporterDesc();
