// Drawing-library stand-in: the enumerations shared by the database classes.
#pragma once

namespace KvDb {

enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };

enum Visibility { kVisible = 0, kInvisible = 1 };

// File-format versions as numbers; the drawing's own name of its version
// is kept beside it by the database.
enum KvDbDwgVersion {
    kDHL_Unknown = 0,
    kDHL_1006 = 10,
    kDHL_1009 = 16,
    kDHL_1012 = 18,
    kDHL_1014 = 21,
    kDHL_1015 = 23,
    kDHL_1018 = 25,
    kDHL_1021 = 27,
    kDHL_1024 = 29,
    kDHL_1027 = 31,
    kDHL_1032 = 33,
    kDHL_CURRENT = kDHL_1032,
};

// Line weights in hundredths of a millimetre, with three special values.
enum LineWeight { kLnWtByLayer = -1, kLnWtByBlock = -2, kLnWtByLwDefault = -3 };

enum XrefStatus { kXrfNotAnXref = 0, kXrfResolved = 1, kXrfUnloaded = 2, kXrfUnreferenced = 3, kXrfFileNotFound = 4,
                  kXrfUnresolved = 5 };

// Insertion units (group 70 of the header's units value).
enum UnitsValue { kUnitsUndefined = 0, kUnitsInches = 1, kUnitsFeet = 2, kUnitsMiles = 3, kUnitsMillimeters = 4,
                  kUnitsCentimeters = 5, kUnitsMeters = 6, kUnitsKilometers = 7, kUnitsMax = 24 };

} // namespace KvDb
