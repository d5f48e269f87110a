#pragma once
/*
** What every benchmark program that touches widgets or temporary files
** shares: the offscreen platform when no display is there (as the tests'
** main does), a temporary drive folder removed at exit, and the two
** one-hour sessions (pilots "alice" and "bob") the page benchmarks open,
** and the row a summary line reads.
*/
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/files.h"
#include "tests/fixtures/offscreen.h"
#include "tools/zuvgen/zuvgen.h"

/* The offscreen screen is 1920x1080, as the desktop the program is made
** for: a window is kept within its screen, so graphs outside a smaller one
** would never paint. */
inline void UseOffscreenWithoutDisplay()
{
    UseOffscreenScreen(std::filesystem::temp_directory_path() / "lunvo-bench-screen.json", 1920, 1080);
}

/* Removes the folder it names, if any, when the program ends. */
struct DriveCleanup {
    std::string *folder;
    explicit DriveCleanup(std::string *f) : folder(f) {}
    ~DriveCleanup()
    {
        if (!folder->empty()) {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        }
    }
};

/* Writes two sessions of different drivers, one hour long unless told,
** into the track "T", session "S" of the data root and gives their program
** paths. False with the generator's message when a file cannot be written. */
inline bool WriteTwoHourSessions(std::string paths[2], std::string *error, double seconds = 3600.0)
{
    for (int i = 0; i < 2; i++) {
        ZuvGenOptions o;
        o.driver = i == 0 ? "alice" : "bob";
        o.driverIndex = i;
        o.durationSec = seconds;
        o.seed = 7 + (unsigned)i;
        paths[i] = "C:\\ZUV DATA\\TRACKS\\T\\S\\" + ZuvGenFileName(o);
        if (!ZuvGenWrite(o, HostPath(paths[i]), error))
            return false;
    }
    return true;
}

/* A fresh drive folder for a page benchmark named `name`, made the
** program's drive C and the working folder: its program folder (holding
** the standard interface file when `standardInterface`), the diagnostic
** labels file and the two one-hour sessions, whose program paths go to
** `paths`. False with the reason. */
inline bool PrepareBenchDrive(const char *name, bool standardInterface, std::string *drive, std::string paths[2],
                              std::string *error, double seconds = 3600.0)
{
    std::string tmpl = std::string("/tmp/lunvo_") + name + "_XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        *error = "no temporary folder";
        return false;
    }
    *drive = tmpl;
    setenv("LUNVO_DRIVE_C", drive->c_str(), 1);
    const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path();
    std::error_code ec;
    std::filesystem::create_directories(*drive + "/program", ec);
    if (!ec && standardInterface)
        std::filesystem::copy_file(source / "ui" / "STANDARD.DEF", *drive + "/program/STANDARD.DEF", ec);
    if (!ec)
        std::filesystem::copy_file(source / "ui" / "diag.xml", *drive + "/diag.xml", ec);
    if (ec || chdir(drive->c_str()) != 0) {
        *error = "cannot prepare " + *drive;
        return false;
    }
    return WriteTwoHourSessions(paths, error, seconds);
}

/* The row a summary line reads: the run itself, or, with
** --benchmark_repetitions, the median of its repetitions (never the mean,
** deviation or variation rows, nor a single repetition). */
inline bool SummaryRun(const benchmark::BenchmarkReporter::Run &r)
{
    if (r.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate)
        return r.aggregate_name == "median";
    return r.repetitions <= 1;
}

/* The console report, keeping each benchmark's summary row (SummaryRun) in
** seconds for the line a benchmark prints at its end: Seconds("BM_Name"),
** or "BM_Name/arg" for one argument's run; 0 when it did not run. */
struct SummaryReporter : benchmark::ConsoleReporter {
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (SummaryRun(r)) {
                const std::string &args = r.run_name.args;
                seconds[r.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    double Seconds(const std::string &name) const
    {
        auto it = seconds.find(name);
        return it == seconds.end() ? 0.0 : it->second;
    }
};
