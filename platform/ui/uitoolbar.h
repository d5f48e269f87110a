#pragma once
/*
** Toolbars and tab strips of the user-interface layer.
**
** A toolbar is a strip of items along the top of a panel, tied to the
** panel's menu bar so that a button can run a menu item. Its items are
** numbered from 1 in order, separators counted. Rings and text items are
** ordinary controls of the toolbar's own panel (ToolbarGetPanel,
** ToolbarGetCtrl), so the list and value functions of ui.h work on them.
**
** A tab strip is a control of a panel that shows one page panel at a time;
** the pages are child panels. A user's change of tab raises
** EVENT_ACTIVE_TAB_CHANGE on the new page's panel callback.
*/
#include <string>

#include "platform/ui/ui.h"

enum UiToolbarItemKind { TOOLBAR_BUTTON = 1, TOOLBAR_SEPARATOR, TOOLBAR_RING, TOOLBAR_TEXT };

int ToolbarNew(int panel, int menuBar, int top, int left);        /* handle > 0 */
int ToolbarDiscard(int toolbar);
int ToolbarDisplay(int toolbar);
/* Picture size of the buttons (pictures are fitted into it). */
int ToolbarSetImageSize(int toolbar, int pixels);
/* position 0 appends; returns the item's number. A button runs the menu
** item `menuItem` of the toolbar's menu bar when menuItem > 0, else calls
** fn(toolbar panel, item control, EVENT_COMMIT, data, 0, 0). */
int ToolbarInsertButton(int toolbar, int position, const std::string &description,
                        const std::string &imageFile, int menuItem, CtrlCallbackPtr fn, void *data);
int ToolbarInsertSeparator(int toolbar, int position);
/* A ring; fn gets EVENT_COMMIT when the user picks an item. */
int ToolbarInsertRing(int toolbar, int position, const std::string &description, int width,
                      CtrlCallbackPtr fn, void *data);
int ToolbarInsertText(int toolbar, int position, const std::string &description,
                      const std::string &text, int width);
int ToolbarNumItems(int toolbar);
int ToolbarDimItem(int toolbar, int item, int dimmed);
int ToolbarItemDimmed(int toolbar, int item, int *dimmed);
/* Width in pixels of a ring or text item; the items after it move along. */
int ToolbarSetItemWidth(int toolbar, int item, int width);
/* Number of the first item with that description, or UIE_BAD_INDEX. */
int ToolbarGetIndexByDescription(int toolbar, const std::string &description);
int ToolbarGetPanel(int toolbar);
int ToolbarGetCtrl(int toolbar, int item);        /* control of a ring or text item */
int ToolbarItemKind(int toolbar, int item);

/* ---- Tab strips -------------------------------------------------------- */
/* Turns a canvas control into a tab strip at its place; returns the strip's control id. */
int TabConvertFromCanvas(int panel, int canvas);
int TabCreate(int panel, int top, int left);
/* Loads page panels `panelIds` of a resource (not localised) as pages of
** the strip (row 1), in that order; their handles are written to handles. */
int TabLoadPanels(int panel, int tab, int row, const std::string &uirFile,
                  const std::vector<int> &panelIds, std::vector<int> *handles);
/* Adds existing child panels of `panel` as pages. */
int TabAddPanels(int panel, int tab, int row, const std::vector<int> &pages);
int TabSetActivePanel(int panel, int tab, int page);
int TabGetActivePanel(int panel, int tab, int *page);
/* ATTR_VISIBLE, ATTR_LABEL_BGCOLOR... of one tab (by its page), int values;
** ATTR_LABEL_TEXT as string. */
int TabSetTabAttribute(int panel, int tab, int page, int attribute, int value);
int TabSetTabAttribute(int panel, int tab, int page, int attribute, const std::string &value);
int TabGetTabAttribute(int panel, int tab, int page, int attribute, int *value);
/* Font of the tab labels. */
int TabSetFont(int panel, int tab, const UiFont &font);
int TabNumPages(int panel, int tab, int *count);
/* Width the shown tabs' labels take side by side. */
int TabStripWidthNeeded(int panel, int tab, int *width);
