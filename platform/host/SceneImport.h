#pragma once
// Host stand-in: the scene-import plug-in interface through which the host's
// File Import command lists importers by extension and runs one on a file.

#include "host/CStr.h"
#include "win/WinTypes.h"

class ImpInterface;
class Interface;

// DoImport answers.
inline constexpr int IMPEXP_FAIL = 0;
inline constexpr int IMPEXP_SUCCESS = 1;
inline constexpr int IMPEXP_CANCEL = 2;

class SceneImport {
public:
    SceneImport() = default;
    virtual ~SceneImport() = default;
    SceneImport(const SceneImport&) = delete;
    SceneImport& operator=(const SceneImport&) = delete;

    virtual int ExtCount() = 0;
    // Extension n without its dot; an empty text for an n the importer lacks.
    virtual const char* Ext(int n) = 0;
    virtual const char* LongDesc() = 0;
    virtual const char* ShortDesc() = 0;
    virtual const char* AuthorName() = 0;
    virtual const char* CopyrightMessage() = 0;
    virtual const char* OtherMessage1() = 0;
    virtual const char* OtherMessage2() = 0;
    virtual unsigned int Version() = 0;
    virtual void ShowAbout(HWND parent) = 0;
    // suppressPrompts is non-zero when the import runs without questions.
    virtual int DoImport(const char* name, ImpInterface* importInterface, Interface* host,
                         BOOL suppressPrompts = FALSE) = 0;
    // Whether the host zooms its views to the extents afterwards: -1 leaves
    // it to the host's own choice.
    virtual int ZoomExtents() { return -1; }
};
