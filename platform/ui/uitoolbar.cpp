/*
** Toolbars and tab strips.
**
** A toolbar is a child panel along the top of its host panel; every item is
** a control of that panel (buttons, separators as decorations, rings, text
** messages), laid out left to right in item order. A button either runs a
** menu item of the host's menu bar (through the item's own action, as a
** click in the menu would) or calls its callback. Owns gToolbars.
**
** A tab strip is a control (kind CTRL_TAB) whose pages are child panels of
** the same panel, moved into the strip's page area. Its control record
** keeps the pages in tab order (UiControl.tabPages).
*/
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/ui/uicore.h"
#include "platform/ui/uiinternal.h"
#include "platform/ui/uitest.h"

namespace {
// One entry of a toolbar, kept in item order. Its kind decides how Relayout sizes it and which
// fields count: menuItem, fn and data for buttons, and width for rings and text items. For a ring,
// width is only the least text width, and the drop-down button is added on top of it.
struct ToolbarItem {
    UiToolbarItemKind kind;
    std::string description;
    int ctrl = 0;                  /* control of the toolbar panel */
    int menuItem = 0;              /* buttons: item of the host's menu bar to run */
    CtrlCallbackPtr fn = nullptr;  /* buttons: called on commit when menuItem is 0 */
    void *data = nullptr;
    int width = 0;
};
// The handle is this record's key in gToolbars. The panel is the child panel that ToolbarNew
// creates on host. With the default imageSize of 16, Relayout makes each button 24 pixels square.
struct ToolbarRec {
    int handle = 0;
    int host = 0;                  /* panel the toolbar sits on */
    int panel = 0;                 /* the toolbar's own child panel */
    int menuBar = 0;
    int imageSize = 16;
    std::vector<ToolbarItem> items;
};
}

static std::map<int, ToolbarRec> gToolbars;   /* handle -> toolbar; user-interface thread */

// Fails with UIE_BAD_PANEL both when the handle is unknown and when the toolbar's panel no longer
// exists. In that second case the record stays in gToolbars but is never handed out. On success
// *st is 0. The pointer points into the map and stays valid until that entry is erased.
static ToolbarRec *Toolbar(int toolbar, int *st)
{
    auto it = gToolbars.find(toolbar);
    if (it == gToolbars.end() || !FindPanel(it->second.panel)) {
        *st = UiFail(UIE_BAD_PANEL, "no toolbar " + std::to_string(toolbar));
        return nullptr;
    }
    *st = 0;
    return &it->second;
}

// Height of the toolbar panel. Relayout centres every item vertically in it.
static const int kBarHeight = 28;
/* A ring's width is that of its text: the drop-down button is added to it,
** so that a text sized for the width is not cut by the button. */
static const int kRingButton = 24;

/* The width a ring is given is that of its text in a narrow face; it never
** ends narrower than its longest item in the face it really shows. */
static int RingTextWidth(const ToolbarRec *tb, const ToolbarItem &it)
{
    // If the control's widget is not a combo box, box is null, the loop does not run and the
    // stored width is kept. Example: stored width 120 and a longest item measuring 130 give
    // max(120, 130 + 8) = 138.
    auto *box = qobject_cast<QComboBox *>(UiControlWidget(tb->panel, it.ctrl));
    int w = it.width;
    for (int i = 0; box && i < box->count(); i++)
        w = std::max(w, box->fontMetrics().horizontalAdvance(box->itemText(i)) + 8);
    return w;
}

// Places the items left to right from x = 3, with 3 pixels after each. It runs after every insert,
// width change or picture-size change and before display, so positions always follow the current
// item list. Example with imageSize 16: a button is 24 by 24 at y = (28 - 24) / 2 = 2, and the
// next item starts at 3 + 24 + 3 = 30.
static void Relayout(ToolbarRec *tb)
{
    int x = 3;
    int button = tb->imageSize + 8;
    for (ToolbarItem &it : tb->items) {
        // Buttons are square at picture size plus 8 and separators are 2 wide. Rings take their
        // text width plus kRingButton, and text items take their stored width.
        int w = it.kind == TOOLBAR_BUTTON ? button : it.kind == TOOLBAR_SEPARATOR ? 2
              : it.kind == TOOLBAR_RING ? RingTextWidth(tb, it) + kRingButton : it.width;
        int h = it.kind == TOOLBAR_SEPARATOR ? kBarHeight - 8 : it.kind == TOOLBAR_BUTTON ? button : 22;
        int y = (kBarHeight - h) / 2;
        SetCtrlAttribute(tb->panel, it.ctrl, ATTR_LEFT, it.kind == TOOLBAR_SEPARATOR ? x + 3 : x);
        SetCtrlAttribute(tb->panel, it.ctrl, ATTR_TOP, y);
        SetCtrlAttribute(tb->panel, it.ctrl, ATTR_WIDTH, w);
        SetCtrlAttribute(tb->panel, it.ctrl, ATTR_HEIGHT, h);
        // A separator is drawn 2 pixels wide at x + 3 but takes an 8-pixel slot, which leaves
        // space on both sides of the line.
        x += (it.kind == TOOLBAR_SEPARATOR ? 8 : w) + 3;
        if (it.kind == TOOLBAR_BUTTON) {
            auto *b = qobject_cast<QPushButton *>(UiControlWidget(tb->panel, it.ctrl));
            if (b) b->setIconSize(QSize(tb->imageSize, tb->imageSize));
        }
    }
    // The bar is made as wide as the host panel, or wider when the items need more. If the host is
    // gone, the size is left as it was.
    UiPanel *host = FindPanel(tb->host);
    if (host) SetPanelSize(tb->panel, kBarHeight, std::max(x, host->width));
}

/* The toolbar panel's button callback. */
static int ToolbarButtonCb(int panel, int control, int event, void *data, int, int)
{
    // Only commits act; every other event is ignored.
    if (event != EVENT_COMMIT) return 0;
    int st;
    // The callback data is the toolbar's handle, not a pointer. After ToolbarDiscard the lookup
    // fails and a late click does nothing.
    ToolbarRec *tb = Toolbar((int)(intptr_t)data, &st);
    if (!tb) return 0;
    // Finds the item by its control id. A button with menuItem > 0 runs that item of the menu bar.
    // If the toolbar has no menu bar, or menuItem is 0, the button's own fn is called instead,
    // with the item's data.
    for (ToolbarItem &it : tb->items)
        if (it.ctrl == control) {
            if (it.menuItem > 0 && tb->menuBar) SimulateMenuItem(tb->menuBar, it.menuItem);
            else if (it.fn) it.fn(panel, control, EVENT_COMMIT, it.data, 0, 0);
            break;
        }
    return 0;
}

// Creates the bar as a child panel at top and left, kBarHeight high and as wide as the host.
// Nothing is shown until ToolbarDisplay. If the host is unknown, the UiFail status is returned
// instead of a handle.
int ToolbarNew(int panel, int menuBar, int top, int left)
{
    UiPanel *host = FindPanel(panel);
    if (!host) return UiFail(UIE_BAD_PANEL, "ToolbarNew: no panel " + std::to_string(panel));
    UiPanel *p = CreatePanel(panel, "", top, left, kBarHeight, host->width);
    p->constant = "TOOLBAR";
    ToolbarRec tb;
    tb.handle = UiNewHandle();
    tb.host = panel;
    tb.panel = p->handle;
    tb.menuBar = menuBar;
    int h = tb.handle;
    gToolbars[h] = std::move(tb);
    return h;
}

int ToolbarDiscard(int toolbar)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    if (!tb) return st;
    // The panel handle is copied before erase, because erase invalidates tb.
    int panel = tb->panel;
    gToolbars.erase(toolbar);
    DestroyPanel(panel);
    return 0;
}

int ToolbarDisplay(int toolbar)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    if (!tb) return st;
    // Relayout runs first so that the panel is shown with up-to-date item positions and width.
    Relayout(tb);
    return DisplayPanel(tb->panel);
}

int ToolbarSetImageSize(int toolbar, int pixels)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    if (!tb) return st;
    // The range is checked before anything changes, so a rejected size leaves the toolbar as it
    // was.
    if (pixels < 8 || pixels > 64) return UiFail(UIE_BAD_VALUE, "toolbar pictures are 8 to 64 pixels");
    tb->imageSize = pixels;
    Relayout(tb);
    return 0;
}

// Positions are 1-based. A position of 0, a negative one, or one past n + 1 appends. Example with
// 3 items: position 2 inserts at index 1 and returns 2, while position 7 appends and returns 4.
static int Insert(ToolbarRec *tb, int position, ToolbarItem item)
{
    int n = (int)tb->items.size();
    if (position <= 0 || position > n + 1) position = n + 1;
    tb->items.insert(tb->items.begin() + (position - 1), item);
    Relayout(tb);
    return position;
}

int ToolbarInsertButton(int toolbar, int position, const std::string &description, const std::string &imageFile,
                        int menuItem, CtrlCallbackPtr fn, void *data)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    if (!tb) return st;
    // Only the kind and description are set here; the other fields keep their defaults until
    // assigned below.
    ToolbarItem it{TOOLBAR_BUTTON, description};
    it.ctrl = NewCtrl(tb->panel, CTRL_COMMAND_BUTTON, "", 0, 0, "BUTTON");
    it.menuItem = menuItem;
    it.fn = fn;
    it.data = data;
    auto *b = qobject_cast<QPushButton *>(UiControlWidget(tb->panel, it.ctrl));
    QPixmap pm;
    // With the picture, the button shows an icon. Without it, the button shows the first two
    // characters of the description, which is empty text if the description is empty.
    if (pm.load(QString::fromStdString(imageFile))) b->setIcon(QIcon(pm));
    else b->setText(QString::fromStdString(description.substr(0, 2)));   /* picture missing: still usable */
    b->setFlat(true);
    b->setToolTip(QString::fromStdString(description));
    // Buttons share ToolbarButtonCb, which dispatches to the menu item or to fn. The item's own fn
    // and data stay in the record and are not installed on the control.
    InstallCtrlCallback(tb->panel, it.ctrl, ToolbarButtonCb, (void *)(intptr_t)toolbar);
    return Insert(tb, position, it);
}

int ToolbarInsertSeparator(int toolbar, int position)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    if (!tb) return st;
    ToolbarItem it{TOOLBAR_SEPARATOR, ""};
    it.ctrl = NewCtrl(tb->panel, CTRL_DECORATION, "", 0, 0, "SEPARATOR");
    return Insert(tb, position, it);
}

int ToolbarInsertRing(int toolbar, int position, const std::string &description, int width, CtrlCallbackPtr fn, void *data)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    if (!tb) return st;
    ToolbarItem it{TOOLBAR_RING, description};
    it.ctrl = NewCtrl(tb->panel, CTRL_RING, "", 0, 0, "RING");
    // A width of 0 or less falls back to 120 pixels.
    it.width = width > 0 ? width : 120;
    QWidget *box = UiControlWidget(tb->panel, it.ctrl);
    box->setToolTip(QString::fromStdString(description));
    /* Rings are sized by their callers at 6 pixels a character, the pitch of
    ** a narrow 8-point face: they show their items in one. */
    QFont f = box->font();
    f.setPointSize(8);
    f.setStretch(QFont::SemiCondensed);
    box->setFont(f);
    // Unlike a button, the ring's callback goes straight onto its control, so fn sees the ring's
    // events with the toolbar panel and the ring's control id.
    InstallCtrlCallback(tb->panel, it.ctrl, fn, data);
    return Insert(tb, position, it);
}

int ToolbarInsertText(int toolbar, int position, const std::string &description, const std::string &text, int width)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    if (!tb) return st;
    ToolbarItem it{TOOLBAR_TEXT, description};
    it.ctrl = NewCtrl(tb->panel, CTRL_TEXT_MSG, text, 0, 0, "TEXT");
    // A width of 0 or less falls back to 80 pixels.
    it.width = width > 0 ? width : 80;
    return Insert(tb, position, it);
}

int ToolbarNumItems(int toolbar)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    // Returns the count on success, or the lookup's negative status.
    return tb ? (int)tb->items.size() : st;
}

// Items are numbered from 1; with 3 items, both 0 and 4 give UIE_BAD_INDEX. tbOut may be null when
// the caller needs only the item. The pointer points into the items vector, so it is valid only
// until the next insert.
static ToolbarItem *TbItem(int toolbar, int item, ToolbarRec **tbOut, int *st)
{
    ToolbarRec *tb = Toolbar(toolbar, st);
    if (!tb) return nullptr;
    if (item < 1 || item > (int)tb->items.size()) {
        *st = UiFail(UIE_BAD_INDEX, "toolbar item " + std::to_string(item) + " outside 1.." + std::to_string(tb->items.size()));
        return nullptr;
    }
    if (tbOut) *tbOut = tb;
    return &tb->items[item - 1];
}

int ToolbarDimItem(int toolbar, int item, int dimmed)
{
    int st;
    ToolbarRec *tb;
    ToolbarItem *it = TbItem(toolbar, item, &tb, &st);
    // Dimming is an attribute of the item's control, so the status comes from SetCtrlAttribute.
    return it ? SetCtrlAttribute(tb->panel, it->ctrl, ATTR_DIMMED, dimmed) : st;
}

int ToolbarItemDimmed(int toolbar, int item, int *dimmed)
{
    int st;
    ToolbarRec *tb;
    ToolbarItem *it = TbItem(toolbar, item, &tb, &st);
    return it ? GetCtrlAttribute(tb->panel, it->ctrl, ATTR_DIMMED, dimmed) : st;
}

int ToolbarSetItemWidth(int toolbar, int item, int width)
{
    int st;
    ToolbarRec *tb;
    ToolbarItem *it = TbItem(toolbar, item, &tb, &st);
    if (!it) return st;
    // Buttons and separators get fixed sizes from Relayout, so only rings and text items accept a
    // width.
    if (it->kind != TOOLBAR_RING && it->kind != TOOLBAR_TEXT)
        return UiFail(UIE_BAD_ATTRIBUTE, "only ring and text items have a width");
    if (width < 1) return UiFail(UIE_BAD_VALUE, "toolbar item width below 1");
    it->width = width;
    // Relayout moves every item after this one by the change in width.
    Relayout(tb);
    return 0;
}

int ToolbarGetIndexByDescription(int toolbar, const std::string &description)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    if (!tb) return st;
    // The first match in item order wins. Separators have an empty description, so searching for
    // "" can find a separator.
    for (size_t i = 0; i < tb->items.size(); i++)
        if (tb->items[i].description == description) return (int)i + 1;
    return UiFail(UIE_BAD_INDEX, "no toolbar item \"" + description + "\"");
}

int ToolbarGetPanel(int toolbar)
{
    int st;
    ToolbarRec *tb = Toolbar(toolbar, &st);
    // Returns the toolbar's panel handle, or the lookup's negative status.
    return tb ? tb->panel : st;
}

int ToolbarGetCtrl(int toolbar, int item)
{
    int st;
    ToolbarItem *it = TbItem(toolbar, item, nullptr, &st);
    return it ? it->ctrl : st;
}

int ToolbarItemKind(int toolbar, int item)
{
    int st;
    ToolbarItem *it = TbItem(toolbar, item, nullptr, &st);
    return it ? it->kind : st;
}

int SimulateToolbarButton(int toolbar, int item)
{
    int st;
    ToolbarRec *tb;
    ToolbarItem *it = TbItem(toolbar, item, &tb, &st);
    if (!it) return st;
    // Only buttons can be clicked this way.
    if (it->kind != TOOLBAR_BUTTON) return UiFail(UIE_BAD_ATTRIBUTE, "toolbar item " + std::to_string(item) + " is not a button");
    // The simulated click reaches ToolbarButtonCb, which runs the menu item or fn as a user's
    // click would.
    return SimulateClick(tb->panel, it->ctrl);
}

/* ---- tab strips ------------------------------------------------------------------ */

namespace {
/* Tabs drawn with their own background colours. */
class UiTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;
protected:
    /* Tighter than the style's own tabs (7 pixels each side of the label),
    ** so that four short labels fit a narrow side window. */
    QSize tabSizeHint(int index) const override
    {
        // The tab is narrowed to the label's width plus 7 pixels a side, but never made wider than
        // the style asks. Example: a label of 40 gives 54. If the style asks 70, the tab is 54
        // wide; if it asks 50, it stays 50.
        QSize s = QTabBar::tabSizeHint(index);
        const int tight = LabelAdvance(tabText(index)) + 14;
        if (tight < s.width())
            s.setWidth(tight);
        return s;
    }
    void changeEvent(QEvent *e) override
    {
        // A new font needs a new key; otherwise widths cached under the old font's key would be
        // reused.
        if (e->type() == QEvent::FontChange)
            fontKey_.clear();
        QTabBar::changeEvent(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        // The tab's data holds a colour number. TabAddPanels sets -1, which means the style's own
        // colours. A colour number of 0 or above sets both the Window and Button roles, since
        // styles fill tabs from either one.
        QStylePainter p(this);
        for (int i = 0; i < count(); i++) {
            if (!isTabVisible(i)) continue;
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            QVariant colour = tabData(i);
            if (colour.isValid() && colour.toInt() >= 0) {
                opt.palette.setColor(QPalette::Window, UiColor(colour.toInt()));
                opt.palette.setColor(QPalette::Button, UiColor(colour.toInt()));
            }
            /* The style's own label would be clipped by its wide margins:
            ** the shape comes from the style, the label is centred here. */
            p.drawControl(QStyle::CE_TabBarTabShape, opt);
            // The label is drawn as enabled only when the tab is enabled, so dimmed tabs are drawn
            // greyed.
            p.drawItemText(opt.rect, Qt::AlignCenter | Qt::TextShowMnemonic, opt.palette,
                           (opt.state & QStyle::State_Enabled) != 0, opt.text, QPalette::WindowText);
        }
    }
private:
    // Mutable because LabelAdvance, which fills it, is called from the const tabSizeHint.
    mutable QString fontKey_;   /* font().key(), made again after a font change */

    // The width is looked up in the shared table of UiTextAdvance, keyed by this font's key and
    // the text, and then rounded to whole pixels.
    int LabelAdvance(const QString &text) const
    {
        if (fontKey_.isEmpty())
            fontKey_ = font().key();
        return qRound(UiTextAdvance(font(), fontKey_, text));
    }
};

// The tab bar sits on top, and the page area fills the rest. TabAddPanels reparents the page
// panels into area, and ShowPage shows one of them at a time.
class UiTabStrip : public QWidget {
public:
    UiTabStrip(QWidget *parent) : QWidget(parent)
    {
        bar = new UiTabBar(this);
        bar->setDrawBase(true);
        // With expanding off, the tabs keep their hint widths instead of stretching to fill the
        // bar.
        bar->setExpanding(false);
        area = new QWidget(this);
        area->setAutoFillBackground(false);
    }
    UiTabBar *bar;
    QWidget *area;
    // The bar is as high as its hint and at least as wide as the strip, or wider when the tabs
    // need more. The area takes the rest of the height, which is clamped at 0 when the strip is
    // shorter than the bar.
    void Fit()
    {
        bar->adjustSize();
        int h = bar->sizeHint().height();
        bar->setGeometry(0, 0, std::max(width(), bar->sizeHint().width()), h);
        area->setGeometry(0, h, width(), std::max(0, height() - h));
    }
protected:
    void resizeEvent(QResizeEvent *) override { Fit(); }
};
}

// Tells a missing panel apart from a missing control. The kind is checked before the static_cast,
// because only CTRL_TAB controls carry a UiTabStrip body, made by CreateTabWidget.
static UiTabStrip *Strip(int panel, int tab, UiControl **out, int *st)
{
    UiControl *c = FindControl(panel, tab);
    if (!c) {
        *st = UiFail(FindPanel(panel) ? UIE_BAD_CONTROL : UIE_BAD_PANEL,
                     "no control " + std::to_string(tab) + " on panel " + std::to_string(panel));
        return nullptr;
    }
    if (c->kind != CTRL_TAB) {
        *st = UiFail(UIE_BAD_ATTRIBUTE, c->constant + " is not a tab strip");
        return nullptr;
    }
    *out = c;
    *st = 0;
    return static_cast<UiTabStrip *>(c->body.data());
}

/* Shows the page at `index`, hides the others; sizes the strip to its pages. */
static void ShowPage(UiControl *c, UiTabStrip *s, int index)
{
    // The strip is sized to the largest page in each direction. Example: pages of 300×200 and
    // 250×240 with a bar hint of 280×24 give a strip of 300×264. An index of -1 hides every page.
    // If no page is found, w stays 0, the strip keeps its size, and Fit still runs.
    int w = 0, h = 0;
    for (size_t i = 0; i < c->tabPages.size(); i++) {
        UiPanel *p = FindPanel(c->tabPages[i]);
        if (!p) continue;
        w = std::max(w, p->width);
        h = std::max(h, p->height);
        p->window->move(0, 0);
        p->window->setVisible((int)i == index);
    }
    int barH = s->bar->sizeHint().height();
    if (w > 0) s->resize(std::max(w, s->bar->sizeHint().width()), h + barH);
    s->Fit();
}

QWidget *CreateTabWidget(UiControl *c, QWidget *parent)
{
    auto *s = new UiTabStrip(parent);
    int panel = c->panel, id = c->id;
    // The lambda captures only the panel and control ids and looks the control up again on each
    // change. A discarded control or an index of -1, as after the last tab is removed, makes it do
    // nothing. The page is shown even while gSuppress is set; only the event is held back.
    QObject::connect(s->bar, &QTabBar::currentChanged, [panel, id, s](int index) {
        UiControl *c = FindControl(panel, id);
        if (!c || index < 0 || index >= (int)c->tabPages.size()) return;
        ShowPage(c, s, index);
        if (gSuppress) return;
        CallPanel(FindPanel(c->tabPages[index]), EVENT_ACTIVE_TAB_CHANGE, 0, 0);
    });
    return s;
}

int TabCreate(int panel, int top, int left)
{
    // Returns NewCtrl's control id or failure status.
    return NewCtrl(panel, CTRL_TAB, "", top, left, "TAB");
}

int TabConvertFromCanvas(int panel, int canvas)
{
    UiControl *c = FindControl(panel, canvas);
    if (!c) return UiFail(FindPanel(panel) ? UIE_BAD_CONTROL : UIE_BAD_PANEL, "TabConvertFromCanvas: no control " + std::to_string(canvas));
    if (c->kind != CTRL_CANVAS) return UiFail(UIE_BAD_ATTRIBUTE, c->constant + " is not a canvas");
    // The strip takes the canvas's geometry and constant name and reuses its id. The canvas is
    // discarded first so that the id is free again.
    QRect g = c->body->geometry();
    std::string constant = c->constant;
    DiscardCtrl(panel, canvas);
    UiControl *t = CreateControl(FindPanel(panel), canvas, CTRL_TAB, constant, "", g.top(), g.left(), g.width(), g.height());
    return t->id;
}

int TabAddPanels(int panel, int tab, int row, const std::vector<int> &pages)
{
    int st;
    UiControl *c;
    UiTabStrip *s = Strip(panel, tab, &c, &st);
    if (!s) return st;
    // Row values other than 1 are refused.
    if (row != 1) return UiFail(UIE_BAD_VALUE, "tab strips have one row");
    // Every page is checked before any is moved, so one bad page means none are added.
    for (int page : pages) {
        UiPanel *p = FindPanel(page);
        if (!p || p->parent != panel) return UiFail(UIE_BAD_PANEL, "page " + std::to_string(page) + " is not a child panel of the strip's panel");
    }
    // Adding the first tab to an empty bar emits currentChanged. Suppressing it keeps that from
    // raising EVENT_ACTIVE_TAB_CHANGE.
    gSuppress++;
    for (int page : pages) {
        UiPanel *p = FindPanel(page);
        p->window->setParent(s->area);
        // The page is pushed before addTab, so the index that currentChanged reports is already in
        // range of tabPages. Tab positions and tabPages positions stay equal.
        c->tabPages.push_back(page);
        // The tab's label is the page window's title, and its data of -1 means the style's
        // colours.
        int i = s->bar->addTab(p->window->windowTitle());
        s->bar->setTabData(i, -1);
    }
    // Hides every page but the current one and sizes the strip to the largest page.
    ShowPage(c, s, s->bar->currentIndex());
    gSuppress--;
    return 0;
}

int TabLoadPanels(int panel, int tab, int row, const std::string &uirFile, const std::vector<int> &panelIds,
                  std::vector<int> *handles)
{
    int st;
    UiControl *c;
    if (!Strip(panel, tab, &c, &st)) return st;
    std::vector<int> loaded;
    for (int id : panelIds) {
        // On a load failure the panels loaded so far are discarded, and the load's status is
        // returned.
        int h = LoadPanel(panel, uirFile, id);
        if (h < 0) {
            for (int done : loaded) DiscardPanel(done);
            return h;
        }
        loaded.push_back(h);
    }
    // The handles are written only when all the pages were added.
    if ((st = TabAddPanels(panel, tab, row, loaded)) < 0) return st;
    *handles = loaded;
    return 0;
}

// The position in tabPages is the tab index, because pages are added with their tabs in the same
// order and removed with them in TabPageGone.
static int PageIndex(UiControl *c, int page, int *st)
{
    for (size_t i = 0; i < c->tabPages.size(); i++)
        if (c->tabPages[i] == page) return (int)i;
    *st = UiFail(UIE_BAD_PANEL, "panel " + std::to_string(page) + " is not a page of the strip");
    return -1;
}

int TabSetActivePanel(int panel, int tab, int page)
{
    int st;
    UiControl *c;
    UiTabStrip *s = Strip(panel, tab, &c, &st);
    if (!s) return st;
    int i = PageIndex(c, page, &st);
    if (i < 0) return st;
    // A change made from code raises no EVENT_ACTIVE_TAB_CHANGE. ShowPage is called explicitly
    // because setCurrentIndex emits nothing when the index is already i.
    gSuppress++;
    s->bar->setCurrentIndex(i);
    ShowPage(c, s, i);
    gSuppress--;
    return 0;
}

int TabGetActivePanel(int panel, int tab, int *page)
{
    int st;
    UiControl *c;
    UiTabStrip *s = Strip(panel, tab, &c, &st);
    if (!s) return st;
    // Writes 0 when the bar has no current tab.
    int i = s->bar->currentIndex();
    *page = i >= 0 && i < (int)c->tabPages.size() ? c->tabPages[i] : 0;
    return 0;
}

int TabSetTabAttribute(int panel, int tab, int page, int attribute, int value)
{
    int st;
    UiControl *c;
    UiTabStrip *s = Strip(panel, tab, &c, &st);
    if (!s) return st;
    int i = PageIndex(c, page, &st);
    if (i < 0) return st;
    // Dimmed is the inverse of enabled. A background colour is stored as tab data and drawn by
    // UiTabBar::paintEvent, so update() is needed for it to show.
    switch (attribute) {
    case ATTR_VISIBLE: s->bar->setTabVisible(i, value != 0); break;
    case ATTR_DIMMED: s->bar->setTabEnabled(i, value == 0); break;
    case ATTR_TEXT_BGCOLOR: case ATTR_BACKCOLOR: s->bar->setTabData(i, value); s->bar->update(); break;
    case ATTR_TEXT_COLOR: s->bar->setTabTextColor(i, UiColor(value)); break;
    default: return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a tab attribute");
    }
    return 0;
}

int TabSetTabAttribute(int panel, int tab, int page, int attribute, const std::string &value)
{
    int st;
    UiControl *c;
    UiTabStrip *s = Strip(panel, tab, &c, &st);
    if (!s) return st;
    int i = PageIndex(c, page, &st);
    if (i < 0) return st;
    // Only the label text takes a string.
    if (attribute != ATTR_LABEL_TEXT) return UiFail(UIE_BAD_ATTRIBUTE, "tab attribute does not take a text");
    s->bar->setTabText(i, QString::fromStdString(value));
    return 0;
}

int TabGetTabAttribute(int panel, int tab, int page, int attribute, int *value)
{
    int st;
    UiControl *c;
    UiTabStrip *s = Strip(panel, tab, &c, &st);
    if (!s) return st;
    int i = PageIndex(c, page, &st);
    if (i < 0) return st;
    // Text colour can be set, but it is not among the attributes read back here.
    switch (attribute) {
    case ATTR_VISIBLE: *value = s->bar->isTabVisible(i); return 0;
    case ATTR_DIMMED: *value = !s->bar->isTabEnabled(i); return 0;
    case ATTR_TEXT_BGCOLOR: case ATTR_BACKCOLOR: *value = s->bar->tabData(i).toInt(); return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a tab attribute");
}

int TabSetFont(int panel, int tab, const UiFont &font)
{
    int st;
    UiControl *c;
    UiTabStrip *s = Strip(panel, tab, &c, &st);
    if (!s) return st;
    // An empty family and "Tahoma" both become "DejaVu Sans", and a point size of 0 or less
    // becomes 9.
    QFont f(font.family.empty() || font.family == "Tahoma" ? QString("DejaVu Sans") : QString::fromStdString(font.family));
    f.setPointSize(font.pointSize > 0 ? font.pointSize : 9);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    s->bar->setFont(f);
    // The new font clears the bar's width cache through changeEvent. ShowPage then re-sizes the
    // strip, because the bar's height can change with the font.
    ShowPage(c, s, s->bar->currentIndex());
    return 0;
}

int TabStripWidthNeeded(int panel, int tab, int *width)
{
    int st;
    UiControl *c;
    UiTabStrip *s = Strip(panel, tab, &c, &st);
    if (!s) return st;
    *width = s->bar->sizeHint().width();
    return 0;
}

int TabNumPages(int panel, int tab, int *count)
{
    int st;
    UiControl *c;
    if (!Strip(panel, tab, &c, &st)) return st;
    *count = (int)c->tabPages.size();
    return 0;
}

// True only when the panel is a page of some strip and is not that strip's current tab. The first
// strip holding it decides. A panel that is no page of any strip gives false.
bool TabPageHeldBack(int panel)
{
    for (auto &kv : gPanels)
        for (auto &cc : kv.second->controls) {
            UiControl *c = cc.second.get();
            if (c->kind != CTRL_TAB) continue;
            for (size_t i = 0; i < c->tabPages.size(); i++)
                if (c->tabPages[i] == panel)
                    return static_cast<UiTabStrip *>(c->body.data())->bar->currentIndex() != (int)i;
        }
    return false;
}

void TabPageGone(int panel)
{
    for (auto &kv : gPanels)
        for (auto &cc : kv.second->controls) {
            UiControl *c = cc.second.get();
            if (c->kind != CTRL_TAB) continue;
            for (size_t i = 0; i < c->tabPages.size(); i++)
                if (c->tabPages[i] == panel) {
                    // The page is erased before removeTab, so the currentChanged that removeTab
                    // may emit sees tabPages already matching the bar. The suppression keeps that
                    // change from raising an event. Only the first occurrence in each strip is
                    // removed.
                    c->tabPages.erase(c->tabPages.begin() + i);
                    gSuppress++;
                    static_cast<UiTabStrip *>(c->body.data())->bar->removeTab((int)i);
                    gSuppress--;
                    break;
                }
        }
}

int SimulateTabClick(int panel, int tab, int page)
{
    int st;
    UiControl *c;
    UiTabStrip *s = Strip(panel, tab, &c, &st);
    if (!s) return st;
    int i = PageIndex(c, page, &st);
    if (i < 0) return st;
    // Hidden or dimmed tabs are refused, as a user could not click them.
    if (!s->bar->isTabVisible(i) || !s->bar->isTabEnabled(i)) return UiFail(UIE_BAD_ATTRIBUTE, "the tab cannot be clicked");
    // Nothing is suppressed, so EVENT_ACTIVE_TAB_CHANGE is raised. If i is already current, Qt
    // emits nothing and no event follows.
    s->bar->setCurrentIndex(i);   /* currentChanged: the same path as a click */
    return 0;
}
