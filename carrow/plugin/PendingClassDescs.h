#pragma once
// Descriptors of the classes of the plug-in class list whose code is not in
// the module yet. Each answers its class's ids, class name text, super class
// and public flag, so the host knows the class (a scene naming it is read as
// holding an unknown class rather than failing to load), but creates
// nothing: Create answers null, and every caller of a descriptor checks for
// that. When a class lands, its own descriptor replaces the entry here.

class ClassDesc;

enum class PendingClass {
    CarrowAsDwgImporter,
    kCount
};

// Never null for a value below kCount; null otherwise.
ClassDesc* GetPendingClassDesc(PendingClass which);
