/*
** The data root and the program's folders: maps the Windows path literals of
** the system onto the host file system and offers the small file utilities
** (exists, size, date, folders, copy, delete, rename, listing, path parts).
**
** HostPath() is the one place where a system path becomes a host path. A
** path with a drive ("C:\...", "c:/...") or rooted at a backslash is taken
** below DriveFolder(); each component is then matched case-insensitively
** against what exists, so "INIFILES", "IniFiles" and "inifiles" reach one
** folder. The walk keeps a stack of the components below the drive folder,
** and ".." pops from it but never past it, so no spelling climbs out of the
** data drive. No module state: every call reads $LUNVO_DRIVE_C afresh, so
** tests can point it at a temporary folder at any time.
*/
#include "platform/files.h"

#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

static bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

static bool HasDrive(const std::string &path)
{
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string DriveFolder()
{
    const char *env = getenv("LUNVO_DRIVE_C");
    std::string folder;
    if (env && *env) {
        folder = env;
    } else {
        const char *home = getenv("HOME");
        if (home && *home) {
            folder = home;
        } else {
            struct passwd *pw = getpwuid(getuid());
            folder = (pw && pw->pw_dir) ? pw->pw_dir : "/";
        }
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

/* The entry of folder spelled like name, ignoring ASCII case: the exact
** spelling when it exists, else the first match in byte order, else name
** itself (a component that does not exist keeps its spelling). */
static std::string MatchComponent(const std::string &folder, const std::string &name)
{
    std::string exact = folder.empty() ? name : folder + "/" + name;
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0)
        return name;
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return name;
    std::string best;
    bool found = false;
    while (struct dirent *e = readdir(dir)) {
        std::string entry = e->d_name;
        if (EqualNoCase(entry, name) && (!found || entry < best)) {
            best = entry;
            found = true;
        }
    }
    closedir(dir);
    return found ? best : name;
}

/* Splits on both separators, dropping empty and "." components. */
static std::vector<std::string> Components(const std::string &text)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (IsSeparator(c)) {
            if (!cur.empty() && cur != ".")
                parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty() && cur != ".")
        parts.push_back(cur);
    return parts;
}

std::string HostPath(const std::string &path)
{
    if (path.empty())
        return path;
    if (path[0] == '/')
        return path;                                  /* host path: unchanged */
    bool trailing = IsSeparator(path.back());
    bool rooted = HasDrive(path) || path[0] == '\\';
    std::string rest = HasDrive(path) ? path.substr(2) : path;

    std::string base;                 /* folder the walk starts from */
    if (rooted)
        base = DriveFolder();
    std::vector<std::string> below;   /* resolved components under base */
    bool missing = false;             /* a component did not exist: stop matching */
    for (const std::string &part : Components(rest)) {
        if (part == "..") {
            if (!below.empty() && below.back() != "..") {
                below.pop_back();
                missing = false;
            } else if (!rooted) {
                below.push_back(part);                /* relative paths may go up */
            }
            continue;                                 /* rooted: clamp at the drive */
        }
        std::string folder = base;
        for (const std::string &b : below)
            folder += (folder.empty() || folder.back() == '/' ? "" : "/") + b;
        std::string name = part;
        if (!missing) {
            name = MatchComponent(folder, part);
            std::string full = folder.empty() ? name : (folder.back() == '/' ? folder + name : folder + "/" + name);
            struct stat st;
            if (lstat(full.c_str(), &st) != 0)
                missing = true;
        }
        below.push_back(name);
    }
    std::string out = base;
    for (const std::string &b : below) {
        if (!out.empty() && out.back() != '/')
            out += '/';
        out += b;
    }
    if (rooted && out.empty())
        out = "/";
    if (trailing && !out.empty() && out.back() != '/')
        out += '/';
    return out;
}

bool FileExists(const std::string &path, int64_t *size)
{
    struct stat st;
    if (stat(HostPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    if (size)
        *size = (int64_t)st.st_size;
    return true;
}

bool DirExists(const std::string &path)
{
    struct stat st;
    return stat(HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t GetFileSize(const std::string &path)
{
    int64_t size = -1;
    if (!FileExists(path, &size))
        return -1;
    return size;
}

bool GetFileDate(const std::string &path, std::tm *local)
{
    struct stat st;
    if (stat(HostPath(path).c_str(), &st) != 0)
        return false;
    std::tm t{};
    time_t when = st.st_mtime;
    if (!localtime_r(&when, &t))
        return false;
    *local = t;
    return true;
}

bool GetFileStamp(const std::string &path, int64_t *size, int64_t *mtimeNs, uint64_t *id)
{
    struct stat st;
    if (stat(HostPath(path).c_str(), &st) != 0)
        return false;
    *size = (int64_t)st.st_size;
    *mtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    *id = ((uint64_t)st.st_dev << 32) ^ (uint64_t)st.st_ino;
    return true;
}

bool FileIsReadOnly(const std::string &path)
{
    /* The mode bits as well as access(): root may write any file, but a
    ** file without a write bit is read-only to the user all the same. */
    const std::string host = HostPath(path);
    struct stat st;
    if (stat(host.c_str(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(host.c_str(), W_OK) != 0;
}

bool MakeDir(const std::string &path)
{
    std::string host = HostPath(path);
    if (host.empty())
        return false;
    if (mkdir(host.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirs(const std::string &path)
{
    std::string host = HostPath(path);
    if (host.empty())
        return false;
    std::error_code ec;
    fs::create_directories(host, ec);
    return fs::is_directory(host, ec);
}

bool CopyFile(const std::string &from, const std::string &to)
{
    std::string src = HostPath(from);
    std::string dst = HostPath(to);
    std::error_code ec;
    if (!fs::is_regular_file(src, ec))
        return false;
    if (fs::exists(dst, ec) && fs::equivalent(src, dst, ec))
        return true;                                  /* copying a file onto itself */
    return fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec) && !ec;
}

bool DeleteFile(const std::string &path)
{
    std::string host = HostPath(path);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return unlink(host.c_str()) == 0;
}

bool RenameFile(const std::string &from, const std::string &to)
{
    std::string src = HostPath(from);
    std::string dst = HostPath(to);
    struct stat st;
    if (lstat(src.c_str(), &st) != 0)
        return false;
    if (src == dst)
        return true;
    if (lstat(dst.c_str(), &st) == 0)
        return false;                                 /* never replaces a file */
    return rename(src.c_str(), dst.c_str()) == 0;
}

/* '*' (any run) and '?' (one character) against name, ignoring ASCII case. */
static bool MatchMask(const char *mask, const char *name)
{
    const char *starMask = nullptr;
    const char *starName = nullptr;
    while (*name) {
        char m = *mask;
        char n = *name;
        if (m >= 'A' && m <= 'Z')
            m = (char)(m - 'A' + 'a');
        if (n >= 'A' && n <= 'Z')
            n = (char)(n - 'A' + 'a');
        if (*mask == '*') {
            starMask = mask++;
            starName = name;
        } else if (*mask && (*mask == '?' || m == n)) {
            ++mask;
            ++name;
        } else if (starMask) {
            mask = starMask + 1;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*mask == '*')
        ++mask;
    return *mask == 0;
}

static bool LessNoCase(const std::string &a, const std::string &b)
{
    const int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;                   /* same letters: stable order */
}

std::vector<std::string> ListDir(const std::string &folder, const std::string &mask, ListKind kind)
{
    std::vector<std::string> names;
    std::string host = HostPath(folder);
    if (host.empty())
        host = ".";
    DIR *dir = opendir(host.c_str());
    if (!dir)
        return names;
    /* "*.*" means every entry on the system the literals come from, even a
    ** name without a dot. */
    std::string m = (mask.empty() || mask == "*.*") ? "*" : mask;
    while (struct dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (!MatchMask(m.c_str(), name.c_str()))
            continue;
        struct stat st;
        std::string full = host + (host.back() == '/' ? "" : "/") + name;
        if (stat(full.c_str(), &st) != 0)
            continue;
        bool isDir = S_ISDIR(st.st_mode);
        if ((isDir && (kind & LIST_DIRS)) || (!isDir && (kind & LIST_FILES)))
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), LessNoCase);
    return names;
}

SplitPathResult SplitPath(const std::string &path)
{
    SplitPathResult r;
    std::string rest = path;
    if (HasDrive(path)) {
        r.drive = path.substr(0, 2);
        rest = path.substr(2);
    }
    size_t cut = rest.find_last_of("\\/");
    if (cut == std::string::npos) {
        r.file = rest;
    } else {
        r.dir = rest.substr(0, cut + 1);
        r.file = rest.substr(cut + 1);
    }
    return r;
}

std::string MakePathname(const std::string &dir, const std::string &file)
{
    if (dir.empty())
        return file;
    size_t skip = 0;
    while (skip < file.size() && IsSeparator(file[skip]))
        ++skip;
    if (IsSeparator(dir.back()))
        return dir + file.substr(skip);
    char sep = dir.find('\\') != std::string::npos ? '\\' : (HasDrive(dir) ? '\\' : '/');
    return dir + sep + file.substr(skip);
}

std::string FileExtension(const std::string &path)
{
    std::string file = SplitPath(path).file;
    size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return "";
    return file.substr(dot + 1);
}

std::string ProgramDir()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, (size_t)n);
        size_t cut = exe.rfind('/');
        if (cut != std::string::npos)
            return exe.substr(0, cut + 1);
    }
    return WorkingDir();
}

std::string WorkingDir()
{
    std::error_code ec;
    std::string cwd = fs::current_path(ec).string();
    if (ec || cwd.empty())
        return "./";
    if (cwd.back() != '/')
        cwd += '/';
    return cwd;
}
