#pragma once
/*
** zuvgen's physical model, shared by the files of the generator: a closed
** track with its speed profile, and a car driven round it one 200 Hz step at
** a time (engine, gears, pedals, temperatures, wheel distances). The file
** writer (zuvgen.cpp) turns the car's state into channel samples.
*/
#include <cstdint>
#include <vector>

/* Pseudo-random numbers (xorshift64*): deterministic across platforms. */
struct ZgRandom {
    uint64_t state = 0x9E3779B97F4A7C15ull;  /* never 0 */
};
void ZgSeed(ZgRandom *r, uint64_t seed);
double ZgUniform(ZgRandom *r);   /* in [-1, 1) */

/* The centre line sampled every `step` metres, closed: point n == point 0.
** Invariants: (1) all arrays have `nbPoints` entries; (2) nbPoints * step == length. */
struct ZgTrack {
    double length = 0.0;         /* metres along the centre line */
    double step = 0.0;           /* metres between two points */
    int nbPoints = 0;            /* points of the arrays below */
    std::vector<float> x, y;     /* metres east and north of the track's centre */
    std::vector<float> nx, ny;   /* unit normal, to the left of the direction of travel */
    std::vector<float> curv;     /* curvature in 1/m, positive when turning left */
    std::vector<float> vmax;     /* fastest speed at full pace, m/s (grip, power, brakes) */
    double fullPaceLapSec = 0.0; /* lap time along vmax */
};

/* Builds the one track every session drives on. */
void ZgBuildTrack(ZgTrack *track);

/* Phases of a session, in the order the car goes through them:
** GRID --(launch)--> OUTLAP --(beacon)--> FLYING ... --(beacon)--> INLAP
** --(beacon)--> STOPPING --(speed 0 at the pit box)--> STOPPED.
** ZgCarStep moves the car from one to the next. */
enum ZgPhase { ZG_GRID, ZG_OUTLAP, ZG_FLYING, ZG_INLAP, ZG_STOPPING, ZG_STOPPED };

struct ZgCarConfig {
    double durationSec = 600.0;   /* whole session */
    double pace = 0.95;           /* fraction of the track's full-pace speed on a flying lap */
    double lineMetres = 0.0;      /* amplitude of the driver's own line around the centre line */
    double wheelCircumM = 1.85;   /* rolling circumference of the wheels */
    int maxCrossings = 97;        /* beacon crossings that the lap table can hold */
    uint64_t seed = 1;
};

struct ZgCar {
    /* configuration */
    ZgCarConfig cfg;
    const ZgTrack *track = nullptr;
    ZgRandom rnd;
    /* where and how fast */
    double t = 0.0;               /* seconds since the start of the session */
    double s = 0.0;               /* metres along the centre line since the beacon */
    double v = 0.0;               /* m/s */
    double accLong = 0.0;         /* m/s², smoothed */
    double accLat = 0.0;          /* m/s², positive to the left */
    double curv = 0.0;            /* curvature of the line at the car, 1/m */
    double x = 0.0, y = 0.0;      /* metres east and north of the track's centre */
    double wheelDistL = 0.0;      /* metres rolled by the front-left wheel */
    double wheelDistR = 0.0;      /* metres rolled by the front-right wheel */
    /* session plan */
    ZgPhase phase = ZG_GRID;
    int crossings = 0;            /* beacon crossings so far */
    int flyingLaps = 0;           /* flying laps begun */
    double lapPace = 0.0;         /* pace of the current lap */
    double stopAt = 0.0;          /* s of the pit box at the end of the in-lap */
    double stoppedSec = 0.0;      /* time spent standing after the in-lap */
    bool pitLane = true;          /* inside the pit lane (speed limiter on) */
    bool crossedThisStep = false; /* the last step crossed the beacon */
    /* driver and engine */
    int gear = 0;                 /* 0 neutral, 1 to 6 */
    double shiftHold = 0.0;       /* seconds before the next gear change is allowed */
    bool upshift = false;         /* a gear was just engaged upwards (shift flag) */
    double rpm = 0.0;
    bool engineOn = true;
    double throttle = 0.0;        /* percent, smoothed */
    double brake = 0.0;           /* front brake pressure in bar, smoothed */
    double load = 0.0;            /* engine load 0..1, slow */
    double waterT = 72.0, oilT = 68.0, airT = 23.5;  /* °C */
    double fuel = 62.0;           /* litres */
};

/* Places the car on the grid at the start of the session. */
void ZgCarStart(ZgCar *car, const ZgTrack *track, const ZgCarConfig &cfg);
/* Advances the car by dt seconds. */
void ZgCarStep(ZgCar *car, double dt);

/* Total gear ratios (engine turns per wheel turn) of gears 1 to 6. */
double ZgGearRatio(int gear);
