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
** few seconds ($3, in tenths): an opener that ends in that time tells its
** own result (its exit status; 127 when it cannot be started), one still
** running has started a program that works in its foreground. The shell
** ends soon either way, so nobody waits for the program it started, and
** that program outlives ours. */
static const char kOpenerScript[] =
    "\"$1\" \"$2\" </dev/null >/dev/null 2>&1 &\n"
    "p=$!; i=0\n"
    "while [ $i -lt \"$3\" ]; do\n"
    "  if ! kill -0 $p 2>/dev/null; then wait $p; exit $?; fi\n"
    "  sleep 0.1; i=$((i + 1))\n"
    "done\n"
    "exit 0\n";

/* The shell above started on opener and target; null when it could not be. */
static QProcess *StartOpener(const std::string &opener, const std::string &target, int waitTenths, QObject *parent)
{
    QProcess *shell = new QProcess(parent);
    shell->setProgram("/bin/sh");
    shell->setArguments({"-c", kOpenerScript, "lunvo-open", QString::fromStdString(opener),
                         QString::fromStdString(target), QString::number(waitTenths)});
    shell->start();
    if (!shell->waitForStarted(3000)) {
        delete shell;
        return nullptr;
    }
    return shell;
}

int DesktopOpen(const std::string &target, DesktopOpenDone done, void *data)
{
    if (target.empty())
        return -1;
    /* Parented to the application, freed when the shell ends. */
    QProcess *shell = StartOpener("xdg-open", target, 50, QCoreApplication::instance());
    if (!shell)
        return -1;
    QObject::connect(shell, &QProcess::finished, shell, [shell, target, done, data](int code, QProcess::ExitStatus status) {
        if (done)
            done(target, status == QProcess::NormalExit && code == 0, data);
        shell->deleteLater();
    });
    return 0;
}

bool DesktopOpenWait(const std::string &opener, const std::string &target, std::string *error)
{
    QProcess *shell = target.empty() ? nullptr : StartOpener(opener, target, 30, nullptr);
    if (!shell) {
        if (error)
            *error = "the opener " + opener + " could not be started";
        return false;
    }
    if (!shell->waitForFinished(6000)) {
        /* Not seen to end: it goes when it does. */
        QObject::connect(shell, &QProcess::finished, shell, &QObject::deleteLater);
        return true;
    }
    const int code = shell->exitCode();
    const bool opened = shell->exitStatus() == QProcess::NormalExit && code == 0;
    delete shell;
    if (!opened && error)
        *error = opener + " found no application to open it (code " + std::to_string(code) + ")";
    return opened;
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
