/*
** The globe link (see googleearth.h): the connection to the globe program,
** the four KML documents of the live link (placemark, placemark update,
** network-link control, network link), the camera, and the KML path file of
** "Export GE".
**
** Owns gGoogleEarthApp and gKmlPlacemarkBuffer. The buffer is written here
** (connection and cursor moves) and read by the web server, all on the
** user-interface thread, so a response always carries one whole document.
*/
#include "track/googleearth.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/binfile.h"
#include "platform/globe.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/settings.h"

// Zero means no globe application is linked: every function below that talks to the application
// checks this first. A connection replaces the value, and LogoutGoogleEarth clears it.
int gGoogleEarthApp = 0;
// Holds one NUL-terminated placemark document, written only through SetPlacemark. A first byte of
// 0 means there is no placemark yet, and KmlDocumentToServe tests exactly that.
char gKmlPlacemarkBuffer[KML_PLACEMARK_SIZE] = {};

void ResetGoogleEarth()
{
    // Only the handle is forgotten here; the application behind it is neither logged out nor
    // discarded.
    gGoogleEarthApp = 0;
    memset(gKmlPlacemarkBuffer, 0, sizeof gKmlPlacemarkBuffer);
}

static const char kKmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
static const char kKml22Open[] = "\t<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n";
static const char kKml21Open[] = "<kml xmlns=\"http://earth.google.com/kml/2.1\">\n";
// Each poll processes the pending events before asking again, so the wait has no fixed time limit.
static const int kOnlinePolls = 9999;        /* IsOnline asked at most this many times */
static const int kLinkSettleMs = 2000;       /* between the control document and the link */

void FloatMinMax(const float *values, int count, float *minimum, float *maximum)
{
    // Both ends start at the first value, so count must be at least 1. For {3, 1, 2} the loop
    // gives lo 1 and hi 3; for count 1 both are values[0].
    float lo = values[0], hi = values[0];
    for (int i = 1; i < count; i++) {
        if (values[i] < lo)
            lo = values[i];
        if (values[i] > hi)
            hi = values[i];
    }
    *minimum = lo;
    *maximum = hi;
}

/* ---- pilot A's GPS ---------------------------------------------------------- */

/* First sample and sample count of the pilot's shown lap in a channel, when
** the lap has samples of that channel. */
static bool LapSpan(const PilotSession *pilot, const ChannelRecord *c, int *start, int *count)
{
    const LapRecord *lap = pilot->currentLap;
    // rateIndex picks which start and count of the lap apply to this channel's sample rate; an
    // index outside 0..NB_RATES-1 means the lap cannot be located.
    if (!lap || c->rateIndex < 0 || c->rateIndex >= NB_RATES)
        return false;
    const int s = lap->start[c->rateIndex], n = lap->count[c->rateIndex];
    // The span must lie inside the samples. For example, start 10 and count 5 with 14 samples
    // gives 15 > 14, so the span is refused. The size_t sums keep a large start plus count from
    // wrapping.
    if (s < 0 || n < 1 || (size_t)s + (size_t)n > c->samples.size())
        return false;
    *start = s;
    *count = n;
    return true;
}

static bool HasGps(const PilotSession *pilot)
{
    return pilot && pilot->latChannel && pilot->longChannel;
}

/* The middle of the range of a channel over the shown lap. */
static bool LapCentre(const PilotSession *pilot, const ChannelRecord *c, double *centre)
{
    int start = 0, count = 0;
    if (!LapSpan(pilot, c, &start, &count))
        return false;
    float lo = 0, hi = 0;
    // The centre is the midpoint of the extremes, not the mean: samples 0.80, 0.83 and 0.82 give
    // 0.815.
    FloatMinMax(&c->samples[(size_t)start], count, &lo, &hi);
    *centre = ((double)lo + (double)hi) / 2.0;
    return true;
}

/* Centre of pilot A's shown lap; false when pilot A has no GPS there. */
static bool PilotACentre(double *latitude, double *longitude)
{
    // Pilot A is gPilots[0], and only when at least one pilot is loaded.
    const PilotSession *a = gNbPilots >= 1 ? gPilots[0] : nullptr;
    // The && runs the latitude first. When the longitude then fails, *latitude has already been
    // written, but the false result tells callers to ignore it.
    return HasGps(a) && LapCentre(a, a->latChannel, latitude) && LapCentre(a, a->longChannel, longitude);
}

/* ---- KML documents ------------------------------------------------------- */

static std::string ServerLink()
{
    // The network link fetches this address and the delete update targets it, so both use the same
    // port as the local web server.
    return CFormat("http://localhost:%d/init.kml", gDataSettings.googlePort);
}

static std::string CarIconLink()
{
    return CFormat("http://localhost:%d/googleearth/sportscar.png", gDataSettings.googlePort);
}

static std::string CarStyle()
{
    return "\t<Style id=\"car\">\n"
           "\t <Icon>\n"
           "      <href>" + CarIconLink() + "</href>\n"
           "    </Icon>\n"
           "\t</Style>\n";
}

static std::string Coordinates(double longitude, double latitude)
{
    // KML lists longitude before latitude; the altitude is always 0 and %f writes six decimals.
    return CFormat("\t<coordinates>%f,%f,0</coordinates>\n", longitude, latitude);
}

static std::string PlacemarkDocument(double longitude, double latitude)
{
    return std::string(kKmlDeclaration) + kKml22Open +
           "\t<Document>\n"
           "\t<Folder id=\"ZUV\">\n" + CarStyle() +
           "\t<Placemark id=\"pointGPS\">\n"
           "\t<name>GPS</name>\n"
           "\t<styleUrl>#car</styleUrl>\n"
           "\t<Point>\n" + Coordinates(longitude, latitude) +
           "\t</Point>\n"
           "\t</Placemark>\n"
           "\t</Folder>\n"
           "\t</Document>\n"
           "\t</kml>\n";
}

static std::string UpdateDocument(int name, double longitude, double latitude)
{
    // The update carries the speed as the placemark's name and no folder, unlike the first
    // placemark document.
    return std::string(kKmlDeclaration) + kKml22Open +
           "\t<Document>\n" + CarStyle() +
           "\t<Placemark id=\"pointGPS\">\n"
           "\t<styleUrl>#car</styleUrl>\n" +
           CFormat("\t<name>%d</name>\n", name) +
           "\t<Point>\n" + Coordinates(longitude, latitude) +
           "\t</Point>\n"
           "\t</Placemark>\n"
           "\t</Document>\n"
           "\t</kml>\n";
}

/* Deletes the folder "ZUV" that an earlier connection's link brought. */
static std::string NetworkLinkControlDocument()
{
    return std::string(kKmlDeclaration) + kKml22Open +
           "\t<NetworkLinkControl>\n"
           "\t<Update>\n"
           "\t<targetHref>" + ServerLink() + "</targetHref>\n"
           "\t<Delete>\n"
           "\t<Folder targetId=\"ZUV\"></Folder>\n"
           "\t</Delete>\n"
           "\t</Update>\n"
           "\t</NetworkLinkControl>\n"
           "\t</kml>\n";
}

static std::string NetworkLinkDocument()
{
    return std::string(kKmlDeclaration) + kKml22Open +
           "\t<NetworkLink>\n"
           "\t<name>Position GPS</name>\n"
           "\t<Link>\n"
           "\t<href>" + ServerLink() + "</href>\n"
           "\t<refreshInterval>0</refreshInterval>\n"
           "\t<refreshMode>onInterval</refreshMode>\n"
           "\t</Link>\n"
           "\t</NetworkLink>\n"
           "\t</kml>\n";
}

static void SetPlacemark(const std::string &document)
{
    // The "%s" format keeps any '%' in the document literal. snprintf cuts a document longer than
    // KML_PLACEMARK_SIZE - 1 characters and always ends the buffer with a NUL.
    snprintf(gKmlPlacemarkBuffer, sizeof gKmlPlacemarkBuffer, "%s", document.c_str());
}

std::string KmlDocumentToServe()
{
    // Before any placemark is set, a document with an empty Document element is served, so a
    // request never gets an empty body.
    if (gKmlPlacemarkBuffer[0])
        return gKmlPlacemarkBuffer;
    return std::string(kKmlDeclaration) + kKml22Open +
           "\t<Document>\n"
           "\t</Document>\n"
           "\t</kml>\n";
}

void PlacePlacemarkAtLapCentre()
{
    double latitude = 0, longitude = 0;
    // The option must be exactly 1; any other value leaves the current buffer as it was.
    if (gDataSettings.googleOn == 1 && PilotACentre(&latitude, &longitude))
        SetPlacemark(PlacemarkDocument(longitude, latitude));
}

/* ---- the connection -------------------------------------------------------- */

/* Waits ms milliseconds with the events processed (the web server may
** answer meanwhile). */
static void WaitProcessingEvents(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        ProcessSystemEvents();
        // Each pass processes events, then sleeps 10 ms, so 2000 ms gives roughly 200 rounds of
        // event handling.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ConnectGoogleEarth()
{
    double latitude = 0, longitude = 0;
    if (gDataSettings.googleOn != 1 || !PilotACentre(&latitude, &longitude))
        return;
    /* Every connection replaces the handle; the one replaced is released. */
    if (gGoogleEarthApp)
        GlobeDiscardHandle(gGoogleEarthApp);
    // The handle is cleared before the new application is created, so events processed below never
    // see the released one.
    gGoogleEarthApp = 0;
    int app = 0;
    GlobeNewApplication(&app);
    GlobeActiveApplication(&app);
    gGoogleEarthApp = app;
    int online = 0;
    // The loop stops as soon as the application reports it is online. A negative result from
    // GlobeIsOnline abandons the link but keeps the new handle in gGoogleEarthApp.
    for (int i = 0; i < kOnlinePolls && !online; i++) {
        ProcessSystemEvents();
        if (GlobeIsOnline(app, &online) < 0)
            return;
    }
    // Events processed while polling may have run another connection or a logout. If the global no
    // longer holds this handle, the rest is left to whichever call now owns it.
    if (!online || gGoogleEarthApp != app)
        return;
    // The placemark is in place before the link is loaded, so the first "/init.kml" request
    // already finds the car.
    SetPlacemark(PlacemarkDocument(longitude, latitude));
    // The control document deletes the folder left by an earlier link first. The wait lets that
    // settle while the web server keeps answering, and only then is the new link loaded.
    GlobeLoadKmlData(app, NetworkLinkControlDocument());
    WaitProcessingEvents(kLinkSettleMs);
    GlobeLoadKmlData(app, NetworkLinkDocument());
}

/* The speed as the placemark's name: truncated toward zero, a speed that is
** not a number or lies beyond the integers gives 0 or the nearest end. */
static int SpeedName(float speed)
{
    // NaN is tested first because every comparison with NaN is false, and converting it to int is
    // undefined.
    if (std::isnan(speed))
        return 0;
    // The float literal rounds to 2^31, so any speed at or above it gives INT_MAX rather than an
    // undefined cast. Otherwise the cast truncates toward zero: 87.9 gives 87 and -3.7 gives -3.
    if (speed >= 2147483647.0f)
        return INT_MAX;
    if (speed <= -2147483648.0f)
        return INT_MIN;
    return (int)speed;
}

int UpdateGoogleEarthPlacemark(const float *latitudes, const float *longitudes, int index, float speed)
{
    // Only a negative index is refused here; the upper bound is the caller's to keep.
    if (gDataSettings.googleOn != 1 || !latitudes || !longitudes || index < 0)
        return 0;
    SetPlacemark(UpdateDocument(SpeedName(speed), longitudes[index], latitudes[index]));
    // Every path returns 0, including a skipped update.
    return 0;
}

void CenterGoogleEarthCamera()
{
    double latitude = 0, longitude = 0;
    // The camera moves only when an application is linked and pilot A has GPS samples in the shown
    // lap.
    if (!gGoogleEarthApp || !PilotACentre(&latitude, &longitude))
        return;
    GlobeSetCameraParams(gGoogleEarthApp, latitude, longitude, 3000.0, 1, 0.0, 0.0, 0.0, 5.0);
}

void LogoutGoogleEarth()
{
    if (!gGoogleEarthApp)
        return;
    GlobeLogout(gGoogleEarthApp);
    // The handle is released after the logout, and zeroing it makes a second call do nothing.
    GlobeDiscardHandle(gGoogleEarthApp);
    gGoogleEarthApp = 0;
}

/* ---- "Export GE" ------------------------------------------------------------ */

int WriteKmlPath(const PilotSession *pilot, const char *path)
{
    if (!HasGps(pilot))
        return -1;
    const ChannelRecord *lat = pilot->latChannel, *lon = pilot->longChannel;
    int start = 0, count = 0;
    // The span comes from the longitude channel. Without a valid span the file is still written,
    // with an empty coordinate list.
    if (!LapSpan(pilot, lon, &start, &count))
        count = 0;
    std::string text = kKmlDeclaration;
    text += kKml21Open;
    text += "<Document>\n";
    text += "<name>Paths</name>";
    text += "<Style id=\"yellowLineGreenPoly\">\n<LineStyle>\n<color>7f00ffff</color>\n<width>4</width>\n"
            "</LineStyle>\n<PolyStyle>\n<color>7f00ff00</color>\n</PolyStyle>\n</Style>";
    text += "<Placemark>\n<name>Absolute Extruded</name>\n<description>Transparent green wall with yellow "
            "outlines</description>\n<styleUrl>#yellowLineGreenPoly</styleUrl>\n<LineString>\n<extrude>1</extrude>\n"
            "<tessellate>1</tessellate>\n<altitudeMode>absolute</altitudeMode>\n<coordinates>\n";
    for (int i = 0; i < count; i++) {
        const size_t k = (size_t)start + (size_t)i;
        // A latitude index beyond its channel's samples writes 0 instead of reading past the
        // vector.
        const double la = k < lat->samples.size() ? lat->samples[k] : 0.0;
        text += CFormat("%f,%f,0\n", (double)lon->samples[k], la);
    }
    text += "</coordinates>\n</LineString>\n</Placemark>\n</Document>\n</kml>\n";
    // Only a failed write gives -2; the -1 case was settled by the GPS check above.
    return ReplaceFileContents(path, text.data(), text.size()) ? 0 : -2;
}

static const char *Message(int index)
{
    // Without a loaded message table, the English one is used.
    return (gMessages ? gMessages : gMessageTableEn)[index];
}

void ExportMap2GoogleEarth(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    const PilotSession *a = gNbPilots >= 1 ? gPilots[0] : nullptr;
    if (!HasGps(a)) {
        MessagePopup(Message(16), Message(17));   /* "Info", "No GPS data available" */
        return;
    }
    std::string path;
    // Any result other than 1, such as a cancelled dialog, ends the export with no message.
    if (FileSavePopup("c:\\", "*.kml", "kml", LangText("Select a file", "Choisissez un fichier"), &path) != 1)
        return;
    const std::string where = std::string(LangText("The file ", "Le fichier ")) + HostPath(path);
    const int r = WriteKmlPath(a, path.c_str());
    // WriteKmlPath cannot return -1 here, because HasGps was already checked, so only 0 and -2
    // lead to a message.
    if (r == -2)
        MessagePopup(Message(0), where + LangText(" could not be written.", " n'a pas pu être écrit."));
    else if (r == 0)
        MessagePopup(Message(16), where + LangText(" was written.", " a été écrit."));
}

void RegisterGoogleEarthCallbacks()
{
    // The name string must match the callback name in the menu resource, or the menu item stays
    // unbound.
    RegisterCallback("ExportMap2GoogleEarth", ExportMap2GoogleEarth);
}
