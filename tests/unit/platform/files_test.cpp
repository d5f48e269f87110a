/*
** Data-root mapping and file utilities: the Windows literals of the program
** must reach one folder whatever their spelling, never leave the drive
** folder, and the path helpers must agree with the literals' conventions.
*/
#include "platform/binfile.h"
#include "platform/files.h"
#include "tests/fixtures/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

// Checks how the program's Windows-style paths become host paths under the drive folder. HostPath
// and the file helpers match each path component against existing entries ignoring case, and
// create new components in the spelling given. They resolve .. without leaving the drive folder
// and pass host absolute paths through. TempDir::UseAsDriveC points drive C: at a temporary
// folder; later tests cover the fallback to HOME, ListDir's masks and kinds, the file operations
// and the path-splitting helpers.
TEST(Files, SpellingsOfOneFolderMeetAndNewComponentsKeepTheirSpelling)
{
    TempDir drive;
    drive.UseAsDriveC();
    ASSERT_TRUE(MakeDirs("C:\\ZUV DATA\\INIFILES\\"));
    ASSERT_TRUE(WriteNewFile("c:\\zuv data\\inifiles\\configcanal.xml", "x", 1));
    // "Zuv Data" matches the existing ZUV DATA, while "map" is new and is created in lower case.
    ASSERT_TRUE(MakeDir("c:\\Zuv Data\\map\\"));

    EXPECT_TRUE(std::filesystem::is_regular_file(drive.Sub("ZUV DATA/INIFILES/configcanal.xml")));
    EXPECT_TRUE(std::filesystem::is_directory(drive.Sub("ZUV DATA/map")));
    EXPECT_EQ(HostPath("C:\\ZUV DATA\\INIFILES\\LUNVO.XML"), drive.Sub("ZUV DATA/INIFILES/LUNVO.XML"));
    // Forward slashes work as separators, and "Map" finds the existing "map".
    EXPECT_EQ(HostPath("c:/zuv data/Map/"), drive.Sub("ZUV DATA/map/"));
    EXPECT_TRUE(FileExists("C:\\ZUV DATA\\INIFILES\\CONFIGCANAL.XML"));
    /* Only one folder per name was created, in the first spelling. */
    EXPECT_EQ(ListDir("C:\\", "*", LIST_ALL), std::vector<std::string>{"ZUV DATA"});
    EXPECT_EQ(ListDir("c:\\zuv data\\", "*", LIST_DIRS), (std::vector<std::string>{"INIFILES", "map"}));
}

TEST(Files, DotDotNeverClimbsOutOfTheDriveFolder)
{
    TempDir drive;
    drive.UseAsDriveC();
    ASSERT_TRUE(MakeDirs("C:\\ZUV DATA\\TRACKS"));
    struct Case { const char *path; std::string host; };
    const Case cases[] = {
        {"C:\\..\\..\\etc\\passwd", drive.Sub("etc/passwd")},
        {"C:\\ZUV DATA\\..\\..\\..\\x", drive.Sub("x")},
        {"c:\\zuv data\\tracks\\..\\inifiles\\a.ini", drive.Sub("ZUV DATA/inifiles/a.ini")},
        {"\\..\\root", drive.Sub("root")},
        {"C:..", drive.path},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HostPath(c.path), c.host) << c.path;
    // A path starting with / is left exactly as it is, backslash included.
    EXPECT_EQ(HostPath("/tmp/x\\y"), "/tmp/x\\y");      /* host paths pass through */
}

TEST(Files, DriveIsTheHomeFolderWithoutTheVariable)
{
    unsetenv("LUNVO_DRIVE_C");
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    // Trailing slashes are stripped, but a lone "/" is kept.
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(DriveFolder(), home);
    // When HOME is "/", no second separator is added.
    EXPECT_EQ(HostPath("C:\\no such folder 1f3a\\"), home + (home == "/" ? "" : "/") + "no such folder 1f3a/");
}

TEST(Files, ListDirMasksKindsAndOrder)
{
    TempDir drive;
    drive.UseAsDriveC();
    for (const char *name : {"b.DEF", "A.def", "c.map", "noext", "C.Def"})
        ASSERT_TRUE(WriteWholeFile(drive.Sub(std::string("d/") + name), "x"));
    ASSERT_TRUE(MakeDir("C:\\d\\sub.def"));
    // The mask ignores case, and the names come sorted ignoring case: A, b, C.
    EXPECT_EQ(ListDir("C:\\D\\", "*.DEF"), (std::vector<std::string>{"A.def", "b.DEF", "C.Def"}));
    // By default only files are listed: the five files, noext included, without the folder
    // sub.def.
    EXPECT_EQ(ListDir("C:\\D", "*.*").size(), 5u);
    // "?" matches exactly one character.
    EXPECT_EQ(ListDir("C:\\D", "?.map"), std::vector<std::string>{"c.map"});
    EXPECT_EQ(ListDir("C:\\D", "*", LIST_DIRS), std::vector<std::string>{"sub.def"});
    EXPECT_TRUE(ListDir("C:\\missing", "*").empty());
}

TEST(Files, FileOperations)
{
    TempDir drive;
    drive.UseAsDriveC();
    ASSERT_TRUE(WriteNewFile("C:\\a.zuv", "12345", 5));
    EXPECT_EQ(GetFileSize("c:\\A.ZUV"), 5);
    EXPECT_EQ(GetFileSize("c:\\none"), -1);
    EXPECT_FALSE(FileExists("C:\\"));                     /* a folder is not a file */
    EXPECT_TRUE(DirExists("C:\\"));
    std::tm t{};
    EXPECT_TRUE(GetFileDate("C:\\a.zuv", &t));
    EXPECT_GE(t.tm_year, 120);
    ASSERT_TRUE(WriteNewFile("C:\\b.zuv", "9", 1));
    // CopyFile overwrites an existing target.
    EXPECT_TRUE(CopyFile("C:\\A.zuv", "C:\\b.zuv"));      /* overwrites */
    EXPECT_EQ(ReadWholeFile(drive.Sub("b.zuv")), "12345");
    // Rename refuses an existing target, even one spelled in another case, and leaves it intact.
    EXPECT_FALSE(RenameFile("C:\\b.zuv", "C:\\A.ZUV"));      /* never replaces a file */
    EXPECT_EQ(ReadWholeFile(drive.Sub("a.zuv")), "12345");
    EXPECT_TRUE(RenameFile("C:\\b.zuv", "C:\\c.zuv"));
    EXPECT_FALSE(FileExists("C:\\b.zuv"));
    EXPECT_TRUE(DeleteFile("C:\\C.ZUV"));
    // The file is already gone, so a second delete fails.
    EXPECT_FALSE(DeleteFile("C:\\c.zuv"));
    EXPECT_FALSE(CopyFile("C:\\none", "C:\\d"));
}

TEST(Files, PathHelpers)
{
    struct Case { const char *path, *drive, *dir, *file, *ext; };
    const Case cases[] = {
        {"C:\\ZUV DATA\\TRACKS\\Spa\\s1.ZUV", "C:", "\\ZUV DATA\\TRACKS\\Spa\\", "s1.ZUV", "ZUV"},
        {"c:\\zuv data\\map\\", "c:", "\\zuv data\\map\\", "", ""},
        {"/home/u/Spa.1.split", "", "/home/u/", "Spa.1.split", "split"},
        {"noext", "", "", "noext", ""},
        {"dir.d\\file", "", "dir.d\\", "file", ""},
    };
    for (const Case &c : cases) {
        // drive keeps its colon, dir keeps its trailing separator, and either slash counts as a
        // separator.
        SplitPathResult r = SplitPath(c.path);
        EXPECT_EQ(r.drive, c.drive) << c.path;
        EXPECT_EQ(r.dir, c.dir) << c.path;
        EXPECT_EQ(r.file, c.file) << c.path;
        // The extension is what follows the last dot of the file part, without the dot. In
        // "dir.d\file" the dot belongs to the folder, so there is none.
        EXPECT_EQ(FileExtension(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(MakePathname("C:\\ZUV DATA", "MAP"), "C:\\ZUV DATA\\MAP");
    // Exactly one separator joins the parts, whichever side carried it.
    EXPECT_EQ(MakePathname("C:\\ZUV DATA\\", "\\MAP"), "C:\\ZUV DATA\\MAP");
    // A host path is joined with a forward slash, and an empty base gives the name alone.
    EXPECT_EQ(MakePathname("/opt/lunvo", "a.DEF"), "/opt/lunvo/a.DEF");
    EXPECT_EQ(MakePathname("", "a.DEF"), "a.DEF");

    std::string prog = ProgramDir();
    ASSERT_EQ(prog.back(), '/');
    // ProgramDir ends with / and holds the running test binary.
    EXPECT_TRUE(FileExists(prog + "test_unit_platform"));
    EXPECT_EQ(WorkingDir(), std::filesystem::current_path().string() + "/");
}
