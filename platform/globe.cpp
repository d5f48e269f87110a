/*
** The globe-program link (see globe.h): a desktop form that opens the
** network-link file with the configured program, and a recording form for
** tests. Owns the form, the open handles, the record and the set of
** documents already opened in this run. User-interface thread only.
*/
#include "platform/globe.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <fstream>
#include <set>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

struct GlobeState {
    bool chosen = false;           /* the form has been settled */
    bool recording = false;
    std::string logPath;           /* recording: "" keeps the record in memory only */
    int onlineAfter = 1;           /* recording: IsOnline call from which it reports online */
    int onlineCalls = 0;
    int nextHandle = 1;
    std::set<int> open;            /* handles given and not discarded */
    std::set<std::string> opened;  /* desktop: documents already handed to the program */
    std::vector<std::string> calls, kml;
};
GlobeState gGlobe;

} // namespace

static void SettleForm()
{
    if (gGlobe.chosen)
        return;
    gGlobe.chosen = true;
    const char *log = std::getenv("LUNVO_GLOBE_LOG");
    if (log && *log) {
        gGlobe.recording = true;
        gGlobe.logPath = log;
    }
}

void GlobeUseRecorder(const std::string &logPath, int onlineAfter)
{
    gGlobe = GlobeState{};
    gGlobe.chosen = true;
    gGlobe.recording = true;
    gGlobe.logPath = logPath;
    gGlobe.onlineAfter = onlineAfter;
}

static void Record(const std::string &line, const std::string *kml = nullptr)
{
    if (!gGlobe.recording)
        return;
    gGlobe.calls.push_back(line);
    if (kml)
        gGlobe.kml.push_back(*kml);
    if (gGlobe.logPath.empty())
        return;
    std::ofstream out(HostPath(gGlobe.logPath), std::ios::app | std::ios::binary);
    out << line << '\n';
    if (kml)
        out << *kml << "\n--\n";
}

static QString GlobeProgram()
{
    const char *program = std::getenv("LUNVO_GLOBE_PROGRAM");
    return QString::fromLocal8Bit(program && *program ? program : "xdg-open");
}

std::string GlobeLinkFilePath()
{
    return "C:\\ZUV DATA\\INIFILES\\GLOBELINK.KML";
}

int GlobeNewApplication(int *handle)
{
    SettleForm();
    const int h = gGlobe.nextHandle++;
    gGlobe.open.insert(h);
    Record(CFormat("NewApplication -> %d", h));
    *handle = h;
    return 0;
}

int GlobeActiveApplication(int *handle)
{
    SettleForm();
    if (!gGlobe.open.count(*handle))
        return -1;
    Record(CFormat("ActiveApplication %d -> %d", *handle, *handle));
    return 0;
}

int GlobeIsOnline(int handle, int *online)
{
    SettleForm();
    if (!gGlobe.open.count(handle))
        return -1;
    if (gGlobe.recording) {
        gGlobe.onlineCalls++;
        *online = gGlobe.onlineAfter > 0 && gGlobe.onlineCalls >= gGlobe.onlineAfter;
        Record(CFormat("IsOnline %d -> %d", handle, *online));
    } else {
        *online = !QStandardPaths::findExecutable(GlobeProgram()).isEmpty();
    }
    return 0;
}

/* The desktop form: the document goes to the network-link file (written
** aside and renamed) and the program opens it. */
static void OpenInGlobeProgram(const std::string &kml)
{
    if (kml.find("<NetworkLinkControl>") != std::string::npos || gGlobe.opened.count(kml))
        return;
    const std::string path = GlobeLinkFilePath();
    MakeDirs(SplitPath(path).dir);
    if (!ReplaceFileContents(path, kml.data(), kml.size()))
        return;
    if (QProcess::startDetached(GlobeProgram(), QStringList{QString::fromStdString(HostPath(path))}))
        gGlobe.opened.insert(kml);
}

int GlobeLoadKmlData(int handle, const std::string &kml)
{
    SettleForm();
    if (!gGlobe.open.count(handle))
        return -1;
    if (gGlobe.recording)
        Record(CFormat("LoadKmlData %d %zu", handle, kml.size()), &kml);
    else
        OpenInGlobeProgram(kml);
    return 0;
}

int GlobeSetCameraParams(int handle, double latitude, double longitude, double altitude, int altitudeMode,
                         double range, double tilt, double azimuth, double speed)
{
    SettleForm();
    if (!gGlobe.open.count(handle))
        return -1;
    Record(CFormat("SetCameraParams %d %f %f %f %d %f %f %f %f", handle, latitude, longitude, altitude,
                   altitudeMode, range, tilt, azimuth, speed));
    return 0;
}

int GlobeLogout(int handle)
{
    SettleForm();
    if (!gGlobe.open.count(handle))
        return -1;
    Record(CFormat("Logout %d", handle));
    return 0;
}

int GlobeDiscardHandle(int handle)
{
    SettleForm();
    if (!gGlobe.open.erase(handle))
        return -1;
    Record(CFormat("DiscardHandle %d", handle));
    return 0;
}

const std::vector<std::string> &GlobeRecordedCalls()
{
    return gGlobe.calls;
}

const std::vector<std::string> &GlobeRecordedKml()
{
    return gGlobe.kml;
}
