/*
** Menu commands of the shell (see menus.h): open last files, load display
** configuration, all-session display, language dialog, about and keyboard
** shortcuts, the table menus, printing of the session information.
**
** Owns sLanguePanel (the language dialog, loaded again at each use).
** User-interface thread only.
*/
#include "shell/menus.h"
#include "shell/sessioninfo.h"

#include <string>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitoolbar.h"
#include "platform/xmldoc.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/fichxml.h"
#include "session/selectiondestests.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/channelconfig.h"
#include "shell/gestinterface.h"
#include "shell/help.h"
#include "shell/maininterface.h"
#include "shell/options.h"
#include "track/mapextraction.h"
#include "uir/ecranprincipal.h"
#include "uir/options.h"
#include "uir/presetmanager.h"
#include "uir/xy1024.h"
#include "views/diags.h"
#include "views/gestiontours.h"
#include "views/splitreport.h"
#include "views/tablescanaux.h"

static int sLanguePanel = 0;   /* the language dialog of the last Options > Language; 0 none */

/* ---- open last files ------------------------------------------------------ */

/* The third and fourth folder names of a path's directory part (drive and
** file name left out): the track and session of a file of the data root
** ("\ZUV DATA\TRACKS\<track>\<session>\"). A shorter path leaves them empty. */
static void TrackAndSessionOf(const std::string &path, std::string *track, std::string *session)
{
    SplitPathResult parts = SplitPath(path);
    const std::string &dir = parts.dir;
    std::vector<std::string> names;
    size_t start = 0;
    while (start < dir.size()) {
        size_t end = dir.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = dir.size();
        if (end > start)
            names.push_back(dir.substr(start, end - start));
        start = end + 1;
    }
    *track = names.size() > 2 ? names[2] : "";
    *session = names.size() > 3 ? names[3] : "";
}

void OpenLastFiles(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    XmlDocument doc;
    if (!XmlLoadFile(&doc, kOptionsFilePath) || !XmlRoot(doc))
        return;
    XmlElement last = XmlFirstChild(XmlFirstChild(XmlRoot(doc), "FILES"), "LAST");
    XmlGetAttrString(last, "pathA", gPilotFilePath[0]);
    XmlGetAttrString(last, "pathB", gPilotFilePath[1]);
    const bool hasA = gPilotFilePath[0][0] && FileExists(gPilotFilePath[0]);
    const bool hasB = gPilotFilePath[1][0] && FileExists(gPilotFilePath[1]);
    gForcedLapIndex = -1;
    if (!hasA) {
        const std::string title = LangText("Open Last Files", "Ouvrir les derniers fichiers");
        if (gPilotFilePath[0][0])
            MessagePopup(title, CFormat(LangText("The last session file opened, %s, is no longer there.",
                                                 "Le dernier fichier de session ouvert, %s, n'existe plus."),
                                        HostPath(gPilotFilePath[0]).c_str()));
        else
            MessagePopup(title, LangText("No session was opened yet: open one from File > Data Manager.",
                                         "Aucune session n'a encore été ouverte : ouvrez-en une par Fichier > "
                                         "Gestionnaire de données."));
        return;
    }
    gNbPilots = hasB ? 2 : 1;
    std::string track, session;
    TrackAndSessionOf(gPilotFilePath[0], &track, &session);
    snprintf(gTrackName, sizeof gTrackName, "%s", track.c_str());
    snprintf(gSessionName, sizeof gSessionName, "%s", session.c_str());
    LoadPilotsAndDisplay();
}

/* ---- display configuration ------------------------------------------------ */

void LoadDefaultConfig(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    int popup = 0;
    LoadPanelLocalised(&popup, "presetmanager.uir", INTER, 0);
    if (popup <= 0)
        return;
    ListInterfaceTemplates(popup);
    SetCtrlAttribute(popup, INTER_CANCEL, ATTR_DIMMED, 0);
    const int remembered = gScreenState;
    int restore = remembered;
    /* The shown screen is about to be replaced: it is kept as the
    ** automatic preset of the interface it belongs to. */
    if (remembered == 1 && gOpenHooks.autoSavePreset)
        gOpenHooks.autoSavePreset();
    gScreenState = -1;
    if (InstallPopup(popup) == 0)
        WaitWhileValue(&gScreenState, -1);
    else
        gScreenState = -2;
    DiscardPanel(popup);
    if (gScreenState != -2) {
        gScreenState = 0;
        ReloadInterface(remembered == 1 ? 1 : 0);
        restore = gScreenState;
    }
    gScreenState = restore;
}

/* ---- all session ------------------------------------------------------------ */

void AllSession(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (gScreenState != 1)
        return;
    for (int p = 0; p < gNbPilots && p < 2; p++) {
        PilotSession *pilot = gPilots[p];
        SelectPilotLap(pilot, -1);
        if (gToolbarPanel > 0 && gLapRingCtrls[p] > 0)
            SetCtrlVal(gToolbarPanel, gLapRingCtrls[p], -1);
    }
}

/* ---- language, about, shortcuts -------------------------------------------- */

void Langue(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (sLanguePanel > 0)
        DiscardPanel(sLanguePanel);
    sLanguePanel = 0;
    LoadPanelLocalised(&sLanguePanel, "options.uir", LANGUE, 0);
    if (sLanguePanel <= 0)
        return;
    /* The ring starts at the language in use, so OK without a choice keeps it. */
    SetCtrlVal(sLanguePanel, LANGUE_RING, gLanguage == 1 ? 1 : 0);
    InstallPopup(sLanguePanel);
}

int OKLangue(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    int language = 0;
    GetCtrlVal(panel, LANGUE_RING, &language);
    gLanguage = language == 1 ? 1 : 0;
    WriteOptionsFile();
    RemovePopup(0);
    QuitUserInterface(0);
    return 0;
}

void aboutlunvo(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (gAboutPanel <= 0)
        return;
    SetCtrlVal(gAboutPanel, ABOUTPANEL_VERSION, LangText("rel. ", "version ") + std::string(gVersionText));
    InstallPopup(gAboutPanel);
}

int closeabout(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_CLOSE)
        RemovePopup(0);
    return 0;
}

/* The keys are spelt as the menus spell them ("Ctrl+A", "Maj" in French). */
static const char kShortcutsTitleEn[] = "Keyboard Shortcuts";
static const char kShortcutsTextEn[] =
    "Right & Left arrows : cursor sliding on the graphs.\n\n"
    "Shift + Right & Left : Entire page shifting.\n\n"
    "Up and Down Arrows : Curves shifting (Time only).\n\n"
    "Page Up/Page Down : changing lap for the last selected pilot.\n\n"
    "Ctrl+A : All Session display for both pilots.";
static const char kShortcutsTitleFr[] = "Raccourcis clavier";
static const char kShortcutsTextFr[] =
    "Fl\xC3\xA8" "ches droite et gauche : d\xC3\xA9placement du curseur sur les graphes.\n\n"
    "Maj + fl\xC3\xA8" "ches droite et gauche : d\xC3\xA9placement d'une page enti\xC3\xA8re.\n\n"
    "Fl\xC3\xA8" "ches haut et bas : d\xC3\xA9" "calage d'une courbe sur l'autre (en temps seulement).\n\n"
    "Pg pr\xC3\xA9" "c./Pg suiv. : changement de tour pour le dernier pilote s\xC3\xA9lectionn\xC3\xA9.\n\n"
    "Ctrl+A : affichage de toute la session pour les deux pilotes.";

const char *KeyboardShortcutsText(int language)
{
    return language == 1 ? kShortcutsTextFr : kShortcutsTextEn;
}

void SetKeyboardShortcutsText()
{
    if (gKeycutsPanel <= 0)
        return;
    SetCtrlVal(gKeycutsPanel, KEYCUTS_TEXT, LangText(kShortcutsTextEn, kShortcutsTextFr));
    SetPanelAttribute(gKeycutsPanel, ATTR_TITLE, LangText(kShortcutsTitleEn, kShortcutsTitleFr));
}

void keycuts(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (gKeycutsPanel > 0)
        InstallPopup(gKeycutsPanel);
}

int CloseKeycuts(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_CLOSE || event == EVENT_RIGHT_CLICK)
        RemovePopup(0);
    return 0;
}

/* The shortcuts' text covers most of the panel: a right click on it closes
** the panel as one in its margins does. */
int KeycutsTextClick(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_RIGHT_CLICK)
        RemovePopup(0);
    return 0;
}

int PrintSessionInfo(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    std::string title;
    GetPanelAttribute(panel, ATTR_TITLE, &title);
    if (event == EVENT_COMMIT && PrintTextDialog(title, SessionInfoText(panel)) < 0)
        MessagePopup(MessageText(0), LangText("The session information could not be printed: the printer or the file "
                                              "could not be used.",
                                              "Les informations de session n'ont pas pu être imprimées : l'imprimante "
                                              "ou le fichier n'a pas pu être utilisé."));
    return 0;
}

/* ---- table menus -------------------------------------------------------------- */

static void MenuZeroToCursor(int, int, int, void *)
{
    if (gChannelConfigHooks.zeroChannelAtCursor)
        gChannelConfigHooks.zeroChannelAtCursor();
}

static void MenuAddToDataWindow(int, int, int, void *) { AjouteDataWindow(); }
static void MenuRemoveFromDataWindow(int, int, int, void *) { SupprimeDataWindow(); }
static void MenuShowDiagnostic(int, int, int, void *) { AfficheDiagnostic(); }

/* Text of the diagnostic table's item: the message tables have none. */
static const char *DiagnosticItemText()
{
    return LangText("Show in Diagnostic Window", "Afficher dans la fen\xC3\xAAtre de diagnostic");
}

/* A table's menu: built-in items hidden, the program's appended. */
static void HideBuiltIns(int panel, int control)
{
    if (panel > 0)
        HideBuiltInCtrlMenuItem(panel, control, 0);
}

/* Zero to cursor only on the table of analog channels: it cannot zero a
** suspension channel, so it is not offered there. */
static void ChannelTableMenu(int panel, bool withSetup, bool withZero)
{
    if (panel <= 0)
        return;
    HideBuiltIns(panel, DATA_TABLE);
    if (withZero)
        NewCtrlMenuItem(panel, DATA_TABLE, MessageText(26), MenuZeroToCursor, nullptr);
    if (withSetup)   /* asks for a pilot's column when the name column was clicked */
        NewCtrlMenuItem(panel, DATA_TABLE, MessageText(25), TableMenuChannelSetup, nullptr);
    NewCtrlMenuItem(panel, DATA_TABLE, MessageText(27), MenuAddToDataWindow, nullptr);
}

void InitTableMenus()
{
    ChannelTableMenu(gDataPanel, true, true);
    ChannelTableMenu(gMathPanel, false, false);
    ChannelTableMenu(gSuspPanel, true, false);
    if (gDiagPanel > 0) {
        HideBuiltIns(gDiagPanel, DIAG_TABLE);
        NewCtrlMenuItem(gDiagPanel, DIAG_TABLE, DiagnosticItemText(), MenuShowDiagnostic, nullptr);
    }
    if (gDataWindowPanel > 0)
        for (int table : {DATAWINDOW_TABLE, DATAWINDOW_TABLE_UNIT}) {
            HideBuiltIns(gDataWindowPanel, table);
            NewCtrlMenuItem(gDataWindowPanel, table, LangText("Remove", "Retirer"), MenuRemoveFromDataWindow, nullptr);
        }
    InitSplitReportMenus();
    /* Tables that offer no item of their own: the built-ins only go. */
    for (int p : {gSplitPanel, gMergePanel, gSplitManPanel}) {
        int table = p > 0 ? GetCtrlByConstant(p, "TABLE") : -1;
        if (table > 0)
            HideBuiltIns(p, table);
    }
}

void RegisterMenuCallbacks()
{
    RegisterCallback("OpenLastFiles", OpenLastFiles);
    RegisterCallback("LoadDefaultConfig", LoadDefaultConfig);
    RegisterCallback("AllSession", AllSession);
    RegisterCallback("Langue", Langue);
    RegisterCallback("OKLangue", OKLangue);
    RegisterCallback("keycuts", keycuts);
    RegisterCallback("CloseKeycuts", CloseKeycuts);
    RegisterCallback("KeycutsTextClick", KeycutsTextClick);
    RegisterCallback("aboutlunvo", aboutlunvo);
    RegisterCallback("closeabout", closeabout);
    RegisterCallback("PrintSessionInfo", PrintSessionInfo);
    RegisterCallback("ShowHelp", ShowHelp);
    RegisterCallback("contents", contents);
}
