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

/* Opens url: 0 when the desktop (or the recording) took it, -1 when the
** desktop refused it or the address is empty. */
int InetLaunchDefaultWebBrowser(const std::string &url);

/* "file://" address of a local file (absolute host path), with the
** characters an address cannot hold percent-encoded. */
std::string LocalFileUrl(const std::string &hostPath);

/* Recording form on (1) or off (0, the desktop form); turning it on
** forgets the addresses kept so far. 2 is the recording form of a desktop
** with no browser: every address is kept and refused (-1). */
void BrowserRecord(int on);
/* Addresses asked for since the recording form was turned on. */
const std::vector<std::string> &BrowserRecordedUrls();
