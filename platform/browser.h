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

/* Told once, on the user-interface thread, when the opener has ended:
** shown is false when it ended with a failure (no opener, no program for
** that kind of file, the program failed). target is what was handed, data
** the caller's. */
typedef void (*DesktopOpenDone)(const std::string &target, bool shown, void *data);

/* The one watcher of the desktop's opener, for every file or address the
** program shows: hands target (an address or an absolute host path) to
** opener (a program taking it as its one argument; the desktop's xdg-open
** unless another is given) and returns at once: 0 when the opener was
** started, -1 when it could not be. Nothing waits for it: done (may be
** null) is told whenever it ends, however late; an opener still running is
** the program showing the target, with no deadline, and outlives ours. */
int DesktopOpen(const std::string &target, DesktopOpenDone done, void *data,
                const std::string &opener = "xdg-open");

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
