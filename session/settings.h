#pragma once
/*
** The few settings the data level reads: the unit the loader converts
** channels to, the globe link's switch and port, the language of the texts
** and the pilots' colours.
** They are the user's options, read from and written to the options file
** by options.h (the one place that file is handled) and changed by the
** option popups; loading, the split-set files and the globe link only read
** them.
**
** Owns DataSettings gDataSettings, gLanguage and gPilotColours. User-interface thread only.
*/
#include <cstdint>

struct DataSettings {
    int unit = 0;        /* 0 metric, 1 imperial */
    int googleOn = 0;    /* 1: Google Earth link and its web server enabled */
    int googlePort = 0;  /* TCP port of the local web server */
};

extern DataSettings gDataSettings;

/* Language of the texts: 0 English, 1 French; -1 while the first-start
** popup waits. Start-up settles it from the options file. */
extern int gLanguage;

/* Pilot colours: red (A), blue (B), then green and magenta; start-up sets them. */
extern int32_t gPilotColours[4];

/* The settings, language and colours back to their values before start-up
** (test resets). */
void ResetSettings();
