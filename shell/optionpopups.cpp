/*
** The option popups (declared in options.h): user interface, graphs, map
** and network. Opening puts the current options into the popup's controls
** and installs it; OK reads them back, writes the options file and applies
** them; the quit buttons only remove the popup. The controls are found by
** their resource constants. A stored value a control cannot show (a colour
** outside the palette, a ring value outside its items) is never lost by an
** OK: colours get a "Custom (#RRGGBB)" entry, and any field the user left
** as it was keeps the stored value. Owns the values shown at the last
** opening of each popup; changes gOptions (user-interface thread only).
*/
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/error.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/ecranprincipal.h"
#include "shell/options.h"
#include "track/googleearth.h"
#include "track/kmlserver.h"
#include "views/mapviews.h"

/* One option shown by a control of a popup. A colour field is a ring of a
** fixed palette. */
struct OptionField {
    const char *constant;
    int *value;
    int colour;   /* 1: a colour ring */
};

static const OptionField kUserInt[] = {
    {"USE_DEFAULT", &gOptions.alwaysDefaultScreen, 0}, {"STARTLAP", &gDisplayOptions.startLap, 0},
    {"DEFMODE", &gOptions.openFileMode, 0}, {"UNIT", &gDataSettings.unit, 0},
    {"TEXTBG", &gDisplayOptions.labelBackground, 1}, {"DECAL", &gDisplayOptions.timeDecalage, 0},
};
static const OptionField kGraphProps[] = {
    {"GRID", &gOptions.grid, 0}, {"DOT", &gOptions.trace, 0}, {"GRIDCOLOR", &gOptions.gridColour, 1},
    {"GRAPHBG", &gOptions.graphBackground, 1}, {"CURSORCOLOR", &gDisplayOptions.cursorColour, 1},
};
static const OptionField kMapProp[] = {
    {"MAPMODE", &gDisplayOptions.mapMode, 0}, {"TRACECOLOR", &gOptions.mapTraceColour, 1},
    {"GRAPHBG", &gOptions.mapBackground, 1}, {"GELINK", &gDataSettings.googleOn, 0},
    {"GEPORT", &gDataSettings.googlePort, 0},
};

/* What each field of an open popup showed when it was opened: a field the
** user leaves as it was keeps the stored option, even when the control
** could not show it exactly (a value outside a ring or a numeric range). */
static int sShownUserInt[6], sShownGraphProps[5], sShownMapProp[5];
enum { NOTHING_SHOWN = -0x7FFFFFFF };

/* Start of the label of a colour outside the palette. */
static std::string CustomPrefix()
{
    return LangText("Custom (", "Personnalisée (");
}

/* Takes out of a colour ring the custom entry an earlier opening added. */
static void RemoveCustomColours(int panel, int ctrl)
{
    int count = 0;
    GetNumListItems(panel, ctrl, &count);
    for (int i = count - 1; i >= 0; i--) {
        std::string label;
        if (GetLabelFromIndex(panel, ctrl, i, &label) == 0 && label.rfind(CustomPrefix(), 0) == 0)
            DeleteListItem(panel, ctrl, i, 1);
    }
}

/* Shows a colour in its ring; a colour outside the palette gets an entry
** of its own, "Custom (#RRGGBB)", so that OK gives it back unchanged. */
static void ShowColour(int panel, int ctrl, int colour)
{
    RemoveCustomColours(panel, ctrl);
    if (SetCtrlVal(panel, ctrl, colour) == 0)
        return;
    const std::string label = CustomPrefix() + CFormat("#%06X", (unsigned)colour) + ")";
    if (InsertListItem(panel, ctrl, -1, label, colour) >= 0)
        SetCtrlVal(panel, ctrl, colour);
}

template <size_t N>
static void ShowFields(int panel, const OptionField (&fields)[N], int (&shown)[N])
{
    for (size_t i = 0; i < N; i++) {
        const OptionField &f = fields[i];
        shown[i] = NOTHING_SHOWN;
        int ctrl = GetCtrlByConstant(panel, f.constant);
        if (ctrl <= 0)
            continue;
        if (f.colour)
            ShowColour(panel, ctrl, *f.value);
        else
            SetCtrlVal(panel, ctrl, *f.value);
        int v = 0;
        if (GetCtrlVal(panel, ctrl, &v) == 0)
            shown[i] = v;
    }
}

template <size_t N>
static void ReadFields(int panel, const OptionField (&fields)[N], const int (&shown)[N])
{
    for (size_t i = 0; i < N; i++) {
        const OptionField &f = fields[i];
        int ctrl = GetCtrlByConstant(panel, f.constant);
        int v = 0;
        if (ctrl <= 0 || GetCtrlVal(panel, ctrl, &v) != 0)
            continue;
        if (shown[i] == NOTHING_SHOWN || v != shown[i])
            *f.value = v;
    }
}

void options(int, int, void *, int)
{
    if (gUserIntPanel <= 0)
        return;
    ShowFields(gUserIntPanel, kUserInt, sShownUserInt);
    InstallPanelCallback(gUserIntPanel, ClosePopupBox, nullptr);   /* the close box cancels */
    InstallPopup(gUserIntPanel);
}

void OptionsGraphe(int, int, void *, int)
{
    if (gGraphPropsPanel <= 0)
        return;
    ShowFields(gGraphPropsPanel, kGraphProps, sShownGraphProps);
    InstallPanelCallback(gGraphPropsPanel, ClosePopupBox, nullptr);   /* the close box cancels */
    InstallPopup(gGraphPropsPanel);
}

void OptionsMap(int, int, void *, int)
{
    if (gMapPropPanel <= 0)
        return;
    ShowFields(gMapPropPanel, kMapProp, sShownMapProp);
    InstallPanelCallback(gMapPropPanel, ClosePopupBox, nullptr);   /* the close box cancels */
    InstallPopup(gMapPropPanel);
}

void ShowNetOptions(int, int, void *, int)
{
    if (gNetOptPanel <= 0)
        return;
    int ctrl = GetCtrlByConstant(gNetOptPanel, "NETPATH");
    if (ctrl > 0)
        SetCtrlVal(gNetOptPanel, ctrl, gOptions.netPath);
    InstallPanelCallback(gNetOptPanel, ClosePopupBox, nullptr);   /* the close box cancels */
    InstallPopup(gNetOptPanel);
}

int OKUserint(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int oldUnit = gDataSettings.unit;
    ReadFields(panel, kUserInt, sShownUserInt);
    WriteOptionsFile();
    ApplyDisplayOptions(oldUnit != gDataSettings.unit ? 1 : 0);
    ApplyLabelBackgroundAll();
    RemovePopup(0);
    return 0;
}

int OKGraphProp(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ReadFields(panel, kGraphProps, sShownGraphProps);
    RemovePopup(0);
    WriteOptionsFile();
    ApplyDisplayOptions(0);
    return 0;
}

int OKMapProp(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ReadFields(panel, kMapProp, sShownMapProp);
    RemovePopup(0);
    WriteOptionsFile();
    ApplyKmlServerOption();        /* the link and its port apply at once */
    PlacePlacemarkAtLapCentre();
    ApplyDisplayOptions(0);
    DrawMapView(&gMainMapView);
    DrawMapView(&gSplitManMapView);
    return 0;
}

int OKNetOptions(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    int ctrl = GetCtrlByConstant(panel, "NETPATH");
    std::string path;
    if (ctrl > 0 && GetCtrlVal(panel, ctrl, &path) == 0 && path.size() <= OPTION_PATH_MAX)
        gOptions.netPath = path;
    WriteOptionsFile();
    RemovePopup(0);
    return 0;
}

int BrowseNetwork(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    std::string folder;
    int ctrl = GetCtrlByConstant(panel, "NETPATH");
    if (DirSelectPopup("c:", LangText("Network Data Folder", "Dossier de données réseau"), true, true, &folder) == 1 && ctrl > 0)
        SetCtrlVal(panel, ctrl, folder);
    return 0;
}

static int RemoveOnCommit(int event)
{
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}

int quituserint(int, int, int event, void *, int, int) { return RemoveOnCommit(event); }
int quitgraphprop(int, int, int event, void *, int, int) { return RemoveOnCommit(event); }
int quitmapprop(int, int, int event, void *, int, int) { return RemoveOnCommit(event); }
