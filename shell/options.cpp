/*
** Options (see options.h): the option record gOptions, its defaults, the
** default text of the options file, and the reader and writer of that file.
**
** The file is XML rooted in CONFIGURATION; every value is an attribute of a
** child element (integers written "%d"). The reader leaves every missing
** element or attribute at its earlier value; the writer updates the
** elements it knows in place, appends the missing ones and keeps every
** other element untouched (SCREEN, REPORTS, anything foreign). The report
** channels have their own writer, which changes REPORTS alone.
**
** Owns gOptions; reads and writes gDisplayOptions (views/displayoptions) and
** the count and text of the statistics channel list (gStatChannels,
** views/statistic). The window
** positions go to and come from the floating map, playback and clock
** windows once those panels exist. User-interface thread only.
*/
#include "shell/options.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/xmldoc.h"
#include "session/OpenZuvFile.h"
#include "session/fichxml.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/maininterface.h"
#include "views/curseurs.h"
#include "views/floatwindows.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/reports.h"
#include "views/statistic.h"

AppOptions gOptions;

void ResetOptions()
{
    gOptions = AppOptions();
}

const char kOptionsFilePath[] = "C:\\ZUV DATA\\INIFILES\\LUNVO.XML";

static const char kDefaultOptionsText[] =
    "<CONFIGURATION>\n"
    "<GRAPHS>\n"
    "<GRID value=\"1\"/>\n"
    "<TRACE value=\"0\"/>\n"
    "<COLORS background=\"0\" grid=\"2105376\" cursor=\"3394815\"/>\n"
    "</GRAPHS>\n"
    "<LABELS background=\"16777216\"/>\n"
    "<UNIT value=\"0\"/>\n"
    "<FILES>\n"
    "<NETPATH value=\"\"/>\n"
    "<LAST pathA=\"\" pathB=\"\"/>\n"
    "</FILES>\n"
    "<SCREEN value=\"0\"/>\n"
    "<MAP>\n"
    "<MODE value=\"0\"/>\n"
    "<COLORS background=\"16777216\" trace=\"0\"/>\n"
    "<POSITION zoom=\"0\" top=\"88\" left=\"789\" height=\"135\" width=\"149\"/>\n"
    "</MAP>\n"
    "<SIM>\n"
    "<POSITION zoom=\"0\" top=\"50\" left=\"50\"/>\n"
    "</SIM>\n"
    "</CONFIGURATION>\n";

void SetDefaultOptions()
{
    gDisplayOptions.labelBackground = OPTION_TRANSPARENT;
    gOptions.graphBackground = 0xFFFFFF;
    gOptions.gridColour = 0xC0C0C0;
    gDataSettings.googleOn = 0;
    gDataSettings.googlePort = 13790;
    gOptions.mapDocked = 1;
    gOptions.alwaysDefaultScreen = gInterface.name == "Falvane T4B8" ? 1 : 0;
    gOptions.openFileMode = 0;
}

/* Writes bytes over a file, creating its folder when missing. */
static int WriteTextFile(const char *path, const char *text, size_t length)
{
    MakeDirs(SplitPath(path).drive + SplitPath(path).dir);
    FILE *f = std::fopen(HostPath(path).c_str(), "wb");
    if (!f)
        return -1;
    bool ok = std::fwrite(text, 1, length, f) == length;
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : -1;
}

int WriteDefaultOptionsFile()
{
    return WriteTextFile(kOptionsFilePath, kDefaultOptionsText, sizeof kDefaultOptionsText - 1);
}

/* ---- reading ---------------------------------------------------------- */

static void GetInt(XmlElement e, const char *name, int *value)
{
    int32_t v = 0;
    if (e && XmlGetAttrInt(e, name, &v))
        *value = v;
}

/* A 0/1 switch: any other value in the file is refused, so the switch
** keeps its earlier value (the default) instead of meaning "on" to one
** reader and "off" to another (trace 2 would give point templates but
** line-styled traces; unit 2 neither metric nor imperial conversions). */
static void GetFlag(XmlElement e, const char *name, int *value)
{
    int v = -1;
    GetInt(e, name, &v);
    if (v == 0 || v == 1)
        *value = v;
}

/* A text longer than its buffer in the file is refused: the value stays. */
static void GetText(XmlElement e, const char *name, size_t max, std::string *value)
{
    std::string text;
    if (e && XmlGetAttrString(e, name, &text) && text.size() <= max)
        *value = text;
}

static XmlElement Child(XmlElement e, const char *tag)
{
    return e ? XmlFirstChild(e, tag) : XmlElement();
}

/* Languages other than 0 (English) and 1 (French) start in English. */
static int SaneLanguage(int language)
{
    return language == 1 ? 1 : 0;
}

static void ReadGraphOptions(XmlElement root)
{
    XmlElement graphs = Child(root, "GRAPHS");
    GetFlag(Child(graphs, "GRID"), "value", &gOptions.grid);
    GetFlag(Child(graphs, "TRACE"), "value", &gOptions.trace);
    XmlElement colours = Child(graphs, "COLORS");
    GetInt(colours, "background", &gOptions.graphBackground);
    GetInt(colours, "grid", &gOptions.gridColour);
    GetInt(colours, "cursor", &gDisplayOptions.cursorColour);
    GetInt(Child(root, "LABELS"), "background", &gDisplayOptions.labelBackground);
    GetFlag(Child(root, "UNIT"), "value", &gDataSettings.unit);
    GetText(Child(Child(root, "FILES"), "NETPATH"), "value", OPTION_PATH_MAX, &gOptions.netPath);
    GetInt(Child(root, "STATS"), "nbcan", &gStatChannels.count);
    GetText(Child(root, "STATS"), "canaux", OPTION_STATS_MAX, &gStatChannels.text);
    GetText(Child(root, "REPORTS"), "canaux", OPTION_REPORTS_MAX, &gDisplayOptions.reportCanaux);
    XmlElement langue = Child(root, "LANGUE");
    if (langue) {
        GetInt(langue, "value", &gLanguage);
        gLanguage = SaneLanguage(gLanguage);
    }
    GetInt(Child(root, "STARTLAP"), "value", &gDisplayOptions.startLap);
    GetFlag(Child(root, "OPENFILEMODE"), "value", &gOptions.openFileMode);
    GetInt(Child(root, "USEDEFAUT"), "val", &gOptions.alwaysDefaultScreen);
}

static void ReadWindowOptions(XmlElement root)
{
    XmlElement map = Child(root, "MAP");
    if (map) {
        GetFlag(Child(map, "MODE"), "value", &gDisplayOptions.mapMode);
        XmlElement colours = Child(map, "COLORS");
        GetInt(colours, "background", &gOptions.mapBackground);
        GetInt(colours, "trace", &gOptions.mapTraceColour);
        XmlElement pos = Child(map, "POSITION");
        GetInt(pos, "zoom", &gOptions.mapZoom);
        GetInt(pos, "top", &gOptions.mapTop);
        GetInt(pos, "left", &gOptions.mapLeft);
        GetInt(pos, "width", &gOptions.mapWidth);
        GetInt(pos, "height", &gOptions.mapHeight);
        /* the screen the place was taken on: unknown in files written before it was kept */
        gOptions.mapScreenWidth = gOptions.mapScreenHeight = 0;
        GetInt(pos, "screenwidth", &gOptions.mapScreenWidth);
        GetInt(pos, "screenheight", &gOptions.mapScreenHeight);
        /* A window never placed starts at a size that shows its title and the
        ** split names (the default text's 149 x 135 cuts both); a placed one
        ** keeps the size it had, which its place was chosen for. */
        const bool neverPlaced = gOptions.mapTop == MAP_WINDOW_DEFAULT_TOP && gOptions.mapLeft == MAP_WINDOW_DEFAULT_LEFT;
        const int smallest = neverPlaced ? MAP_WINDOW_MIN_SIDE : MAP_WINDOW_SMALLEST_SIDE;
        gOptions.mapWidth = std::max(gOptions.mapWidth, smallest);
        gOptions.mapHeight = std::max(gOptions.mapHeight, smallest);
        GetInt(pos, "docked", &gOptions.mapDocked);
        if (gFloatMapPanel > 0) {
            SetPanelPos(gFloatMapPanel, gOptions.mapTop, gOptions.mapLeft);
            SetPanelSize(gFloatMapPanel, gOptions.mapHeight, gOptions.mapWidth);
            /* shown where it was left; a place taken on another screen size
            ** only where it covers nothing being read there */
            int screenW = 0, screenH = 0;
            GetScreenSize(&screenH, &screenW);
            const bool otherScreen = gOptions.mapScreenWidth > 0 && gOptions.mapScreenHeight > 0 &&
                                     (gOptions.mapScreenWidth != screenW || gOptions.mapScreenHeight != screenH);
            if (!neverPlaced)
                MarkFloatingWindowPlaced(gFloatMapPanel, otherScreen);
        }
        XmlElement google = Child(map, "GOOGLE");
        GetFlag(google, "on", &gDataSettings.googleOn);
        int port = 0;
        GetInt(google, "port", &port);
        if (port >= 1 && port <= 65535)   /* no TCP port otherwise: the default stays */
            gDataSettings.googlePort = port;
    }
    XmlElement sim = Child(root, "SIM");
    if (sim) {
        XmlElement pos = Child(sim, "POSITION");
        GetInt(pos, "zoom", &gOptions.simZoom);
        GetInt(pos, "top", &gOptions.simTop);
        GetInt(pos, "left", &gOptions.simLeft);
        if (gSimulationPanel > 0)
            SetPanelPos(gSimulationPanel, gOptions.simTop, gOptions.simLeft);
    }
    XmlElement time = Child(root, "TIME");
    if (time) {
        GetInt(time, "decalage", &gDisplayOptions.timeDecalage);
        GetInt(time, "top", &gOptions.timeTop);
        GetInt(time, "left", &gOptions.timeLeft);
        if (gOptions.timeTop == 0)
            gOptions.timeTop = 20;
        if (gOptions.timeLeft == 0)
            gOptions.timeLeft = 20;
        if (gTimeWPanel > 0)
            SetPanelPos(gTimeWPanel, gOptions.timeTop, gOptions.timeLeft);
    }
}

int ReadOptionsFile()
{
    gNbPilots = -1;
    SetDefaultOptions();
    XmlDocument doc;
    int status = -1;
    if (XmlLoadFile(&doc, kOptionsFilePath) && XmlRoot(doc)) {
        XmlElement root = XmlRoot(doc);
        ReadGraphOptions(root);
        ReadWindowOptions(root);
        status = 0;
    }
    ApplyLabelBackgroundAll();
    return status;
}

int ReadStoredLanguage(int *language)
{
    if (!FileExists(kOptionsFilePath))
        WriteDefaultOptionsFile();
    XmlDocument doc;
    if (!XmlLoadFile(&doc, kOptionsFilePath) || !XmlRoot(doc))
        return -1;
    XmlElement langue = XmlFirstChild(XmlRoot(doc), "LANGUE");
    if (!langue)
        return 0;
    int value = 0;
    GetInt(langue, "value", &value);
    *language = SaneLanguage(value);
    return 1;
}

/* ---- writing ---------------------------------------------------------- */

/* Appends the UTF-8 form of one code point. */
static void AppendCodePoint(std::string *out, uint32_t c)
{
    if (c < 0x80) {
        out->push_back((char)c);
    } else if (c < 0x800) {
        out->push_back((char)(0xC0 | (c >> 6)));
        out->push_back((char)(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back((char)(0xE0 | (c >> 12)));
        out->push_back((char)(0x80 | ((c >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (c & 0x3F)));
    } else {
        out->push_back((char)(0xF0 | (c >> 18)));
        out->push_back((char)(0x80 | ((c >> 12) & 0x3F)));
        out->push_back((char)(0x80 | ((c >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (c & 0x3F)));
    }
}

/* Decodes one UTF-8 character at s[i]; its length, or 0 when the bytes are
** not a valid (shortest, non-surrogate) encoding. */
static size_t DecodeUtf8(const std::string &s, size_t i, uint32_t *c)
{
    const unsigned char b = (unsigned char)s[i];
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    uint32_t v = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; k++) {
        const unsigned char t = (unsigned char)s[i + k];
        if ((t & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (t & 0x3F);
    }
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < kMin[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *c = v;
    return n;
}

std::string XmlSafeText(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t c = 0;
        size_t n = DecodeUtf8(text, i, &c);
        if (n == 0) {   /* not UTF-8: a CP1252 byte */
            std::string one = Cp1252ToUtf8(std::string_view(&text[i], 1));
            DecodeUtf8(one, 0, &c);
            n = 1;
        }
        i += n;
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
        if (allowed)
            AppendCodePoint(&out, c);
    }
    return out;
}

/* The child of that tag, appended when missing. */
static XmlElement Need(XmlElement parent, const char *tag)
{
    XmlElement e = XmlFirstChild(parent, tag);
    return e ? e : XmlAddChild(parent, tag);
}

static void SetInt(XmlElement e, const char *name, int value)
{
    XmlSetAttrInt(e, name, value);
}

static void SetText(XmlElement e, const char *name, const std::string &value)
{
    XmlSetAttrString(e, name, XmlSafeText(value).c_str());
}

void TakeMapWindowPlace()
{
    int top = 0, left = 0;
    if (gFloatMapPanel <= 0 || GetPanelAttribute(gFloatMapPanel, ATTR_LEFT, &left) != 0 ||
        GetPanelAttribute(gFloatMapPanel, ATTR_TOP, &top) != 0)
        return;
    gOptions.mapLeft = left;
    gOptions.mapTop = top;
    GetScreenSize(&gOptions.mapScreenHeight, &gOptions.mapScreenWidth);
}

/* Window positions as they are now, just before they are written. */
static void TakeWindowPositions()
{
    int v = 0;
    if (gFloatMapPanel > 0) {
        if (gMapShown == 1)
            TakeMapWindowPlace();
        if (GetPanelAttribute(gFloatMapPanel, ATTR_WIDTH, &v) == 0)
            gOptions.mapWidth = v;
        if (GetPanelAttribute(gFloatMapPanel, ATTR_HEIGHT, &v) == 0)
            gOptions.mapHeight = v;
    }
    if (gSimulationPanel > 0 && gSimShown == 1) {
        if (GetPanelAttribute(gSimulationPanel, ATTR_LEFT, &v) == 0)
            gOptions.simLeft = v;
        if (GetPanelAttribute(gSimulationPanel, ATTR_TOP, &v) == 0)
            gOptions.simTop = v;
    }
    if (gTimeWPanel > 0) {
        if (GetPanelAttribute(gTimeWPanel, ATTR_LEFT, &v) == 0)
            gOptions.timeLeft = v;
        if (GetPanelAttribute(gTimeWPanel, ATTR_TOP, &v) == 0)
            gOptions.timeTop = v;
    }
}

static void WriteValues(XmlElement root)
{
    XmlElement graphs = Need(root, "GRAPHS");
    SetInt(Need(graphs, "GRID"), "value", gOptions.grid);
    SetInt(Need(graphs, "TRACE"), "value", gOptions.trace);
    XmlElement colours = Need(graphs, "COLORS");
    SetInt(colours, "background", gOptions.graphBackground);
    SetInt(colours, "grid", gOptions.gridColour);
    SetInt(colours, "cursor", gDisplayOptions.cursorColour);
    SetInt(Need(root, "LABELS"), "background", gDisplayOptions.labelBackground);
    SetInt(Need(root, "UNIT"), "value", gDataSettings.unit);
    XmlElement files = Need(root, "FILES");
    SetText(Need(files, "NETPATH"), "value", gOptions.netPath);
    /* Before any open there are no files in memory: the stored ones stay
    ** for Open Last Files. */
    if (gPilotFilePath[0][0]) {
        XmlElement last = Need(files, "LAST");
        SetText(last, "pathA", gPilotFilePath[0]);
        SetText(last, "pathB", gPilotFilePath[1]);
    }
    SetInt(Need(root, "LANGUE"), "value", SaneLanguage(gLanguage));
    SetText(Need(root, "INTERFACE"), "path", gInterfacePath);
    SetInt(Need(root, "STARTLAP"), "value", gDisplayOptions.startLap);
    SetInt(Need(root, "OPENFILEMODE"), "value", gOptions.openFileMode);
    XmlElement map = Need(root, "MAP");
    SetInt(Need(map, "MODE"), "value", gDisplayOptions.mapMode);
    XmlElement pos = Need(map, "POSITION");
    SetInt(pos, "zoom", gOptions.mapZoom);
    SetInt(pos, "top", gOptions.mapTop);
    SetInt(pos, "left", gOptions.mapLeft);
    SetInt(pos, "width", gOptions.mapWidth);
    SetInt(pos, "height", gOptions.mapHeight);
    SetInt(pos, "screenwidth", gOptions.mapScreenWidth);
    SetInt(pos, "screenheight", gOptions.mapScreenHeight);
    SetInt(pos, "docked", gOptions.mapDocked);
    XmlElement mapColours = Need(map, "COLORS");
    SetInt(mapColours, "trace", gOptions.mapTraceColour);
    SetInt(mapColours, "background", gOptions.mapBackground);
    XmlElement google = Need(map, "GOOGLE");
    SetInt(google, "on", gDataSettings.googleOn);
    SetInt(google, "port", gDataSettings.googlePort);
    XmlElement simPos = Need(Need(root, "SIM"), "POSITION");
    SetInt(simPos, "zoom", gOptions.simZoom);
    SetInt(simPos, "top", gOptions.simTop);
    SetInt(simPos, "left", gOptions.simLeft);
    XmlElement time = Need(root, "TIME");
    SetInt(time, "decalage", gDisplayOptions.timeDecalage);
    SetInt(time, "top", gOptions.timeTop);
    SetInt(time, "left", gOptions.timeLeft);
    XmlElement stats = Need(root, "STATS");
    SetInt(stats, "nbcan", gStatChannels.count);
    SetText(stats, "canaux", gStatChannels.text);
    SetInt(Need(root, "USEDEFAUT"), "val", gOptions.alwaysDefaultScreen);
}

int WriteOptionsFile()
{
    static const char kRootText[] = "<CONFIGURATION>\n</CONFIGURATION>";
    if (!FileExists(kOptionsFilePath) &&
        WriteTextFile(kOptionsFilePath, kRootText, sizeof kRootText - 1) != 0)
        return -1;
    XmlDocument doc;
    if (!XmlLoadFile(&doc, kOptionsFilePath) || !XmlRoot(doc)) {
        /* A damaged file would otherwise never take the options again:
        ** keep it aside and start a fresh one. */
        RenameFile(kOptionsFilePath, std::string(kOptionsFilePath) + ".bad");
        if (!XmlLoadString(&doc, kRootText))
            return -1;
    }
    TakeWindowPositions();
    WriteValues(XmlRoot(doc));
    return XmlSaveFile(doc, kOptionsFilePath) ? 0 : -1;
}

int WriteReportChannels()
{
    static const char kEmptyOptions[] = "<CONFIGURATION>\n</CONFIGURATION>";
    if (!FileExists(kOptionsFilePath)) {
        MakeDirs(SplitPath(kOptionsFilePath).drive + SplitPath(kOptionsFilePath).dir);
        XmlDocument fresh;
        if (!XmlLoadString(&fresh, kEmptyOptions) || !XmlSaveFile(fresh, kOptionsFilePath))
            return -1;
    }
    XmlDocument doc;
    if (!XmlLoadFile(&doc, kOptionsFilePath) || !XmlRoot(doc))
        return -1;
    XmlElement reports = XmlFirstChild(XmlRoot(doc), "REPORTS");
    if (!reports)
        reports = XmlAddChild(XmlRoot(doc), "REPORTS");
    const std::string text = FormatReportConfig();
    XmlSetAttrString(reports, "canaux", text.c_str());
    if (!XmlSaveFile(doc, kOptionsFilePath))
        return -1;
    gDisplayOptions.reportCanaux = text;
    return 0;
}

/* ---- label backgrounds ------------------------------------------------ */

void ApplyLabelBackground(const PageGraphes *page)
{
    for (const Graphe &g : page->graphes) {
        if (g.type >= 2 || g.panel <= 0)
            continue;
        for (int k = 0; k < 4; k++) {
            const int ctrls[3] = {g.ctrlNum[k], g.ctrlString[k], g.ctrlUnit[k]};
            for (int c : ctrls)
                if (c > 0)
                    SetCtrlAttribute(g.panel, c, ATTR_TEXT_BGCOLOR, gDisplayOptions.labelBackground);
        }
    }
}

void ApplyLabelBackgroundAll()
{
    for (const auto &page : gInterface.onglets)
        ApplyLabelBackground(page.get());
}

/* ---- graph options on the screen ------------------------------------- */

void ApplyGraphColours(const Graphe *graph)
{
    if (graph->type >= 2 || graph->ctrl <= 0)
        return;
    SetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_PLOT_BGCOLOUR, gOptions.graphBackground);
    SetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_GRID_COLOUR, gOptions.gridColour);
    if (graph->nearestCursor != -1)
        SetCursorAttribute(graph->panel, graph->ctrl, 5, CURSOR_ATTR_COLOUR, gDisplayOptions.cursorColour);
    SetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_X_GRID_VISIBLE, gOptions.grid);
    SetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_Y_GRID_VISIBLE, gOptions.grid);
}

int ApplyGraphOptionsToScreen(PageGraphes *page)
{
    const bool points = gOptions.trace == 1;
    for (Graphe &g : page->graphes) {
        ApplyGraphColours(&g);
        if (g.type != GRAPHE_TIME)
            continue;
        /* Colour and line style stay each trace's own. */
        for (int k = 0; k < g.nbcourbes && k < 4; k++) {
            if (!g.courbes[k])
                continue;
            g.courbes[k]->typepoints = points ? POINT_SMALL_CROSS : POINT_SIMPLE_DOT;
            g.courbes[k]->typecourbe = points ? PLOT_SCATTER : PLOT_THIN_LINE;
        }
        if (g.nbcourbes > 0)
            TraceCourbesGraphe(&g);
    }
    return 0;
}

void SetMapTraceColour(MapView *view, int background, int trace)
{
    gMapTraceColour = trace;
    if (view && gMapColourHook)
        gMapColourHook(view, background);
}

void ApplyDisplayOptions(int unitChanged)
{
    for (auto &page : gInterface.onglets)
        ApplyGraphOptionsToScreen(page.get());
    /* Redrawing the traces emptied the values beside the graphs; another
    ** page gets its cursor back when it is shown. */
    ReplaceMainCursor(gCurrentPage);
    if (gBeaconPosPanel > 0) {
        int map = GetCtrlByConstant(gBeaconPosPanel, "MAP");
        if (map > 0)
            SetCursorAttribute(gBeaconPosPanel, map, 1, CURSOR_ATTR_COLOUR, gDisplayOptions.cursorColour);
    }
    /* The track colour is kept even before any map view exists. */
    gMapTraceColour = gOptions.mapTraceColour;
    for (MapView *view : gMapViewsForOptions)
        SetMapTraceColour(view, gOptions.mapBackground, gOptions.mapTraceColour);
    if (gOptions.trace == 0)
        SetCurveStylesLines();
    else
        SetCurveStylesPoints();
    /* Reopening applies the new unit; with no session open there is
    ** nothing to reopen (the next open reads the unit). */
    if (unitChanged == 1 && gNbPilots >= 1)
        LoadPilotsAndDisplay();
}
