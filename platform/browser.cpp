/*
** The desktop's web browser (see browser.h). Owns the recording switch and
** the recorded addresses; user-interface thread only.
*/
#include "platform/browser.h"

#include <QCoreApplication>
#include <QProcess>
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

/* The opener runs in the background of a small shell that waits for it and
** ends with its status (127 when it cannot be started). Our program exits
** without waiting: the shell goes with it, the opener and the program it
** started stay. */
static const char kOpenerScript[] = "\"$1\" \"$2\" </dev/null >/dev/null 2>&1 &\nwait $!\n";

int DesktopOpen(const std::string &target, DesktopOpenDone done, void *data, const std::string &opener)
{
    if (target.empty() || opener.empty())
        return -1;
    /* Parented to the application, freed when the shell ends. */
    QProcess *shell = new QProcess(QCoreApplication::instance());
    shell->setProgram("/bin/sh");
    shell->setArguments({"-c", kOpenerScript, "lunvo-open", QString::fromStdString(opener),
                         QString::fromStdString(target)});
    QObject::connect(shell, &QProcess::finished, shell, [shell, target, done, data](int code, QProcess::ExitStatus status) {
        if (done)
            done(target, status == QProcess::NormalExit && code == 0, data);
        shell->deleteLater();
    });
    shell->start();
    /* Only the start of /bin/sh is waited for, which is immediate. */
    if (!shell->waitForStarted(3000)) {
        shell->disconnect();
        delete shell;
        return -1;
    }
    return 0;
}

int InetLaunchDefaultWebBrowser(const std::string &url, DesktopOpenDone done, void *data)
{
    if (url.empty())
        return -1;
    if (sRecording) {
        sRecorded.push_back(url);
        return sRefusing ? -1 : 0;
    }
    if (AppendToLog(url))
        return 0;
    return DesktopOpen(url, done, data);
}
