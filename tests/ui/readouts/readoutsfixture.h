#pragma once
/*
** Fixture of the readout tests: the program started headless with the
** generated sessions opened and the channel tables filled as the open fills
** them (diag.xml beside the program, the program's own or the test's), and
** the table cells read, clicked and dragged onto graphs as a user does.
*/
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "shell/InitialisationDesTables.h"
#include "tests/fixtures/channeltables.h"
#include "tests/ui/views/viewsfixture.h"
#include "views/curseurs.h"
#include "views/panels.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

struct ReadoutsTest : ViewsTest {
    /* Loads the sessions and fills the channel tables as the open does. */
    std::string oldCwd;
    std::string diagXml;   /* the diag.xml of the test; empty: the program's */
    void Open(int nbPilots, int lap = 1, double seconds = 300.0)
    {
        // diag.xml in the working folder, as beside the program
        char buf[4096];
        oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
        ASSERT_TRUE(WriteWholeFile(drive.Sub("diag.xml"),
                                   diagXml.empty() ? ReadWholeFile(LUNVO_SOURCE_DIR "/ui/diag.xml") : diagXml));
        ASSERT_EQ(chdir(drive.path.c_str()), 0);
        Load(nbPilots, seconds, lap);
        FillChannelTables();
        if (gImagePanel > 0)
            HidePanel(gImagePanel);
    }
    void TearDown() override
    {
        ViewsTest::TearDown();
        if (!oldCwd.empty())
            (void)!chdir(oldCwd.c_str());
    }
    static int Table(int panel) { return GetCtrlByConstant(panel, "TABLE"); }
    static std::string Cell(int panel, int column, int row)
    {
        std::string s = "?";
        GetTableCellVal(panel, Table(panel), {column, row}, &s);
        return s;
    }
    static double Num(int panel, int column, int row)
    {
        double v = NAN;
        GetTableCellVal(panel, Table(panel), {column, row}, &v);
        return v;
    }
    void MoveTo(float x)
    {
        MajIndexCurseurs(x, page);
        UpdateCursorReadouts(x, page);
    }
    /* Channel-table cell event at the centre of (column, row). */
    static void ClickCell(int panel, int column, int row, int event)
    {
        int x = 0, y = 0;
        ASSERT_EQ(TableCellPanelPoint(panel, Table(panel), {column, row}, &x, &y), 0);
        fonctionsdelatable(panel, Table(panel), event, nullptr, y, x);
    }
    /* Left drag of a table cell released at the centre of graph i. */
    void DragCellToGraph(int panel, int column, int row, int i)
    {
        const Graphe &g = G(i);
        QueueDragRelease(page->panel, g.left + g.width / 2, g.top + g.height / 2);
        ClickCell(panel, column, row, EVENT_LEFT_CLICK);
    }
    static int RowOf(const std::vector<ChannelRecord *> &list, const char *ident)
    {
        for (size_t i = 0; i < list.size(); i++)
            if (strcmp(list[i]->ident, ident) == 0)
                return (int)i + 1;
        ADD_FAILURE() << "no channel " << ident;
        return 1;
    }
};
