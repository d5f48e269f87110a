/*
** Output files written under a temporary name and renamed when complete.
** See outfile.h.
*/
#include "platform/outfile.h"

#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Writes output through a temporary file that mkstemp creates beside the target; only
// OutFileCommit, after a successful flush and close, renames it over the target. Fail keeps the
// first error text, so a later step never hides the original reason. OutFileOpen must come first,
// and writes after a failure do nothing. Any path that does not commit, including the destructor,
// ends in OutFileAbandon, which removes the temporary file.
static bool Fail(OutFile *f, const std::string &what, int err)
{
    if (f->error.empty())
        f->error = what + ": " + std::strerror(err);
    return false;
}

OutFile::~OutFile()
{
    OutFileAbandon(this);
}

bool OutFileOpen(OutFile *f, const std::string &path)
{
    // Abandoning first lets an OutFile be reopened without leaving an earlier temporary file
    // behind.
    OutFileAbandon(f);
    f->error.clear();
    f->target = HostPath(path);
    if (f->target.empty() || f->target.back() == '/')
        return Fail(f, "cannot create " + f->target, EISDIR);
    struct stat st;
    if (stat(f->target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Fail(f, "cannot replace " + f->target, EISDIR);
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(f->target.c_str(), W_OK) != 0)
            return Fail(f, "cannot replace " + f->target, EACCES);
    }
    f->temp = f->target + ".tmp-XXXXXX";
    int fd = mkstemp(f->temp.data());
    if (fd < 0) {
        int err = errno;
        f->temp.clear();
        return Fail(f, "cannot create " + f->target, err);
    }
    // The umask can only be read by setting it, so it is restored at once; with a umask of 022 the
    // file gets 0644 rather than mkstemp's 0600.
    mode_t mask = umask(0);   /* the permissions a plain new file would get */
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    f->fp = fdopen(fd, "wb");
    if (!f->fp) {
        int err = errno;
        close(fd);
        unlink(f->temp.c_str());
        f->temp.clear();
        return Fail(f, "cannot create " + f->target, err);
    }
    return true;
}

bool OutFileWrite(OutFile *f, const void *data, size_t n)
{
    if (!f->fp || !f->error.empty())
        return false;
    if (n > 0 && std::fwrite(data, 1, n, f->fp) != n)
        return Fail(f, "cannot write " + f->target, errno ? errno : EIO);
    return true;
}

bool OutFileCommit(OutFile *f)
{
    if (!f->fp || !f->error.empty()) {
        OutFileAbandon(f);
        if (f->error.empty())
            f->error = "cannot write " + f->target + ": the file is not open";
        return false;
    }
    FILE *fp = f->fp;
    // fp is cleared before closing so a later OutFileAbandon cannot close the stream a second
    // time.
    f->fp = nullptr;
    errno = 0;
    bool ok = std::fflush(fp) == 0;
    int err = errno;
    // A close error is recorded only when the flush succeeded, so err keeps the first failure's
    // errno.
    if (std::fclose(fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(f->temp.c_str(), f->target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(f->temp.c_str());
        f->temp.clear();
        return Fail(f, "cannot write " + f->target, err ? err : EIO);
    }
    f->temp.clear();
    return true;
}

void OutFileAbandon(OutFile *f)
{
    if (f->fp) {
        std::fclose(f->fp);
        f->fp = nullptr;
    }
    if (!f->temp.empty()) {
        unlink(f->temp.c_str());
        f->temp.clear();
    }
}
