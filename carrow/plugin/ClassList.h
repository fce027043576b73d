#pragma once
// The plug-in class list: the 54 class descriptors the host is given, in
// the order it asks for them. Descriptors are function-local statics of
// their classes, made on first request; none is made by a static
// constructor of this list.

class ClassDesc;

inline constexpr int kCarrowNumClasses = 54;

// Null for an index outside 0 to kCarrowNumClasses - 1.
ClassDesc* CarrowClassDesc(int index);
