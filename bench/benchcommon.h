#pragma once
/*
** What every benchmark program that touches widgets or temporary files
** shares: the offscreen platform when no display is there (as the tests'
** main does), and a temporary drive folder removed at exit.
*/
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline void UseOffscreenWithoutDisplay()
{
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
