/*
** The user-interface layer's popups and the toolkit's dialogs: scripted
** answers, error boxes, Escape and Enter, stacked popups and their wait
** loop, and the toolkit's dialogs in the program's language.
*/
#include "tests/ui/platform/uifixture.h"

namespace {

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

// A late message still waiting when the popup script is reset (a test that
// ends before a late failure is shown) is forgotten, not shown in what runs next.
TEST_F(Ui, AResetForgetsTheLateMessagesWaiting)
{
    LateMessagePopup("Info", "a late failure");
    ResetPopupScript();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ShownPopups().empty());
    EXPECT_TRUE(gFailures.empty()) << gFailures.front();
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

}  // namespace
