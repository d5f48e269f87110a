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

/* The opener runs in the background of a small shell that waits for it a
** few seconds: an opener that ends in that time tells its own result (its
** exit status), one still running has started a program that works in its
** foreground. The shell ends soon either way, so the program never waits
** for a browser, and what the opener started outlives the program. */
static const char kOpenerScript[] =
    "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &\n"
    "p=$!; i=0\n"
    "while [ $i -lt 50 ]; do\n"
    "  if ! kill -0 $p 2>/dev/null; then wait $p; exit $?; fi\n"
    "  sleep 0.1; i=$((i + 1))\n"
    "done\n"
    "exit 0\n";

int DesktopOpen(const std::string &target, DesktopOpenDone done, void *data)
{
    if (target.empty())
        return -1;
    /* Parented to the application, freed when the shell ends. */
    QProcess *shell = new QProcess(QCoreApplication::instance());
    shell->setProgram("/bin/sh");
    shell->setArguments({"-c", kOpenerScript, "lunvo-open", QString::fromStdString(target)});
    QObject::connect(shell, &QProcess::finished, shell, [shell, target, done, data](int code, QProcess::ExitStatus status) {
        if (done)
            done(target, status == QProcess::NormalExit && code == 0, data);
        shell->deleteLater();
    });
    shell->start();
    if (!shell->waitForStarted(3000)) {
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
