#pragma once
// A drawing chosen, and perhaps opened, before any linked record exists (the
// utility panel's attach page); the linked record takes the opened drawing
// over instead of opening the file again.

#include "host/CStr.h"
#include "win/WinTypes.h"

class FormatFactory;

inline constexpr ULONG kLinkableFileInterfaceId = 0x11801;

class ILinkableFile {
public:
    virtual ~ILinkableFile() = default;
    virtual const CStr& GetFileName() = 0;
    virtual void SetFileName(const CStr& name) = 0;
    // The factory that made the object, which the object owns.
    virtual FormatFactory* GetFactory() = 0;
    // Closes the drawing, deletes the factory and then the object itself.
    virtual void Release() = 0;
};
