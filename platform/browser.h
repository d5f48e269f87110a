#pragma once
/*
** The desktop's web browser: opens an address (a web URL or a "file://"
** page) in the user's default browser, without waiting for it.
**
** Two forms. The desktop form hands the address to the desktop (the
** opener of the session: xdg-open on Linux). The recording form, for tests
** and headless runs, opens nothing and keeps every address asked for, in
** order. The recording form is also chosen when $LUNVO_BROWSER_LOG names a
** file: each address is then appended to it as one line, so a run under
** Xvfb can be checked from outside.
*/
#include <string>
#include <vector>

/* Told once, on the user-interface thread, whether the desktop's opener
** showed what it was handed: shown is false when it could not (no opener,
** no program for that kind of file, the program failed). target is what
** was handed, data the caller's. */
typedef void (*DesktopOpenDone)(const std::string &target, bool shown, void *data);

/* Hands target (an address or an absolute host path) to the desktop's
** opener (xdg-open) without waiting for what it starts: 0 when the opener
** was started, -1 when it could not be. Its outcome comes later, through
** done (may be null): when the opener has ended, or after a few seconds
** when it still runs (it then shows the target in its foreground). */
int DesktopOpen(const std::string &target, DesktopOpenDone done, void *data);
/* The same through another opener (a program taking the target as its one
** argument), waiting for its outcome: true when it ended well or still runs
** a few seconds later; false with the reason when it could not be started
** or ended with a failure. */
bool DesktopOpenWait(const std::string &opener, const std::string &target, std::string *error = nullptr);

/* Opens url in the default browser: 0 when the desktop (or the recording)
** took it, -1 when it refused it or the address is empty. done (may be
** null) is told the desktop form's outcome, as by DesktopOpen. */
int InetLaunchDefaultWebBrowser(const std::string &url, DesktopOpenDone done = nullptr, void *data = nullptr);

/* "file://" address of a local file (absolute host path), with the
** characters an address cannot hold percent-encoded. */
std::string LocalFileUrl(const std::string &hostPath);

/* Recording form on (1) or off (0, the desktop form); turning it on
** forgets the addresses kept so far. 2 is the recording form of a desktop
** with no browser: every address is kept and refused (-1). */
void BrowserRecord(int on);
/* Addresses asked for since the recording form was turned on. */
const std::vector<std::string> &BrowserRecordedUrls();
