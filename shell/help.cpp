/*
** Help pages (see help.h). Owns gHelpContext; reads HELP.INI at each
** request, so an edit of the file applies at once.
*/
#include "shell/help.h"

#include <cstdio>

#include "platform/browser.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/error.h"
#include "shell/Initialisation.h"

int gHelpContext = 1;

void ResetHelp()
{
    gHelpContext = 1;
}

static const char kHelpFile[] = "C:\\ZUV DATA\\INIFILES\\HELP.INI";
static const char kHelpIndex[] = "indexhelp.htm";
enum { HELP_ADDRESS_MAX = 349 };

/* A page name that stays inside the help folder: relative, no "..", no
** drive or scheme. */
static bool InsideHelpFolder(const std::string &page)
{
    if (page.empty() || page[0] == '/' || page[0] == '\\' || page.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= page.size()) {
        size_t end = page.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = page.size();
        if (page.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

/* Host path of the page of a help context. The French program shows the
** French page, kept under the same name in the folder's "fr" folder; a page
** that has no French keeps its English one. */
static std::string HelpPagePath(int context)
{
    char section[16];
    snprintf(section, sizeof section, "%03d", context);
    std::string page;
    IniText ini;
    if (Ini_ReadFromFile(&ini, kHelpFile))
        Ini_GetString(ini, section, "adresse", &page);
    if (page.size() > HELP_ADDRESS_MAX)
        page.resize(HELP_ADDRESS_MAX);
    for (char &c : page)
        if (c == '\\')
            c = '/';
    if (!InsideHelpFolder(page))
        page = kHelpIndex;
    std::string folder = HostPath(gProgramDir.empty() ? ProgramDir() : gProgramDir);
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    folder += "/help/";
    if (gLanguage == 1 && FileExists(folder + "fr/" + page))
        return folder + "fr/" + page;
    return folder + page;
}

std::string HelpPageAddress(int context)
{
    return LocalFileUrl(HelpPagePath(context));
}

/* late: the browser answered after its command; the message then waits
** for whatever the user is doing. */
static void TellHelpNotShown(const std::string &path, bool late)
{
    const std::string text = CFormat(LangText("No program could show the help page. It is the file %s.",
                                              "Aucun programme n'a pu afficher la page d'aide. C'est le fichier %s."),
                                     path.c_str());
    if (late)
        LateMessagePopup(MessageText(0), text);
    else
        MessagePopup(MessageText(0), text);
}

/* The browser's answer: it may have been started and failed after all. */
static void HelpBrowserDone(const std::string &address, bool shown, void *data)
{
    (void)address;
    if (!shown)
        TellHelpNotShown(*(const std::string *)data, true);
}

void OpenHelpPage(int context)
{
    /* Kept for the browser's late answer, which names the last page asked. */
    static std::string sShownPath;
    const std::string path = HelpPagePath(context);
    if (!FileExists(path)) {
        MessagePopup(MessageText(0), CFormat(LangText("The help page %s cannot be found.",
                                                      "La page d'aide %s est introuvable."),
                                             path.c_str()));
        return;
    }
    sShownPath = path;
    if (InetLaunchDefaultWebBrowser(LocalFileUrl(path), HelpBrowserDone, &sShownPath) != 0)
        TellHelpNotShown(path, false);
}

void ShowHelpPage(int context)
{
    OpenHelpPage(context);
}

void ShowHelp(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    OpenHelpPage(gHelpContext);
}

void contents(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
}
