/*
** Help pages (see help.h). Owns gHelpContext; reads HELP.INI at each
** request, so an edit of the file applies at once.
*/
#include "shell/help.h"

#include <cstdio>

#include "platform/browser.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/ui/ui.h"
#include "session/error.h"
#include "shell/Initialisation.h"

int gHelpContext = 1;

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

/* Host path of the page of a help context. */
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
    return folder + "/help/" + page;
}

std::string HelpPageAddress(int context)
{
    return LocalFileUrl(HelpPagePath(context));
}

void OpenHelpPage(int context)
{
    if (InetLaunchDefaultWebBrowser(HelpPageAddress(context)) != 0)
        MessagePopup(MessageText(0), std::string(LangText("No program could open the help page. The page is ",
                                                          "Aucun programme n'a pu ouvrir la page d'aide. La page est ")) +
                                         HelpPagePath(context));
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
