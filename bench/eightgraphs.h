#pragma once
/*
** The program as the cursor benchmarks run it: started headless on an
** interface of one tab with 8 time graphs (popups answered by script), two
** generated one-hour drivers opened, four whole-session traces on every
** graph. The including file defines kBenchName first and includes this
** inside its anonymous namespace.
*/
const int kGraphs = 8;
std::string gDrive, gProgram;
PageGraphes *gPage = nullptr;

void Fail(const std::string &message)
{
    fprintf(stderr, "%s: %s\n", kBenchName, message.c_str());
    exit(1);
}

void WriteText(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        Fail("cannot write " + path);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

/* An interface of one tab with 8 time graphs (layout 6: placed below). */
void WriteInterface()
{
    std::string def = "<?xml version=\"1.0\"?>\n<MAIN name=\"Bench\" imgfond=\"\">\n"
                      "\t<ONGLET name=\"Eight\" mode=\"0\" layout=\"6\">\n";
    for (int i = 0; i < kGraphs; i++)
        def += "\t\t<GRAPHE type=\"0\" nbcourbes=\"0\"/>\n";
    def += "\t</ONGLET>\n</MAIN>\n";
    WriteText(gProgram + "/BENCH.DEF", def);
}

void StartProgram()
{
    std::string tmpl = std::string("/tmp/") + kBenchName + "_XXXXXX";
    gDrive = mkdtemp(tmpl.data());
    setenv("LUNVO_DRIVE_C", gDrive.c_str(), 1);
    gProgram = gDrive + "/program";
    std::filesystem::create_directories(gProgram);
    WriteInterface();
    gProgramDir = gProgram + "/";
    UiScriptPopups(Fail);
    AnswerFirstStartPopups("BENCH.DEF");
    if (StartLunvo() != 0)
        Fail("start-up failed");
    gBuildingPages = 0;
    gPage = gInterface.onglets[0].get();
    /* The page as large as its graphs and shown, so that every graph is on
    ** screen and a paint really draws it. */
    SetPanelSize(gPage->panel, 940, 1600);
    TabSetActivePanel(gMainPanel, gMainTabStrip, gPage->panel);
    for (int i = 0; i < kGraphs; i++)
        SetGraphGeometry(&gPage->graphes[(size_t)i], 50, 5 + i * 115, 105, 1500, 1);
    ProcessSystemEvents();
    for (int i = 0; i < kGraphs; i++) {
        QWidget *w = UiControlWidget(gPage->panel, gPage->graphes[(size_t)i].ctrl);
        if (!w || w->visibleRegion().boundingRect().size() != QSize(1500, 105))
            Fail("graph " + std::to_string(i) + " is not wholly on screen");
    }
}

void LoadSessions()
{
    for (int p = 0; p < 2; p++) {
        ZuvGenOptions o;
        o.driver = p ? "DRIVER B" : "DRIVER A";
        o.driverIndex = p;
        o.durationSec = 3600.0;
        std::string path = "C:\\ZUV DATA\\TRACKS\\BENCH\\S1\\" + ZuvGenFileName(o);
        std::string error;
        if (!ZuvGenWrite(o, HostPath(path), &error))
            Fail(error);
        snprintf(gPilotFilePath[p], PATH_SIZE, "%s", path.c_str());
    }
    gNbPilots = 2;
    if (OpenPilotFiles() != 0)
        Fail("load failed");
    for (int p = 0; p < 2; p++) {
        gPilots[p]->currentLap = gPilots[p]->sessionLap.get();
        gPilots[p]->currentLapIndex = -1;
    }
    gScreenState = 1;
    for (auto &page : gInterface.onglets)
        InitAbscissePage(page.get());
}

/* Graph i: four channels of one driver (A on even graphs, B on odd ones),
** as dropped from that driver's column; 200 Hz channels first. */
void PlaceTraces()
{
    std::vector<int> order;
    for (int pass = 0; pass < 2; pass++)
        for (int c = 0; c < gPilots[0]->nbAnalog; c++)
            if ((gPilots[0]->analogList[(size_t)c]->rateIndex == 7) == (pass == 0))
                order.push_back(c);
    for (int i = 0; i < kGraphs; i++) {
        Graphe *g = &gPage->graphes[(size_t)i];
        const int p = i % 2;
        for (int k = 0; k < 4; k++) {
            ChannelRecord *c = GetChannelByKind(gPilots[p], 0, order[(size_t)(4 * (i / 2) + k) % order.size()]);
            const CurveStyle &s = gCurveStyles[k];
            AjouteCourbe(g, c, gPilots[p]->currentLap, s.couleur, s.typepoints, s.typereliage, s.typecourbe, 0,
                         nullptr, 1);
        }
        TraceCourbesGraphe(g);
        MajEchellesGraphe(g, gPage->zoomMin[0], gPage->zoomMax[0]);
    }
    ProcessSystemEvents();
}

void Paint()
{
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QApplication::processEvents();
}

float PositionOf(int step)
{
    return gPage->zoomMax[0] * (float)((step * 7919) % 10007) / 10007.0f;
}
