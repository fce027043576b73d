#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>

// Ids the module looks up without any text having been settled for them; they
// are deliberately absent, so their lookups answer nullptr (an empty or
// default text where they are shown):
//   20002, 20022  names shown by the linked compound objects (object,
//                 panel or undo names)

namespace {

// One entry per line, in ascending id order; the comments name the feature
// that shows each run of texts.
constexpr CarrowString kStrings[] = {
    // Colour names of components grouped by colour index 1 to 7
    {27, "Red"},
    {28, "Yellow"},
    {29, "Green"},
    {30, "Cyan"},
    {31, "Blue"},
    {32, "Magenta"},
    {33, "White"},

    // Questions of a linked file's coordinate system before its import
    {40, "The file's coordinate system is not the same as the scene \ncoordinate system. \n\nWould you like to set the file's system as the default?"},
    {41, "Carrow Warning"},
    {42, "The file's coordinate system is not the same as the scene \ncoordinate system. \n\nWould you like to continue? \nYes will transform into the current system. \n\t\t\t\t\t\t\nNo will not transform the geometry."},

    // Plug-in description answered to the host
    {20000, "Carrow Manager Utility (Varnex)"},

    // Linked leaf and compound objects: object names and undo names
    {20003, "Linked Geometry"},

    // Combine-by scenario names of the drawing filter list
    {20007, "One-to-One (no combining)"},
    {20008, "Layer"},
    {20009, "Color"},
    {20010, "Layer, Thickness"},
    {20011, "Layer, Thickness, Color"},
    {20012, "Color, Thickness"},

    // Compound object editing: undo names
    {20013, "Extract"},
    {20014, "Attach"},

    // Combine-by scenario names
    {20015, "One Object"},

    // Settings dialog page titles
    {20017, "Basic"},
    {20018, "Advanced"},

    // Combine-by scenario names
    {20019, "Entity"},
    {20020, "Layer, Blocks as Node Hierarchy"},
    {20023, "Entity, Blocks as Node Hierarchy"},

    // Manager dialog button tooltips
    {20024, "Add New Tavrel Xref"},
    {20025, "Delete Tavrel Xref"},
    {20026, "Edit Settings"},

    // Utility panel page titles
    {20034, "Attach"},
    {20035, "Files"},
    {20036, "Presets"},

    // Settings presets: name dialog titles, list and messages
    {20038, "Rename Settings Preset"},
    {20039, "New Settings Preset"},
    {20040, "(Last Used Settings)"},
    {20041, "About to delete the following preset(s): \n\n%s \nAre you sure?"},
    {20042, "New..."},
    {20043, "Copy..."},
    {20044, "New Preset"},
    {20045, "Names beginning with 'Preset' are not allowed."},

    // Settings dialog: the OK button's text when editing a preset or not
    {20046, "Save"},
    {20047, "OK"},

    // Common error title
    {20049, "Carrow Error"},

    // Tabbed dialog: a page that cannot be created
    {20054, "Can't create dialog page %d."},
    {20055, "TabbedDialog Error"},

    // Entity translation: geometry beyond single precision
    {20056, "Object has geometry greater than the size of a single precision float (3.402823466e+38F). \nIt will not be linked in."},

    // External reference resolution dialog: status line
    {20057, "File not found."},
    {20058, "You must enter a valid file name."},

    // Compound object: sub-animatable name of a component's key
    {20059, " (key)"},

    // Link record: coordinate-system set-up failure
    {20060, "There was a problem setting up the coordinate system in Orlo. \n\nDo you want to continue linking this file?"},

    // Hatch warning, shown as the three texts joined
    {20061, "You have elected to include hatch pattern geometry in your scene.\n"},
    {20062, "The result of this setting means that each distinct line or dot in each hatch \nwill be stored as a separate component within the OrloBlock that defines the hatch; \nthis can add a very large number of objects to your scene!\n\n"},
    {20063, "Are you sure you want to use this setting?"},

    // Partial reload with nothing to reload
    {20066, "You have selected to perform a Partial Reload, but no objects have \nbeen selected to reload; there is nothing to do. \n\nThe Reload operation will be cancelled."},
    {20067, "None of the objects selected for Partial Reload were found, or \nthey cannot be linked for other reasons. \nIf you proceed, the selected linked objects will be deleted."},

    // Component names of sectioned solids
    {20068, " (Sectioned Body)"},
    {20069, " (Cut Faces)"},

    // Import-and-link driver: prompt while the layer table is built
    {20070, "Building Layer Table..."},

    // Import options: drawing size text and model-size check
    {20071, "(Units are too large or too small)"},
    {20072, "(Drawing extents not known)"},
    {20073, "The incoming model measures %s x %s x %s. \n\nYou may experience numeric accuracy problems with viewport manipulation tools \nand during rendering.\n\nWould you like to continue?"},
    {20074, "The center of the incoming model is located at %s, %s, %s \n\nYou may experience numeric accuracy problems with viewport manipulation tools \nand during rendering.\n\nWould you like to continue?"},

    // Attach page: preset list with no preset
    {20075, "(Default Settings)"},

    // Manager dialog button tooltips
    {20076, "Reload Tavrel Xref"},
    {20077, "Reload Selected Objects"},
    {20078, "Select Objects for Tavrel Xref"},
    {20079, "Highlight Tavrel Xref for Selected Objects"},

    // Manager dialog class descriptor
    {20080, "CarrowManDlg"},
    {20081, "Orlo STANDARD"},

    // Settings presets: name dialog checks
    {20084, "You must enter a valid Preset name."},
    {20085, "This Preset name already exists; names must be unique."},

    // Grouping: filter and key class names
    {20090, "DwgLayerSplitByMaterialFilter"},
    {20092, "DwgLayerMaterialPacket"},

    // Combine-by scenario names
    {20093, "Layer, Blocks as Node Hierarchy, Split by Material"},

    // Grouping: key class names
    {20100, "DwgSunPacket"},

    // Action items: descriptions, short names and category
    {20550, "Reload geometry and materials"},
    {20551, "Reload"},
    {20552, "Carrow"},
    {20553, "Reload geometry only"},
    {20554, "Reload Geometry Only"},
    {20555, "Bind (break link to drawing)"},
    {20556, "Bind..."},
    {20557, "Use scene material definitions"},
    {20558, "Use scene material definitions"},
    {20559, "Use scene material assignments (on Reload)"},
    {20560, "Use scene material assignments"},
    {20561, "Carrow Manager"},
    {20562, "Toggle display of the Carrow Manager"},
    {20563, "Carrow"},
    {20564, "Carrow Manager..."},
    {20565, "Toggle display of the Carrow Manager dialog."},

    // Drawing format: registry name
    {20665, "Tavrel Drawings"},

    // Link table: Track View node, class name and category
    {20670, "Carrow"},
    {20671, "Carrow_LinkTable"},
    {20672, "Carrow"},

    // Drawing format: file-dialog filter
    {20674, "Tavrel Drawings (*.dwg;*.dxf)"},

    // File-open dialogs: title
    {20678, "Open"},

    // Link roads: undo names
    {20681, "Filename Change"},
    {20683, "Carrow Attach"},

    // Drawing format: file pattern and extensions
    {20684, "*.dwg;*.dxf"},
    {20685, "dwg"},
    {20686, "dxf"},

    // Utility panel class descriptor
    {20687, "Carrow Manager"},
    {20688, "Orlo STANDARD"},

    // Detach question of the panel and the manager dialog
    {20689, "Detaching the selected linked file(s) will remove all objects \nassociated with the file(s). \n\nDo you want to proceed?"},

    // Common question and message titles
    {20690, "Carrow Question"},
    {20696, "Carrow Message"},

    // Entity key names: the runtime-class prefix dropped from a type name
    {20699, "KvDb"},

    // Origin helper: object name
    {20703, "LinkOriginPtHelper"},

    // Link roads: undo names
    {20708, "Carrow Detach"},
    {20709, "Carrow Bind"},

    // Reload of a missing file
    {20711, "The file selected for reload was not found."},
    {20712, "Reload Problem"},

    // Import-and-link driver: cancelling, and drawings with nothing to link
    {20716, "Do you really want to cancel the current Carrow process?"},
    {20717, "Carrow process cancelled!"},
    {20718, "The drawing file no longer contains objects that can be linked. \nEither objects have been deleted from the drawing, or your layer \nfilter settings are excluding additional objects. \nThis reload will delete all previously linked objects."},
    {20719, "The drawing file does not contain objects that can be linked. \nYour layer filter settings may be excluding additional objects. \nDo you want to attach this drawing anyway?"},

    // Dynamic reload: a changed file that cannot be opened
    {20720, "Unable to open file %s\nDynamic reload disabled\n"},
    {20721, "Dynamic Reload"},

    // Light, grid and point translators: node and item names
    {20722, "Omni:%s"},
    {20723, "Spot:%s"},
    {20724, "Direct:%s"},
    {20725, ".Target"},
    {20727, "Grid:%s"},
    {20728, "Point"},

    // Origin helper: class name and node name
    {20733, "LinkOriginPtHelper"},
    {20734, "Helper"},

    // Import-and-link driver: progress title of a link
    {20737, "Linking Tavrel Drawing"},

    // Link roads: reload undo name and reload message title
    {20738, "Carrow Reload"},

    // Class names of the link record, object tables, sort key and filter list
    {20739, "DwgTableRecord"},
    {20740, "QeObjectTable"},
    {20742, "QeObjectTableRecord"},
    {20744, "DwgFilterList"},
    {20745, "SortKey"},

    // Grouping: item names of drawing filters
    {20746, "Layer:%s"},
    {20747, "No-name Layer"},
    {20748, "Color:%03hu"},
    {20749, "Block:%s"},
    {20750, "Block:Unknown"},
    {20751, "Entity"},
    {20752, "%s"},
    {20753, "OrloBlock"},
    {20754, "Closed Entities"},
    {20755, "Extrusion:%f"},
    {20756, "No Extrusion"},
    {20757, "Block Definition:%s"},
    {20758, "ModelSpace Entity"},
    {20759, "Block:%s"},
    {20760, "Geometry"},

    // Grouping: filter class names
    {20761, "DwgLayerFilter"},
    {20762, "DwgColorFilter"},
    {20763, "DwgExtrusionFilter"},
    {20764, "DwgHandleFilter"},
    {20765, "AlwaysEqualFilter"},
    {20766, "DwgBlockDefinitionFilter"},
    {20767, "NullFilter"},
    {20768, "DwgBlockInsertFilter"},

    // Drawing format factory: class name
    {20771, "DwgFactory"},

    // Name of anything that has none
    {20772, "Unnamed"},

    // Grouping: key value class names
    {20773, "IntPacket"},
    {20774, "Int64Packet"},
    {20775, "FloatPacket"},
    {20776, "DoublePacket"},
    {20777, "StringPacket"},
    {20778, "PointPacket"},
    {20779, "BoolPacket"},
    {20780, "DwgLightPacket"},
    {20781, "DwgCameraPacket"},
    {20782, "DwgGridPacket"},

    // Linked compound and leaf objects: class names
    {20783, "LinkComposite"},
    {20784, "LinkLeaf"},

    // Grouping: item names of external references and block instances
    {20787, "XRef:%s"},
    {20788, "XRef:Unknown"},
    {20789, "BlockInstanceFilter"},
    {20790, "BlockInstance:%s"},
    {20791, "Geometry not in a Block"},

    // Opening a drawing: missing code-page files
    {20793, "The NLS files required to convert the text entities and symbol table \nnames in your drawing cannot be found or are not installed in your \nsystem. Linking this file may result in a loss of information. \n\nTo install the missing NLS files, double-click the Regional Settings \nicon in the Windows Control Panel. \n\nDo you want to link this file?"},

    // Opening and counting: prompts
    {20794, "Counting Objects..."},
    {20795, "Opening Tavrel Drawing..."},

    // Grouping and material table: class names
    {20796, "DwgAlwaysEqualFilter"},
    {20797, "QeMaterialTable"},
    {20801, "DwgTableEntryPacket"},
    {20802, "DwgBlockInsAsNodeHierarchyFilter"},

    // Grouping: item name of an external reference instance
    {20803, "XRef:%s"},

    // Compound object editing: undo name of the position reset
    {20804, "Transform Reset"},

    // Layer table: class name
    {20805, "DwgLayerTable"},

    // One-time importer: descriptions and class name
    {20809, "Tavrel DWG or DXF Drawing, R12-2004"},
    {20810, "Tavrel Drawing"},
    {20811, "CarrowAsDwgImporter"},

    // Import options: rescale without a unit
    {20812, "Please select a base unit for the drawing \nfrom the Incoming File Units list."},

    // Import options page titles
    {20813, "Geometry"},
    {20815, "Layers"},
    {20816, "Spline Rendering"},

    // Import: problem title
    {20817, "Tavrel DWG/DXF Import Problem"},

    // Grouping: filter and key class names
    {20818, "DwgEnhancedLayerFilter"},
    {20819, "DwgEnhLayerPacket"},

    // Import: undo name and progress title
    {20820, "Import Tavrel drawing"},
    {20821, "Importing Tavrel drawing"},

    // Grouping and point translator: class names
    {20822, "DwgPluginTranslatorForwardingFilter"},
    {20823, "DwgPointTrans"},
    {20824, "DwgEntityPacket"},

    // Import: cancelling, and drawings with nothing to import
    {20825, "DWG Import cancelled!"},
    {20826, "Tavrel DWG/DXF Import Question"},
    {20827, "Drawing file contains no importable objects."},
    {20828, "Do you really want to cancel the current import process?"},

    // Grouping: key class names
    {20829, "DwgEnhColorPacket"},
    {20830, "DwgExtrusionPacket"},

    // Grouping: item names of the extrusion filter
    {20831, "Mesh geometry"},
    {20832, "Shape geometry"},

    // Extrude modifier name suffix
    {20833, "(DWG thickness)"},

    // Proxy objects question
    {20834, "Do you still want to link this file?"},
    {20835, "Do you still want to import this file?"},

    // Reload of a scene holding unrecognised objects
    {20836, "Carrow does not recognize all of the objects associated with \n\n%s. \n\nThis scene may have been saved in a more recently released product. \nA Reload will not be successful under these circumstances."},

    // Settings dialogs: mapping-coordinate choices
    {20837, "Generate coordinates for all objects"},
    {20838, "No mapping coordinates"},
    {20839, "Generate coordinates on-demand"},

    // Opening a drawing: failure message and its reasons
    {20840, "Unable to open: \n\n%s \n"},
    {20841, "\nThe error code reported is %ls"},
    {20842, "\nThe file doesn't exist."},
    {20843, "\nA serious error occurred. The file may be \ncorrupted or may contain invalid data."},
    {20844, "\nThe operation was cancelled."},

    // Grouping: item names and class names of the material filter
    {20845, "Material:%hs"},
    {20846, "Material:<None>"},
    {20847, "DwgMaterialFilter"},
    {20849, "DwgMaterialPacket"},
    {20852, "Material:Multi"},

    // Drawing unit names, by insertion unit minus 1
    {21001, "Inches"},
    {21002, "Feet"},
    {21003, "Miles"},
    {21004, "Millimeters"},
    {21005, "Centimeters"},
    {21006, "Meters"},
    {21007, "Kilometers"},
    {21008, "Microinches"},
    {21009, "Mils"},
    {21010, "Yards"},
    {21011, "Angstroms"},
    {21012, "Nanometers"},
    {21013, "Microns"},
    {21014, "Decimeters"},
    {21015, "Decameters"},
    {21016, "Hectometers"},
    {21017, "Gigameters"},
    {21018, "Astronomical Units"},
    {21019, "Light Years"},
    {21020, "Parsecs"},

    // Help file name
    {22029, "Carrow.chm"},
};

constexpr bool IdsStrictlyAscending() {
  for (std::size_t i = 1; i < std::size(kStrings); ++i) {
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  }
  return true;
}
// The lookup is a binary search, so an entry out of order would hide others.
static_assert(IdsStrictlyAscending(), "string ids must be strictly ascending");

}  // namespace

const CarrowString* CarrowStringTable(std::size_t* count) {
  if (count != nullptr) *count = std::size(kStrings);
  return kStrings;
}

const char* CarrowStringText(unsigned id) {
  const CarrowString* end = std::end(kStrings);
  const CarrowString* it = std::lower_bound(
      std::begin(kStrings), end, id,
      [](const CarrowString& entry, unsigned key) { return entry.id < key; });
  if (it == end || it->id != id) return nullptr;
  return it->text;
}
