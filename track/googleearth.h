#pragma once
/*
** The globe link: the live car position shown in a desktop globe program
** through a KML network link that the local web server (kmlserver) answers,
** the KML documents of that link, and the lap path exported as a KML file.
**
** Owns gGoogleEarthApp (the globe application's handle) and
** gKmlPlacemarkBuffer (the placemark document the web server hands out).
** User-interface thread only.
*/
#include <string>

struct MapView;
struct PilotSession;

/* Handle of the globe application (platform globe); 0 until the first
** connection, then the last connection's, logged out at exit. */
extern int gGoogleEarthApp;

/* The placemark document served on "/init.kml": empty until the first
** connection, then always one whole document. */
enum { KML_PLACEMARK_SIZE = 4096 };
extern char gKmlPlacemarkBuffer[KML_PLACEMARK_SIZE];
/* Back to the state of a program just started: no globe application, no
** placemark (the application itself is not logged out). */
void ResetGoogleEarth();

/* The document "/init.kml" answers: the placemark, or before there is one
** a KML document with no placemark (never an empty answer). */
std::string KmlDocumentToServe();
/* The placemark at the centre of pilot A's shown lap, as a connection sets
** it, when the link option is on and pilot A has GPS there: every open
** calls it, so the link shows the car on the new sessions' track even with
** no globe program started by this one. */
void PlacePlacemarkAtLapCentre();

/* Smallest and largest of values[0 .. count-1]; count >= 1. */
void FloatMinMax(const float *values, int count, float *minimum, float *maximum);

/* Starts or attaches to the globe program and loads the network link, when
** the link option is on and pilot A has LAT and LONG with samples in its
** shown lap. Called at every show or hide of the floating map. */
void ConnectGoogleEarth();

/* The placemark document rewritten for the point `index` of the traces
** (the caller keeps index within them) and the car's speed, when the link
** option is on. Returns 0. */
int UpdateGoogleEarthPlacemark(const float *latitudes, const float *longitudes, int index, float speed);

/* The camera over the middle of pilot A's shown lap, when an application
** is linked and pilot A has both GPS channels. */
void CenterGoogleEarthCamera();

/* At exit: the application logged out and its handle released. */
void LogoutGoogleEarth();

/* Map > "Export GE": pilot A's shown lap as a KML path file. */
void ExportMap2GoogleEarth(int menuBar, int menuItem, void *callbackData, int panel);
/* Writes the path document of the pilot's shown lap into `path` (through a
** temporary file). 0, -1 when the pilot lacks LAT or LONG (nothing
** written), -2 when the file cannot be written. */
int WriteKmlPath(const PilotSession *pilot, const char *path);

/* Registers the menu callbacks of this module by their resource names. */
void RegisterGoogleEarthCallbacks();
