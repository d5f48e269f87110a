/*
** Panels from resource files: the callback registry, LoadPanel,
** LoadLocalizedPanel and LoadMenuBar. A resource is looked for among the
** files compiled into the program (":/uir/<name>"), then as a file on disk;
** each is parsed once and kept. Every callback name a panel uses must be
** registered before it is loaded: a missing one makes the load fail with
** the file, panel, control and name in UiLastError(), and nothing is
** created. Owns the registry and the parsed-file cache.
*/
#include <QFile>
#include <cerrno>
#include <climits>
#include <set>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/uicore.h"
#include "platform/ui/uirformat.h"

// Builds live panels and menu bars from parsed resource records. A load runs ReadResource for the
// cached parse, then MissingCallbacks, which can reject the load before anything is created.
// BuildPanel then creates the panel, applies panel attributes, creates each control and passes it
// to ApplyControlAttrs, attaches the named menu bar and finally lays language texts over the
// result. A failure after creation destroys the half-built panel, so the caller gets either a
// finished panel handle or a UiFail status. The callback maps are state shared by MissingCallbacks
// and BuildPanel, so the RegisterCallback calls for a name must come before any load that uses it.
static std::map<std::string, CtrlCallbackPtr> gCtrlCallbacks;     /* registry, filled at start-up */
static std::map<std::string, PanelCallbackPtr> gPanelCallbacks;
static std::map<std::string, MenuCallbackPtr> gMenuCallbacks;
// Entries are kept for the life of the program, and no code here removes them. Pointers handed out
// by ReadResource stay valid because inserting into a std::map does not move existing elements.
static std::map<std::string, UirFile> gParsed;                      /* resource name -> records */

// Registering a name again replaces the earlier function, so the last registration wins. The three
// kinds have separate maps, so a control callback and a menu callback may share a name.
void RegisterCallback(const std::string &name, CtrlCallbackPtr fn) { gCtrlCallbacks[name] = fn; }
void RegisterCallback(const std::string &name, PanelCallbackPtr fn) { gPanelCallbacks[name] = fn; }
void RegisterCallback(const std::string &name, MenuCallbackPtr fn) { gMenuCallbacks[name] = fn; }

// Returns nullptr for a name that was never registered.
MenuCallbackPtr LookupMenuCallback(const std::string &name)
{
    auto it = gMenuCallbacks.find(name);
    return it == gMenuCallbacks.end() ? nullptr : it->second;
}

// Points *out at the cached records for uirFile, parsing the file on first use, and returns 0 or
// the UiFail status. A file that fails to open or parse is not cached, so a later load tries it
// again.
static int ReadResource(const std::string &uirFile, const UirFile **out)
{
    auto it = gParsed.find(uirFile);
    if (it != gParsed.end()) {
        *out = &it->second;
        return 0;
    }
    // The compiled-in copy wins; the disk path from HostPath is tried only when no such resource
    // exists.
    QFile f(":/uir/" + QString::fromStdString(uirFile));
    if (!f.exists()) f.setFileName(QString::fromStdString(HostPath(uirFile)));
    if (!f.open(QIODevice::ReadOnly))
        return UiFail(UIE_RESOURCE_NOT_FOUND, "panel resource \"" + uirFile + "\" not found");
    QByteArray bytes = f.readAll();
    UirFile parsed;
    std::string error;
    // The text is parsed into a local first, so a bad file leaves nothing in the cache.
    if (!ParseUirText(bytes.toStdString(), &parsed, &error))
        return UiFail(UIE_RESOURCE_FORMAT, uirFile + ": " + error);
    *out = &(gParsed[uirFile] = std::move(parsed));
    return 0;
}

/* ---- applying a resource's attributes --------------------------------- */

/* A whole number of the int range, decimal or 0x hexadecimal (colours). */
static bool ToInt(const std::string &s, int *out)
{
    // Hexadecimal text must fit in 0..0x7FFFFFFF, so "0x00FF00" gives 65280. Decimal text goes
    // through ParseInt and must fit in int.
    long v;
    std::string t = TrimBlanks(s);
    // "0x" alone is too short for this branch and falls through to the decimal parse.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        if (!isxdigit((unsigned char)t[2])) return false;   /* strtol would take "0x-1" */
        char *end = nullptr;
        errno = 0;
        v = strtol(t.c_str() + 2, &end, 16);
        // A nonzero *end means trailing characters, as in "0x1G"; errno catches overflow of long.
        if (*end || errno || v > 0x7FFFFFFFL) return false;
        *out = (int)v;
        return true;
    }
    if (!ParseInt(t, &v) || v < INT_MIN || v > INT_MAX) return false;
    *out = (int)v;
    return true;
}

// Applies a control's extra attributes, then its list items, table columns and initial value, in
// that order. At the first problem it sets *error and returns UIE_RESOURCE_FORMAT. The value is
// held back until items and columns are in place, so it is set on a control that already has them.
static int ApplyControlAttrs(UiPanel *p, UiControl *c, const UirControl &rc, std::string *error)
{
    int ph = p->handle, id = c->id;
    std::string value;
    bool hasValue = false;
    for (const auto &[key, text] : rc.attrs) {
        int iv = 0;
        double dv = 0;
        // Both parses run for every attribute; the lambdas below only report the failure for keys
        // that need a number.
        bool isInt = ToInt(text, &iv), isNum = ParseDouble(text, &dv);
        int st = 0;
        auto needInt = [&]() { if (!isInt) *error = key + "=\"" + text + "\" is not a whole number"; return isInt; };
        auto needNum = [&]() { if (!isNum) *error = key + "=\"" + text + "\" is not a number"; return isNum; };
        if (key == "value") { value = text; hasValue = true; continue; }
        // For rings and lists, datatype only decides, further down, how item values and the
        // initial value are read. Only a numeric control receives it as ATTR_DATA_TYPE.
        if (key == "datatype") {
            int t = text == "int" ? VAL_INTEGER : text == "double" ? VAL_DOUBLE : text == "string" ? VAL_STRING : 0;
            if (!t) { *error = "datatype must be int, double or string"; return UIE_RESOURCE_FORMAT; }
            if (c->kind == CTRL_NUMERIC) st = SetCtrlAttribute(ph, id, ATTR_DATA_TYPE, t);
            continue;
        }
        // This table is not static because the "editable" entry depends on the control's kind:
        // tree labels for a tree, the table flag for any other kind.
        const std::pair<const char *, int> intAttrs[] = {
            {"dimmed", ATTR_DIMMED}, {"visible", ATTR_VISIBLE}, {"textcolor", ATTR_TEXT_COLOR},
            {"bgcolor", ATTR_TEXT_BGCOLOR}, {"labelcolor", ATTR_LABEL_COLOR}, {"bold", ATTR_TEXT_BOLD},
            {"pointsize", ATTR_TEXT_POINT_SIZE}, {"precision", ATTR_PRECISION}, {"checkrange", ATTR_CHECK_RANGE},
            {"maxlength", ATTR_MAX_ENTRY_LENGTH}, {"enabled", ATTR_ENABLED}, {"labelvisible", ATTR_LABEL_VISIBLE},
            {"pencolor", ATTR_PEN_COLOR}, {"fillcolor", ATTR_PEN_FILL_COLOR}, {"penwidth", ATTR_PEN_WIDTH},
            {"editable", c->kind == CTRL_TREE ? ATTR_TREE_EDITABLE_LABELS : ATTR_TABLE_EDITABLE},
            {"columnlabels", ATTR_COLUMN_LABELS_VISIBLE}, {"rowlabels", ATTR_ROW_LABELS_VISIBLE},
            {"indicator", ATTR_CTRL_MODE}};
        static const std::pair<const char *, int> numAttrs[] = {
            {"min", ATTR_MIN_VALUE}, {"max", ATTR_MAX_VALUE}, {"incr", ATTR_INCR_VALUE}, {"interval", ATTR_INTERVAL}};
        bool done = false;
        // A key found in either table is applied and marked done; a key that matches neither table
        // nor any named key below is an error.
        for (auto &a : intAttrs)
            if (key == a.first) {
                if (!needInt()) return UIE_RESOURCE_FORMAT;
                st = SetCtrlAttribute(ph, id, a.second, iv);
                done = true;
            }
        for (auto &a : numAttrs)
            if (key == a.first) {
                if (!needNum()) return UIE_RESOURCE_FORMAT;
                st = SetCtrlAttribute(ph, id, a.second, dv);
                done = true;
            }
        if (key == "font") { st = SetCtrlAttribute(ph, id, ATTR_TEXT_FONT, text); done = true; }
        if (key == "tooltip") { st = SetCtrlAttribute(ph, id, ATTR_TOOLTIP_TEXT, text); done = true; }
        if (key == "image") { DisplayImageFile(ph, id, text); done = true; }   /* a missing picture only hides it */
        if (key == "rows") {
            if (!needInt()) return UIE_RESOURCE_FORMAT;
            st = InsertTableRows(ph, id, -1, iv);
            done = true;
        }
        if (!done) { *error = "unknown attribute \"" + key + "\""; return UIE_RESOURCE_FORMAT; }
        // A negative status from the setter carries the setter's own message into *error.
        if (st < 0) { *error = key + ": " + UiLastError(); return UIE_RESOURCE_FORMAT; }
    }
    // Without a datatype, item values and the initial value are read as integers.
    std::string vtype = rc.attrs.count("datatype") ? rc.attrs.at("datatype") : "int";
    for (const UirItem &it : rc.items) {
        int st;
        // Picture-ring items with an image keep an int value; a value that does not parse leaves
        // it 0 instead of failing.
        if (c->kind == CTRL_PICTURE_RING && !it.image.empty()) {
            int iv = 0;
            ToInt(it.value, &iv);
            st = InsertPictureListItem(ph, id, -1, it.image, iv);
            // When the picture cannot be used, the item still goes in as a text item under its
            // label, so the ring keeps the same number of items.
            if (st == UIE_FILE) st = InsertListItem(ph, id, -1, it.label, iv);   /* picture missing: its label */
        } else if (vtype == "string") {
            st = InsertListItem(ph, id, -1, it.label, it.value);
        } else if (vtype == "double") {
            double d;
            if (!ParseDouble(it.value, &d)) { *error = "item value \"" + it.value + "\" is not a number"; return UIE_RESOURCE_FORMAT; }
            st = InsertListItem(ph, id, -1, it.label, d);
        } else {
            int iv;
            if (!ToInt(it.value, &iv)) { *error = "item value \"" + it.value + "\" is not a whole number"; return UIE_RESOURCE_FORMAT; }
            st = InsertListItem(ph, id, -1, it.label, iv);
        }
        if (st < 0) { *error = "items: " + UiLastError(); return UIE_RESOURCE_FORMAT; }
    }
    // Columns are appended one at a time; n is the 1-based column number, so the first column
    // record is column 1 and gets its label and width right after insertion.
    for (size_t k = 0; k < rc.columns.size(); k++) {
        const UirColumn &col = rc.columns[k];
        // Any type other than numeric, ring or button becomes a string cell; the parser admits
        // only those four names.
        UiCellType t = col.type == "numeric" ? VAL_CELL_NUMERIC : col.type == "ring" ? VAL_CELL_RING
                     : col.type == "button" ? VAL_CELL_BUTTON : VAL_CELL_STRING;
        int n = (int)k + 1;
        if (InsertTableColumns(ph, id, -1, 1, t) < 0 || SetTableColumnAttribute(ph, id, n, ATTR_LABEL_TEXT, col.label) < 0 ||
            SetTableColumnAttribute(ph, id, n, ATTR_COLUMN_WIDTH, col.width) < 0) {
            *error = "columns: " + UiLastError();
            return UIE_RESOURCE_FORMAT;
        }
    }
    if (hasValue) {
        int st;
        double d;
        int iv;
        // A ring or list with datatype="string" takes its value as text; the other non-text kinds
        // parse it as a number.
        bool stringValued = c->kind == CTRL_STRING || c->kind == CTRL_TEXT_BOX || c->kind == CTRL_TEXT_MSG ||
                            ((c->kind == CTRL_RING || c->kind == CTRL_LIST_BOX) && vtype == "string");
        if (stringValued) st = SetCtrlVal(ph, id, value);
        else if (ToInt(value, &iv) && c->kind != CTRL_NUMERIC) st = SetCtrlVal(ph, id, iv);
        else if (ParseDouble(value, &d)) st = SetCtrlVal(ph, id, d);
        else st = UiFail(UIE_BAD_VALUE, "\"" + value + "\" is not a number");
        if (st < 0) { *error = "value: " + UiLastError(); return UIE_RESOURCE_FORMAT; }
    }
    return 0;
}

/* Texts of a language file for one panel. */
static void ApplyLanguage(UiPanel *p, const std::vector<LwlEntry> &lang)
{
    // Applies every entry whose panel field equals this panel's constant. Unknown attributes, and
    // panel-level attributes other than TITLE, are passed over, and setter statuses are not used.
    for (const LwlEntry &e : lang) {
        if (e.panel != p->constant) continue;
        if (e.control.empty()) {
            if (e.attribute == "TITLE") SetPanelAttribute(p->handle, ATTR_TITLE, e.text);
            continue;
        }
        int id = -1;
        // The control is found by its constant; the parser keeps constants unique within a panel.
        // When nothing matches, id stays -1.
        for (auto &kv : p->controls)
            if (kv.second->constant == e.control) id = kv.first;
        UiControl *c = FindControl(p->handle, id);
        if (!c) continue;   /* a text for a control this version no longer has */
        if (e.attribute == "LABEL") SetCtrlAttribute(p->handle, id, ATTR_LABEL_TEXT, e.text);
        else if (e.attribute == "TEXT") SetCtrlVal(p->handle, id, e.text);
        else if (e.attribute.compare(0, 4, "ITEM") == 0) {
            long n;
            if (ParseInt(e.attribute.substr(4), &n) && n >= 0 && n < (long)c->items.size()) {
                // The item is deleted and inserted again at the same place with its old value. The
                // selected index is saved and restored around this, so the selection does not
                // move.
                UiListEntry entry = c->items[n];
                int index = 0;
                GetCtrlIndex(p->handle, id, &index);
                DeleteListItem(p->handle, id, (int)n, 1);
                if (entry.type == VAL_STRING) InsertListItem(p->handle, id, (int)n, e.text, entry.s);
                else if (entry.type == VAL_DOUBLE) InsertListItem(p->handle, id, (int)n, e.text, entry.d);
                else InsertListItem(p->handle, id, (int)n, e.text, entry.i);
                SetCtrlIndex(p->handle, id, index);
            }
        } else if (e.attribute.compare(0, 6, "COLUMN") == 0) {
            long n;
            // COLUMNn is passed on unchanged, so it uses the table's 1-based numbering: COLUMN1
            // labels the first column.
            if (ParseInt(e.attribute.substr(6), &n)) SetTableColumnAttribute(p->handle, id, (int)n, ATTR_LABEL_TEXT, e.text);
        }
    }
}

// Returns a message for the first unregistered callback name the panel needs, checking the panel
// callback, then each control, then the menu bar the panel names. An empty string means every name
// is registered; empty callback attributes need no registration.
static std::string MissingCallbacks(const std::string &uirFile, const UirFile &file, const UirPanel &rp)
{
    std::string where = uirFile + ", panel " + rp.constant;
    if (!rp.callback.empty() && !gPanelCallbacks.count(rp.callback))
        return where + ": panel callback \"" + rp.callback + "\" is not registered";
    for (const UirControl &c : rp.controls)
        if (!c.callback.empty() && !gCtrlCallbacks.count(c.callback))
            return where + ", control " + c.constant + ": callback \"" + c.callback + "\" is not registered";
    for (const UirMenuBar &mb : file.menuBars)
        if (mb.constant == rp.menuBar) {
            std::string m = MissingMenuCallback(mb);
            if (!m.empty()) return where + ", menu bar " + mb.constant + ": callback \"" + m + "\" is not registered";
        }
    return "";
}

static int BuildPanel(int parent, const std::string &uirFile, int panelId, const std::vector<LwlEntry> *lang)
{
    // A parent of 0 makes a top-level panel; any other value must be an existing panel.
    if (parent && !FindPanel(parent)) return UiFail(UIE_BAD_PANEL, "LoadPanel: no parent panel " + std::to_string(parent));
    const UirFile *file;
    int st = ReadResource(uirFile, &file);
    if (st < 0) return st;
    const UirPanel *rp = nullptr;
    // Panel ids are unique within a parsed file, so at most one record matches.
    for (const UirPanel &p : file->panels)
        if (p.id == panelId) rp = &p;
    if (!rp) return UiFail(UIE_PANEL_NOT_FOUND, uirFile + " has no panel " + std::to_string(panelId));
    // All callback names are checked before CreatePanel, so a missing one leaves no panel behind.
    std::string missing = MissingCallbacks(uirFile, *file, *rp);
    if (!missing.empty()) return UiFail(UIE_UNKNOWN_CALLBACK, missing);

    UiPanel *p = CreatePanel(parent, rp->title, rp->top, rp->left, rp->height, rp->width);
    p->resourceId = rp->id;
    p->resourceFile = uirFile;
    p->constant = rp->constant;
    p->callbackName = rp->callback;
    // This [] lookup cannot add an empty entry, because MissingCallbacks has already found the
    // name.
    if (!rp->callback.empty()) p->fn = gPanelCallbacks[rp->callback];
    int handle = p->handle;
    // Only bgcolor, floating and closeitem are panel attributes, each a whole number; anything
    // else destroys the panel and fails.
    for (const auto &[key, text] : rp->attrs) {
        int v = 0;
        bool ok = ToInt(text, &v);
        if (ok && key == "bgcolor") SetPanelAttribute(handle, ATTR_BACKCOLOR, v);
        else if (ok && key == "floating") SetPanelAttribute(handle, ATTR_FLOATING, v);
        else if (ok && key == "closeitem") SetPanelAttribute(handle, ATTR_CLOSE_ITEM_VISIBLE, v);
        else {
            DestroyPanel(handle);
            return UiFail(UIE_RESOURCE_FORMAT, uirFile + ", panel " + rp->constant + ": bad attribute " + key + "=\"" + text + "\"");
        }
    }
    // Controls are created in file order, and each is configured before the next one is created.
    for (const UirControl &rc : rp->controls) {
        UiControl *c = CreateControl(p, rc.id, (UiCtrlKind)KindFromName(rc.kind), rc.constant, rc.label, rc.top,
                                     rc.left, rc.width, rc.height);
        c->callbackName = rc.callback;
        if (!rc.callback.empty()) c->fn = gCtrlCallbacks[rc.callback];
        if (c->kind == CTRL_COMMAND_BUTTON) c->dialogRole = DialogRoleOfLabel(rc.label, &c->dialogRank);
        std::string error;
        if (ApplyControlAttrs(p, c, rc, &error) < 0) {
            DestroyPanel(handle);
            return UiFail(UIE_RESOURCE_FORMAT, uirFile + ", panel " + rp->constant + ", control " + rc.constant + ": " + error);
        }
    }
    // The menu bar gets the same language entries as the panel; its load status is not used.
    if (!rp->menuBar.empty())
        for (const UirMenuBar &mb : file->menuBars)
            if (mb.constant == rp->menuBar) LoadMenuBarFromRecord(handle, mb, lang);
    // Language texts come last so that they replace the titles, labels and item texts taken from
    // the resource.
    if (lang) ApplyLanguage(p, *lang);
    return handle;
}

// Returns the new panel handle or the error status.
int LoadPanel(int parent, const std::string &uirFile, int panelId)
{
    return BuildPanel(parent, uirFile, panelId, nullptr);
}

// Unlike LoadPanel, this returns 0 and passes the handle through *handle, which is written only on
// success. The language file is read only from disk through HostPath, and it is parsed completely
// before any panel is built.
int LoadLocalizedPanel(int parent, const std::string &uirFile, int panelId, const std::string &languageFile,
                       int *handle)
{
    QFile f(QString::fromStdString(HostPath(languageFile)));
    if (!f.open(QIODevice::ReadOnly))
        return UiFail(UIE_LANGUAGE_FILE, "language file \"" + languageFile + "\" cannot be read");
    std::vector<LwlEntry> lang;
    std::string error;
    if (!ParseLwlText(f.readAll().toStdString(), &lang, &error))
        return UiFail(UIE_LANGUAGE_FILE, languageFile + ": " + error);
    int h = BuildPanel(parent, uirFile, panelId, &lang);
    if (h < 0) return h;
    *handle = h;
    return 0;
}

// Attaches a menu bar from the file to an existing panel, without language texts, after checking
// its callbacks. When several bars share menuBarId, the first one in the file is used.
int LoadMenuBar(int panel, const std::string &uirFile, int menuBarId)
{
    if (!FindPanel(panel)) return UiFail(UIE_BAD_PANEL, "LoadMenuBar: no panel " + std::to_string(panel));
    const UirFile *file;
    int st = ReadResource(uirFile, &file);
    if (st < 0) return st;
    for (const UirMenuBar &mb : file->menuBars)
        if (mb.id == menuBarId) {
            std::string m = MissingMenuCallback(mb);
            if (!m.empty())
                return UiFail(UIE_UNKNOWN_CALLBACK, uirFile + ", menu bar " + mb.constant + ": callback \"" + m + "\" is not registered");
            return LoadMenuBarFromRecord(panel, mb, nullptr);
        }
    return UiFail(UIE_PANEL_NOT_FOUND, uirFile + " has no menu bar " + std::to_string(menuBarId));
}
