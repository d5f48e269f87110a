#pragma once
/*
** The link to a desktop globe program that shows KML: start or attach,
** online check, load a KML document, move the camera, log out.
**
** Two forms behind one set of calls:
** - desktop (the default): a KML document that brings a network link is
**   written to the network-link file (GlobeLinkFilePath) and the configured
**   program is started with that file, once per distinct document in a run
**   (the program then follows the link by itself). The program is
**   $LUNVO_GLOBE_PROGRAM when set, else the desktop's opener for files
**   (xdg-open, which hands .kml files to the globe program the user chose).
**   A network-link-control document only updates a link the globe already
**   follows, so it starts nothing. The camera and the logout have no way to
**   reach a program started like this and do nothing.
** - recording (tests, or $LUNVO_GLOBE_LOG=<file> for a run): nothing is
**   started; every call, with every KML text, is kept in memory and
**   appended to the log file when one is given.
**
** Handles are > 0; 0 means none. Every call returns 0 on success, -1 for a
** handle that is not (or no longer) open.
*/
#include <string>
#include <vector>

/* Switches to the recording form, forgetting what was recorded. The
** application reports online from its onlineAfter-th IsOnline call on
** (1: at once; 0: never). logPath "" keeps the record in memory only. */
void GlobeUseRecorder(const std::string &logPath, int onlineAfter = 1);

/* Starts (or, when already started, finds) the globe application. */
int GlobeNewApplication(int *handle);
/* Replaces *handle by the running application's object. */
int GlobeActiveApplication(int *handle);
int GlobeIsOnline(int handle, int *online);
int GlobeLoadKmlData(int handle, const std::string &kml);
/* Degrees, metres; altitudeMode 1 relative to the ground; speed 0..5. */
int GlobeSetCameraParams(int handle, double latitude, double longitude, double altitude,
                         int altitudeMode, double range, double tilt, double azimuth, double speed);
int GlobeLogout(int handle);
/* Forgets the handle (after the logout). */
int GlobeDiscardHandle(int handle);

/* The file the desktop form opens ("C:\ZUV DATA\INIFILES\GLOBELINK.KML"). */
std::string GlobeLinkFilePath();

/* What the recording form has seen, oldest first: one line per call
** ("IsOnline 1 -> 0", "SetCameraParams 1 45.250000 4.250000 ..."), and
** the KML texts of the LoadKmlData calls. */
const std::vector<std::string> &GlobeRecordedCalls();
const std::vector<std::string> &GlobeRecordedKml();
