/*
** Tree controls over QTreeWidget. Items are known by handles that never
** change (the control's treeItems map); each item keeps its handle, string
** value and its collapsed and expanded pictures in data roles. A user's
** expand or collapse raises EVENT_EXPAND / EVENT_COLLAPSE, a change of the
** selection EVENT_VAL_CHANGED and an edited label EVENT_LABEL_CHANGED, each
** with eventData2 = the item's handle.
*/
#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>
#include <functional>

#include "platform/ui/uicore.h"
#include "platform/ui/uitest.h"

// All four values live in column 0's data: the handle, the string value, and the paths of the
// collapsed and expanded pictures.
enum { ROLE_HANDLE = Qt::UserRole, ROLE_VALUE, ROLE_CLOSED_IMAGE, ROLE_OPEN_IMAGE };

// A null item gives 0. Callers use 0 both for "no item" and for the invisible root, for example a
// top-level item's parent.
static int HandleOf(QTreeWidgetItem *it) { return it ? it->data(0, ROLE_HANDLE).toInt() : 0; }

static void UpdateIcon(QTreeWidgetItem *it)
{
    // The expanded picture is used when open, falling back to the collapsed picture. With no path,
    // or a picture that cannot be loaded, the icon is cleared.
    QString path = it->data(0, it->isExpanded() ? ROLE_OPEN_IMAGE : ROLE_CLOSED_IMAGE).toString();
    if (path.isEmpty()) path = it->data(0, ROLE_CLOSED_IMAGE).toString();
    QPixmap pm;
    it->setIcon(0, !path.isEmpty() && pm.load(path) ? QIcon(pm) : QIcon());
}

QWidget *CreateTreeWidget(UiControl *c, QWidget *parent)
{
    auto *t = new QTreeWidget(parent);
    t->setColumnCount(1);
    t->setHeaderHidden(true);
    // Editing starts with the platform's edit key or with a click on an already selected item.
    t->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    int panel = c->panel, id = c->id;
    // Looks the control up again for each event and raises nothing while gSuppress is set.
    auto raise = [panel, id](int event, QTreeWidgetItem *it) {
        if (gSuppress) return;
        CallControl(FindControl(panel, id), event, 0, HandleOf(it));
    };
    QObject::connect(t, &QTreeWidget::itemExpanded, [raise](QTreeWidgetItem *it) {
        // setIcon changes the item's data, and Qt reports that as itemChanged. Without the
        // suppression, each expand or collapse would also raise EVENT_LABEL_CHANGED.
        gSuppress++;
        UpdateIcon(it);
        gSuppress--;
        raise(EVENT_EXPAND, it);
    });
    QObject::connect(t, &QTreeWidget::itemCollapsed, [raise](QTreeWidgetItem *it) {
        gSuppress++;
        UpdateIcon(it);
        gSuppress--;
        raise(EVENT_COLLAPSE, it);
    });
    QObject::connect(t, &QTreeWidget::currentItemChanged,
                     [raise](QTreeWidgetItem *it, QTreeWidgetItem *) { if (it) raise(EVENT_VAL_CHANGED, it); });
    QObject::connect(t, &QTreeWidget::itemChanged, [raise](QTreeWidgetItem *it, int column) {
        // Only column 0 counts. Any data change on column 0 also arrives here, which is why code
        // that sets roles or icons suppresses events.
        if (column == 0) raise(EVENT_LABEL_CHANGED, it);
    });
    return t;
}

static QTreeWidget *Tree(int panel, int control, UiControl **out, int *st)
{
    UiControl *c = FindControl(panel, control);
    if (!c) {
        *st = UiFail(FindPanel(panel) ? UIE_BAD_CONTROL : UIE_BAD_PANEL,
                     "no control " + std::to_string(control) + " on panel " + std::to_string(panel));
        return nullptr;
    }
    // The widget's type is checked rather than the control's kind.
    auto *t = qobject_cast<QTreeWidget *>(c->body.data());
    if (!t) {
        *st = UiFail(UIE_BAD_ATTRIBUTE, c->constant + " is not a tree");
        return nullptr;
    }
    *out = c;
    *st = 0;
    return t;
}

static QTreeWidgetItem *Item(UiControl *c, int item, int *st)
{
    // Handles are looked up in treeItems, not by position in the tree.
    auto it = c->treeItems.find(item);
    if (it == c->treeItems.end()) {
        *st = UiFail(UIE_BAD_INDEX, "tree " + c->constant + " has no item " + std::to_string(item));
        return nullptr;
    }
    return it->second;
}

int InsertTreeItem(int panel, int control, int parentItem, const std::string &label, const std::string &value)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    QTreeWidgetItem *parent = nullptr;
    // A parentItem of 0 puts the item at the top level.
    if (parentItem && !(parent = Item(c, parentItem, &st))) return st;
    gSuppress++;
    auto *it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(t);
    // Handles come from a counter that only increases, so a deleted item's handle is never given
    // out again, even after ClearTreeItems.
    int h = c->nextTreeHandle++;
    it->setText(0, QString::fromStdString(label));
    it->setData(0, ROLE_HANDLE, h);
    it->setData(0, ROLE_VALUE, QString::fromStdString(value));
    if (c->treeEditable) it->setFlags(it->flags() | Qt::ItemIsEditable);
    // The item is recorded only after all its data is set. The suppression covers the itemChanged
    // signals that setText and setData emit.
    c->treeItems[h] = it;
    gSuppress--;
    return h;
}

static void Forget(UiControl *c, QTreeWidgetItem *it)
{
    // Children are forgotten first, recursively, because deleting an item also deletes its
    // subtree. Otherwise treeItems would keep pointers to deleted items.
    for (int k = 0; k < it->childCount(); k++) Forget(c, it->child(k));
    c->treeItems.erase(HandleOf(it));
}

int DeleteTreeItem(int panel, int control, int item)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    Forget(c, it);
    // Deleting can move the current item, and the resulting currentItemChanged must not raise
    // EVENT_VAL_CHANGED.
    gSuppress++;
    delete it;
    gSuppress--;
    return 0;
}

int ClearTreeItems(int panel, int control)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    gSuppress++;
    t->clear();
    gSuppress--;
    c->treeItems.clear();
    return 0;
}

int GetNumTreeItems(int panel, int control, int *count)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    *count = (int)c->treeItems.size();
    return 0;
}

int SetTreeCellText(int panel, int control, int item, int column, const std::string &text)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    if (column < 0 || column >= TREE_MAX_COLUMNS) return UiFail(UIE_BAD_INDEX, "tree columns are 0 to 4");
    gSuppress++;
    // Columns are added as needed, so text can be set in a column the header does not show yet.
    if (t->columnCount() <= column) t->setColumnCount(column + 1);
    it->setText(column, QString::fromStdString(text));
    gSuppress--;
    return 0;
}

int SetTreeColumnLabels(int panel, int control, const std::vector<std::string> &labels, const std::vector<int> &widths)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    if (labels.empty() || labels.size() > TREE_MAX_COLUMNS) return UiFail(UIE_BAD_VALUE, "a tree has 1 to 5 columns");
    QStringList names;
    for (const std::string &l : labels) names << QString::fromStdString(l);
    gSuppress++;
    // The column count grows to fit the labels and never shrinks. Widths past the last label are
    // ignored, and a width of 0 or less keeps the column's current width.
    if (t->columnCount() < names.size()) t->setColumnCount(names.size());
    t->setHeaderLabels(names);
    t->setHeaderHidden(false);
    for (size_t k = 0; k < widths.size() && k < labels.size(); k++)
        if (widths[k] > 0) t->setColumnWidth((int)k, widths[k]);
    gSuppress--;
    return 0;
}

int GetTreeCellText(int panel, int control, int item, int column, std::string *text)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    if (column < 0 || column >= TREE_MAX_COLUMNS) return UiFail(UIE_BAD_INDEX, "tree columns are 0 to 4");
    *text = it->text(column).toStdString();
    return 0;
}

int SetTreeItemAttribute(int panel, int control, int item, int attribute, int value)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    gSuppress++;
    switch (attribute) {
    case ATTR_TREE_EXPANDED: it->setExpanded(value != 0); UpdateIcon(it); break;
    case ATTR_TREE_ITEM_EDITABLE: it->setFlags(it->flags().setFlag(Qt::ItemIsEditable, value != 0)); break;
    case ATTR_TEXT_COLOR: it->setForeground(0, UiColor(value)); break;
    case ATTR_TEXT_BOLD: {
        QFont f = it->font(0);
        f.setBold(value != 0);
        it->setFont(0, f);
        break;
    }
    // st is still 0 from Tree on the other paths. This default branch alone sets a failure, and
    // the suppression is undone either way before returning.
    default: st = UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a tree item number");
    }
    gSuppress--;
    return st;
}

int SetTreeItemAttribute(int panel, int control, int item, int attribute, const std::string &value)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    gSuppress++;
    switch (attribute) {
    case ATTR_LABEL_TEXT: it->setText(0, QString::fromStdString(value)); break;
    case ATTR_TREE_ITEM_VALUE: it->setData(0, ROLE_VALUE, QString::fromStdString(value)); break;
    case ATTR_COLLAPSED_IMAGE: case ATTR_EXPANDED_IMAGE: {
        QPixmap pm;
        // An empty path clears the picture. A path that cannot be read fails, and the old picture
        // is kept.
        if (!value.empty() && !pm.load(QString::fromStdString(value))) {
            st = UiFail(UIE_FILE, "picture \"" + value + "\" cannot be read");
            break;
        }
        it->setData(0, attribute == ATTR_COLLAPSED_IMAGE ? ROLE_CLOSED_IMAGE : ROLE_OPEN_IMAGE, QString::fromStdString(value));
        UpdateIcon(it);
        break;
    }
    default: st = UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a tree item text");
    }
    gSuppress--;
    return st;
}

int GetTreeItemAttribute(int panel, int control, int item, int attribute, int *value)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    switch (attribute) {
    case ATTR_TREE_EXPANDED: *value = it->isExpanded(); return 0;
    case ATTR_TREE_ITEM_EDITABLE: *value = (it->flags() & Qt::ItemIsEditable) ? 1 : 0; return 0;
    case ATTR_TEXT_BOLD: *value = it->font(0).bold(); return 0;
    // Returned as 24-bit RGB with alpha dropped; opaque red, 0xFFFF0000, gives 0xFF0000.
    case ATTR_TEXT_COLOR: *value = (int)(it->foreground(0).color().rgb() & 0xFFFFFF); return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a tree item number");
}

int GetTreeItemAttribute(int panel, int control, int item, int attribute, std::string *value)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    switch (attribute) {
    case ATTR_LABEL_TEXT: *value = it->text(0).toStdString(); return 0;
    case ATTR_TREE_ITEM_VALUE: *value = it->data(0, ROLE_VALUE).toString().toStdString(); return 0;
    case ATTR_COLLAPSED_IMAGE: *value = it->data(0, ROLE_CLOSED_IMAGE).toString().toStdString(); return 0;
    case ATTR_EXPANDED_IMAGE: *value = it->data(0, ROLE_OPEN_IMAGE).toString().toStdString(); return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a tree item text");
}

int GetTreeItemLevel(int panel, int control, int item, int *level)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    int n = 0;
    // Top-level items are level 0, and each parent above adds 1.
    for (QTreeWidgetItem *p = it->parent(); p; p = p->parent()) n++;
    *level = n;
    return 0;
}

int GetTreeItemParent(int panel, int control, int item, int *parent)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    *parent = HandleOf(it->parent());
    return 0;
}

int GetTreeChildren(int panel, int control, int item, std::vector<int> *children)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    std::vector<int> out;
    // Item 0 stands for the root and lists the top-level items.
    if (item == 0) {
        for (int k = 0; k < t->topLevelItemCount(); k++) out.push_back(HandleOf(t->topLevelItem(k)));
    } else {
        QTreeWidgetItem *it = Item(c, item, &st);
        if (!it) return st;
        for (int k = 0; k < it->childCount(); k++) out.push_back(HandleOf(it->child(k)));
    }
    *children = std::move(out);
    return 0;
}

int GetTreeItemPath(int panel, int control, int item, std::string *path)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    QStringList parts;
    // Labels run from the top-level item down, joined by backslashes, for example "A\B\C".
    for (QTreeWidgetItem *p = it; p; p = p->parent()) parts.prepend(p->text(0));
    *path = parts.join("\\").toStdString();
    return 0;
}

int GetActiveTreeItem(int panel, int control, int *item)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    *item = HandleOf(t->currentItem());
    return 0;
}

int SetActiveTreeItem(int panel, int control, int item)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    QTreeWidgetItem *it = nullptr;
    // An item of 0 clears the current item. The suppression keeps the change from raising
    // EVENT_VAL_CHANGED.
    if (item && !(it = Item(c, item, &st))) return st;
    gSuppress++;
    t->setCurrentItem(it);
    gSuppress--;
    return 0;
}

int GetTreeItemFromPoint(int panel, int control, int x, int y, int *item, int *area)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    // x and y are in the panel's content coordinates. A point outside the viewport gives
    // VAL_TREE_NOWHERE.
    QPoint v = t->viewport()->mapFrom(FindPanel(panel)->content, QPoint(x, y));
    QTreeWidgetItem *it = t->viewport()->rect().contains(v) ? t->itemAt(v) : nullptr;
    if (!it) {
        *item = 0;
        *area = VAL_TREE_NOWHERE;
        return 0;
    }
    int column = t->columnAt(v.x());
    QRect r = t->visualItemRect(it);
    // For column 0, left is where the cell's content starts, after the indentation and expand
    // mark. Points left of it are in the mark area, the icon's width plus 4 is the image area, and
    // the rest is the label.
    int left = column > 0 ? 0 : t->visualRect(t->indexFromItem(it, 0)).left();
    int a;
    if (column > 0) a = VAL_TREE_COLUMN_AREA;
    else if (v.x() < left) a = VAL_TREE_MARK_AREA;
    else if (!it->icon(0).isNull() && v.x() < left + t->iconSize().width() + 4) a = VAL_TREE_IMAGE_AREA;
    else a = VAL_TREE_LABEL_AREA;
    (void)r;
    *item = HandleOf(it);
    *area = a;
    return 0;
}

/* ---- test actions on trees ------------------------------------------------------ */

int SimulateTreeExpand(int panel, int control, int item, bool expand)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    // Nothing is suppressed, so EVENT_EXPAND or EVENT_COLLAPSE is raised as for a user.
    it->setExpanded(expand);   /* itemExpanded/itemCollapsed: the user's path */
    return 0;
}

int SimulateTreeLabelEdit(int panel, int control, int item, const std::string &label)
{
    int st;
    UiControl *c;
    if (!Tree(panel, control, &c, &st)) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    // Only editable items accept a label; the itemChanged that follows raises EVENT_LABEL_CHANGED.
    if (!(it->flags() & Qt::ItemIsEditable)) return UiFail(UIE_BAD_ATTRIBUTE, "the item's label cannot be edited");
    it->setText(0, QString::fromStdString(label));   /* itemChanged: the editor's path */
    return 0;
}

int SimulateTreeClick(int panel, int control, int item, UiMouseButton button, bool doubleClick)
{
    int st;
    UiControl *c;
    QTreeWidget *t = Tree(panel, control, &c, &st);
    if (!t) return st;
    QTreeWidgetItem *it = Item(c, item, &st);
    if (!it) return st;
    // The item is scrolled into view first so that its rectangle is on screen.
    t->scrollToItem(it);
    QRect r = t->visualItemRect(it);
    // Clicks 10 pixels into the row, or at half its width when narrower, at its vertical centre,
    // in the control body's coordinates. Example: a row at left 40 and 120 wide is clicked at x =
    // 50.
    QPoint in = t->viewport()->mapTo(c->body, QPoint(r.left() + std::min(10, r.width() / 2), r.center().y()));
    return SimulateClick(panel, control, in.x(), in.y(), button, doubleClick);
}
