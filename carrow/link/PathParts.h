#pragma once
// Drawing paths are Windows paths: '\' and '/' both separate components,
// and "C:" or a leading "\\server" is kept as text. These split a path
// into its folder, file name and extension on whole components only.

#include "host/CStr.h"

// Index of the last '\' or '/', or -1.
int LastPathSeparator(const CStr& path);
// The folder part without its trailing separator ("C:\p\a.dwg" -> "C:\p";
// "a.dwg" -> ""). A root keeps its separator ("\a.dwg" -> "\",
// "C:\a.dwg" -> "C:\") so that the folder still names the root.
CStr PathFolder(const CStr& path);
// The file name with its extension ("C:\p\a.dwg" -> "a.dwg").
CStr PathFileName(const CStr& path);
// Splits the file name of path into name and extension (with its dot; the
// dot of a name that starts with one is part of the name).
void SplitPathName(const CStr& path, CStr& folder, CStr& name, CStr& ext);
