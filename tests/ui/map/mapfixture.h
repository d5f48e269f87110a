#pragma once
/*
** Fixture of the track map tests: the program started on the STANDARD
** interface with the track TEST, sessions opened with pilot A's lap 1
** extracted as the track's map (or a measured ellipse written as it), and
** the readers of the map graph's cursors, plots and points.
*/
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

#include "session/selectiondestests.h"
#include "shell/InitialisationDesTables.h"
#include "tests/ui/views/viewsfixture.h"
#include "track/mapextraction.h"
#include "track/trackini.h"
#include "views/mapviews.h"
#include "views/panels.h"

inline constexpr char kMapPath[] = "C:\\ZUV DATA\\MAP\\Test.map";

/* A closed map file of n points on a w x h ellipse, distances measured. */
inline std::string EllipseMapText(int n, double w, double h)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << n << "\n";
    double d = 0, px = 0, py = 0;
    for (int i = 0; i < n; i++) {
        const double a = 2 * M_PI * (i % (n - 1)) / (n - 1);
        const double x = w / 2 * std::cos(a), y = h / 2 * std::sin(a);
        if (i > 0)
            d += std::hypot(x - px, y - py);
        px = x, py = y;
        char line[128];
        snprintf(line, sizeof line, "%.8f;%.8f;%.8f\n", x, y, d);
        s << line;
    }
    return s.str();
}

struct MapTest : ViewsTest {
    void SetUp() override
    {
        ViewsTest::SetUp();
        snprintf(gTrackName, sizeof gTrackName, "%s", "TEST");
    }
    /* Two sessions on lap 1, and the map of pilot A's lap 1 as the track's map. */
    void OpenWithTrackMap(int nbPilots = 2)
    {
        Load(nbPilots);
        ASSERT_GT(ExtractMapFromGps(gPilotFilePath[0], 1, 0.0f, 1), 100);
        ASSERT_EQ(WriteMapFile(kMapPath), 0);
        ASSERT_EQ(SetTrackMapName(gTrackName, "Test.map"), 0);
        FindTrackMapFile();
        ASSERT_EQ(gMainMapView.loaded, 1);
        DisplayPanel(gFloatMapPanel);
    }
    std::string Host(const char *path) { return HostPath(path); }
    /* One session, a 31-point ellipse as the track's map; its host path. */
    std::string OpenWithEllipseMap()
    {
        Load(1);
        const std::string host = Host(kMapPath);
        MakeDirs("C:\\ZUV DATA\\MAP\\");
        EXPECT_TRUE(WriteWholeFile(host, EllipseMapText(31, 2000, 1000)));
        EXPECT_EQ(SetTrackMapName(gTrackName, "Test.map"), 0);
        FindTrackMapFile();
        return host;
    }
    static double Cursor(const MapView &v, int c, double *y = nullptr)
    {
        double x = 0, yy = 0;
        GetGraphCursor(v.panel, v.ctrl, c, &x, &yy);
        if (y)
            *y = yy;
        return x;
    }
    static int Plots(const MapView &v)
    {
        int n = -1;
        GetGraphPlotCount(v.panel, v.ctrl, &n);
        return n;
    }
    /* Control pixel of resampled point i of the main map. */
    static void PointPixel(int i, int *px, int *py)
    {
        double x = 0, y = 0;
        GraphDataToPlotPixel(gMainMapView.panel, gMainMapView.ctrl, gMainMapView.x[0][(size_t)i],
                             gMainMapView.y[0][(size_t)i], &x, &y);
        *px = (int)std::lround(x), *py = (int)std::lround(y);
    }
};
