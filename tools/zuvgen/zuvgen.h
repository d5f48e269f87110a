#pragma once
/*
** zuvgen: synthetic session data files.
**
** Writes what a car's data logger would have recorded: a car lapping a
** closed GPS track with beacon crossings, analog channels at several rates,
** suspension travel, a bit-field diagnostic channel, wheel-pulse counters,
** GPS position and UTC time, laid out exactly as the session data file is.
** Deterministic: the same options give the same bytes.
*/
#include <cstdint>
#include <string>
#include <vector>

struct ZuvGenInvalid {
    std::string ident;          /* channel identifier, e.g. "RPM" */
    uint32_t sample = 0;        /* index in the channel's own rate */
};

struct ZuvGenOptions {
    std::string driver = "DRIVER A";     /* header name (0x010) */
    int driverIndex = 0;                 /* 0 = faster driver, 1 = slower one with another line */
    int version = 3;                     /* 1, 2 or 3 */
    std::string loggerTag = "VOKRA_T4B8";
    double durationSec = 600.0;          /* whole session, out-lap and in-lap included */
    unsigned seed = 1;                   /* noise */
    int year = 2026, month = 6, day = 14, hour = 10, minute = 30;
    bool circumferenceNotSet = false;    /* 0x060 holds two blanks (0x2020) */
    uint16_t circumferenceMm = 1850;     /* 0x2E0 */
    uint8_t wheelPulses = 4;             /* 0x2F2 */
    bool fullChannelSet = true;          /* false: a small set (SPEED, RPM, THROTTLE, LAT, LONG) */
    std::vector<ZuvGenInvalid> invalid;  /* samples written as all-0xFF */
    std::string comment = "Synthetic session";
    int extraChannels = 0;               /* more analog channels "AUX01".. after the set, up to 64 descriptors */
    double trackLatDeg = 47.0;           /* centre of the track: latitude, negative = south */
    double trackLonDeg = 3.2;            /* longitude, negative = west */
};

/* The whole file as bytes; empty when the options cannot be written
** (see ZuvGenBuildChecked for the reason). */
std::vector<uint8_t> ZuvGenBuild(const ZuvGenOptions &opt);
/* Same, with a status: false and a reason for a version other than 1 to 3,
** a duration outside 10 s to 6 h, an invalid marker on an unknown channel or
** past its samples, or sample blocks beyond the 24-bit offsets of versions
** 1 and 2. *out is left untouched on failure. */
bool ZuvGenBuildChecked(const ZuvGenOptions &opt, std::vector<uint8_t> *out, std::string *error = nullptr);
/* Writes the file at a host path (folders created). */
bool ZuvGenWrite(const ZuvGenOptions &opt, const std::string &hostPath, std::string *error = nullptr);
/* "<driver>_<yyyy>-<mm>-<dd>_<hh>-<mm>.ZUV" */
std::string ZuvGenFileName(const ZuvGenOptions &opt);
/* Demo data root under a drive folder: "<drive>/ZUV DATA/TRACKS/<track>/<session>/"
** with two drivers and a few sessions of several laps each. */
bool ZuvGenDemoRoot(const std::string &driveFolder, std::string *error = nullptr);
