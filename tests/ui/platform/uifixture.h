/*
 * Registers five callbacks by name, then loads the demo panel and keeps its handle in demo for
 * each test. The recording callbacks append to global vectors that tests read after driving the
 * interface: control and panel events go to gEvents, menu picks to gMenus, and popup-script
 * failures to gFailures through RecordFailure. SetUp clears all three after the load, so events
 * raised while loading are not counted. TearDown fails the test on any recorded failure or any
 * queued popup answer left unused.
 */
#pragma once
/*
** Fixture of the user-interface layer's tests: the demo resource (every
** control kind, a menu bar, tab pages, a popup) loaded with its callbacks
** registered, which record every event they receive; popups answered from
** the script, an unanswered one recorded as a failure of the test.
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

struct Ev {
    /* Panel events are stored with control 0, so EventsOf(0) picks them out from control events. */
    int panel, control, event, d1, d2;
    void *data;
};
inline std::vector<Ev> gEvents;                 /* control and panel callbacks, in order */
inline std::vector<std::string> gFailures;      /* scripted-popup failures */
struct MenuEv { int bar, item, panel; };
inline std::vector<MenuEv> gMenus;
inline int gRewriteTo = 0;                      /* DemoCtrlCb rewrites every key to this when set */
inline int gChosen = -1;

inline int DemoCtrlCb(int panel, int control, int event, void *data, int d1, int d2)
{
    gEvents.push_back({panel, control, event, d1, d2, data});
    /* The key is replaced only when gRewriteTo is nonzero; 0 leaves every key as typed. */
    if (event == EVENT_KEYPRESS && gRewriteTo) SetKeyPressEventKey(gRewriteTo);
    return 0;
}
inline int DemoPanelCb(int panel, int event, void *data, int d1, int d2)
{
    gEvents.push_back({panel, 0, event, d1, d2, data});
    return 0;
}
inline int DemoPageCb(int panel, int event, void *data, int d1, int d2) { return DemoPanelCb(panel, event, data, d1, d2); }
inline void DemoMenuCb(int bar, int item, void *, int panel) { gMenus.push_back({bar, item, panel}); }
inline int DemoChooseOk(int panel, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT) {
        /* Reads the list box's value before the popup goes, so a test waiting on gChosen leaving
           -1 sees the choice once the topmost popup is removed. */
        GetCtrlVal(panel, CHOOSE_LISTBOX, &gChosen);
        RemovePopup(0);
    }
    return 0;
}
inline void RecordFailure(const std::string &m) { gFailures.push_back(m); }

/* Keeps arrival order, so a result of {EVENT_COMMIT} means exactly one commit and nothing else for
   that control. */
inline std::vector<int> EventsOf(int control)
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
        /* The message after << is evaluated only when the expectation fails, so front() is never
           called on an empty vector. */
        EXPECT_TRUE(gFailures.empty()) << gFailures.front();
        EXPECT_EQ(PendingPopupAnswers(), 0);
    }
    int demo = 0;
};
