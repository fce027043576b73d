#pragma once
// The class descriptor of the utility panel, entry 0 of the plug-in class
// list. The host has no utility-object base here, so Create hands out the
// process's one panel as a DBManUI; every call answers the same object.

class ClassDesc;

// Never null.
ClassDesc* GetDBManUIClassDesc();
