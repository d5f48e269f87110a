#pragma once
/*
** Tables and trees of the user-interface layer.
**
** Table cells are addressed 1-based (column, row); index -1 in the insert
** calls appends. A click on a table has eventData1 = y and eventData2 = x
** relative to the panel, like every click (the cell: GetTableCellFromPoint);
** a user's edit of a cell, a pick in a ring cell or a press of a button
** cell raises EVENT_VAL_CHANGED (edits) and EVENT_COMMIT with eventData1 =
** row and eventData2 = column.
**
** Tree items have stable handles (> 0) that survive inserts and deletes
** around them; 0 stands for the root when inserting.
*/
#include <string>
#include <vector>

#include "platform/ui/ui.h"

enum UiCellType { VAL_CELL_STRING = 0, VAL_CELL_NUMERIC = 1, VAL_CELL_RING = 2, VAL_CELL_BUTTON = 3 };

struct UiCell { int column = 0; int row = 0; };

/* New cells take their column's type (ATTR_CELL_TYPE of the column). */
int InsertTableRows(int panel, int control, int index, int count);
int DeleteTableRows(int panel, int control, int index, int count);     /* count -1: to the end */
/* New columns take `type` for every cell. */
int InsertTableColumns(int panel, int control, int index, int count, UiCellType type = VAL_CELL_STRING);
int DeleteTableColumns(int panel, int control, int index, int count);
int GetNumTableRows(int panel, int control, int *rows);
int GetNumTableColumns(int panel, int control, int *columns);

int SetTableCellVal(int panel, int control, UiCell cell, int value);
int SetTableCellVal(int panel, int control, UiCell cell, double value);
int SetTableCellVal(int panel, int control, UiCell cell, const std::string &value);
inline int SetTableCellVal(int panel, int control, UiCell cell, const char *value) { return SetTableCellVal(panel, control, cell, std::string(value)); }
int GetTableCellVal(int panel, int control, UiCell cell, double *value);
int GetTableCellVal(int panel, int control, UiCell cell, int *value);
int GetTableCellVal(int panel, int control, UiCell cell, std::string *value);
/* A rectangle of numeric cells from `first`, filled column by column from
** values[0 .. columns*rows - 1]. */
int SetTableCellRangeVals(int panel, int control, UiCell first, int columns, int rows,
                          const double *values);
/* TEXT_COLOR, TEXT_BGCOLOR, CELL_DIMMED, CELL_TYPE, PRECISION, TEXT_BOLD */
int SetTableCellAttribute(int panel, int control, UiCell cell, int attribute, int value);
int GetTableCellAttribute(int panel, int control, UiCell cell, int attribute, int *value);
/* Items of a ring cell. */
int InsertTableCellRingItem(int panel, int control, UiCell cell, int index, const std::string &label);
/* LABEL_TEXT (string), COLUMN_WIDTH, TEXT_BOLD, TEXT_COLOR, CELL_TYPE, PRECISION,
** TEXT_BGCOLOR, CELL_DIMMED (whole column) */
int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const std::string &value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, int *value);
/* Widens a numeric column (never narrows it) until each of the numbers,
** written with the column's precision in its font, shows whole. */
int FitTableColumnToNumbers(int panel, int control, int column, const double *values, int count);
/* The width a column needs to show its label, each text and each number
** (written with the column's precision) whole in its cells' font. */
int TableColumnWidthNeeded(int panel, int control, int column, const std::vector<std::string> &texts,
                           const std::vector<double> &numbers, int *width);
/* The width the columns of a table share without a horizontal scroll bar:
** the table less its frame, its row labels and, when its rows overflow its
** height, the vertical scroll bar. */
int GetTableColumnsRoom(int panel, int control, int *width);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string *value);
/* LABEL_TEXT (string), ROW_HEIGHT, TEXT_COLOR, TEXT_BGCOLOR (whole row) */
int SetTableRowAttribute(int panel, int control, int row, int attribute, int value);
int SetTableRowAttribute(int panel, int control, int row, int attribute, const std::string &value);
int GetTableRowAttribute(int panel, int control, int row, int attribute, std::string *value);
/* Cell under a point of the panel (x, y as in the event data); headers,
** gaps and points outside give {0, 0}. */
int GetTableCellFromPoint(int panel, int control, int x, int y, UiCell *cell);
/* Where a cell is drawn on its panel (scrolled out of sight: outside the table). */
int GetTableCellRect(int panel, int control, UiCell cell, UiRect *rect);
int GetActiveTableCell(int panel, int control, UiCell *cell);
/* Makes the cell the active one (the keyboard's cell), selecting nothing. */
int SetActiveTableCell(int panel, int control, UiCell cell);
/* Lets the user select a rectangle of cells (drag, shift-click) instead
** of one cell. */
int EnableTableRangeSelection(int panel, int control);
/* The rectangle of the selected cells (its top-left and bottom-right
** cells); both {0, 0} when nothing is selected. */
int GetTableSelection(int panel, int control, UiCell *first, UiCell *last);
/* Selects the rectangle first..last (cells inside the table), as a drag of
** the user would. */
int SetTableSelection(int panel, int control, UiCell first, UiCell last);

/* ---- Trees ---------------------------------------------------------------
** Five text columns: column 0 is the label, 1..4 further texts. */
enum { TREE_MAX_COLUMNS = 5 };
int InsertTreeItem(int panel, int control, int parentItem, const std::string &label,
                   const std::string &value = "");                 /* handle > 0 */
int DeleteTreeItem(int panel, int control, int item);              /* with its children */
int ClearTreeItems(int panel, int control);
int GetNumTreeItems(int panel, int control, int *count);
int SetTreeCellText(int panel, int control, int item, int column, const std::string &text);
int GetTreeCellText(int panel, int control, int item, int column, std::string *text);
/* Column titles shown above the tree (the header is hidden until this is
** called) and their widths in pixels (0 or missing: unchanged). */
int SetTreeColumnLabels(int panel, int control, const std::vector<std::string> &labels,
                        const std::vector<int> &widths = {});
/* LABEL_TEXT, TREE_ITEM_VALUE, COLLAPSED_IMAGE, EXPANDED_IMAGE (strings);
** TREE_EXPANDED, TEXT_COLOR, TEXT_BOLD (ints) */
int SetTreeItemAttribute(int panel, int control, int item, int attribute, int value);
int SetTreeItemAttribute(int panel, int control, int item, int attribute, const std::string &value);
int GetTreeItemAttribute(int panel, int control, int item, int attribute, int *value);
int GetTreeItemAttribute(int panel, int control, int item, int attribute, std::string *value);
int GetTreeItemLevel(int panel, int control, int item, int *level);   /* 0 at the top */
int GetTreeItemParent(int panel, int control, int item, int *parent); /* 0 at the top */
int GetTreeChildren(int panel, int control, int item, std::vector<int> *children);
/* Labels from the top down to the item joined with "\". */
int GetTreeItemPath(int panel, int control, int item, std::string *path);
int GetActiveTreeItem(int panel, int control, int *item);             /* 0 none */
int SetActiveTreeItem(int panel, int control, int item);
enum UiTreeArea { VAL_TREE_NOWHERE = 0, VAL_TREE_LABEL_AREA = 1, VAL_TREE_MARK_AREA = 2,
                  VAL_TREE_IMAGE_AREA = 3, VAL_TREE_COLUMN_AREA = 4 };
/* Item under a point of the panel; item 0 and VAL_TREE_NOWHERE when none. */
int GetTreeItemFromPoint(int panel, int control, int x, int y, int *item, int *area);
