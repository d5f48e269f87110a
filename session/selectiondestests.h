#pragma once
/*
** The data manager's data half: the summary of every session data file
** read from its header (length, comment, laps with their times and names),
** the naming of the logger's data files, "dl.ini" (which names a session to
** show first) and the rename of a lap, written at once into the file. The
** data manager's popup itself (the tree of the data root, the choice of the
** files to open) is shell/datamanager.
**
** Owns the names of the track and session being opened and the lap to show
** first. User-interface thread only.
*/
#include <string>
#include <vector>

#include "session/OpenZuvFile.h"

/* Track and session folder names of the sessions being opened (pilot A's
** file): set from the tree when files are opened ("dl.ini" only chooses the
** session shown first); read by the track-map look-up. */
extern char gTrackName[PATH_SIZE];
extern char gSessionName[PATH_SIZE];
/* -1, or the index in the loaded laps (PilotSession.laps) of the lap to show
** first after the next open; the open sequence clears it once used. */
extern int gForcedLapIndex;
/* No track, session nor forced lap, as before the first open (test resets). */
void ResetSessionChoice();

/* What the data manager shows of one data file. */
struct DataFileSummary {
    int total = 0;                     /* 10 Hz sample total */
    int entries = 0;                   /* lap entries of the working table */
    std::vector<std::string> names;    /* lap names, entries - 1 of them */
    std::vector<std::string> times;    /* lap time texts */
    std::string comment;
};

/* Reads the summary of a data file through the load's header checks; the
** load code (*out untouched) when the file cannot be opened or fails them. */
int ReadSummaryRecord(const std::string &path, DataFileSummary *out);
/* A long duration in its hours and minutes, as the data manager writes it:
** "01h 05min", French "01 h 05 min" (a lap over an hour, a long session). */
std::string HoursMinutesText(long seconds);

/* True for a data file's name (extension .ZUV, any case). */
bool IsDataFileName(const std::string &name);

/* Label of a data file: its name less the logger's date-and-time suffix;
** a name too short to carry one shows without its extension. */
std::string DataFileLabel(const std::string &name);

/* "dl.ini": the track and session to show first (left as they are when the
** file is missing). They are only shown: gTrackName and gSessionName keep
** naming the open sessions' folders until files are opened from the tree,
** so a popup cancelled after a download does not send the map look-up to
** another track. */
void ReadDownloadIni(std::string *track, std::string *session);

/* Index among the laps a load keeps (laps without a 200 Hz sample are
** dropped) of the file's lap entry `entry`; -1 when that lap is dropped or
** the file cannot be read. */
int LoadedLapIndex(const std::string &path, int entry);

/* Why WriteLapName refused, beside the ZUV_WRITE_* codes of the checked
** writer (ZUV_WRITE_FAILED also for an unreadable file or an index of 99
** or more). */
enum { LAPNAME_OLD_VERSION = -5, LAPNAME_OTHER_LOGGER = -6, LAPNAME_CHARACTER = -7, LAPNAME_TOO_LONG = -8 };

/* Writes one lap's name (and kind: 0 -> 2, 1 -> 3) into a data file of
** version 2 or later carrying the tag ZUV_DIAG_TAG. lapIndex counts the
** file's lap entries from 0. A file that is loaded is written through the
** checked writer of the loaded pilot (WritePilotPatches: refused when it
** is read-only or no longer the file that was loaded); any other file is
** written unless it is read-only. 0 on success, else ZUV_WRITE_FAILED,
** ZUV_WRITE_REPLACED, ZUV_WRITE_READONLY, LAPNAME_OLD_VERSION,
** LAPNAME_OTHER_LOGGER or LAPNAME_CHARACTER (a character the file's
** CP1252 lacks: FirstCharWithoutCp1252) with the file's bytes unchanged.
** A loaded pilot opened from that file takes the new kind, name bytes and
** name at once (its next lap table write keeps them). *shown (when given)
** takes the name the lap now shows (NameLapEntries). */
int WriteLapName(const std::string &path, const std::string &name, int lapIndex, std::string *shown = nullptr);
