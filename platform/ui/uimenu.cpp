/*
** Menu bars and control (context) menus. A menu bar belongs to one panel
** and numbers its entries in creation order (the bar is 1). Its shortcuts
** are ours, not Qt's: the key filter of uievents.cpp offers every key that the
** control and panel callbacks left to UiMenuShortcut, which runs the item
** only when neither it nor any menu above it is dimmed. Owns gMenuBars.
*/
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/uicore.h"
#include "platform/ui/uirformat.h"

namespace {
enum NodeKind { NODE_MENU, NODE_ITEM, NODE_SEPARATOR, NODE_SUBMENU };
struct MenuNode {
    int id = 0;
    NodeKind kind = NODE_ITEM;
    // Default 1 makes a new node sit directly on the bar; NewMenu leaves it so, while items,
    // separators and submenus overwrite it with the id of their holder.
    int parent = 1;                    /* id of the menu or submenu holding it; 1 = the bar */
    std::string text;
    // Key code in the program's own coding, 0 for none; Refresh only shows it in the label, and
    // UiMenuShortcut is what runs the item for it.
    int shortcut = 0;
    bool dimmed = false, checked = false;
    MenuCallbackPtr fn = nullptr;
    void *data = nullptr;
    // Null for menus, whose action Refresh takes from the QMenu, and for submenus, which open from
    // their opener item's action; a QPointer, so it turns null by itself once Qt deletes the
    // action.
    QPointer<QAction> action;          /* items and separators; for menus and submenus the opening action */
    QPointer<QMenu> menu;              /* menus and submenus */
};
struct MenuBarRec {
    int handle = 0;
    int panel = 0;
    QPointer<QMenuBar> bar;
    std::map<int, MenuNode> nodes;
    // Ids 0 and 1 are never handed out: 1 stands for the bar itself as a parent, so the first menu
    // gets 2 and every later node of the bar one more than the last.
    int nextId = 2;
};
}

static std::map<int, MenuBarRec> gMenuBars;   /* handle -> bar; user-interface thread */

static MenuBarRec *Bar(int menuBar)
{
    auto it = gMenuBars.find(menuBar);
    return it == gMenuBars.end() ? nullptr : &it->second;
}

// Looks up any node of a bar; on failure it stores the error status in *st and returns null, on
// success *st is 0.
static MenuNode *Node(int menuBar, int item, int *st)
{
    MenuBarRec *b = Bar(menuBar);
    if (!b) {
        *st = UiFail(UIE_BAD_MENU, "no menu bar " + std::to_string(menuBar));
        return nullptr;
    }
    auto it = b->nodes.find(item);
    if (it == b->nodes.end()) {
        *st = UiFail(UIE_BAD_MENU, "menu bar " + std::to_string(menuBar) + " has no item " + std::to_string(item));
        return nullptr;
    }
    *st = 0;
    return &it->second;
}

static QString ShortcutText(int code)
{
    int qtKey;
    Qt::KeyboardModifiers mods;
    QString text;
    QtKeyFromCode(code, &qtKey, &mods, &text);
    // Builds the platform's own spelling of the key, which Refresh puts after a tab so Qt draws it
    // as the right-aligned shortcut column; no QAction shortcut is set, so Qt never fires it.
    return QKeySequence(QKeyCombination(mods, (Qt::Key)qtKey)).toString(QKeySequence::NativeText);
}

static void Refresh(MenuNode &n)
{
    // A single & would be taken by Qt as a mnemonic marker and vanish from the label; doubling
    // keeps it literal, so "Save & Quit" stays as written.
    QString t = QString::fromStdString(n.text).replace("&", "&&");
    if (n.shortcut) t += "\t" + ShortcutText(n.shortcut);
    QAction *a = n.action;
    // A top-level menu has no action of its own in the node, so its label and enabled state go to
    // the menu's opening action on the bar.
    if (n.kind == NODE_MENU && n.menu) a = n.menu->menuAction();
    if (!a) return;
    // Submenus take no text: their label is the opener item's, and separators have none.
    if (n.kind != NODE_SEPARATOR && n.kind != NODE_SUBMENU) a->setText(t);
    a->setEnabled(!n.dimmed);
    if (n.kind == NODE_ITEM) {
        // Only a checked item is made checkable, so an unchecked item shows no empty check box at
        // all.
        a->setCheckable(n.checked);
        a->setChecked(n.checked);
    }
}

/* True when the item and every menu above it are enabled. */
static bool Reachable(MenuBarRec *b, int id)
{
    // Walks up the parent chain to id 1, the bar. A submenu adds its opener to the walk by taking
    // the node with the id just before its own, so dimming the item that opens it also blocks
    // everything inside it.
    while (id > 1) {
        auto it = b->nodes.find(id);
        // A missing node anywhere on the chain makes the item unreachable rather than an error.
        if (it == b->nodes.end()) return false;
        if (it->second.dimmed) return false;
        if (it->second.kind == NODE_SUBMENU) {
            /* a submenu hangs off the item just before it */
            auto opener = b->nodes.find(id - 1);
            if (opener != b->nodes.end() && opener->second.dimmed) return false;
        }
        id = it->second.parent;
    }
    return true;
}

static void RunItem(int menuBar, int item)
{
    MenuBarRec *b = Bar(menuBar);
    if (!b || !Reachable(b, item)) return;
    // Reachable has already seen the item, so for ids above 1 this finds the existing node.
    MenuNode &n = b->nodes[item];
    if (!n.fn) return;
    // Callback, data and panel are taken into locals before the guard and the call, so the call
    // reads nothing from the node, which the callback may discard together with the whole bar.
    MenuCallbackPtr fn = n.fn;
    void *data = n.data;
    int panel = b->panel;
    DispatchGuard guard;
    fn(menuBar, item, data, panel);
}

int NewMenuBar(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "NewMenuBar: no panel " + std::to_string(panel));
    // A panel holds at most one bar: an existing one is discarded first, and its handle becomes
    // invalid.
    if (p->menuBar) DiscardMenuBar(p->menuBar);
    MenuBarRec rec;
    rec.handle = UiNewHandle();
    rec.panel = panel;
    rec.bar = new QMenuBar(p->window);
    // Keeps the bar inside the panel window even on platforms that would otherwise move it to a
    // global menu bar.
    rec.bar->setNativeMenuBar(false);
    rec.bar->setProperty("uiPanel", panel);
    p->menuBar = rec.handle;
    p->menuBarWidget = rec.bar;
    rec.bar->show();
    // The panel's layout is redone so its contents make room below the new bar.
    LayoutPanelWindow(p);
    int h = rec.handle;
    gMenuBars[h] = std::move(rec);
    return h;
}

int DiscardMenuBar(int menuBar)
{
    MenuBarRec *b = Bar(menuBar);
    if (!b) return UiFail(UIE_BAD_MENU, "no menu bar " + std::to_string(menuBar));
    if (UiPanel *p = FindPanel(b->panel)) {
        p->menuBar = 0;
        p->menuBarWidget = nullptr;
        // deleteLater defers the deletion to the event loop, so discarding works even from a
        // callback that the bar's own action triggered.
        if (b->bar) b->bar->deleteLater();
        LayoutPanelWindow(p);
    }
    // The record goes even when the panel no longer exists; then only the record is dropped.
    gMenuBars.erase(menuBar);
    return 0;
}

void UiMenuPanelGone(int panel)
{
    // Drops the records of every bar of a panel that is already gone, without touching widgets or
    // panel fields; the loop form keeps the iterator valid across erases.
    for (auto it = gMenuBars.begin(); it != gMenuBars.end();)
        it = it->second.panel == panel ? gMenuBars.erase(it) : std::next(it);
}

int GetPanelMenuBar(int panel)
{
    UiPanel *p = FindPanel(panel);
    return p ? p->menuBar : UiFail(UIE_BAD_PANEL, "GetPanelMenuBar: no panel " + std::to_string(panel));
}

int NewMenu(int menuBar, const std::string &text)
{
    MenuBarRec *b = Bar(menuBar);
    if (!b) return UiFail(UIE_BAD_MENU, "no menu bar " + std::to_string(menuBar));
    MenuNode n;
    n.id = b->nextId++;
    n.kind = NODE_MENU;
    n.text = text;
    // The raw text here is only provisional: Refresh just below rewrites the label with ampersands
    // doubled.
    n.menu = b->bar->addMenu(QString::fromStdString(text));
    b->nodes[n.id] = n;
    Refresh(b->nodes[n.id]);
    return n.id;
}

static QMenu *HolderMenu(MenuBarRec *b, int menu, int *st)
{
    auto it = b->nodes.find(menu);
    // Items and separators cannot hold entries, and a menu whose QMenu has been deleted counts as
    // missing.
    if (it == b->nodes.end() || (it->second.kind != NODE_MENU && it->second.kind != NODE_SUBMENU) || !it->second.menu) {
        *st = UiFail(UIE_BAD_MENU, "menu bar " + std::to_string(b->handle) + " has no menu " + std::to_string(menu));
        return nullptr;
    }
    return it->second.menu;
}

int NewMenuItem(int menuBar, int menu, const std::string &text, int shortcutKey, MenuCallbackPtr fn, void *callbackData)
{
    MenuBarRec *b = Bar(menuBar);
    if (!b) return UiFail(UIE_BAD_MENU, "no menu bar " + std::to_string(menuBar));
    int st;
    QMenu *m = HolderMenu(b, menu, &st);
    if (!m) return st;
    MenuNode n;
    n.id = b->nextId++;
    n.kind = NODE_ITEM;
    n.parent = menu;
    n.text = text;
    n.shortcut = shortcutKey;
    n.fn = fn;
    n.data = callbackData;
    // Created with an empty label; Refresh sets the real text, the shortcut column, the enabled
    // state and the check mark from the node.
    n.action = m->addAction(QString());
    int id = n.id;
    // The lambda captures the bar handle and the item id, not pointers, so a click after the bar
    // or item is gone finds nothing in RunItem and does nothing.
    QObject::connect(n.action.data(), &QAction::triggered, [menuBar, id]() { RunItem(menuBar, id); });
    b->nodes[id] = n;
    Refresh(b->nodes[id]);
    return id;
}

int NewMenuSeparator(int menuBar, int menu)
{
    MenuBarRec *b = Bar(menuBar);
    if (!b) return UiFail(UIE_BAD_MENU, "no menu bar " + std::to_string(menuBar));
    int st;
    QMenu *m = HolderMenu(b, menu, &st);
    if (!m) return st;
    MenuNode n;
    n.id = b->nextId++;
    n.kind = NODE_SEPARATOR;
    n.parent = menu;
    // Separators get no Refresh; a later dimming through SetMenuBarAttribute reaches the
    // separator's action through Refresh.
    n.action = m->addSeparator();
    b->nodes[n.id] = n;
    return n.id;
}

int NewSubMenu(int menuBar, int item)
{
    int st;
    MenuNode *opener = Node(menuBar, item, &st);
    if (!opener) return st;
    // Only a plain item can open a submenu; menus, separators and submenus are refused.
    if (opener->kind != NODE_ITEM) return UiFail(UIE_BAD_MENU, "a submenu hangs off an item");
    MenuBarRec *b = Bar(menuBar);
    MenuNode n;
    n.id = b->nextId++;
    n.kind = NODE_SUBMENU;
    // The submenu is filed under the menu that holds its opener, so Reachable reaches that menu
    // after checking the submenu and its opener.
    n.parent = opener->parent;
    n.menu = new QMenu(b->bar);
    // Attaching the QMenu turns the item's action into one that opens it; the returned id is what
    // later items and separators name as their holder.
    opener->action->setMenu(n.menu);
    b->nodes[n.id] = n;
    return n.id;
}

int InstallMenuCallback(int menuBar, int item, MenuCallbackPtr fn, void *callbackData)
{
    int st;
    MenuNode *n = Node(menuBar, item, &st);
    if (!n) return st;
    // Replaces any callback the item had; a null fn leaves the item doing nothing when chosen.
    n->fn = fn;
    n->data = callbackData;
    return 0;
}

int SetMenuBarAttribute(int menuBar, int item, int attribute, int value)
{
    int st;
    MenuNode *n = Node(menuBar, item, &st);
    if (!n) return st;
    switch (attribute) {
    // Any nonzero value sets the flag, so 2 reads back as 1 through GetMenuBarAttribute.
    case ATTR_DIMMED: n->dimmed = value != 0; break;
    case ATTR_CHECKED: n->checked = value != 0; break;
    case ATTR_SHORTCUT_KEY: n->shortcut = value; break;
    default: return UiFail(UIE_BAD_ATTRIBUTE, "menu attribute " + std::to_string(attribute) + " does not take a number");
    }
    // Every change is pushed to the Qt action at once, so the shown menu always matches the node.
    Refresh(*n);
    return 0;
}

int SetMenuBarAttribute(int menuBar, int item, int attribute, const std::string &value)
{
    int st;
    MenuNode *n = Node(menuBar, item, &st);
    if (!n) return st;
    // The item name is the only text attribute; every other attribute is refused here.
    if (attribute != ATTR_ITEM_NAME) return UiFail(UIE_BAD_ATTRIBUTE, "menu attribute does not take a text");
    n->text = value;
    Refresh(*n);
    return 0;
}

int GetMenuBarAttribute(int menuBar, int item, int attribute, int *value)
{
    int st;
    MenuNode *n = Node(menuBar, item, &st);
    if (!n) return st;
    switch (attribute) {
    case ATTR_DIMMED: *value = n->dimmed; return 0;
    case ATTR_CHECKED: *value = n->checked; return 0;
    case ATTR_SHORTCUT_KEY: *value = n->shortcut; return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "menu attribute is not a number");
}

int GetMenuBarAttribute(int menuBar, int item, int attribute, std::string *value)
{
    int st;
    MenuNode *n = Node(menuBar, item, &st);
    if (!n) return st;
    if (attribute != ATTR_ITEM_NAME) return UiFail(UIE_BAD_ATTRIBUTE, "menu attribute is not a text");
    *value = n->text;
    return 0;
}

bool UiMenuShortcut(UiPanel *topPanel, int keyCode)
{
    MenuBarRec *b = Bar(topPanel->menuBar);
    if (!b) return false;
    // Nodes are visited in id order, so the earliest-created item with the key decides: if it is
    // unreachable, a later item with the same key is not tried.
    for (auto &[id, n] : b->nodes)
        if (n.kind == NODE_ITEM && n.shortcut == keyCode) {
            if (!Reachable(b, id)) return false;   /* dimmed: the key goes on as a plain key */
            RunItem(b->handle, id);
            return true;
        }
    return false;
}

int SimulateMenuItem(int menuBar, int item)
{
    int st;
    MenuNode *n = Node(menuBar, item, &st);
    if (!n) return st;
    if (!n->action) return UiFail(UIE_BAD_MENU, "item " + std::to_string(item) + " cannot be chosen");
    // Fails for menus and submenus, which keep no action in the node; triggering goes through the
    // same connection as a click, including the Reachable check in RunItem.
    n->action->trigger();   /* the same path as a click in the menu */
    return 0;
}

/* ---- from resources ------------------------------------------------------- */

static void CollectMissing(const std::vector<UirMenuNode> &nodes, std::string *missing)
{
    for (const UirMenuNode &n : nodes) {
        // Keeps only the first missing callback name met in a depth-first walk; later ones are
        // still walked but never replace it.
        if (missing->empty() && !n.callback.empty() && !LookupMenuCallback(n.callback)) *missing = n.callback;
        CollectMissing(n.children, missing);
    }
}

std::string MissingMenuCallback(const UirMenuBar &mb)
{
    std::string missing;
    // Only entries inside the top-level menus are checked; a menu's own record is not looked at
    // for a callback.
    for (const UirMenuNode &m : mb.menus) CollectMissing(m.children, &missing);
    return missing;
}

static std::string Translated(const UirMenuNode &n, const std::string &barConstant, const std::vector<LwlEntry> *lang)
{
    if (lang && !n.localName.empty())
        for (const LwlEntry &e : *lang)
            if (e.panel == barConstant && e.control == n.localName && e.attribute == "MENU") return e.text;
    return n.text;
}

static void BuildNodes(int bar, int menu, const std::vector<UirMenuNode> &nodes, const std::string &barConstant,
                       const std::vector<LwlEntry> *lang)
{
    for (const UirMenuNode &n : nodes) {
        if (n.kind == UirMenuNode::SEPARATOR) {
            NewMenuSeparator(bar, menu);
            continue;
        }
        // Items from resources get no callback data, and a callback name that does not resolve
        // leaves the item without a callback.
        int id = NewMenuItem(bar, menu, Translated(n, barConstant, lang), n.shortcut.empty() ? 0 : UirShortcutKey(n.shortcut),
                             n.callback.empty() ? nullptr : LookupMenuCallback(n.callback), nullptr);
        // An item's children are submenu records; the entries of each go into a submenu that opens
        // from this item.
        for (const UirMenuNode &sub : n.children) {
            int subId = NewSubMenu(bar, id);
            BuildNodes(bar, subId, sub.children, barConstant, lang);
        }
        // Dimming and checking are applied after the item and its submenus exist, through the
        // attribute setter, so Refresh updates the Qt action.
        if (n.dimmed) SetMenuBarAttribute(bar, id, ATTR_DIMMED, 1);
        if (n.checked) SetMenuBarAttribute(bar, id, ATTR_CHECKED, 1);
    }
}

int LoadMenuBarFromRecord(int panel, const UirMenuBar &mb, const std::vector<LwlEntry> *lang)
{
    int bar = NewMenuBar(panel);
    // A negative status from NewMenuBar, such as a missing panel, is passed on unchanged.
    if (bar < 0) return bar;
    for (const UirMenuNode &m : mb.menus) {
        int id = NewMenu(bar, Translated(m, mb.constant, lang));
        BuildNodes(bar, id, m.children, mb.constant, lang);
        if (m.dimmed) SetMenuBarAttribute(bar, id, ATTR_DIMMED, 1);
    }
    return bar;
}

/* ---- control menus ------------------------------------------------------------ */

static void EnsureBuiltIns(UiControl *c)
{
    // Runs only once per control: the list is empty and the counter still 1 only before the first
    // call, and setting it to 2 stops later calls even for kinds that get no built-ins.
    if (!c->menuItems.empty() || c->nextMenuItem != 1) return;
    c->nextMenuItem = 2;   /* marks the built-ins as made */
    if (c->kind == CTRL_TABLE)
        c->menuItems = {{VAL_SORT_MENU_ITEM, "Sort"}, {VAL_FIND_MENU_ITEM, "Find..."}, {VAL_GOTO_MENU_ITEM, "Go To..."}};
    else if (c->kind == CTRL_TREE)
        c->menuItems = {{VAL_EXPAND_MENU_ITEM, "Expand"}, {VAL_COLLAPSE_MENU_ITEM, "Collapse"},
                        {VAL_EXPAND_ALL_MENU_ITEM, "Expand All"}, {VAL_COLLAPSE_ALL_MENU_ITEM, "Collapse All"},
                        {VAL_SORT_TREE_MENU_ITEM, "Sort"}, {VAL_SEARCH_TREE_MENU_ITEM, "Find..."}};
}

static int MenuCtrl(int panel, int control, UiControl **out)
{
    UiControl *c = FindControl(panel, control);
    // Tells a missing panel apart from a missing control on an existing panel through the error
    // code.
    if (!c) return UiFail(FindPanel(panel) ? UIE_BAD_CONTROL : UIE_BAD_PANEL,
                          "no control " + std::to_string(control) + " on panel " + std::to_string(panel));
    EnsureBuiltIns(c);
    *out = c;
    return 0;
}

int NewCtrlMenuItem(int panel, int control, const std::string &text, CtrlMenuCallbackPtr fn, void *callbackData)
{
    UiControl *c;
    int st = MenuCtrl(panel, control, &c);
    if (st < 0) return st;
    UiCtrlMenuItem m;
    /* program items number from 1 whatever the built-ins */
    int count = 0;
    // Built-ins are left out of the count; for a table with its three built-ins and two program
    // items already added, the next program item gets id 3.
    for (const UiCtrlMenuItem &it : c->menuItems) count += it.id > 0;
    m.id = count + 1;
    m.text = text;
    m.fn = fn;
    m.data = callbackData;
    c->menuItems.push_back(m);
    return m.id;
}

int HideBuiltInCtrlMenuItem(int panel, int control, int builtInItem)
{
    UiControl *c;
    int st = MenuCtrl(panel, control, &c);
    if (st < 0) return st;
    bool found = false;
    for (UiCtrlMenuItem &m : c->menuItems)
        if (m.id < 0 && (builtInItem == 0 || m.id == builtInItem)) {
            m.hidden = true;
            found = true;
        }
    return found || builtInItem == 0 ? 0 : UiFail(UIE_BAD_MENU, "no built-in menu item " + std::to_string(builtInItem));
}

int GetCtrlMenuItems(int panel, int control, std::vector<std::string> *labels)
{
    UiControl *c;
    int st = MenuCtrl(panel, control, &c);
    if (st < 0) return st;
    labels->clear();
    for (const UiCtrlMenuItem &m : c->menuItems)
        if (!m.hidden) labels->push_back(m.text);
    return 0;
}

static void RunCtrlMenuItem(int panel, int control, int item)
{
    // The control is looked up again by panel and id, because a menu or scripted answer may come
    // after the control is gone.
    UiControl *c = FindControl(panel, control);
    if (!c) return;
    for (const UiCtrlMenuItem &m : c->menuItems)
        if (m.id == item && !m.hidden) {
            if (m.fn) {
                DispatchGuard guard;
                CtrlMenuCallbackPtr fn = m.fn;
                fn(panel, control, item, m.data);
            } else if (c->kind == CTRL_TREE && (item == VAL_EXPAND_ALL_MENU_ITEM || item == VAL_COLLAPSE_ALL_MENU_ITEM)) {
                for (auto &kv : c->treeItems)
                    SetTreeItemAttribute(panel, control, kv.first, ATTR_TREE_EXPANDED, item == VAL_EXPAND_ALL_MENU_ITEM);
            }
            return;
        }
}

void ShowCtrlMenu(UiControl *c, QPoint globalPos)
{
    EnsureBuiltIns(c);
    // Panel and control ids are kept because the menu's event loop may let the control disappear
    // before an item is run.
    int panel = c->panel, control = c->id;
    if (UiScripting()) {
        std::string labels;
        for (const UiCtrlMenuItem &m : c->menuItems)
            if (!m.hidden) labels += (labels.empty() ? "" : "|") + m.text;
        int answer = 0;
        std::string ignored;
        if (TakeScriptedAnswer(POPUP_CTRL_MENU, c->constant, labels, &answer, &ignored) && answer != 0)
            RunCtrlMenuItem(panel, control, answer);
        return;
    }
    QMenu menu;
    for (const UiCtrlMenuItem &m : c->menuItems)
        if (!m.hidden) menu.addAction(QString::fromStdString(m.text))->setData(m.id);
    // exec blocks in its own event loop until a choice or dismissal; null means nothing was
    // chosen.
    QAction *chosen = menu.exec(globalPos);
    if (chosen) RunCtrlMenuItem(panel, control, chosen->data().toInt());
}
