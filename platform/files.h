#pragma once
/*
** The data root and the program's folders.
**
** The system spells its paths as Windows literals ("C:\ZUV DATA\INIFILES\
** LUNVO.XML", "c:\zuv data\map\"). HostPath() maps the drive "C:\" to a
** folder ($LUNVO_DRIVE_C when set, else the user's home), turns backslashes
** into slashes and matches every component case-insensitively against what
** exists, so the several spellings of one folder reach the same place. A
** component that does not exist yet keeps its spelling. ".." never climbs
** above the drive folder. Relative paths are left relative (to the working
** folder); absolute host paths ("/tmp/x") pass through unchanged.
**
** Every function here takes system paths (Windows literals or host paths).
*/
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

std::string DriveFolder();                           /* host folder that stands for "C:\" */
std::string HostPath(const std::string &path);       /* resolved host path */

bool FileExists(const std::string &path, int64_t *size = nullptr);
bool DirExists(const std::string &path);
int64_t GetFileSize(const std::string &path);        /* -1 when missing */
bool GetFileDate(const std::string &path, std::tm *local);   /* modification time, local */
/* Size, modification time (ns since the epoch) and file id of a file, to
** tell whether it was replaced or changed; false when it is missing. */
bool GetFileStamp(const std::string &path, int64_t *size, int64_t *mtimeNs, uint64_t *id);
/* True when the file exists and this user may not write it (its mode, a
** read-only mount). */
bool FileIsReadOnly(const std::string &path);
bool MakeDir(const std::string &path);               /* one level; true when it exists afterwards */
bool MakeDirs(const std::string &path);              /* every missing level */
bool CopyFile(const std::string &from, const std::string &to);   /* overwrites "to" */
bool DeleteFile(const std::string &path);
bool RenameFile(const std::string &from, const std::string &to);   /* false when "to" exists */

/* Names (not paths) of the entries of a folder matching a mask ("*.DEF",
** "*.map", "*"; case-insensitive, '*' and '?'), sorted case-insensitively. */
enum ListKind { LIST_FILES = 1, LIST_DIRS = 2, LIST_ALL = 3 };
std::vector<std::string> ListDir(const std::string &folder, const std::string &mask,
                                 ListKind kind = LIST_FILES);

/* Path helpers on system paths; both '\' and '/' separate. */
struct SplitPathResult {
    std::string drive;     /* "C:" or "" */
    std::string dir;       /* folder part with its trailing separator */
    std::string file;      /* last component */
};
SplitPathResult SplitPath(const std::string &path);
std::string MakePathname(const std::string &dir, const std::string &file);  /* joins with one separator */
std::string FileExtension(const std::string &path);  /* "ZUV" for "a.ZUV", "" when none */

std::string ProgramDir();      /* folder of the executable, with a trailing '/' */
std::string WorkingDir();      /* current folder, with a trailing '/' */
