// Drawing-library graphics: the small enumerations shared by the graphics
// interfaces (why a drawing is asked for, which deviation is asked, how an
// arc is closed, how a face is filled) and the attribute flags a drawable
// reports when it sets its attributes.
#pragma once

#include <cstdint>

// Why the library asks for graphics. A rendering regeneration wants faces
// for everything that has an area (fills, extruded outlines).
enum KvGiRegenType : int {
    kKvGiInvalidRegenType = 0,
    kKvGiStandardDisplay = 2,
    kKvGiHideOrShadeCommand = 3,
    kKvGiRenderCommand = 4,
    kKvGiForExplode = 5,
    kKvGiSaveWorldDrawForProxy = 6,
};

// The deviation a drawable asks for before it tessellates.
enum KvGiDeviationType : int {
    kKvGiMaxDevForCircle = 0,
    kKvGiMaxDevForCurve = 1,
    kKvGiMaxDevForBoundary = 2,
    kKvGiMaxDevForIsoline = 3,
    kKvGiMaxDevForFacet = 4,
};

// How an arc primitive is closed: not at all, through its centre (a
// sector) or by its chord.
enum KvGiArcType : std::uint8_t {
    kKvGiArcSimple = 0,
    kKvGiArcSector = 1,
    kKvGiArcChord = 2,
};

enum KvGiFillType : int {
    kKvGiFillAlways = 1,
    kKvGiFillNever = 2,
};

// Visibility of an edge or a face in the edge and face data.
enum KvGiVisibility : std::uint8_t {
    kKvGiInvisible = 0,
    kKvGiVisible = 1,
    kKvGiSilhouette = 2,
};

enum KvGiOrientationType : int {
    kKvGiCounterClockwise = -1,
    kKvGiNoOrientation = 0,
    kKvGiClockwise = 1,
};

// The flags setAttributes answers: an entity, a drawable whose drawing
// depends on the viewport, a compound object that draws other drawables
// (block references), and a drawable that draws nothing.
enum KvGiDrawableFlags : std::uint32_t {
    kKvGiDrawableNone = 0,
    kKvGiDrawableIsAnEntity = 0x1,
    kKvGiDrawableUsesViewport = 0x2,
    kKvGiDrawableIsCompoundObject = 0x4,
    kKvGiDrawableIsInvisible = 0x8,
};
