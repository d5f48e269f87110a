/*
** zuvgen's physical model: the track and the car that drives it.
**
** The track is a closed centripetal Catmull-Rom spline through a hand-drawn
** polygon of about 4.2 km, resampled every metre and centred on the middle
** of its bounding box. Its speed profile is the
** usual quasi-steady lap: corner speeds from the lateral grip, then a forward
** pass limited by the engine and a backward pass limited by the brakes, both
** run twice round so the start of the lap agrees with its end.
**
** The car follows a session plan (ZgPhase): it leaves the pit box, does an
** out-lap at a slow pace, as many flying laps as the session's length
** allows, an in-lap, and stands at the pit box until the end. Its speed
** follows the profile times the pace of the lap, limited by its own
** acceleration and braking, so changes of pace and pit-lane limits are
** smooth. Everything here is owned by the ZgTrack and ZgCar records the
** caller passes; there is no module-level state.
*/
#include "tools/zuvgen/zuvgen_car.h"

#include <algorithm>
#include <cmath>

static const double kPi = 3.14159265358979323846;

/* Control polygon of the track, metres (x east, y north), counter-clockwise. */
static const double kPolygon[][2] = {
    {0, 0},      {600, 0},    {850, 40},   {900, 200},  {820, 330},
    {600, 380},  {480, 520},  {560, 700},  {520, 820},  {380, 800},
    {300, 620},  {120, 560},  {-150, 700}, {-420, 720}, {-520, 600},
    {-420, 480}, {-250, 380}, {-300, 200}, {-200, 40},
};
static const int kNbPolygon = (int)(sizeof kPolygon / sizeof kPolygon[0]);
static const int kSubdivisions = 400;   /* spline points per polygon side */

/* Car and driver. */
static const double kLateralGrip = 15.0;   /* m/s² */
static const double kTopSpeed = 80.0;      /* m/s */
static const double kEngineAccel = 9.0;    /* m/s² at rest, falling to 0 at kPowerSpeed */
static const double kPowerSpeed = 95.0;    /* m/s */
static const double kBrakeDecel = 14.0;    /* m/s² */
static const double kStopDecel = 4.0;      /* m/s², into the pit box */
static const double kPitSpeed = 60.0 / 3.6;
static const double kPitBox = 150.0;       /* metres after the beacon */
static const double kPitExit = 450.0;      /* limiter off after this distance from the beacon */
static const double kPitEntry = 300.0;     /* limiter on this many metres before the beacon */
static const double kGridSec = 6.0;        /* standing at the pit box before leaving */
static const double kSlowPace = 0.72;      /* out-lap and in-lap */
static const double kHalfTrack = 0.8;      /* metres from the car's axis to a front wheel */
static const double kGearRatios[6] = {10.0, 7.3, 5.7, 4.6, 3.8, 3.1};

void ZgSeed(ZgRandom *r, uint64_t seed)
{
    /* splitmix64 of the seed, so that neighbouring seeds give unrelated streams */
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    r->state = z ? z : 0x9E3779B97F4A7C15ull;
}

double ZgUniform(ZgRandom *r)
{
    uint64_t x = r->state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    r->state = x;
    uint64_t out = x * 0x2545F4914F6CDD1Dull;
    return (double)(out >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

double ZgGearRatio(int gear)
{
    if (gear < 1 || gear > 6)
        return 0.0;
    return kGearRatios[gear - 1];
}

/* Centripetal Catmull-Rom point between p1 and p2, u in [0, 1). */
static void CatmullRom(const double *p0, const double *p1, const double *p2, const double *p3,
                       double u, double *out)
{
    auto knot = [](double ti, const double *a, const double *b) {
        return ti + std::sqrt(std::hypot(b[0] - a[0], b[1] - a[1]));
    };
    double t0 = 0.0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    double t = t1 + (t2 - t1) * u;
    double a1[2], a2[2], a3[2], b1[2], b2[2];
    for (int d = 0; d < 2; d++) {
        a1[d] = p0[d] + (p1[d] - p0[d]) * (t - t0) / (t1 - t0);
        a2[d] = p1[d] + (p2[d] - p1[d]) * (t - t1) / (t2 - t1);
        a3[d] = p2[d] + (p3[d] - p2[d]) * (t - t2) / (t3 - t2);
        b1[d] = a1[d] + (a2[d] - a1[d]) * (t - t0) / (t2 - t0);
        b2[d] = a2[d] + (a3[d] - a2[d]) * (t - t1) / (t3 - t1);
        out[d] = b1[d] + (b2[d] - b1[d]) * (t - t1) / (t2 - t1);
    }
}

/* Resamples the closed spline at equal steps of about one metre. */
static void SampleCentreLine(ZgTrack *track)
{
    const int m = kNbPolygon * kSubdivisions;
    std::vector<double> px(m), py(m), cum(m + 1);
    for (int i = 0; i < kNbPolygon; i++) {
        for (int j = 0; j < kSubdivisions; j++) {
            double p[2];
            CatmullRom(kPolygon[(i + kNbPolygon - 1) % kNbPolygon], kPolygon[i],
                       kPolygon[(i + 1) % kNbPolygon], kPolygon[(i + 2) % kNbPolygon],
                       (double)j / kSubdivisions, p);
            px[i * kSubdivisions + j] = p[0];
            py[i * kSubdivisions + j] = p[1];
        }
    }
    cum[0] = 0.0;
    for (int i = 0; i < m; i++)
        cum[i + 1] = cum[i] + std::hypot(px[(i + 1) % m] - px[i], py[(i + 1) % m] - py[i]);
    track->nbPoints = (int)cum[m];
    track->length = cum[m];
    track->step = cum[m] / track->nbPoints;
    track->x.resize(track->nbPoints);
    track->y.resize(track->nbPoints);
    /* the origin of x and y is the middle of the track's bounding box */
    double cx = 0.5 * (*std::min_element(px.begin(), px.end()) + *std::max_element(px.begin(), px.end()));
    double cy = 0.5 * (*std::min_element(py.begin(), py.end()) + *std::max_element(py.begin(), py.end()));
    int j = 0;
    for (int i = 0; i < track->nbPoints; i++) {
        double s = i * track->step;
        while (j < m - 1 && cum[j + 1] < s)
            j++;
        double f = (s - cum[j]) / (cum[j + 1] - cum[j]);
        track->x[i] = (float)(px[j] + f * (px[(j + 1) % m] - px[j]) - cx);
        track->y[i] = (float)(py[j] + f * (py[(j + 1) % m] - py[j]) - cy);
    }
}

/* Normals and curvature (heading change over +-6 m). */
static void ComputeCurvature(ZgTrack *track)
{
    const int n = track->nbPoints, k = 6;
    std::vector<double> heading(n);
    track->nx.resize(n);
    track->ny.resize(n);
    track->curv.resize(n);
    for (int i = 0; i < n; i++) {
        int a = (i + n - 1) % n, b = (i + 1) % n;
        heading[i] = std::atan2(track->y[b] - track->y[a], track->x[b] - track->x[a]);
        track->nx[i] = (float)-std::sin(heading[i]);
        track->ny[i] = (float)std::cos(heading[i]);
    }
    for (int i = 0; i < n; i++) {
        double d = heading[(i + k) % n] - heading[(i + n - k) % n];
        d = std::remainder(d, 2.0 * kPi);
        track->curv[i] = (float)(d / (2.0 * k * track->step));
    }
}

static double EngineAccel(double v)
{
    return std::max(0.5, kEngineAccel * (1.0 - v / kPowerSpeed));
}

static void ComputeSpeedProfile(ZgTrack *track)
{
    const int n = track->nbPoints;
    const double ds = track->step;
    std::vector<double> v(n);
    for (int i = 0; i < n; i++) {
        double c = std::max((double)std::fabs(track->curv[i]), 1e-6);
        v[i] = std::min(kTopSpeed, std::sqrt(kLateralGrip / c));
    }
    for (int round = 0; round < 2; round++) {
        for (int i = 1; i <= n; i++) {
            double a = v[(i - 1) % n];
            v[i % n] = std::min(v[i % n], std::sqrt(a * a + 2.0 * EngineAccel(a) * ds));
        }
        for (int i = n - 1; i >= 0; i--) {
            double b = v[(i + 1) % n];
            v[i] = std::min(v[i], std::sqrt(b * b + 2.0 * kBrakeDecel * ds));
        }
    }
    track->vmax.resize(n);
    track->fullPaceLapSec = 0.0;
    for (int i = 0; i < n; i++) {
        track->vmax[i] = (float)v[i];
        track->fullPaceLapSec += ds / v[i];
    }
}

void ZgBuildTrack(ZgTrack *track)
{
    SampleCentreLine(track);
    ComputeCurvature(track);
    ComputeSpeedProfile(track);
}

struct ZgTrackPoint {
    double x, y, nx, ny, curv, vmax;
};

static void TrackAt(const ZgTrack &tr, double s, ZgTrackPoint *p)
{
    double u = std::fmod(s, tr.length);
    if (u < 0.0)
        u += tr.length;
    double f = u / tr.step;
    int i = std::min((int)f, tr.nbPoints - 1);
    int j = (i + 1) % tr.nbPoints;
    double w = f - i;
    p->x = tr.x[i] + w * (tr.x[j] - tr.x[i]);
    p->y = tr.y[i] + w * (tr.y[j] - tr.y[i]);
    p->nx = tr.nx[i];
    p->ny = tr.ny[i];
    p->curv = tr.curv[i] + w * (tr.curv[j] - tr.curv[i]);
    p->vmax = tr.vmax[i] + w * (tr.vmax[j] - tr.vmax[i]);
}

static void DriveGears(ZgCar *c, double dt);

void ZgCarStart(ZgCar *car, const ZgTrack *track, const ZgCarConfig &cfg)
{
    *car = ZgCar();
    car->cfg = cfg;
    car->track = track;
    ZgSeed(&car->rnd, cfg.seed);
    car->s = kPitBox;
    car->phase = ZG_GRID;
    car->lapPace = kSlowPace;
    ZgTrackPoint p;
    TrackAt(*track, car->s, &p);
    car->x = p.x;
    car->y = p.y;
    DriveGears(car, 0.0);   /* engine idling from the first sample */
}

/* What the next lap will be, decided at a beacon crossing. */
static void PlanNextLap(ZgCar *c)
{
    if (c->phase == ZG_INLAP) {
        c->phase = ZG_STOPPING;
        c->stopAt = c->crossings * c->track->length + kPitBox;
        return;
    }
    double remaining = c->cfg.durationSec - c->t;
    double flying = c->track->fullPaceLapSec / c->cfg.pace * 1.02;
    double inLap = c->track->fullPaceLapSec / kSlowPace + 25.0;
    if (c->crossings + 2 <= c->cfg.maxCrossings && remaining > flying + inLap) {
        c->phase = ZG_FLYING;
        c->flyingLaps++;
        c->lapPace = c->cfg.pace * (1.0 + 0.004 * ZgUniform(&c->rnd));
        if (c->flyingLaps == 1)
            c->lapPace *= 0.99;   /* tyres not yet at temperature */
    } else {
        c->phase = ZG_INLAP;
        c->lapPace = kSlowPace;
    }
}

/* Speed the driver aims at, before the car's own limits. */
static double TargetSpeed(ZgCar *c, const ZgTrackPoint &p)
{
    const double lap = c->track->length;
    double target = c->lapPace * p.vmax;
    switch (c->phase) {
    case ZG_GRID:
    case ZG_STOPPED:
        c->pitLane = true;
        return 0.0;
    case ZG_OUTLAP:
        c->pitLane = c->s < kPitExit;
        break;
    case ZG_FLYING:
        c->pitLane = false;
        break;
    case ZG_INLAP: {
        double entry = (c->crossings + 1) * lap - kPitEntry;
        c->pitLane = c->s >= entry;
        if (!c->pitLane)
            target = std::min(target, std::sqrt(kPitSpeed * kPitSpeed + 2.0 * kBrakeDecel * (entry - c->s)));
        break;
    }
    case ZG_STOPPING:
        c->pitLane = true;
        target = std::min(target, std::max(0.8, std::sqrt(2.0 * kStopDecel * std::max(0.0, c->stopAt - c->s))));
        break;
    }
    if (c->pitLane)
        target = std::min(target, kPitSpeed);
    return target;
}

static double Approach(double value, double target, double dt, double tau)
{
    return value + (target - value) * std::min(1.0, dt / tau);
}

static void DriveGears(ZgCar *c, double dt)
{
    const double wheelRpm = c->v / c->cfg.wheelCircumM * 60.0;
    c->upshift = false;
    c->shiftHold -= dt;
    if (c->v < 0.1 && (c->phase == ZG_GRID || c->phase == ZG_STOPPED)) {
        c->gear = 0;
    } else if (c->gear == 0) {
        c->gear = 1;
    } else if (c->shiftHold <= 0.0) {
        if (c->gear < 6 && wheelRpm * ZgGearRatio(c->gear) > 7500.0) {
            c->gear++;
            c->upshift = true;
            c->shiftHold = 0.3;
        } else if (c->gear > 1 && wheelRpm * ZgGearRatio(c->gear - 1) < 6600.0) {
            c->gear--;
            c->shiftHold = 0.3;
        }
    }
    if (c->phase == ZG_STOPPED && c->stoppedSec > 20.0)
        c->engineOn = false;
    if (!c->engineOn)
        c->rpm = 0.0;
    else if (c->gear == 0)
        c->rpm = 950.0;
    else
        c->rpm = std::max(wheelRpm * ZgGearRatio(c->gear), c->v < 8.0 ? 2800.0 : 1100.0);
}

static void DrivePedals(ZgCar *c, double dt)
{
    double thr = 0.0, brk = 0.0;
    if (c->gear == 0) {
        brk = c->engineOn && c->v < 0.1 ? 12.0 : 0.0;
    } else if (c->accLong > 0.3) {
        thr = 40.0 + 60.0 * std::min(1.0, c->accLong / EngineAccel(c->v));
    } else if (c->accLong < -1.0) {
        brk = -c->accLong * 7.0;
    } else {
        thr = 15.0 + 60.0 * (c->v / kTopSpeed) * (c->v / kTopSpeed);
    }
    if (c->pitLane)
        thr = std::min(thr, 35.0);
    c->throttle = Approach(c->throttle, thr, dt, 0.08);
    c->brake = Approach(c->brake, brk, dt, 0.05);
}

static void DriveTemperatures(ZgCar *c, double dt, double ds)
{
    c->load = Approach(c->load, c->throttle / 100.0, dt, 15.0);
    if (c->engineOn) {
        c->waterT = Approach(c->waterT, 80.0 + 14.0 * c->load, dt, 60.0);
        c->oilT = Approach(c->oilT, 85.0 + 25.0 * c->load, dt, 120.0);
        c->fuel -= 0.00004 * dt + ds * 0.00035 * (0.3 + c->throttle / 100.0);
        c->fuel = std::max(0.0, c->fuel);
    } else {
        c->waterT = Approach(c->waterT, 45.0, dt, 600.0);
        c->oilT = Approach(c->oilT, 45.0, dt, 900.0);
    }
    c->airT = 23.5 + 1.5 * std::sin(2.0 * kPi * c->t / 5400.0);
}

void ZgCarStep(ZgCar *c, double dt)
{
    const ZgTrack &tr = *c->track;
    c->t += dt;
    c->crossedThisStep = false;
    if (c->phase == ZG_GRID && c->t >= kGridSec)
        c->phase = ZG_OUTLAP;

    ZgTrackPoint p;
    TrackAt(tr, c->s, &p);
    double target = TargetSpeed(c, p);
    double vNew = std::clamp(target, c->v - kBrakeDecel * dt, c->v + EngineAccel(c->v) * dt);
    vNew = std::max(0.0, vNew);
    double ds = 0.5 * (c->v + vNew) * dt;
    c->accLong = Approach(c->accLong, (vNew - c->v) / dt, dt, 0.05);
    c->v = vNew;
    c->s += ds;
    if (c->phase == ZG_STOPPING && c->s >= c->stopAt) {
        c->phase = ZG_STOPPED;
        c->v = 0.0;
    }
    if (c->phase == ZG_STOPPED)
        c->stoppedSec += dt;
    if ((c->phase == ZG_OUTLAP || c->phase == ZG_FLYING || c->phase == ZG_INLAP) &&
        std::floor(c->s / tr.length) > c->crossings) {
        c->crossings++;
        c->crossedThisStep = true;
        PlanNextLap(c);
    }

    TrackAt(tr, c->s, &p);
    double u = 2.0 * kPi * std::fmod(c->s, tr.length) / tr.length;
    double offset = c->cfg.lineMetres * (0.7 * std::sin(3.0 * u + 0.7) + 0.3 * std::sin(7.0 * u));
    c->x = p.x + offset * p.nx;
    c->y = p.y + offset * p.ny;
    c->curv = p.curv;
    c->accLat = c->v * c->v * p.curv;
    c->wheelDistL += ds * (1.0 - p.curv * kHalfTrack);
    c->wheelDistR += ds * (1.0 + p.curv * kHalfTrack);

    DriveGears(c, dt);
    DrivePedals(c, dt);
    DriveTemperatures(c, dt, ds);
}
