/*
** Track maps from GPS and the track map file (see mapextraction.h).
**
** Owns gCurrentMapPath and gExtractedMap. The extraction reads the session data file on its own
** (read-only), because the loaded channels have been filtered and may come
** from another lap selection; only the lap bounds come from pilot A's
** loaded lap table. User-interface thread only.
*/
#include "track/mapextraction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session/OpenZuvFile.h"
#include "session/createcanaux.h"
#include "session/helpers.h"

ExtractedMap gExtractedMap;

static const double kPi = 3.141592653589793;
/* Far more than MAP_MAX_FILE_POINTS lines need: anything larger is not a map. */
static const int64_t MAP_MAX_FILE_BYTES = 64 << 20;

/* ---- reading the samples --------------------------------------------------- */

char gCurrentMapPath[PATH_SIZE] = {};

void ResetMapExtraction()
{
    gExtractedMap = ExtractedMap{};
    memset(gCurrentMapPath, 0, sizeof gCurrentMapPath);
}

unsigned BytesToUInt(const uint8_t *bytes, int start, int count)
{
    unsigned v = 0;
    for (int i = count - 1; i >= 0; i--)
        v = v * 256u + bytes[start + i];
    return v;
}

float DecodeGpsSample(const uint8_t bytes[4])
{
    return (float)(DecodeGpsDegrees(bytes) * 0.017453292519943295);
}

/* The identifier of a descriptor: 8 bytes up to the first NUL, trailing
** blanks removed, as the loader keeps it. */
static std::string DescriptorIdent(const uint8_t *descriptor)
{
    std::string id((const char *)descriptor + 1, strnlen((const char *)descriptor + 1, 8));
    while (!id.empty() && id.back() == ' ')
        id.pop_back();
    return id;
}

/* Sample-block offsets of "LONG" and "LAT" (the later descriptor wins when
** an identifier occurs twice). False when either is missing. */
static bool FindGpsOffsets(BinFile *file, uint32_t *longOffset, uint32_t *latOffset)
{
    uint8_t version = 0;
    BinRead(file, ZUV_VERSION, &version, 1);
    std::vector<uint8_t> table(ZUV_DESCRIPTOR_SIZE * ZUV_MAX_DESCRIPTORS, 0);
    BinRead(file, ZUV_DESCRIPTORS, table.data(), table.size());   /* a short file reads as zeros */
    bool haveLong = false, haveLat = false;
    for (int slot = 0; slot < ZUV_MAX_DESCRIPTORS; slot++) {
        const uint8_t *d = &table[(size_t)slot * ZUV_DESCRIPTOR_SIZE];
        const std::string id = DescriptorIdent(d);
        const uint32_t offset = version >= 3 ? BytesToUInt(d, 0x3C, 4) : BytesToUInt(d, 0x13, 3);
        if (id == "LONG") {
            *longOffset = offset;
            haveLong = true;
        } else if (id == "LAT") {
            *latOffset = offset;
            haveLat = true;
        }
    }
    return haveLong && haveLat;
}

/* n samples of 4 bytes from `offset`, decoded; bytes past the end read as 0. */
static void ReadGpsSamples(BinFile *file, int64_t offset, int n, std::vector<float> *out)
{
    std::vector<uint8_t> raw((size_t)n * 4, 0);
    BinRead(file, offset, raw.data(), raw.size());
    for (int i = 0; i < n; i++)
        (*out)[(size_t)i] = DecodeGpsSample(&raw[(size_t)i * 4]);
}

int ReadGpsChannels(const std::string &path, int lapIndex)
{
    gExtractedMap.count = -1;
    const PilotSession *a = gPilots[0];
    const ChannelRecord *lon = a ? FindChannelByName(a, "LONG") : nullptr;
    if (!lon || lapIndex < 0 || lapIndex >= a->nbLaps)
        return -1;
    const LapRecord &lap = a->laps[(size_t)lapIndex];
    const int g = lon->rateIndex;
    const int start = lap.start[g];
    const int n = lap.count[g];
    BinFile file;
    uint32_t longOffset = 0, latOffset = 0;
    if (n < 0 || !BinOpen(&file, path, BIN_READ) || !FindGpsOffsets(&file, &longOffset, &latOffset))
        return -1;
    gExtractedMap.x.assign((size_t)n + 1, 0.0f);
    gExtractedMap.y.assign((size_t)n + 1, 0.0f);
    gExtractedMap.dist.assign((size_t)n + 1, 0.0f);
    ReadGpsSamples(&file, (int64_t)longOffset + 4 * (int64_t)start, n, &gExtractedMap.x);
    ReadGpsSamples(&file, (int64_t)latOffset + 4 * (int64_t)start, n, &gExtractedMap.y);
    gExtractedMap.count = n;
    return n;
}

/* ---- projection ------------------------------------------------------------- */

float NextValidValue(const float *values, int index, int n)
{
    for (int j = index; j < n; j++)
        if (values[j] != 0.0f)
            return values[j];
    return values[n];
}

double PointDistance(float x1, float y1, float x2, float y2)
{
    const double dx = (double)x1 - x2, dy = (double)y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

void CentreOnMean(float *values, int count)
{
    if (count <= 0)
        return;
    float sum = 0.0f;
    for (int i = 0; i < count; i++)
        sum += values[i];
    const float mean = sum / (float)count;
    for (int i = 0; i < count; i++)
        values[i] -= mean;
}

void RotateMap(float angle, float *x, float *y, int count)
{
    const double a = -(double)angle;
    const double c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < count; i++) {
        const double px = x[i], py = y[i];
        x[i] = (float)(px * c - py * s);
        y[i] = (float)(px * s + py * c);
    }
}

/* A point with a possible position and a latitude other than 0. */
static bool HasFix(float x, float y)
{
    return std::fabs(x) <= kPi && std::fabs(y) <= kPi && y != 0.0f;
}

/* Points without a fix: impossible angles become (0, 0), then every point
** of latitude 0 takes the next valid values. */
static void RepairPoints(float *x, float *y, int n)
{
    for (int i = 0; i < n; i++)
        if (std::fabs(x[i]) > kPi || std::fabs(y[i]) > kPi)
            x[i] = y[i] = 0.0f;
    for (int i = 0; i < n; i++)
        if (y[i] == 0.0f) {
            x[i] = NextValidValue(x, i, n);
            y[i] = NextValidValue(y, i, n);
        }
}

int ProjectMapPoints()
{
    ExtractedMap &m = gExtractedMap;
    const int n = m.count;
    if (n < 0)
        return n;
    float *x = m.x.data(), *y = m.y.data(), *d = m.dist.data();
    RepairPoints(x, y, n);
    float maxX = x[0], minX = x[0], maxY = y[0], minY = y[0];
    for (int i = 1; i < n; i++) {
        maxX = std::max(maxX, x[i]), minX = std::min(minX, x[i]);
        maxY = std::max(maxY, y[i]), minY = std::min(minY, y[i]);
    }
    const double w = std::fabs((double)maxX - minX) * MAP_UNITS_PER_RADIAN *
                     std::fabs(std::cos((double)maxY) + std::cos((double)minY)) / 2.0;
    const double h = std::fabs((double)maxY - minY) * MAP_UNITS_PER_RADIAN;
    if (w == 0.0 || h == 0.0) {
        std::fill(m.dist.begin(), m.dist.end(), 0.0f);
        return n;   /* one point, or a straight line: the radians stay */
    }
    for (int i = 0; i < n; i++) {
        x[i] = (float)(((double)x[i] - minX) * w / ((double)maxX - minX));
        y[i] = (float)(((double)y[i] - minY) * h / ((double)maxY - minY));
    }
    x[n] = x[0];
    y[n] = y[0];
    d[0] = 0.0f;
    for (int i = 1; i <= n; i++)
        d[i] = d[i - 1] + (float)PointDistance(x[i], y[i], x[i - 1], y[i - 1]);
    CentreOnMean(x, n + 1);
    CentreOnMean(y, n + 1);
    return n;
}

int ExtractMapFromGps(const std::string &path, int lapIndex, float angle, int closeFlag)
{
    const int n = ReadGpsChannels(path, lapIndex);
    if (n < 0)
        return -1;
    if (closeFlag == 1) {
        /* The line closes on its start: the first point with a fix (the
        ** repair moves the start there too). Copying a point without a fix
        ** would hand its impossible angles to the last points. */
        ExtractedMap &m = gExtractedMap;
        int first = 0;
        while (first < n && !HasFix(m.x[(size_t)first], m.y[(size_t)first]))
            first++;
        if (first < n)
            m.x[(size_t)n] = m.x[(size_t)first], m.y[(size_t)n] = m.y[(size_t)first];
    }
    ProjectMapPoints();
    RotateMap(angle, gExtractedMap.x.data(), gExtractedMap.y.data(), n + 1);
    return n;
}

/* ---- the map file ------------------------------------------------------------ */

int WriteMapPoints(const std::string &path, const float *x, const float *y, const float *dist,
                   int count, int stride)
{
    std::string text = CFormat("%d\n", count < 0 ? 0 : count);
    for (int i = 0; i < count; i++) {
        const size_t k = (size_t)i * (size_t)stride;
        text += CFormat("%.8f;%.8f;%.8f\n", x[k], y[k], dist[k]);
    }
    MakeDirs(SplitPath(path).dir);
    return ReplaceFileContents(path, text.data(), text.size()) ? 0 : -1;
}

int WriteMapFile(const std::string &path)
{
    const ExtractedMap &m = gExtractedMap;
    if (m.count < 0)
        return WriteMapPoints(path, nullptr, nullptr, nullptr, 0, 1);
    return WriteMapPoints(path, m.x.data(), m.y.data(), m.dist.data(), m.count + 1, 1);
}

/* A number at text[*pos] after any white space; false (nothing moved past
** the blanks) when there is none. */
static bool ScanNumber(const std::string &text, size_t *pos, float *out)
{
    size_t i = *pos;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        i++;
    size_t end = i;
    while (end < text.size() && (isdigit((unsigned char)text[end]) || strchr("+-.eE", text[end])))
        end++;
    float v = 0.0f;
    if (end == i || !ParseFloat(std::string_view(text).substr(i, end - i), &v) || !std::isfinite(v))
        return false;
    *out = v;
    *pos = end;
    return true;
}

static bool ScanSeparator(const std::string &text, size_t *pos)
{
    size_t i = *pos;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        i++;
    if (i >= text.size() || text[i] != ';')
        return false;
    *pos = i + 1;
    return true;
}

int ReadMapFile(const std::string &path, MapFileData *out)
{
    std::vector<uint8_t> bytes;
    int64_t size = 0;
    if (path.empty() || DirExists(path) || !FileExists(path, &size) || size > MAP_MAX_FILE_BYTES ||
        !ReadWholeBinary(path, &bytes))
        return MAP_FILE_MISSING;
    const std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    float header = 0.0f;
    if (!ScanNumber(text, &pos, &header) || header < (float)MAP_MIN_FILE_POINTS)
        return MAP_FILE_TOO_SHORT;
    const int wanted = header > (float)MAP_MAX_FILE_POINTS ? (int)MAP_MAX_FILE_POINTS : (int)header;
    MapFileData m;
    for (int i = 0; i < wanted; i++) {
        float x = 0, y = 0, d = 0;
        if (!ScanNumber(text, &pos, &x) || !ScanSeparator(text, &pos) || !ScanNumber(text, &pos, &y) ||
            !ScanSeparator(text, &pos) || !ScanNumber(text, &pos, &d))
            break;
        m.x.push_back(x);
        m.y.push_back(y);
        m.dist.push_back(d);
    }
    if ((int)m.x.size() < MAP_MIN_FILE_POINTS)
        return MAP_FILE_TOO_SHORT;
    if (!(m.dist.back() > 0.0f))
        return MAP_FILE_ZERO_LENGTH;
    /* The views resample each segment ten times and find points by
    ** bisection over the distances: each step must stay a finite float and
    ** the distances may never go back. */
    for (size_t i = 1; i < m.x.size(); i++)
        if (!(m.dist[i] >= m.dist[i - 1]) || !std::isfinite(9.0f * (m.x[i] - m.x[i - 1])) ||
            !std::isfinite(9.0f * (m.y[i] - m.y[i - 1])) || !std::isfinite(9.0f * (m.dist[i] - m.dist[i - 1])))
            return MAP_FILE_BAD_LINE;
    /* The views draw the line on square axes over every x and y: a span
    ** that overflows a float leaves no scale to draw it at. */
    float lo = m.x[0], hi = m.x[0];
    for (size_t i = 0; i < m.x.size(); i++) {
        lo = std::min({lo, m.x[i], m.y[i]});
        hi = std::max({hi, m.x[i], m.y[i]});
    }
    if (!std::isfinite(hi - lo))
        return MAP_FILE_BAD_LINE;
    *out = std::move(m);
    return MAP_FILE_OK;
}
