/*
** zuvgen command line: writes one synthetic session data file, or a whole
** demo data root, with the library of zuvgen.h.
*/
#include "tools/zuvgen/zuvgen.h"

#include "platform/text.h"

#include <cstdio>
#include <cstring>
#include <string>

// Printed to stdout for --help or -h, and to stderr after a bad option or a wrong choice of mode.
static const char kUsage[] =
    "usage: zuvgen --demo <driveFolder>\n"
    "       zuvgen --out <file> [--driver NAME] [--driver-index 0|1] [--version N]\n"
    "              [--tag TAG] [--duration SECONDS] [--seed N] [--small]\n"
    "              [--circ-not-set] [--date yyyy-mm-dd_hh-mm]\n"
    "       zuvgen --help\n"
    "\n"
    "--demo writes <driveFolder>/ZUV DATA/TRACKS/<track>/<session>/<driver>_<date>_<time>.ZUV\n"
    "for two drivers and three sessions. --out writes one session (default: 10 minutes,\n"
    "version 3, tag VOKRA_T4B8, the full channel set; --small keeps SPEED, RPM, THROTTLE,\n"
    "LAT and LONG).\n";

// Both bounds are inclusive, and out is left untouched on failure; for example, --version 4 fails
// the 1 to 3 range.
static bool ParseLong(const char *text, long lo, long hi, long *out)
{
    long v = 0;
    if (!ParseInt(text, &v) || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// No range is checked here, so month 13 passes this parse.
static bool ParseDate(const char *text, ZuvGenOptions *o)
{
    int y, mo, d, h, mi;
    char tail;
    // The length must be exactly 16, as in yyyy-mm-dd_hh-mm, and only 5 conversions may succeed; a
    // trailing character caught by %c would make the count 6.
    if (std::strlen(text) != 16 || std::sscanf(text, "%4d-%2d-%2d_%2d-%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5)
        return false;
    o->year = y;
    o->month = mo;
    o->day = d;
    o->hour = h;
    o->minute = mi;
    return true;
}

/* Applies option argv[*i] (and its value); false on an unknown or bad one. */
static bool ParseOption(int argc, char **argv, int *i, ZuvGenOptions *o, std::string *out, std::string *demo)
{
    const std::string a = argv[*i];
    const bool hasValue = *i + 1 < argc;
    const char *value = hasValue ? argv[*i + 1] : "";
    long n = 0;
    // These two flags take no value, so they are accepted even as the last argument.
    if (a == "--small") { o->fullChannelSet = false; return true; }
    if (a == "--circ-not-set") { o->circumferenceNotSet = true; return true; }
    if (!hasValue)
        return false;
    // The value is consumed before it is checked; a rejected value still makes main stop with
    // status 2.
    ++*i;
    if (a == "--out") *out = value;
    else if (a == "--demo") *demo = value;
    else if (a == "--driver") o->driver = value;
    else if (a == "--tag") o->loggerTag = value;
    else if (a == "--driver-index" && ParseLong(value, 0, 1, &n)) o->driverIndex = (int)n;
    else if (a == "--version" && ParseLong(value, 1, 3, &n)) o->version = (int)n;
    else if (a == "--seed" && ParseLong(value, 0, 0x7FFFFFFF, &n)) o->seed = (unsigned)n;
    else if (a == "--duration") return ParseDouble(value, &o->durationSec);
    else if (a == "--date") return ParseDate(value, o);
    else return false;
    return true;
}

int main(int argc, char **argv)
{
    ZuvGenOptions opt;
    std::string out, demo, error;
    for (int i = 1; i < argc; i++) {
        // Only option positions are tested here, because ParseOption skips values; "--driver
        // --help" therefore sets the driver name rather than printing help.
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Kept before the call moves i, so the error names the option and not its value.
        const char *option = argv[i];
        if (!ParseOption(argc, argv, &i, &opt, &out, &demo)) {
            std::fprintf(stderr, "zuvgen: bad or incomplete option %s\n%s", option, kUsage);
            return 2;
        }
    }
    // Exactly one of --out and --demo is required; giving both or neither is a usage error.
    if (out.empty() == demo.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The demo mode takes only the folder, so every other option is ignored with --demo.
    bool ok = demo.empty() ? ZuvGenWrite(opt, out, &error) : ZuvGenDemoRoot(demo, &error);
    if (!ok) {
        std::fprintf(stderr, "zuvgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
