#pragma once
/*
** Display options: the user's options the views read while they draw (the
** trace labels' background, the main cursor's colour, the map mode, the lap
** shown after an open, the clock window's hour offset, the report
** channels), the colour the map views draw the track with, and the hooks
** through which the views keep a list in the options file.
** They are the user's options, read from and written to the options file by
** options.h (the one place that file is handled) and changed by the option
** popups; the views read them (the report graphs also keep reportCanaux in
** step with what they save).
**
** Owns DisplayOptions gDisplayOptions, the map colours below and
** gOptionsFileHooks. User-interface thread only.
*/
#include <string>

struct MapView;

/* All 0 / empty until the defaults and the options file are read. Colours
** are 0xRRGGBB; OPTION_TRANSPARENT (options.h) means transparent. */
struct DisplayOptions {
    int labelBackground = 0;      /* background of the trace name/value/unit labels */
    int cursorColour = 0;         /* main cursor colour (cursor 5), beacon map cursor */
    int mapMode = 0;              /* 0 track map, 1 rally (GPS traces) */
    int startLap = 0;             /* after an open: 1 the whole session, else the best lap */
    int timeDecalage = 0;         /* hours added to the logger clock in the clock window */
    std::string reportCanaux;     /* channel type codes of the lap reports; never written */
};

extern DisplayOptions gDisplayOptions;   /* read by the views; changed by the option popups */

/* Map colours. gMapTraceColour is the colour the map views draw the track
** with. The map views put their main, map-selection, split-selection, print
** and editor views into gMapViewsForOptions (null slots are skipped) and
** set gMapColourHook, which gives a view's graph its plot background;
** SetMapTraceColour (options.h) calls it and keeps the colour. */
extern int gMapTraceColour;
/* The display options and the map colour as before the options were read
** (test resets). */
void ResetDisplayOptions();
extern MapView *gMapViewsForOptions[5];
extern void (*gMapColourHook)(MapView *view, int background);

/* The options file's writers the views call after changing a list kept
** there. Set by the program at start-up; while null nothing is written
** (writeReportChannels then counts as a failure). Each returns 0, or -1
** when the file cannot be written. */
struct OptionsFileHooks {
    int (*writeOptions)() = nullptr;          /* every kept value, the statistics channel list among them */
    int (*writeReportChannels)() = nullptr;   /* the report channels (see SaveReportConfig, reports.h) */
};
extern OptionsFileHooks gOptionsFileHooks;
