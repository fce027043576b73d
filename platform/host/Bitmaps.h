// Host stand-in: bitmap maps and the bitmap manager's map search paths.
//
// Texmap is the base of maps (super class TEXMAP_CLASS_ID); BitmapTex maps an
// image file onto map channel uvChannel with tiling, offset and a rotation
// about w (radians), and keeps its file name as given (resolved through the
// map search paths when the image is needed).
//
// The map search paths are the folders in which
// the host looks for the image files that materials name. Paths are kept in
// the order added; a path already present (compared without case, with '\'
// and '/' taken as the same) is not added again. When the manager has a path
// file (SetPathFile), an update writes the list to it, one path a line, and
// LoadPaths reads it back; otherwise the list lives in memory only.
#pragma once

#include "host/CStr.h"
#include "host/Mtl.h"
#include "win/WinTypes.h"

#include <string>
#include <vector>

// Super class of maps (the host's list of super class ids holds only those
// its scene classes use).
inline constexpr SClass_ID TEXMAP_CLASS_ID = 0x0C10;

class Texmap : public MtlBase {
public:
    SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
};

inline const Class_ID BMTEX_CLASS_ID(0x0240, 0);

class BitmapTex : public Texmap {
public:
    Class_ID ClassID() override { return BMTEX_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Bitmap"; }

    void SetMapName(const char* name) { m_mapName = name ? name : ""; }
    const char* GetMapName() const { return m_mapName.data(); }
    void SetUTile(float v) { m_tile[0] = v; }
    void SetVTile(float v) { m_tile[1] = v; }
    float GetUTile() const { return m_tile[0]; }
    float GetVTile() const { return m_tile[1]; }
    void SetUOffs(float v) { m_offset[0] = v; }
    void SetVOffs(float v) { m_offset[1] = v; }
    float GetUOffs() const { return m_offset[0]; }
    float GetVOffs() const { return m_offset[1]; }
    void SetWAngle(float a) { m_angle = a; }
    float GetWAngle() const { return m_angle; }
    void SetMapChannel(int ch) { m_channel = ch < 1 ? 1 : (ch > 99 ? 99 : ch); }
    int GetMapChannel() const { return m_channel; }

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    CStr m_mapName;
    float m_tile[2] = {1.0f, 1.0f};
    float m_offset[2] = {0.0f, 0.0f};
    float m_angle = 0.0f;
    int m_channel = 1;
};

BitmapTex* NewDefaultBitmapTex();

class BitmapManager {
public:
    BitmapManager() = default;
    BitmapManager(const BitmapManager&) = delete;
    BitmapManager& operator=(const BitmapManager&) = delete;

    int GetMapDirCount() const { return static_cast<int>(m_dirs.size()); }
    // Null for an index outside the list.
    const char* GetMapDir(int i) const;
    // TRUE when the path was added (FALSE for null, empty or present already).
    BOOL AddMapDir(const char* dir, BOOL update = TRUE);
    BOOL DelMapDir(int i, BOOL update = TRUE);
    // Makes the list the manager's saved one (see above). FALSE when the
    // path file cannot be written.
    BOOL UpdateMapDirs();

    void SetPathFile(const char* path) { m_pathFile = path ? path : ""; }
    // Replaces the list by the path file's lines (empty lines skipped).
    // FALSE, with the list unchanged, when the file cannot be read.
    BOOL LoadPaths();

    // The first existing file: name itself when it exists, else name's file
    // part in each map path in order. FALSE when none exists.
    BOOL FindMapFile(const char* name, CStr& found) const;

private:
    std::vector<std::string> m_dirs;
    std::string m_pathFile;
};

// The host's one bitmap manager.
BitmapManager* GetBitmapManager();
