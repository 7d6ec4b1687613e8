// Names of the form fields the grid writes into its pages and reads back from the next request.
#pragma once

namespace vx::fields {

// An image button N posts "N.x" and "N.y"; hidden copies with the value "0" carry state.
inline constexpr char ClickX[] = ".x";
inline constexpr char ClickY[] = ".y";
// The value of a carried button and of an Enter-key submission.
inline constexpr char CarriedClick[] = "0";

// Opens a grid's section of the posted fields; the value is the grid's Name.
inline constexpr char GName[] = "GName";
// Page identifier shared by the grids of a page.
inline constexpr char GUID[] = "GUID";
// The edit generation of a grid's table when the page was made, in decimal; written only by a
// grid with an EditLockName (the edit lock's generations).
inline constexpr char GEditGen[] = "GEditGen";

// Toolbars.
inline constexpr char GSAVEAS[] = "GSAVEAS";
inline constexpr char GSave[] = "GSave";  // "XLS", "TXT", "MDB", "DBF", "DB"; "CSV", "XLSX"
inline constexpr char GLAST[] = "GLAST";
inline constexpr char GNEXT[] = "GNEXT";
inline constexpr char GPREVIOUS[] = "GPREVIOUS";
inline constexpr char GFIRST[] = "GFIRST";
inline constexpr char GSUM[] = "GSUM";
inline constexpr char GSA[] = "GSA";
inline constexpr char GPage[] = "GPage";
inline constexpr char GOf[] = "GOf";
inline constexpr char GRPP[] = "GRPP";
inline constexpr char GOK[] = "GOK";
inline constexpr char GPRINT[] = "GPRINT";
// Keyset paging: the position keys of the page's first and last record, "FIRST,LAST".
inline constexpr char GKEYS[] = "GKEYS";

// Values of the save box.
inline constexpr char SaveXLS[] = "XLS";
inline constexpr char SaveTXT[] = "TXT";
inline constexpr char SaveMDB[] = "MDB";
inline constexpr char SaveDBF[] = "DBF";
inline constexpr char SaveDB[] = "DB";
inline constexpr char SaveCSV[] = "CSV";    // with TodaysFormats only
inline constexpr char SaveXLSX[] = "XLSX";  // with TodaysFormats only
// Which rows a download holds (with SaveRowsChoice only): the page shown or the whole result.
inline constexpr char GSaveRows[] = "GSaveRows";
inline constexpr char SaveRowsPage[] = "page";
inline constexpr char SaveRowsAll[] = "all";

// Sort buttons shown or hidden.
inline constexpr char GGLYPHOFF[] = "GGLYPHOFF";
inline constexpr char GGLYPHON[] = "GGLYPHON";

// Edit bar.
inline constexpr char GUPDATE[] = "GUPDATE";
inline constexpr char GUPDATEADD[] = "GUPDATEADD";
inline constexpr char GCANCEL[] = "GCANCEL";
inline constexpr char GDEL[] = "GDEL";
inline constexpr char GADD[] = "GADD";

// Column selection.
inline constexpr char GCHECKON[] = "GCHECKON";
inline constexpr char GCHECKOFF[] = "GCHECKOFF";
inline constexpr char GCHECKDO[] = "GCHECKDO";
inline constexpr char GSel[] = "GSel";

// Records and cells: "GRecNo" + record number; "GCELL_" + record + "_" + field index.
inline constexpr char GRecNo[] = "GRecNo";
inline constexpr char GCELL_[] = "GCELL_";
// "GRecKey" + record number: the key and fingerprint of a record offered for editing
// (ProtectRecords), RecordIdentity's form.
inline constexpr char GRecKey[] = "GRecKey";
inline constexpr char GDUMMY[] = "GDUMMY";
// The one-use token of a page's add (AddToken), carried by the data form while a record is added.
inline constexpr char GADDTOKEN[] = "GADDTOKEN";

// Sorting: "GSort" + "ASC" or "DESC" + "_" + column index; "GSORTOFF" ignores them.
inline constexpr char GSort[] = "GSort";
inline constexpr char GSortASC_[] = "GSortASC_";
inline constexpr char GSortDESC_[] = "GSortDESC_";
// Sorting by several columns (MultiColumnSort): "then by" the column ascending or descending (the
// next key, or a key's new direction), and the column dropped from the keys. Their "GSort"
// prefix puts them in the same scan as the sort fields.
inline constexpr char GSortThenASC_[] = "GSortThenASC_";
inline constexpr char GSortThenDESC_[] = "GSortThenDESC_";
inline constexpr char GSortDROP_[] = "GSortDROP_";
inline constexpr char SortASC[] = "ASC";
inline constexpr char SortDESC[] = "DESC";
inline constexpr char GSORTOFF[] = "GSORTOFF";

// Filters (FilterRow): "GFilter_" + column index, the filter text of that column; "GSearch", the
// search text; "GFILTEROFF", the button that clears them (a plain submit button, not an image).
inline constexpr char GFilter_[] = "GFilter_";
inline constexpr char GSearch[] = "GSearch";
inline constexpr char GFILTEROFF[] = "GFILTEROFF";

}  // namespace vx::fields
