/*
** The desktop's web browser (see browser.h). Owns the recording switch and
** the recorded addresses; user-interface thread only.
*/
#include "platform/browser.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

static bool sRecording = false;
static bool sRefusing = false;   /* recording form: no browser to take an address */
static std::vector<std::string> sRecorded;

void BrowserRecord(int on)
{
    sRecording = on != 0;
    sRefusing = on == 2;
    sRecorded.clear();
}

const std::vector<std::string> &BrowserRecordedUrls()
{
    return sRecorded;
}

std::string LocalFileUrl(const std::string &hostPath)
{
    return QUrl::fromLocalFile(QString::fromStdString(hostPath)).toString(QUrl::FullyEncoded).toStdString();
}

/* The log of $LUNVO_BROWSER_LOG: one address per line, appended. */
static bool AppendToLog(const std::string &url)
{
    const char *log = std::getenv("LUNVO_BROWSER_LOG");
    if (!log || !*log)
        return false;
    FILE *fp = std::fopen(log, "a");
    if (fp) {
        std::fprintf(fp, "%s\n", url.c_str());
        std::fclose(fp);
    }
    return true;
}

int InetLaunchDefaultWebBrowser(const std::string &url)
{
    if (url.empty())
        return -1;
    if (sRecording) {
        sRecorded.push_back(url);
        return sRefusing ? -1 : 0;
    }
    if (AppendToLog(url))
        return 0;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))) ? 0 : -1;
}
