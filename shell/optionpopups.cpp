/*
** The option popups (declared in options.h): user interface, graphs, map
** and network. Opening puts the current options into the popup's controls
** and installs it; OK reads them back, writes the options file and applies
** them; the quit buttons only remove the popup. The controls are found by
** their resource constants. Changes gOptions only (user-interface thread).
*/
#include "platform/ui/ui.h"
#include "shell/Initialisation.h"
#include "shell/options.h"

/* One option shown by a control of a popup. */
struct OptionField {
    const char *constant;
    int *value;
};

static const OptionField kUserInt[] = {
    {"USE_DEFAULT", &gOptions.alwaysDefaultScreen}, {"STARTLAP", &gOptions.startLap},
    {"DEFMODE", &gOptions.openFileMode}, {"UNIT", &gOptions.unit},
    {"TEXTBG", &gOptions.labelBackground}, {"DECAL", &gOptions.timeDecalage},
};
static const OptionField kGraphProps[] = {
    {"GRID", &gOptions.grid}, {"DOT", &gOptions.trace}, {"GRIDCOLOR", &gOptions.gridColour},
    {"GRAPHBG", &gOptions.graphBackground}, {"CURSORCOLOR", &gOptions.cursorColour},
};
static const OptionField kMapProp[] = {
    {"MAPMODE", &gOptions.mapMode}, {"TRACECOLOR", &gOptions.mapTraceColour},
    {"GRAPHBG", &gOptions.mapBackground}, {"GELINK", &gOptions.googleOn},
    {"GEPORT", &gOptions.googlePort},
};

template <size_t N>
static void ShowFields(int panel, const OptionField (&fields)[N])
{
    for (const OptionField &f : fields) {
        int ctrl = GetCtrlByConstant(panel, f.constant);
        if (ctrl > 0)
            SetCtrlVal(panel, ctrl, *f.value);
    }
}

template <size_t N>
static void ReadFields(int panel, const OptionField (&fields)[N])
{
    for (const OptionField &f : fields) {
        int ctrl = GetCtrlByConstant(panel, f.constant);
        if (ctrl > 0)
            GetCtrlVal(panel, ctrl, f.value);
    }
}

void options(int, int, void *, int)
{
    if (gUserIntPanel <= 0)
        return;
    ShowFields(gUserIntPanel, kUserInt);
    InstallPopup(gUserIntPanel);
}

void OptionsGraphe(int, int, void *, int)
{
    if (gGraphPropsPanel <= 0)
        return;
    ShowFields(gGraphPropsPanel, kGraphProps);
    InstallPopup(gGraphPropsPanel);
}

void OptionsMap(int, int, void *, int)
{
    if (gMapPropPanel <= 0)
        return;
    ShowFields(gMapPropPanel, kMapProp);
    InstallPopup(gMapPropPanel);
}

void ShowNetOptions(int, int, void *, int)
{
    if (gNetOptPanel <= 0)
        return;
    int ctrl = GetCtrlByConstant(gNetOptPanel, "NETPATH");
    if (ctrl > 0)
        SetCtrlVal(gNetOptPanel, ctrl, gOptions.netPath);
    InstallPopup(gNetOptPanel);
}

int OKUserint(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int oldUnit = gOptions.unit;
    ReadFields(panel, kUserInt);
    WriteOptionsFile();
    ApplyDisplayOptions(oldUnit != gOptions.unit ? 1 : 0);
    ApplyLabelBackgroundAll();
    RemovePopup(0);
    return 0;
}

int OKGraphProp(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ReadFields(panel, kGraphProps);
    RemovePopup(0);
    WriteOptionsFile();
    ApplyDisplayOptions(0);
    return 0;
}

int OKMapProp(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ReadFields(panel, kMapProp);
    RemovePopup(0);
    WriteOptionsFile();
    ApplyDisplayOptions(0);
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
    if (DirSelectPopup("c:", "Export Directory", true, true, &folder) == 1 && ctrl > 0)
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
