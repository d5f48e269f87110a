#pragma once
/*
** Panel resource files (.uir) and language files (.lwl) as records, without
** Qt: the run-time loader and the build's constants generator (tools/uirgen)
** read them through these same functions, so both number things alike.
**
** A .uir file is XML:
**
**   <uir>
**     <menubar id="1" constant="MENUBAR">
**       <menu constant="FILE" text="File">
**         <item constant="QUIT" text="Quit" callback="quit" shortcut="Ctrl+Q"/>
**         <separator/>
**         <item constant="EXPORT" text="Export" dimmed="1">
**           <submenu> <item constant="CSV" text="CSV" callback="ExportCsv" checked="1"/> </submenu>
**         </item>
**       </menu>
**     </menubar>
**     <panel id="8" constant="MAINPANEL" title="Main" width="800" height="600"
**            callback="close" menubar="MENUBAR">
**       <control id="2" constant="OK" kind="command" label="OK" top="10" left="10"
**                width="80" height="26" callback="OKPressed"/>
**       <control constant="LANG" kind="ring" label="Language" top="50" left="10">
**         <item label="English" value="0"/> <item label="French" value="1"/>
**       </control>
**     </panel>
**   </uir>
**
** Controls without an id get one more than the largest id before them.
** Menu item ids count in document order from 1 (the bar itself): each menu,
** item, separator and submenu takes the next number. Constants are joined
** with '_': MAINPANEL_OK, MENUBAR_FILE_QUIT, MENUBAR_FILE_EXPORT_SUBMENU,
** MENUBAR_FILE_EXPORT_CSV.
**
** A language file (.lwl) is UTF-8 text, one replacement a line, four fields
** separated by tabs: panel (or menu bar) constant, control (or menu item)
** constant, attribute, text. Empty control field = the panel itself. Lines
** starting with '#' and blank lines are skipped. In the text, "\n" is a line
** break, "\t" a tab and "\\" a backslash. Attributes: TITLE (panel), LABEL
** (control label or button text), TEXT (text message / string value),
** ITEM<n> (label of ring or list item n, from 0), COLUMN<n> (table column
** label, from 1), MENU (menu or item text).
**
**   MAINPANEL		TITLE	Principal
**   MAINPANEL	OK	LABEL	Valider
**   MENUBAR	FILE_QUIT	MENU	Quitter
*/
#include <map>
#include <string>
#include <vector>

struct UirItem {                      /* ring / list entry */
    std::string label;
    std::string value;                /* as written; typed by the control's data type */
    std::string image;                /* picture ring: PNG path */
};

struct UirColumn {                    /* table column */
    std::string label;
    int width = 80;
    std::string type = "string";      /* string, numeric, ring, button */
};

struct UirControl {
    int id = 0;
    std::string constant;             /* without the panel prefix */
    std::string kind;                 /* numeric, string, textmsg, ... */
    std::string label;
    std::string callback;             /* empty: none */
    int top = 0, left = 0, width = -1, height = -1;   /* -1: the kind's default */
    std::map<std::string, std::string> attrs;         /* every other attribute as written */
    std::vector<UirItem> items;
    std::vector<UirColumn> columns;
};

struct UirPanel {
    int id = 0;
    std::string constant;
    std::string title;
    std::string callback;
    std::string menuBar;              /* constant of a menu bar of the same file */
    int top = -1, left = -1;          /* -1: centred */
    int width = 400, height = 300;
    std::map<std::string, std::string> attrs;
    std::vector<UirControl> controls;
};

struct UirMenuNode {
    enum Kind { MENU, ITEM, SEPARATOR, SUBMENU } kind = ITEM;
    int id = 0;
    std::string constant;             /* full constant ("MENUBAR_FILE_QUIT"), empty when unnamed */
    std::string localName;            /* constant below the bar ("FILE_QUIT") */
    std::string text;
    std::string callback;
    std::string shortcut;             /* "Ctrl+A", "F1", "Shift+F7" */
    bool dimmed = false, checked = false;
    std::vector<UirMenuNode> children;   /* a menu's items; an item's single submenu */
};

struct UirMenuBar {
    int id = 0;
    std::string constant;
    std::vector<UirMenuNode> menus;
};

struct UirFile {
    std::vector<UirPanel> panels;
    std::vector<UirMenuBar> menuBars;
};

/* Parses the text of a .uir file. On failure returns false with *error set
** (line and reason) and *out untouched. */
bool ParseUirText(const std::string &text, UirFile *out, std::string *error);

struct LwlEntry {
    std::string panel, control, attribute, text;
};
/* Parses a language file. Malformed lines make it fail with the line number. */
bool ParseLwlText(const std::string &text, std::vector<LwlEntry> *out, std::string *error);

/* The constants header of a parsed file (what tools/uirgen writes). */
std::string UirConstantsHeader(const UirFile &file, const std::string &sourceName);

/* Shortcut text ("Ctrl+Shift+F7", "F1", "Ctrl+A") to a key code of ui.h; 0 when not understood. */
int UirShortcutKey(const std::string &text);
