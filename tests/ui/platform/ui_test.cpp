/*
** The user-interface layer driven as a person would: the demo resource
** (every control kind, a menu bar, tab pages, a popup) is loaded in English
** and French, user actions are injected, popups are answered from the
** script, and what the callbacks received and the controls show is checked.
*/
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QDoubleSpinBox>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QWidget>
#include <QCoreApplication>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>
#include <QElapsedTimer>
#include <sys/stat.h>
#include <QTreeView>
#include <QComboBox>
#include <QKeyEvent>
#include <functional>
#include <QLocale>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/files.h"
#include "platform/ui/uicore.h"
#include "platform/ui/uiinternal.h"
#include "platform/ui/uislide.h"
#include "platform/ui/uitest.h"
#include "platform/ui/uitoolbar.h"
#include "tests/fixtures/opener.h"
#include "tests/fixtures/tempdir.h"
#include "uir/demo.h"

namespace {

struct Ev {
    int panel, control, event, d1, d2;
    void *data;
};
std::vector<Ev> gEvents;                 /* control and panel callbacks, in order */
std::vector<std::string> gFailures;      /* scripted-popup failures */
struct MenuEv { int bar, item, panel; };
std::vector<MenuEv> gMenus;
int gRewriteTo = 0;                      /* DemoCtrlCb rewrites every key to this when set */
int gChosen = -1;

int DemoCtrlCb(int panel, int control, int event, void *data, int d1, int d2)
{
    gEvents.push_back({panel, control, event, d1, d2, data});
    if (event == EVENT_KEYPRESS && gRewriteTo) SetKeyPressEventKey(gRewriteTo);
    return 0;
}
int DemoPanelCb(int panel, int event, void *data, int d1, int d2)
{
    gEvents.push_back({panel, 0, event, d1, d2, data});
    return 0;
}
int DemoPageCb(int panel, int event, void *data, int d1, int d2) { return DemoPanelCb(panel, event, data, d1, d2); }
void DemoMenuCb(int bar, int item, void *, int panel) { gMenus.push_back({bar, item, panel}); }
int DemoChooseOk(int panel, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT) {
        GetCtrlVal(panel, CHOOSE_LISTBOX, &gChosen);
        RemovePopup(0);
    }
    return 0;
}
void RecordFailure(const std::string &m) { gFailures.push_back(m); }

std::vector<int> EventsOf(int control)
{
    std::vector<int> out;
    for (const Ev &e : gEvents)
        if (e.control == control) out.push_back(e.event);
    return out;
}

class Ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCallback("DemoCtrlCb", DemoCtrlCb);
        RegisterCallback("DemoPanelCb", DemoPanelCb);
        RegisterCallback("DemoPageCb", DemoPageCb);
        RegisterCallback("DemoMenuCb", DemoMenuCb);
        RegisterCallback("DemoChooseOk", DemoChooseOk);
        UiScriptPopups(RecordFailure);
        demo = LoadPanel(0, "demo.uir", DEMO);
        ASSERT_GT(demo, 0) << UiLastError();
        gEvents.clear();
        gMenus.clear();
        gFailures.clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(gFailures.empty()) << gFailures.front();
        EXPECT_EQ(PendingPopupAnswers(), 0);
    }
    int demo = 0;
};

TEST_F(Ui, LoadsResourceValuesAndKeepsTwoLoadsApart)
{
    double gain = 0;
    int count = 0, lang = -1;
    std::string name, lap, constant;
    EXPECT_EQ(GetCtrlVal(demo, DEMO_NUMERIC, &gain), 0);
    EXPECT_DOUBLE_EQ(gain, 12.5);
    GetCtrlVal(demo, DEMO_COUNT, &count);
    GetCtrlVal(demo, DEMO_NAME, &name);
    GetCtrlVal(demo, DEMO_LANGUAGE, &lang);
    GetCtrlVal(demo, DEMO_LAPS, &lap);
    GetCtrlAttribute(demo, DEMO_TABLE, ATTR_CONSTANT_NAME, &constant);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(name, "Pilot A");
    EXPECT_EQ(lang, 0);
    EXPECT_EQ(lap, "L1");
    EXPECT_EQ(constant, "TABLE");

    int second = LoadPanel(0, "demo.uir", DEMO);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, demo);
    SetCtrlVal(second, DEMO_NUMERIC, 50.0);
    GetCtrlVal(demo, DEMO_NUMERIC, &gain);
    EXPECT_DOUBLE_EQ(gain, 12.5);
    EXPECT_EQ(DiscardPanel(second), 0);
    EXPECT_EQ(SetCtrlVal(second, DEMO_NUMERIC, 1.0), UIE_BAD_PANEL);

    int child = LoadPanel(demo, "demo.uir", PAGE1);
    int parent = -1;
    GetPanelAttribute(child, ATTR_PANEL_PARENT, &parent);
    EXPECT_EQ(parent, demo);
    EXPECT_TRUE(gEvents.empty()) << "values set from code raise no events";
}

TEST_F(Ui, BadResourcesFailLoudly)
{
    TempDir dir;
    struct Case { const char *text; int code; const char *words; } cases[] = {
        {"<uir><panel id='1' constant='P'><control constant='B' kind='command' callback='NoSuchFn'/></panel></uir>",
         UIE_UNKNOWN_CALLBACK, "NoSuchFn"},
        {"<uir><panel id='1' constant='P' callback='Missing'/></uir>", UIE_UNKNOWN_CALLBACK, "Missing"},
        {"<uir><panel id='1' constant='P'><control constant='N' kind='numeric' min='x'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "min"},
        {"<uir><panel id='1' constant='P'><control constant='N' kind='gauge'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "gauge"},
        {"<uir><panel id='1' constant='P'", UIE_RESOURCE_FORMAT, "XML"},
        /* numbers out of the int range or with stray signs are refused, not wrapped */
        {"<uir><panel id='1' constant='P'><control constant='N' kind='numeric' textcolor='0x-1'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "textcolor"},
        {"<uir><panel id='1' constant='P'><control constant='N' kind='numeric' precision='4294967298'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "precision"},
        {"<uir><panel id='1' constant='P'><control constant='N' kind='numeric' top='--5'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "top"},
        {"<uir><panel id='2' constant='P'/></uir>", UIE_PANEL_NOT_FOUND, "no panel 1"},
    };
    int n = 0;
    for (const Case &c : cases) {
        std::string path = dir.Sub("bad" + std::to_string(n++) + ".uir");
        WriteWholeFile(path, c.text);
        EXPECT_EQ(LoadPanel(0, path, 1), c.code) << c.text;
        EXPECT_NE(UiLastError().find(c.words), std::string::npos) << UiLastError();
    }
    EXPECT_EQ(LoadPanel(0, "nosuchfile.uir", 1), UIE_RESOURCE_NOT_FOUND);
}

TEST_F(Ui, FrenchTextsReplaceEnglishAndKeepValues)
{
    int fr = 0;
    ASSERT_EQ(LoadLocalizedPanel(0, "demo.uir", DEMO, ProgramDir() + "fr_demo.lwl", &fr), 0) << UiLastError();
    std::string title, ok, item1, column, menu, msg;
    GetPanelAttribute(fr, ATTR_TITLE, &title);
    GetCtrlAttribute(fr, DEMO_OK, ATTR_LABEL_TEXT, &ok);
    GetLabelFromIndex(fr, DEMO_LANGUAGE, 1, &item1);
    GetTableColumnAttribute(fr, DEMO_TABLE, 1, ATTR_LABEL_TEXT, &column);
    GetMenuBarAttribute(GetPanelMenuBar(fr), DEMOMENU_FILE_EXPORT_CSV, ATTR_ITEM_NAME, &menu);
    GetCtrlVal(fr, DEMO_MESSAGE, &msg);
    EXPECT_EQ(title, "Démonstration de l'interface");
    EXPECT_EQ(ok, "Valider");
    EXPECT_EQ(item1, "Français");
    EXPECT_EQ(column, "Voie");
    EXPECT_EQ(menu, "Fichier CSV");
    EXPECT_EQ(msg, "Informations de session");
    int value = -1;
    GetValueFromIndex(fr, DEMO_LANGUAGE, 1, &value);
    EXPECT_EQ(value, 1);

    int handle = 0;
    EXPECT_EQ(LoadLocalizedPanel(0, "demo.uir", DEMO, ProgramDir() + "fr_missing.lwl", &handle), UIE_LANGUAGE_FILE);
    EXPECT_EQ(handle, 0) << "the caller tests the handle and loads the English panel";
    TempDir dir;
    WriteWholeFile(dir.Sub("fr_bad.lwl"), "DEMO only two fields\n");
    EXPECT_EQ(LoadLocalizedPanel(0, "demo.uir", DEMO, dir.Sub("fr_bad.lwl"), &handle), UIE_LANGUAGE_FILE);
    EXPECT_EQ(handle, 0);
}

// The toolkit's own dialogs follow the program's language.
TEST_F(Ui, FrenchTurnsTheToolkitsOwnTextsFrench)
{
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    ASSERT_EQ(UiSetToolkitLanguage("fr"), 1) << "the toolkit's French translations are installed";
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
    EXPECT_EQ(UiSetToolkitLanguage("en"), 0);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
}

// A small window with a long title is widened to show it whole, and one
// placed at the mouse near the screen's corner stays wholly on the screen.
TEST_F(Ui, WindowsAreWideEnoughForTheirTitlesAndStayOnTheScreen)
{
    const std::string title = "Propriétés de la courbe";
    const int panel = NewPanel(0, title, 10, 10, 100, 148);
    ASSERT_GT(panel, 0);
    ASSERT_EQ(InstallPopup(panel), 0);
    int width = 0, left = 0, top = 0, screenW = 0, screenH = 0;
    GetPanelAttribute(panel, ATTR_WIDTH, &width);
    EXPECT_GE(width, UiTitleWidth(QString::fromStdString(title)));
    EXPECT_GT(width, 148);
    GetScreenSize(&screenH, &screenW);
    SetPanelPos(panel, screenH - 5, screenW - 5);
    ASSERT_EQ(KeepPanelOnScreen(panel), 0);
    GetPanelAttribute(panel, ATTR_LEFT, &left);
    GetPanelAttribute(panel, ATTR_TOP, &top);
    EXPECT_LE(left + width, screenW);
    EXPECT_LE(top + 100, screenH);
    QWidget *window = FindPanel(panel)->window;
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a dialog keeps its size: no resize border";
    RemovePopup(0);
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "out of the popup stack it is a window again";
    DiscardPanel(panel);
}

/* Runs `look` on the toolkit dialog that `show` opens (unscripted), then
** closes that dialog. */
static void WithToolkitDialog(const std::function<void()> &show, const std::function<void(QDialog *)> &look)
{
    UiScriptPopups(nullptr);
    bool seen = false;
    QTimer::singleShot(100, [&]() {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        look(dlg);
        dlg->reject();
    });
    show();
    UiScriptPopups(RecordFailure);
    EXPECT_TRUE(seen);
}

// The name prompts are as wide as their titles (the layout of the
// toolkit's input dialog would shrink them to the field) and keep their size.
TEST_F(Ui, PromptsShowTheirTitlesWholeAndKeepTheirSize)
{
    for (const std::string title : {"Nouvelle session", "Enregistrer le tracé", "Save Map"}) {
        WithToolkitDialog([&]() {
            std::string name = "x";
            PromptPopup(title, "Nom", 20, &name);
        }, [&](QDialog *dlg) {
            EXPECT_GE(dlg->width(), UiTitleWidth(QString::fromStdString(title))) << title;
            EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize()) << title;
        });
    }
}

// In French the file dialog writes its list in French (types, dates) and
// shows every column header whole.
TEST_F(Ui, FileDialogFollowsTheProgramsLanguageWithWholeHeaders)
{
    TempDir dir;
    dir.UseAsDriveC();
    MakeDirs("C:\\ZUV DATA\\TRACKS\\Spa");
    ASSERT_EQ(UiSetToolkitLanguage("fr"), 1);
    std::string path;
    WithToolkitDialog([&]() { FileSelectPopup("C:\\ZUV DATA\\TRACKS", "*.dta", "Importer", true, &path); },
                      [&](QDialog *dlg) {
        auto *fd = qobject_cast<QFileDialog *>(dlg);
        ASSERT_NE(fd, nullptr);
        QTreeView *view = nullptr;
        for (QTreeView *v : fd->findChildren<QTreeView *>())
            if (v->header()->count() >= 4) view = v;
        ASSERT_NE(view, nullptr);
        QHeaderView *h = view->header();
        const QFontMetrics fm(h->font());
        for (int i = 0; i < h->count(); i++) {
            const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(h->sectionSize(i), fm.horizontalAdvance(text) + 8) << text.toStdString();
        }
        EXPECT_LE(h->length(), view->viewport()->width()) << "every column in sight, none scrolled away";
        QAbstractItemModel *m = view->model();
        QModelIndex spa;
        for (int wait = 0; wait < 50 && !spa.isValid(); wait++) {   /* the list is read in the background */
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QModelIndexList found = m->match(m->index(0, 0, view->rootIndex()), Qt::DisplayRole, "Spa", 1, Qt::MatchExactly);
            if (!found.isEmpty()) spa = found.first();
        }
        ASSERT_TRUE(spa.isValid());
        EXPECT_EQ(m->index(spa.row(), 2, spa.parent()).data().toString().toStdString(), "Dossier");
        const QDateTime when = QFileInfo(QString::fromStdString(dir.Sub("ZUV DATA/TRACKS/Spa"))).lastModified();
        EXPECT_EQ(m->index(spa.row(), 3, spa.parent()).data().toString(),
                  QLocale(QLocale::French).toString(when, QLocale::ShortFormat));
    });
    UiSetToolkitLanguage("en");
}

TEST_F(Ui, UserActionsRaiseTheirEventsAndCodeNone)
{
    SetCtrlVal(demo, DEMO_NUMERIC, 20.0);
    SetCtrlVal(demo, DEMO_NAME, "x");
    SetCtrlVal(demo, DEMO_GRID, 1);
    SetCtrlIndex(demo, DEMO_LANGUAGE, 1);
    ASSERT_TRUE(gEvents.empty());

    EXPECT_EQ(SimulateUserValue(demo, DEMO_NUMERIC, 250.0), 0);
    double gain = 0;
    GetCtrlVal(demo, DEMO_NUMERIC, &gain);
    EXPECT_DOUBLE_EQ(gain, 100.0) << "held within the range";
    EXPECT_EQ(EventsOf(DEMO_NUMERIC), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));

    SimulateUserValue(demo, DEMO_NAME, std::string("Pilot B"));
    EXPECT_EQ(EventsOf(DEMO_NAME), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    SimulateClick(demo, DEMO_OK);
    EXPECT_EQ(EventsOf(DEMO_OK), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
    SimulateClick(demo, DEMO_HOLD);
    int hold = 0;
    GetCtrlVal(demo, DEMO_HOLD, &hold);
    EXPECT_EQ(hold, 1);

    struct { int ctrl; double userValue; double expect; } numeric[] = {
        {DEMO_LANGUAGE, 0, 0}, {DEMO_STYLE, 1, 1}, {DEMO_YSLIDE, -4, -4}, {DEMO_XSLIDE, 75, 75}, {DEMO_DIAL, 7, 7},
        {DEMO_DISTANCE, 1, 1}};
    for (auto &c : numeric) {
        gEvents.clear();
        EXPECT_EQ(SimulateUserValue(demo, c.ctrl, c.userValue), 0) << c.ctrl;
        double v = -99;
        GetCtrlVal(demo, c.ctrl, &v);
        EXPECT_DOUBLE_EQ(v, c.expect) << c.ctrl;
        EXPECT_EQ(EventsOf(c.ctrl).back(), EVENT_COMMIT) << c.ctrl;
    }
    SimulateUserValue(demo, DEMO_LAPS, 2.0);
    std::string lap;
    GetCtrlVal(demo, DEMO_LAPS, &lap);
    EXPECT_EQ(lap, "L3");

    gEvents.clear();
    SimulateListCheck(demo, DEMO_CHANNELS, 1, 1);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].event, EVENT_COMMIT);
    EXPECT_EQ(gEvents[0].d1, 1);
    int checked = 0;
    IsListItemChecked(demo, DEMO_CHANNELS, 1, &checked);
    EXPECT_EQ(checked, 1);

    gEvents.clear();
    EXPECT_LT(SimulateTimerTick(demo, DEMO_TIMER), 0) << "a disabled timer does not tick";
    SetCtrlAttribute(demo, DEMO_TIMER, ATTR_ENABLED, 1);
    SimulateTimerTick(demo, DEMO_TIMER);
    EXPECT_EQ(EventsOf(DEMO_TIMER), (std::vector<int>{EVENT_TIMER_TICK}));

    gEvents.clear();
    SetCtrlAttribute(demo, DEMO_OK, ATTR_DIMMED, 1);
    EXPECT_LT(SimulateClick(demo, DEMO_OK), 0);
    EXPECT_TRUE(gEvents.empty()) << "a dimmed control raises nothing";
}

/* Pixels of a widget's drawing that `match` takes. */
static int CountPixels(QWidget *w, bool (*match)(const QColor &))
{
    QImage im = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < im.height(); y++)
        for (int x = 0; x < im.width(); x++)
            n += match(im.pixelColor(x, y));
    return n;
}
/* Plain red: text drawn in VAL_RED. */
static int RedPixels(QWidget *w)
{
    return CountPixels(w, [](const QColor &c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; });
}
/* Near black: text in the default colour. */
static int DarkPixels(QWidget *w)
{
    return CountPixels(w, [](const QColor &c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; });
}

TEST_F(Ui, DimmedControlsAndCellsAreDrawnGreyed)
{
    QWidget *button = UiControlWidget(demo, DEMO_OK);
    ASSERT_NE(button, nullptr);
    SetCtrlAttribute(demo, DEMO_OK, ATTR_TEXT_COLOR, VAL_RED);
    EXPECT_GT(RedPixels(button), 0) << "the text colour while usable";
    SetCtrlAttribute(demo, DEMO_OK, ATTR_DIMMED, 1);
    EXPECT_EQ(RedPixels(button), 0) << "a dimmed button is greyed, whatever its colour";
    SetCtrlAttribute(demo, DEMO_OK, ATTR_DIMMED, 0);
    EXPECT_GT(RedPixels(button), 0) << "undimming gives the colour back";

    QWidget *table = UiControlWidget(demo, DEMO_TABLE);
    ASSERT_NE(table, nullptr);
    table->resize(400, 200);
    SetTableCellVal(demo, DEMO_TABLE, {1, 1}, "RPM RPM");
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_TEXT_COLOR, VAL_RED);
    EXPECT_GT(RedPixels(table), 0);
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_CELL_DIMMED, 1);
    EXPECT_EQ(RedPixels(table), 0) << "a dimmed cell is greyed";
    int colour = 0;
    GetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, VAL_RED) << "the cell keeps its own colour";
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_CELL_DIMMED, 0);
    EXPECT_GT(RedPixels(table), 0);

    // A button cell: its text black while usable, greyed while dimmed.
    SetTableCellVal(demo, DEMO_TABLE, {5, 2}, "EDIT");
    QWidget *cellButton = qobject_cast<QTableWidget *>(table)->cellWidget(1, 4);
    ASSERT_NE(cellButton, nullptr);
    EXPECT_GT(DarkPixels(cellButton), 0);
    SetTableCellAttribute(demo, DEMO_TABLE, {5, 2}, ATTR_CELL_DIMMED, 1);
    EXPECT_EQ(DarkPixels(cellButton), 0) << "a dimmed button cell is greyed";
    SetTableCellAttribute(demo, DEMO_TABLE, {5, 2}, ATTR_CELL_DIMMED, 0);
    EXPECT_GT(DarkPixels(cellButton), 0);
}

TEST_F(Ui, ClicksReportPanelPositionsAndSwappedCallbacks)
{
    int top = 0, left = 0;
    GetCtrlAttribute(demo, DEMO_CANVAS, ATTR_TOP, &top);
    GetCtrlAttribute(demo, DEMO_CANVAS, ATTR_LEFT, &left);
    SimulateClick(demo, DEMO_CANVAS, 10, 20, UI_LEFT, true);
    ASSERT_EQ(EventsOf(DEMO_CANVAS), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_LEFT_DOUBLE_CLICK}));
    EXPECT_EQ(gEvents[1].d1, top + 20) << "eventData1 = y";
    EXPECT_EQ(gEvents[1].d2, left + 10) << "eventData2 = x";

    gEvents.clear();
    int tag = 7;
    InstallCtrlCallback(demo, DEMO_CANVAS, DemoCtrlCb, &tag);
    SimulateClick(demo, DEMO_CANVAS, 5, 5, UI_RIGHT);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].event, EVENT_RIGHT_CLICK);
    EXPECT_EQ(gEvents[0].data, &tag);

    gEvents.clear();
    SimulatePanelClick(demo, 600, 5, UI_RIGHT);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].control, 0);
    EXPECT_EQ(gEvents[0].event, EVENT_RIGHT_CLICK);
    EXPECT_EQ(gEvents[0].d1, 5);
    EXPECT_EQ(gEvents[0].d2, 600);
}

TEST_F(Ui, KeysReachControlThenPanelThenMenuShortcuts)
{
    DisplayPanel(demo);   /* shown and active: a control keeps the focus between the keys */
    ProcessSystemEvents();
    SimulateKey(demo, DEMO_CANVAS, VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER);
    ASSERT_GE(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[gEvents.size() - 2].control, DEMO_CANVAS);
    EXPECT_EQ(gEvents.back().control, 0);
    EXPECT_EQ(gEvents.back().event, EVENT_KEYPRESS);
    EXPECT_EQ(gEvents.back().d1, VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER);

    gEvents.clear();
    gRewriteTo = VAL_F7_VKEY;
    SimulateKey(demo, DEMO_CANVAS, VAL_F6_VKEY);
    gRewriteTo = 0;
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back().d1, VAL_F7_VKEY) << "the panel gets the key the control rewrote";

    int bar = GetPanelMenuBar(demo);
    SimulateKey(demo, DEMO_CANVAS, VAL_MENUKEY_MODIFIER | 'A');
    SimulateKey(demo, 0, VAL_F1_VKEY + 0x100);                      /* F2: its menu is dimmed */
    SimulateKey(demo, 0, VAL_MENUKEY_MODIFIER | 'E');               /* its item is dimmed */
    ASSERT_EQ(gMenus.size(), 1u);
    EXPECT_EQ(gMenus[0].item, DEMOMENU_VIEW_ALL);
    EXPECT_EQ(gMenus[0].bar, bar);
    EXPECT_EQ(gMenus[0].panel, demo);
    SetMenuBarAttribute(bar, DEMOMENU_HELP, ATTR_DIMMED, 0);
    SimulateKey(demo, 0, VAL_F1_VKEY + 0x100);
    ASSERT_EQ(gMenus.size(), 2u);
    EXPECT_EQ(gMenus[1].item, DEMOMENU_HELP_CONTENTS);
}

TEST_F(Ui, NumericControlsShowAPointInAnyLocale)
{
    QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));   /* as under LANG=fr_FR */
    int panel = NewPanel(0, "fr", 10, 10, 100, 200);
    int num = NewCtrl(panel, CTRL_NUMERIC, "", 10, 10, "NUMERIC_FR");
    QLocale::setDefault(before);
    SetCtrlAttribute(panel, num, ATTR_DATA_TYPE, VAL_DOUBLE);
    SetCtrlAttribute(panel, num, ATTR_PRECISION, 2);
    SetCtrlVal(panel, num, 1234.5);
    auto *box = qobject_cast<QDoubleSpinBox *>(UiControlWidget(panel, num));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "1234.50");
    DiscardPanel(panel);
}

TEST_F(Ui, KeyCodesAreTheDocumentedNumbers)
{
    /* the graph key handler and the small popups are written against these numbers */
    const int codes[] = {0x0300, 0x0800, 0x0900, 0x1400, 0x1500, 0x0800 | VAL_SHIFT_MODIFIER};
    const int names[] = {VAL_ENTER_VKEY, VAL_LEFT_ARROW_VKEY, VAL_RIGHT_ARROW_VKEY, VAL_F6_VKEY,
                         VAL_F7_VKEY, VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER};
    for (size_t k = 0; k < std::size(codes); k++) {
        EXPECT_EQ(names[k], codes[k]);
        gEvents.clear();
        SimulateKey(demo, DEMO_CANVAS, codes[k]);
        ASSERT_FALSE(gEvents.empty());
        EXPECT_EQ(gEvents.back().event, EVENT_KEYPRESS);
        EXPECT_EQ(gEvents.back().d1, codes[k]) << "key " << std::hex << codes[k] << " round trip";
    }
}

TEST_F(Ui, MenusNumberInCreationOrderAndKeepStates)
{
    int bar = GetPanelMenuBar(demo);
    int checked = 0, dimmed = 0;
    std::string text;
    GetMenuBarAttribute(bar, DEMOMENU_VIEW_GRID, ATTR_CHECKED, &checked);
    GetMenuBarAttribute(bar, DEMOMENU_FILE_EXPORT, ATTR_DIMMED, &dimmed);
    GetMenuBarAttribute(bar, DEMOMENU_FILE_QUIT, ATTR_ITEM_NAME, &text);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(text, "Quit");
    EXPECT_EQ(DEMOMENU_FILE_QUIT, 8) << "separator and submenu count";

    SimulateMenuItem(bar, DEMOMENU_FILE_EXPORT_CSV);
    EXPECT_TRUE(gMenus.empty()) << "an item under a dimmed item does not run";
    SetMenuBarAttribute(bar, DEMOMENU_FILE_EXPORT, ATTR_DIMMED, 0);
    SimulateMenuItem(bar, DEMOMENU_FILE_EXPORT_CSV);
    ASSERT_EQ(gMenus.size(), 1u);

    int menu = NewMenu(bar, "Tools");
    EXPECT_EQ(menu, DEMOMENU_HELP_CONTENTS + 1);
    int item = NewMenuItem(bar, menu, "Run", 0, DemoMenuCb, nullptr);
    EXPECT_EQ(item, menu + 1);
    EXPECT_EQ(SetMenuBarAttribute(bar, 999, ATTR_DIMMED, 1), UIE_BAD_MENU);
}

TEST_F(Ui, ContextMenuRunsAppendedItemsAfterTheRightClick)
{
    static int chosen = 0;
    auto fn = [](int, int control, int item, void *) { chosen = control * 100 + item; };
    HideBuiltInCtrlMenuItem(demo, DEMO_TABLE, 0);
    int copy = NewCtrlMenuItem(demo, DEMO_TABLE, "Add to Data Window", fn, nullptr);
    NewCtrlMenuItem(demo, DEMO_TABLE, "Remove", fn, nullptr);
    std::vector<std::string> labels;
    GetCtrlMenuItems(demo, DEMO_TABLE, &labels);
    EXPECT_EQ(labels, (std::vector<std::string>{"Add to Data Window", "Remove"}));

    QueuePopupAnswer(POPUP_CTRL_MENU, copy);
    int x, y;
    TableCellPanelPoint(demo, DEMO_TABLE, {1, 2}, &x, &y);
    SimulatePanelClick(demo, x, y, UI_RIGHT);
    EXPECT_EQ(chosen, DEMO_TABLE * 100 + copy);
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents[0].event, EVENT_RIGHT_CLICK) << "the callback runs before the menu";
    UiCell cell;
    GetTableCellFromPoint(demo, DEMO_TABLE, gEvents[0].d2, gEvents[0].d1, &cell);
    EXPECT_EQ(cell.column, 1);
    EXPECT_EQ(cell.row, 2);

    GetCtrlMenuItems(demo, DEMO_TREE, &labels);
    EXPECT_EQ(labels.size(), 6u) << "a tree has six built-in items until hidden";
}

TEST_F(Ui, TableCellsRangesAndHitTest)
{
    int rows = 0, cols = 0;
    GetNumTableRows(demo, DEMO_TABLE, &rows);
    GetNumTableColumns(demo, DEMO_TABLE, &cols);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(cols, 5);
    InsertTableRows(demo, DEMO_TABLE, -1, 2);
    const double v[] = {1, 2, 3, 4, 5, 6};   /* two columns of three rows */
    EXPECT_EQ(SetTableCellRangeVals(demo, DEMO_TABLE, {2, 2}, 2, 3, v), 0);
    double got = 0;
    GetTableCellVal(demo, DEMO_TABLE, {2, 4}, &got);
    EXPECT_DOUBLE_EQ(got, 3);
    GetTableCellVal(demo, DEMO_TABLE, {3, 2}, &got);
    EXPECT_DOUBLE_EQ(got, 4);
    EXPECT_EQ(SetTableCellRangeVals(demo, DEMO_TABLE, {2, 5}, 2, 3, v), UIE_BAD_INDEX) << "past the last row";

    SetTableCellVal(demo, DEMO_TABLE, {1, 1}, "RPM");
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_TEXT_BGCOLOR, VAL_YELLOW);
    int bg = 0;
    GetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_TEXT_BGCOLOR, &bg);
    EXPECT_EQ(bg, VAL_YELLOW);
    SetTableColumnAttribute(demo, DEMO_TABLE, 2, ATTR_TEXT_BOLD, 1);
    int bold = 0;
    GetTableCellAttribute(demo, DEMO_TABLE, {2, 6}, ATTR_TEXT_BOLD, &bold);
    EXPECT_EQ(bold, 1);

    EXPECT_EQ(SimulateTableCellEdit(demo, DEMO_TABLE, {2, 1}, "7.25"), 0);
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back().event, EVENT_COMMIT);
    EXPECT_EQ(gEvents.back().d1, 1);
    EXPECT_EQ(gEvents.back().d2, 2);
    std::string shown;
    GetTableCellVal(demo, DEMO_TABLE, {2, 1}, &shown);
    EXPECT_EQ(shown, "7.25");
    SetTableCellAttribute(demo, DEMO_TABLE, {2, 1}, ATTR_CELL_DIMMED, 1);
    EXPECT_LT(SimulateTableCellEdit(demo, DEMO_TABLE, {2, 1}, "9"), 0);

    gEvents.clear();
    SimulateTableButton(demo, DEMO_TABLE, {5, 3});
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back().event, EVENT_COMMIT);
    EXPECT_EQ(gEvents.back().d1, 3);

    int x, y, top, left;
    TableCellPanelPoint(demo, DEMO_TABLE, {3, 2}, &x, &y);
    GetCtrlAttribute(demo, DEMO_TABLE, ATTR_TOP, &top);
    GetCtrlAttribute(demo, DEMO_TABLE, ATTR_LEFT, &left);
    struct { int x, y, col, row; } hits[] = {
        {x, y, 3, 2}, {x, top + 5, 0, 0} /* column header */, {left + 5, y, 0, 0} /* row header */,
        {left - 20, y, 0, 0} /* outside */};
    for (auto &h : hits) {
        UiCell cell{-1, -1};
        GetTableCellFromPoint(demo, DEMO_TABLE, h.x, h.y, &cell);
        EXPECT_EQ(cell.column, h.col);
        EXPECT_EQ(cell.row, h.row);
    }
    DeleteTableRows(demo, DEMO_TABLE, 1, -1);
    GetNumTableRows(demo, DEMO_TABLE, &rows);
    EXPECT_EQ(rows, 0);
}

/* Counts the paints a widget receives. */
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

void PaintNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

// A value that leaves a cell's or a numeric field's text as it is repaints
// nothing, yet reads back as set; a new text repaints.
TEST_F(Ui, ValuesThatKeepTheTextShownRepaintNothing)
{
    DisplayPanel(demo);
    auto *table = qobject_cast<QTableWidget *>(UiControlWidget(demo, DEMO_TABLE));
    auto *box = qobject_cast<QDoubleSpinBox *>(UiControlWidget(demo, DEMO_NUMERIC));
    ASSERT_TRUE(table && box);
    SetTableCellVal(demo, DEMO_TABLE, {2, 1}, 2.5);
    SetCtrlVal(demo, DEMO_NUMERIC, 40.0);
    PaintNow();
    PaintCounter cells, field;
    table->viewport()->installEventFilter(&cells);
    box->installEventFilter(&field);
    for (QObject *child : box->children())
        child->installEventFilter(&field);
    SetTableCellVal(demo, DEMO_TABLE, {2, 1}, 2.5 + 1e-12);
    SetCtrlVal(demo, DEMO_NUMERIC, 40.001);   /* shown with 2 decimals */
    PaintNow();
    EXPECT_EQ(cells.paints, 0);
    EXPECT_EQ(field.paints, 0);
    double got = 0;
    GetTableCellVal(demo, DEMO_TABLE, {2, 1}, &got);
    EXPECT_EQ(got, 2.5 + 1e-12);
    std::string shown;
    GetTableCellVal(demo, DEMO_TABLE, {2, 1}, &shown);
    SetTableCellVal(demo, DEMO_TABLE, {2, 1}, 7.5);
    SetCtrlVal(demo, DEMO_NUMERIC, 41.0);
    PaintNow();
    EXPECT_GT(cells.paints, 0);
    EXPECT_GT(field.paints, 0);
    std::string after;
    GetTableCellVal(demo, DEMO_TABLE, {2, 1}, &after);
    EXPECT_NE(after, shown);
    table->viewport()->removeEventFilter(&cells);
    box->removeEventFilter(&field);
    for (QObject *child : box->children())
        child->removeEventFilter(&field);
    HidePanel(demo);
}

// The table's own cell painter draws every cell exactly as the style's item
// delegate would: numbers of every width, text, bold, colours, dimmed,
// selected and too long to fit (elided).
TEST_F(Ui, TableCellsPaintPixelForPixelAsTheStyleWould)
{
    auto *table = qobject_cast<QTableWidget *>(UiControlWidget(demo, DEMO_TABLE));
    ASSERT_NE(table, nullptr);
    DisplayPanel(demo);
    InsertTableRows(demo, DEMO_TABLE, -1, 8);
    const double numbers[] = {0.0, -1.5, 12345.678, -99999.99, 3.14159, 1e9, 7.0, -0.004, 65534, 0.5, 42.42, -3};
    const char *texts[] = {"RPM", "SPEED_KMH", "Température eau", "x", "A very long channel name indeed",
                           "", "12:34:56.789", "-"};
    for (int r = 1; r <= 12; r++) {
        SetTableCellVal(demo, DEMO_TABLE, {1, r}, texts[r % 8]);
        SetTableCellVal(demo, DEMO_TABLE, {2, r}, numbers[r - 1]);
        SetTableCellVal(demo, DEMO_TABLE, {3, r}, numbers[(r * 5) % 12] * 1000);
    }
    SetTableColumnAttribute(demo, DEMO_TABLE, 2, ATTR_TEXT_BOLD, 1);
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 2}, ATTR_TEXT_COLOR, VAL_RED);
    SetTableCellAttribute(demo, DEMO_TABLE, {3, 3}, ATTR_TEXT_COLOR, VAL_BLUE);
    SetTableCellAttribute(demo, DEMO_TABLE, {2, 4}, ATTR_TEXT_BGCOLOR, VAL_YELLOW);
    SetTableCellAttribute(demo, DEMO_TABLE, {3, 5}, ATTR_CELL_DIMMED, 1);
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 6}, ATTR_CELL_DIMMED, 1);
    SetTableSelection(demo, DEMO_TABLE, {2, 7}, {2, 7});
    for (int r = 8; r <= 12; r++)   /* rows of other heights place the text at other fractions */
        SetTableRowAttribute(demo, DEMO_TABLE, r, ATTR_ROW_HEIGHT, 13 + 3 * r % 17);
    table->resize(420, 330);
    PaintNow();
    const QImage ours = table->viewport()->grab().toImage();
    const long laid = TableCellTextsLaidOut();
    EXPECT_EQ(table->viewport()->grab().toImage(), ours) << "painted again from the cells' kept layouts";
    EXPECT_EQ(TableCellTextsLaidOut(), laid);
    QAbstractItemDelegate *own = table->itemDelegate();
    QStyledItemDelegate styled;
    table->setItemDelegate(&styled);
    const QImage theirs = table->viewport()->grab().toImage();
    table->setItemDelegate(own);
    ASSERT_EQ(ours.size(), theirs.size());
    int differing = 0;
    for (int y = 0; y < ours.height(); y++)
        for (int x = 0; x < ours.width(); x++)
            differing += ours.pixel(x, y) != theirs.pixel(x, y);
    EXPECT_EQ(differing, 0);
    DeleteTableRows(demo, DEMO_TABLE, 1, -1);
    InsertTableRows(demo, DEMO_TABLE, -1, 4);
    HidePanel(demo);
}

// A slide paints exactly the pixels the style sheet would, over its panel's
// backdrop (two colours), at every grip position of the sizes the program
// uses and in every state a user can put it in; and so into a 16-bit image
// and at a device pixel ratio of 2.
TEST_F(Ui, SlidesPaintPixelForPixelAsTheStyleSheetWould)
{
    int panel = NewPanel(0, "Slides", 20, 20, 300, 1700);
    SetPanelAttribute(panel, ATTR_BACKCOLOR, 0xD4D0C8);
    struct Size { UiCtrlKind kind; int width, height; };
    const Size sizes[] = {{CTRL_NUMERIC_VSLIDE, 8, 105},  {CTRL_NUMERIC_VSLIDE, 8, 231},
                          {CTRL_NUMERIC_VSLIDE, 36, 120}, {CTRL_NUMERIC_HSLIDE, 200, 24},
                          {CTRL_NUMERIC_HSLIDE, 1585, 24}};
    struct Range { double min, max, incr; int values; };
    const Range ranges[] = {{-10, 10, 1, 21}, {0, 250, 1, 251}};   /* the second: a step per pixel */
    const int panelColors[] = {0xD4D0C8, 0x203050};
    enum State { NORMAL, DIMMED, HOVER_GRIP, HOVER_GROOVE, PRESSED, FOCUSED };
    const char *stateNames[] = {"normal", "dimmed", "hover grip", "hover groove", "pressed", "focused"};
    const QRgb gripColor[] = {0xfffafafa, 0xffeeeeee, 0xffe4eefa, 0xfffafafa, 0xffe4eefa, 0xfffafafa};
    DisplayPanel(panel);
    int left = 10, checked = 0;
    for (const Size &size : sizes) {
        int ctrl = NewCtrl(panel, size.kind, "", 10, left, "SLIDE");
        left += size.kind == CTRL_NUMERIC_VSLIDE ? size.width + 10 : 0;
        if (size.kind == CTRL_NUMERIC_HSLIDE) left = 10;
        SetCtrlAttribute(panel, ctrl, ATTR_TOP, size.kind == CTRL_NUMERIC_VSLIDE ? 10 : 250);
        SetCtrlAttribute(panel, ctrl, ATTR_WIDTH, size.width);
        SetCtrlAttribute(panel, ctrl, ATTR_HEIGHT, size.height);
        if (size.width == 8) SetCtrlAttribute(panel, ctrl, ATTR_TEXT_BGCOLOR, 0xC0C0C0);   /* as a graph's own scale */
        auto *slide = qobject_cast<QAbstractSlider *>(UiControlWidget(panel, ctrl));
        ASSERT_TRUE(slide);
        QWidget *backdrop = slide->parentWidget();
        auto grab = [&](bool byStyle) {
            SetSlidesPaintedByStyle(byStyle);
            QImage img = backdrop->grab(slide->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
            SetSlidesPaintedByStyle(false);
            return img;
        };
        for (const Range &range : ranges) {
            SetPanelAttribute(panel, ATTR_BACKCOLOR, panelColors[&range - ranges]);
            SetCtrlAttribute(panel, ctrl, ATTR_MIN_VALUE, range.min);
            SetCtrlAttribute(panel, ctrl, ATTR_MAX_VALUE, range.max);
            SetCtrlAttribute(panel, ctrl, ATTR_INCR_VALUE, range.incr);
            for (int i = 0; i < range.values; i++) {
                SetCtrlVal(panel, ctrl, range.min + (range.max - range.min) * i / (range.values - 1));
                /* the grip: the pixels of its fill in the style's normal paint */
                const QImage normal = grab(true);
                QRect grip;
                for (int y = 0; y < normal.height(); y++)
                    for (int x = 0; x < normal.width(); x++)
                        if (normal.pixel(x, y) == gripColor[NORMAL]) grip |= QRect(x, y, 1, 1);
                ASSERT_FALSE(grip.isEmpty());
                const QPoint onGrip = grip.center(), onGroove = size.kind == CTRL_NUMERIC_VSLIDE
                                          ? QPoint(onGrip.x(), grip.top() > 30 ? 2 : slide->height() - 3)
                                          : QPoint(grip.left() > 30 ? 2 : slide->width() - 3, onGrip.y());
                for (int state = NORMAL; state <= FOCUSED; state++) {
                    const QPoint at = state == HOVER_GROOVE ? onGroove : onGrip;
                    slide->setEnabled(state != DIMMED);
                    if (state == HOVER_GRIP || state == HOVER_GROOVE || state == PRESSED) {
                        slide->setAttribute(Qt::WA_UnderMouse, true);
                        QHoverEvent hover(QEvent::HoverMove, at, slide->mapToGlobal(at), QPointF(-1, -1));
                        QCoreApplication::sendEvent(slide, &hover);
                    }
                    if (state == PRESSED) {
                        QMouseEvent press(QEvent::MouseButtonPress, at, slide->mapToGlobal(at), Qt::LeftButton,
                                          Qt::LeftButton, Qt::NoModifier);
                        QCoreApplication::sendEvent(slide, &press);
                        ASSERT_TRUE(slide->isSliderDown());
                    }
                    if (state == FOCUSED) slide->setFocus();
                    const QImage byStyle = grab(true), ours = grab(false);
                    ASSERT_EQ(byStyle.size(), ours.size());
                    EXPECT_EQ(byStyle.pixel(onGrip), gripColor[state]) << stateNames[state];
                    int differing = 0;
                    for (int y = 0; y < ours.height(); y++)
                        for (int x = 0; x < ours.width(); x++)
                            differing += ours.pixel(x, y) != byStyle.pixel(x, y);
                    EXPECT_EQ(differing, 0) << size.width << "x" << size.height << " value " << i << " of "
                                            << range.values << ", " << stateNames[state];
                    checked++;
                    if (state == PRESSED) {
                        QMouseEvent release(QEvent::MouseButtonRelease, at, slide->mapToGlobal(at), Qt::LeftButton,
                                            Qt::NoButton, Qt::NoModifier);
                        QCoreApplication::sendEvent(slide, &release);
                    }
                    QHoverEvent leave(QEvent::HoverMove, QPointF(-10, -10), QPointF(-10, -10), at);
                    QCoreApplication::sendEvent(slide, &leave);
                    slide->setAttribute(Qt::WA_UnderMouse, false);
                    slide->clearFocus();
                    slide->setEnabled(true);
                }
            }
        }
        for (int i : {0, 7, 21}) {
            SetCtrlVal(panel, ctrl, (double)i);
            for (int ratio : {1, 2}) {
                auto render = [&](bool byStyle) {
                    SetSlidesPaintedByStyle(byStyle);
                    QImage img(slide->size() * ratio, ratio == 1 ? QImage::Format_RGB16 : QImage::Format_ARGB32);
                    img.setDevicePixelRatio(ratio);
                    img.fill(QColor(0x20, 0x30, 0x50));
                    slide->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
                    SetSlidesPaintedByStyle(false);
                    return img;
                };
                EXPECT_EQ(render(false), render(true)) << size.width << "x" << size.height << " value " << i
                                                       << (ratio == 1 ? ", 16-bit" : ", ratio 2");
            }
        }
        DiscardCtrl(panel, ctrl);
    }
    EXPECT_EQ(checked, 5 * (21 + 251) * 6);
    DiscardPanel(panel);
}

// A slide resized with its window keeps painting the style sheet's pixels,
// and draws its grip again for no new size of its own.
TEST_F(Ui, ResizedSlidePaintsAsTheStyleSheetWithoutDrawingItsGripAgain)
{
    int panel = NewPanel(0, "Slides", 20, 20, 300, 1700);
    DisplayPanel(panel);
    const int slides[] = {NewCtrl(panel, CTRL_NUMERIC_VSLIDE, "", 10, 10, "V"),
                          NewCtrl(panel, CTRL_NUMERIC_HSLIDE, "", 260, 10, "H")};
    const QSize sizes[2][3] = {{{8, 105}, {8, 231}, {8, 180}}, {{1585, 24}, {1545, 24}, {200, 24}}};
    for (int k = 0; k < 2; k++) {
        SetCtrlAttribute(panel, slides[k], ATTR_MIN_VALUE, -10.0);
        SetCtrlAttribute(panel, slides[k], ATTR_MAX_VALUE, 10.0);
        SetCtrlVal(panel, slides[k], 3.0);
        auto *slide = qobject_cast<QAbstractSlider *>(UiControlWidget(panel, slides[k]));
        ASSERT_TRUE(slide);
        auto grab = [&](bool byStyle) {
            SetSlidesPaintedByStyle(byStyle);
            QImage img = slide->parentWidget()->grab(slide->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
            SetSlidesPaintedByStyle(false);
            return img;
        };
        long drawn = -1;
        for (const QSize &size : sizes[k]) {
            SetCtrlAttribute(panel, slides[k], ATTR_WIDTH, size.width());
            SetCtrlAttribute(panel, slides[k], ATTR_HEIGHT, size.height());
            const QImage ours = grab(false);
            EXPECT_EQ(ours, grab(true)) << size.width() << "x" << size.height();
            if (drawn >= 0) {
                EXPECT_EQ(SlideGripLayersDrawn(), drawn) << size.width() << "x" << size.height();
            }
            drawn = SlideGripLayersDrawn();
        }
    }
    DiscardPanel(panel);
}

// A table sized by its visible rows and columns takes the room of its
// headers whether its panel is shown yet or not.
TEST_F(Ui, TableSizedOnAHiddenPanelCountsItsHeaders)
{
    struct Size { int height, width; };
    auto fit = [&](int rowLabels) {
        SetCtrlAttribute(demo, DEMO_TABLE, ATTR_ROW_LABELS_VISIBLE, rowLabels);
        SetCtrlAttribute(demo, DEMO_TABLE, ATTR_NUM_VISIBLE_ROWS, 3);
        SetCtrlAttribute(demo, DEMO_TABLE, ATTR_NUM_VISIBLE_COLUMNS, 2);
        Size s{0, 0};
        GetCtrlAttribute(demo, DEMO_TABLE, ATTR_HEIGHT, &s.height);
        GetCtrlAttribute(demo, DEMO_TABLE, ATTR_WIDTH, &s.width);
        return s;
    };
    for (int rowLabels : {1, 0}) {
        const Size hidden = fit(rowLabels);
        DisplayPanel(demo);
        const Size shown = fit(rowLabels);
        HidePanel(demo);
        EXPECT_EQ(hidden.height, shown.height) << "row labels " << rowLabels;
        EXPECT_EQ(hidden.width, shown.width) << "row labels " << rowLabels;
        EXPECT_GT(shown.height, 3 * 20 + 10) << "three rows and the column header";
        EXPECT_EQ(shown.width > 100 + 70 + 10, rowLabels == 1) << "two columns and the row header";
    }
}

TEST_F(Ui, TreeHandlesStayStableAndEventsCarryThem)
{
    int track = InsertTreeItem(demo, DEMO_TREE, 0, "Magny", "t");
    int s1 = InsertTreeItem(demo, DEMO_TREE, track, "Session 1", "s1");
    int s2 = InsertTreeItem(demo, DEMO_TREE, track, "Session 2", "s2");
    int file = InsertTreeItem(demo, DEMO_TREE, s2, "run.zuv", "C:\\ZUV DATA\\run.zuv");
    DeleteTreeItem(demo, DEMO_TREE, s1);
    std::string path, value;
    int level = -1;
    EXPECT_EQ(GetTreeItemPath(demo, DEMO_TREE, file, &path), 0);
    EXPECT_EQ(path, "Magny\\Session 2\\run.zuv");
    GetTreeItemAttribute(demo, DEMO_TREE, file, ATTR_TREE_ITEM_VALUE, &value);
    EXPECT_EQ(value, "C:\\ZUV DATA\\run.zuv");
    GetTreeItemLevel(demo, DEMO_TREE, file, &level);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(GetTreeItemPath(demo, DEMO_TREE, s1, &path), UIE_BAD_INDEX);
    SetTreeCellText(demo, DEMO_TREE, file, 3, "12 laps");
    GetTreeCellText(demo, DEMO_TREE, file, 3, &value);
    EXPECT_EQ(value, "12 laps");

    SimulateTreeExpand(demo, DEMO_TREE, track, true);
    SimulateTreeLabelEdit(demo, DEMO_TREE, s2, "Race");
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[0].event, EVENT_EXPAND);
    EXPECT_EQ(gEvents[0].d2, track);
    EXPECT_EQ(gEvents[1].event, EVENT_LABEL_CHANGED);
    EXPECT_EQ(gEvents[1].d2, s2);
    SetTreeItemAttribute(demo, DEMO_TREE, s2, ATTR_TREE_EXPANDED, 1);
    EXPECT_EQ(gEvents.size(), 2u) << "expanding from code raises nothing";

    gEvents.clear();
    SimulateTreeClick(demo, DEMO_TREE, s2, UI_LEFT);
    ASSERT_FALSE(gEvents.empty());
    int item = 0, area = 0;
    GetTreeItemFromPoint(demo, DEMO_TREE, gEvents[0].d2, gEvents[0].d1, &item, &area);
    EXPECT_EQ(item, s2);
    EXPECT_EQ(area, VAL_TREE_LABEL_AREA);
    GetTreeItemFromPoint(demo, DEMO_TREE, 0, 0, &item, &area);
    EXPECT_EQ(item, 0);
}

TEST_F(Ui, CanvasDrawsAndPictureHidesOnMissingFile)
{
    SetCtrlAttribute(demo, DEMO_CANVAS, ATTR_PEN_FILL_COLOR, VAL_BLUE);
    SetCtrlAttribute(demo, DEMO_CANVAS, ATTR_PEN_COLOR, VAL_RED);
    SetCtrlAttribute(demo, DEMO_CANVAS, ATTR_PEN_WIDTH, 3);
    CanvasClear(demo, DEMO_CANVAS);
    CanvasDrawRect(demo, DEMO_CANVAS, UiRect{10, 10, 20, 40}, VAL_DRAW_FRAME_AND_INTERIOR);
    int inside = 0, frame = 0, outside = 0;
    CanvasGetPixel(demo, DEMO_CANVAS, 30, 20, &inside);
    CanvasGetPixel(demo, DEMO_CANVAS, 11, 20, &frame);
    CanvasGetPixel(demo, DEMO_CANVAS, 5, 5, &outside);
    EXPECT_EQ(inside, VAL_BLUE);
    EXPECT_EQ(frame, VAL_RED);
    EXPECT_EQ(outside, VAL_WHITE);
    CanvasDrawLine(demo, DEMO_CANVAS, 0, 50, 179, 50);
    CanvasGetPixel(demo, DEMO_CANVAS, 100, 50, &frame);
    EXPECT_EQ(frame, VAL_RED);

    // The same in one batch, which starts by clearing what was drawn.
    ASSERT_EQ(CanvasStartBatchDraw(demo, DEMO_CANVAS), 0);
    CanvasClear(demo, DEMO_CANVAS);
    CanvasGetPixel(demo, DEMO_CANVAS, 100, 50, &frame);
    EXPECT_EQ(frame, VAL_WHITE);
    CanvasDrawRect(demo, DEMO_CANVAS, UiRect{10, 60, 20, 40}, VAL_DRAW_FRAME_AND_INTERIOR);
    CanvasDrawLine(demo, DEMO_CANVAS, 0, 5, 179, 5);
    ASSERT_EQ(CanvasEndBatchDraw(demo, DEMO_CANVAS), 0);
    CanvasGetPixel(demo, DEMO_CANVAS, 80, 20, &inside);
    CanvasGetPixel(demo, DEMO_CANVAS, 61, 20, &frame);
    CanvasGetPixel(demo, DEMO_CANVAS, 100, 5, &outside);
    EXPECT_EQ(inside, VAL_BLUE);
    EXPECT_EQ(frame, VAL_RED);
    EXPECT_EQ(outside, VAL_RED);
    CanvasGetPixel(demo, DEMO_CANVAS, 30, 20, &inside);   // the first rectangle was cleared
    EXPECT_EQ(inside, VAL_WHITE);

    TempDir dir;
    EXPECT_EQ(DisplayImageFile(demo, DEMO_PICTURE, dir.Sub("none.png")), UIE_FILE);
    int visible = 1;
    GetCtrlAttribute(demo, DEMO_PICTURE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(DisplayImageFile(demo, DEMO_PICTURE, std::string(LUNVO_SOURCE_DIR) + "/ui/icones/map.png"), 0);
    GetCtrlAttribute(demo, DEMO_PICTURE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
}

TEST_F(Ui, BlockingPopupsTakeScriptedAnswers)
{
    size_t first = ShownPopups().size();
    QueuePopupAnswer(POPUP_CONFIRM, 0);
    QueuePopupAnswer(POPUP_PROMPT, 1, "A very long track name");
    QueuePopupAnswer(POPUP_PROMPT, 0);
    EXPECT_EQ(ConfirmPopup("Error", "No Interface found, look for a new one ?"), 0);
    std::string name = "default";
    EXPECT_EQ(PromptPopup("New track", "Name", 8, &name), 1);
    EXPECT_EQ(name, "A very l") << "held to the maximum length";
    EXPECT_EQ(PromptPopup("New track", "Name", 8, &name), 0);
    EXPECT_EQ(name, "A very l") << "cancel changes nothing";
    EXPECT_EQ(ShownPopups()[first].title, "Error");

    TempDir dir;
    dir.UseAsDriveC();
    MakeDirs("C:\\ZUV DATA\\TRACKS");
    WriteWholeFile(dir.Sub("ZUV DATA/TRACKS/a.zuv"), "x");
    QueuePopupAnswer(POPUP_FILE, 1, "c:\\zuv data\\tracks\\a.zuv");
    QueuePopupAnswer(POPUP_DIR, 1, "C:\\ZUV DATA\\TRACKS");
    std::string path;
    EXPECT_EQ(FileSelectPopup("C:\\ZUV DATA\\TRACKS", "*.zuv", "Open", true, &path), 1);
    EXPECT_EQ(path, dir.Sub("ZUV DATA/TRACKS/a.zuv"));
    EXPECT_EQ(DirSelectPopup("C:\\ZUV DATA", "Export Directory", true, true, &path), 1);
    EXPECT_EQ(path, dir.Sub("ZUV DATA/TRACKS"));

    /* faults of the script are reported, never silent */
    QueuePopupAnswer(POPUP_FILE, 1, "C:\\ZUV DATA\\nothere.zuv");
    path = "kept";
    EXPECT_EQ(FileSelectPopup("C:\\ZUV DATA", "*.zuv", "Open", true, &path), 0);
    EXPECT_EQ(path, "kept");
    EXPECT_EQ(MessagePopup("Info", "unexpected"), 1);
    EXPECT_FALSE(ShownPopups().back().error) << "an information box";
    ASSERT_EQ(gFailures.size(), 2u);
    EXPECT_NE(gFailures[1].find("unexpected message popup \"Info\""), std::string::npos) << gFailures[1];
    gFailures.clear();
}

// Boxes titled "Error" (or the error title of the program's language) are
// error boxes, with the error icon; the others information boxes.
TEST_F(Ui, ErrorBoxesCarryTheErrorIcon)
{
    for (int i = 0; i < 4; i++)
        QueuePopupAnswer(POPUP_MESSAGE, 1);
    MessagePopup("Error", "x");
    MessagePopup("Erreur", "x");
    SetErrorPopupTitle("Erreur");
    MessagePopup("Erreur", "x");
    MessagePopup("Info", "x");
    SetErrorPopupTitle("Error");
    const std::vector<UiShownPopup> &shown = ShownPopups();
    ASSERT_GE(shown.size(), 4u);
    const size_t n = shown.size();
    EXPECT_TRUE(shown[n - 4].error);
    EXPECT_FALSE(shown[n - 3].error) << "not the error title of the English program";
    EXPECT_TRUE(shown[n - 2].error);
    EXPECT_FALSE(shown[n - 1].error);
    UiScriptPopups(nullptr);
    WithToolkitDialog([]() { MessagePopup("Error", "x"); }, [](QDialog *dlg) {
        auto *box = qobject_cast<QMessageBox *>(dlg);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
    });
}

// Escape presses a window's Cancel, Enter its default button, as clicks
// would, once the focused control has had the key; Escape in a popup
// without a Cancel is its close box; Enter stays a line break in a text box.
TEST_F(Ui, EscapeAndEnterPressTheCancelAndDefaultButtons)
{
    int choose = LoadPanel(0, "demo.uir", CHOOSE);
    ASSERT_EQ(InstallPopup(choose), 0);
    SimulateKey(choose, CHOOSE_LISTBOX, VAL_ESC_VKEY);
    EXPECT_TRUE(EventsOf(CHOOSE_CANCEL).empty()) << "pressed from the event loop, after the key";
    ProcessSystemEvents();
    EXPECT_EQ(EventsOf(CHOOSE_CANCEL), std::vector<int>{EVENT_COMMIT});
    gChosen = -1;
    SimulateUserValue(choose, CHOOSE_LISTBOX, 1.0);
    SimulateKey(choose, CHOOSE_LISTBOX, VAL_ENTER_VKEY);
    ProcessSystemEvents();
    EXPECT_EQ(gChosen, 1) << "Enter ran OK";

    choose = LoadPanel(0, "demo.uir", CHOOSE);
    ASSERT_EQ(InstallPopup(choose), 0);
    SetCtrlAttribute(choose, CHOOSE_CANCEL, ATTR_DIMMED, 1);
    SetCtrlAttribute(choose, CHOOSE_OK, ATTR_DIMMED, 1);
    gEvents.clear();
    gChosen = -1;
    SimulateKey(choose, CHOOSE_LISTBOX, VAL_ENTER_VKEY);
    SimulateKey(choose, CHOOSE_LISTBOX, VAL_ESC_VKEY);
    ProcessSystemEvents();
    EXPECT_EQ(gChosen, -1) << "a dimmed default button is not pressed";
    const std::vector<int> panelEvents = EventsOf(0);
    EXPECT_EQ(std::count(panelEvents.begin(), panelEvents.end(), (int)EVENT_CLOSE), 1) << "Escape without a Cancel: the close box";
    RemovePopup(0);

    /* a plain window: Enter in a field presses its OK, not in a text box;
    ** Escape without a Cancel is nothing */
    DisplayPanel(demo);
    gEvents.clear();
    SimulateKey(demo, DEMO_NOTES, VAL_ENTER_VKEY);
    SimulateKey(demo, 0, VAL_ESC_VKEY);
    ProcessSystemEvents();
    EXPECT_TRUE(EventsOf(DEMO_OK).empty());
    for (const Ev &e : gEvents)
        EXPECT_NE(e.event, EVENT_CLOSE);
    SimulateKey(demo, DEMO_NAME, VAL_ENTER_VKEY);
    ProcessSystemEvents();
    EXPECT_EQ(EventsOf(DEMO_OK), std::vector<int>{EVENT_COMMIT});
}

// Escape on an open drop-down list (a ring, or a ring in a table cell)
// closes that list only: the window stays, with what was chosen in it.
TEST_F(Ui, EscapeOnAnOpenListClosesTheListOnly)
{
    int choose = LoadPanel(0, "demo.uir", CHOOSE);
    const int ring = NewCtrl(choose, CTRL_RING, "", 10, 10);
    const int table = NewCtrl(choose, CTRL_TABLE, "", 40, 10);
    ASSERT_GT(ring, 0);
    ASSERT_GT(table, 0);
    InsertTableColumns(choose, table, -1, 1, VAL_CELL_RING);
    InsertTableRows(choose, table, -1, 2);
    for (const char *item : {"None", "Medium", "High"}) {
        InsertListItem(choose, ring, -1, item, 0);
        for (int row : {1, 2})
            InsertTableCellRingItem(choose, table, UiCell{1, row}, -1, item);
    }
    ASSERT_EQ(InstallPopup(choose), 0);
    ASSERT_EQ(SimulateTableButton(choose, table, UiCell{1, 1}), 0);   /* None -> Medium */
    auto *cell = qobject_cast<QComboBox *>(
        qobject_cast<QTableWidget *>(UiControlWidget(choose, table))->cellWidget(1, 0));
    auto *box = qobject_cast<QComboBox *>(UiControlWidget(choose, ring));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(box, nullptr);
    for (QComboBox *list : {box, cell}) {
        gEvents.clear();
        list->setFocus();
        list->showPopup();
        ProcessSystemEvents();
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "the list is open";
        /* a key that reaches the window's rule while the list is open (sent
        ** to the window's own control) is the list's too: no button pressed */
        EXPECT_FALSE(UiDialogKey(choose, ring, VAL_ESC_VKEY));
        EXPECT_FALSE(UiDialogKey(choose, ring, VAL_ENTER_VKEY));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : popup;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        ProcessSystemEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list closed";
        EXPECT_TRUE(EventsOf(CHOOSE_CANCEL).empty()) << (list == box ? "ring" : "table cell");
        int visible = 0;
        GetPanelAttribute(choose, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 1) << (list == box ? "ring" : "table cell");
        for (const Ev &e : gEvents)
            EXPECT_NE(e.event, EVENT_CLOSE);
    }
    std::string kept;
    GetTableCellVal(choose, table, UiCell{1, 1}, &kept);
    EXPECT_EQ(kept, "Medium");
    /* the list closed, Escape is the window's again */
    SimulateKey(choose, ring, VAL_ESC_VKEY);
    ProcessSystemEvents();
    EXPECT_EQ(EventsOf(CHOOSE_CANCEL), std::vector<int>{EVENT_COMMIT});
    DiscardPanel(choose);   /* no popup left installed for the next test */
}

TEST_F(Ui, InstalledPopupsStackAndTheWaitLoopEnds)
{
    int a = LoadPanel(0, "demo.uir", CHOOSE), b = LoadPanel(0, "demo.uir", CHOOSE);
    EXPECT_EQ(InstallPopup(a), 0);
    EXPECT_EQ(InstallPopup(b), 0);
    EXPECT_EQ(RemovePopup(0), 0);
    int va = 0, vb = 1;
    GetPanelAttribute(a, ATTR_VISIBLE, &va);
    GetPanelAttribute(b, ATTR_VISIBLE, &vb);
    EXPECT_EQ(va, 1);
    EXPECT_EQ(vb, 0) << "the topmost goes first";
    EXPECT_EQ(RemovePopup(0), 0);
    EXPECT_EQ(RemovePopup(0), UIE_NOT_POPUP);
    EXPECT_EQ(InstallPopup(LoadPanel(demo, "demo.uir", PAGE1)), UIE_NOT_POPUP);

    /* the first-start pattern: install, then wait until the OK callback answers */
    OnPopupInstalled("CHOOSE", [](int panel) {
        SimulateUserValue(panel, CHOOSE_LISTBOX, 1.0);
        SimulateClick(panel, CHOOSE_OK);
    });
    int lang = LoadPanel(0, "demo.uir", CHOOSE);
    gChosen = -1;
    InstallPopup(lang);
    WaitWhileValue(&gChosen, -1);
    EXPECT_EQ(gChosen, 1);
    GetPanelAttribute(lang, ATTR_VISIBLE, &va);
    EXPECT_EQ(va, 0);
}

TEST_F(Ui, TabStripRaisesTabChangeOnTheNewPage)
{
    int tab = TabConvertFromCanvas(demo, DEMO_TABS);
    ASSERT_EQ(tab, DEMO_TABS);
    std::vector<int> pages;
    ASSERT_EQ(TabLoadPanels(demo, tab, 1, "demo.uir", {PAGE1, PAGE2}, &pages), 0);
    ASSERT_EQ(pages.size(), 2u);
    int active = 0;
    TabGetActivePanel(demo, tab, &active);
    EXPECT_EQ(active, pages[0]);
    SimulateTabClick(demo, tab, pages[1]);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].panel, pages[1]);
    EXPECT_EQ(gEvents[0].event, EVENT_ACTIVE_TAB_CHANGE);
    TabSetActivePanel(demo, tab, pages[0]);
    EXPECT_EQ(gEvents.size(), 1u) << "a change from code raises nothing";
    DisplayPanel(demo);
    DisplayPanel(pages[1]);
    int shown = 1;
    GetPanelAttribute(pages[1], ATTR_VISIBLE, &shown);
    EXPECT_EQ(shown, 0) << "only the active page shows";

    TabSetTabAttribute(demo, tab, pages[1], ATTR_VISIBLE, 0);
    EXPECT_LT(SimulateTabClick(demo, tab, pages[1]), 0);
    TabSetTabAttribute(demo, tab, pages[0], ATTR_TEXT_BGCOLOR, 0xD0E0F0);
    int colour = 0;
    TabGetTabAttribute(demo, tab, pages[0], ATTR_TEXT_BGCOLOR, &colour);
    EXPECT_EQ(colour, 0xD0E0F0);

    int created = TabCreate(demo, 300, 870);
    int page = NewPanel(demo, "Extra", 0, 0, 50, 100);
    EXPECT_EQ(TabAddPanels(demo, created, 1, {page}), 0);
    EXPECT_EQ(TabAddPanels(demo, created, 1, {LoadPanel(0, "demo.uir", PAGE2)}), UIE_BAD_PANEL);
}

TEST_F(Ui, ToolbarItemsNumberFromOneAndRunMenuItems)
{
    int tb = ToolbarNew(demo, GetPanelMenuBar(demo), 0, 0);
    std::string icons = std::string(LUNVO_SOURCE_DIR) + "/ui/icones/";
    EXPECT_EQ(ToolbarInsertButton(tb, 0, "Data Manager", icons + "open.png", DEMOMENU_FILE_OPEN, nullptr, nullptr), 1);
    EXPECT_EQ(ToolbarInsertSeparator(tb, 0), 2);
    EXPECT_EQ(ToolbarInsertButton(tb, 0, "Show Map", icons + "map.png", 0, DemoCtrlCb, nullptr), 3);
    EXPECT_EQ(ToolbarInsertRing(tb, 0, "Lap A", 140, DemoCtrlCb, nullptr), 4);
    EXPECT_EQ(ToolbarInsertText(tb, 0, "Pilot A", "Pilot A", 60), 5);
    ToolbarDisplay(tb);
    EXPECT_EQ(ToolbarGetIndexByDescription(tb, "Show Map"), 3);
    EXPECT_EQ(ToolbarGetIndexByDescription(tb, "nothing"), UIE_BAD_INDEX);

    SimulateToolbarButton(tb, 1);
    ASSERT_EQ(gMenus.size(), 1u);
    EXPECT_EQ(gMenus[0].item, DEMOMENU_FILE_OPEN);
    ToolbarDimItem(tb, 3, 1);
    EXPECT_LT(SimulateToolbarButton(tb, 3), 0);
    ToolbarDimItem(tb, 3, 0);
    gEvents.clear();
    SimulateToolbarButton(tb, 3);
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back().event, EVENT_COMMIT);

    int panel = ToolbarGetPanel(tb), ring = ToolbarGetCtrl(tb, 4);
    InsertListItem(panel, ring, -1, "All Session", -1);
    InsertListItem(panel, ring, -1, "Lap 1", 0);
    SetCtrlVal(panel, ring, 0);
    gEvents.clear();
    SimulateUserValue(panel, ring, 0.0);
    int v = 99;
    GetCtrlVal(panel, ring, &v);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(EventsOf(ring).back(), EVENT_COMMIT);
    EXPECT_EQ(ToolbarDiscard(tb), 0);
    EXPECT_LT(ToolbarNumItems(tb), 0);
}

TEST_F(Ui, PanelGeometryCloseBoxAndEventLoop)
{
    SetPanelAttribute(demo, ATTR_TOP, 40);
    SetPanelAttribute(demo, ATTR_LEFT, 60);
    SetPanelSize(demo, 500, 700);
    int top, left, height, width;
    GetPanelAttribute(demo, ATTR_TOP, &top);
    GetPanelAttribute(demo, ATTR_LEFT, &left);
    GetPanelAttribute(demo, ATTR_HEIGHT, &height);
    GetPanelAttribute(demo, ATTR_WIDTH, &width);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(left, 60);
    EXPECT_EQ(height, 500);
    EXPECT_EQ(width, 700);

    int screenH = 0, screenW = 0;
    ASSERT_EQ(GetScreenSize(&screenH, &screenW), 0);
    SetPanelPos(demo, -300, screenW + 200);
    ASSERT_EQ(KeepPanelOnScreen(demo), 0);
    GetPanelAttribute(demo, ATTR_TOP, &top);
    GetPanelAttribute(demo, ATTR_LEFT, &left);
    EXPECT_GE(top, 0);
    EXPECT_GE(left, 0);
    EXPECT_LE(left + 700, screenW) << "pulled back onto the screen";
    SetPanelPos(demo, 40, 60);

    DisplayPanel(demo);
    SimulateClose(demo);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].event, EVENT_CLOSE);
    int visible = 0;
    GetPanelAttribute(demo, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1) << "the callback decides; the window does not close itself";

    static int runs = 0;
    int key = 0;
    for (int i = 0; i < 3; i++) ScheduleUiFunction(&key, 5, [] { runs++; });
    ScheduleUiFunction(&key, 6, [] { runs += 10; QuitUserInterface(4); });
    EXPECT_EQ(RunUserInterface(), 4);
    EXPECT_EQ(runs, 11) << "requests for one target and key coalesce";

    int ctrl = NewCtrl(demo, CTRL_NUMERIC_VSLIDE, "", 10, 10, "YSLIDE_1");
    std::string constant;
    GetCtrlAttribute(demo, ctrl, ATTR_CONSTANT_NAME, &constant);
    EXPECT_EQ(constant, "YSLIDE_1");
    EXPECT_EQ(GetCtrlByConstant(demo, "YSLIDE_1"), ctrl);
    int graph = NewCtrl(demo, CTRL_GRAPH, "", 10, 100, "GRAPH");
    EXPECT_EQ(DiscardCtrl(demo, graph), 0);

    TempDir dir;
    ASSERT_EQ(PrintPanel(demo, dir.Sub("panel.pdf")), 0);
    EXPECT_EQ(ReadWholeFile(dir.Sub("panel.pdf")).substr(0, 4), "%PDF");
}

TEST_F(Ui, ModalDragReportsTheReleaseRelativeToAPanel)
{
    int page = LoadPanel(demo, "demo.uir", PAGE1);
    SetPanelPos(page, 100, 200);
    DisplayPanel(demo);
    DisplayPanel(page);
    QueueDragRelease(demo, 250, 130);
    UiDragResult r;
    EXPECT_EQ(RunModalDrag(page, &r), 1);
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 30);
    EXPECT_EQ(r.panelUnder, page);
    EXPECT_EQ(GetMouseCursor(), VAL_DEFAULT_CURSOR) << "the drag cursor goes away";
}

}  // namespace

// The desktop's opener may start and then fail (no program for that kind of
// file), at once or late: its failure is told whenever it ends, an opener
// that ends well is told as such, and one still running is showing the file:
// nothing is told, with no deadline. Nobody waits: the openers run side by
// side while the interface thread serves events.
TEST(DesktopOpener, TheOpenersEndIsToldHoweverLateAndARunningOneIsShowing)
{
    TempDir bin;
    struct Case { const char *body; int told; } const cases[] = {
        {"exit 3", 0},              // no program for it
        {"exit 0", 1},              // shown
        {"sleep 7; exit 4", 0},     // failed after 7 s
        {"sleep 20", -1},           // a program in the opener's foreground
    };
    int told[4] = {-1, -1, -1, -1};
    for (int k = 0; k < 4; k++) {
        const std::string opener = FakeOpener(bin, "opener" + std::to_string(k), cases[k].body);
        ASSERT_EQ(DesktopOpen(bin.Sub("page.htm"), [](const std::string &, bool shown, void *data) { *(int *)data = shown; },
                              &told[k], opener), 0);
    }
    EXPECT_EQ(told[2], -1) << "the late failure is not waited for";
    ServeEventsUntil([&] { return told[2] >= 0; }, 30.0);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(told[k], cases[k].told) << cases[k].body;
    EXPECT_EQ(DesktopOpen(bin.Sub("page.htm"), nullptr, nullptr, ""), -1);
}
