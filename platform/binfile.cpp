/*
** Binary access to session files at fixed offsets, and whole-file reads and
** writes.
**
** A BinFile owns its stream. Update mode is for patching fields of an
** existing file in place: BinOpen() refuses a missing file, a folder, a file
** without any write bit (checked on st_mode as well as with access(), so a
** read-only file is refused even when running as root) and a file another
** writer holds (an exclusive flock taken for the life of the handle). Every
** transfer seeks first, so reads and writes may alternate freely. Writes are
** checked against the file's real length before anything is written.
*/
#include "platform/binfile.h"

#include "platform/files.h"

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

BinFile::BinFile(BinFile &&other) noexcept
    : fp(other.fp), size(other.size), mode(other.mode)
{
    other.fp = nullptr;
    other.size = 0;
}

BinFile &BinFile::operator=(BinFile &&other) noexcept
{
    if (this != &other) {
        BinClose(this);
        fp = other.fp;
        size = other.size;
        mode = other.mode;
        other.fp = nullptr;
        other.size = 0;
    }
    return *this;
}

BinFile::~BinFile()
{
    BinClose(this);
}

int gBinWriteFailAfter = -1, gBinWriteFailCount = 1, gBinWriteFailAgainAfter = -1;
bool gBinCloseFailKeepsOpen = false;

/* The stream a failing close of the seam left open (gBinCloseFailKeepsOpen),
** holding its lock: closed at the next such close, or by BinSeamOff. */
static FILE *gSeamHeldOpen = nullptr;

void BinSeamOff()
{
    gBinWriteFailAfter = -1;
    gBinWriteFailCount = 1;
    gBinWriteFailAgainAfter = -1;
    gBinCloseFailKeepsOpen = false;
    gReplaceFailAfter = -1;
    gReplaceFailCount = 1;
    if (gSeamHeldOpen)
        fclose(gSeamHeldOpen);
    gSeamHeldOpen = nullptr;
}

/* A seam's verdict on one more step: after `after` steps let through,
** `count` fail, then the seam turns off (-1, a count of 1). */
static bool CountedSeamLetsThrough(int *after, int *count)
{
    if (*after < 0)
        return true;
    if (*after > 0) {
        (*after)--;
        return true;
    }
    if (--*count <= 0) {
        *after = -1;
        *count = 1;
    }
    return false;
}

static bool SeamLetsThrough()
{
    const bool through = CountedSeamLetsThrough(&gBinWriteFailAfter, &gBinWriteFailCount);
    if (!through && gBinWriteFailAfter < 0 && gBinWriteFailAgainAfter >= 0) {
        gBinWriteFailAfter = gBinWriteFailAgainAfter;   /* the second failure, further on */
        gBinWriteFailAgainAfter = -1;
    }
    return through;
}

/* f takes the open descriptor fd (closed when that fails), after closing
** what f held. */
static bool AdoptDescriptor(BinFile *f, int fd, BinMode mode, int64_t size)
{
    FILE *fp = fdopen(fd, mode == BIN_UPDATE ? "r+b" : "rb");
    if (!fp) {
        close(fd);
        return false;
    }
    BinClose(f);
    f->fp = fp;
    f->size = size;
    f->mode = mode;
    return true;
}

bool BinOpen(BinFile *f, const std::string &path, BinMode mode)
{
    std::string host = HostPath(path);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    int fd;
    if (mode == BIN_UPDATE) {
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(host.c_str(), W_OK) != 0)
            return false;
        fd = open(host.c_str(), O_RDWR | O_CLOEXEC);      /* never O_CREAT */
        if (fd < 0)
            return false;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return false;
        }
    } else {
        fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    return AdoptDescriptor(f, fd, mode, (int64_t)st.st_size);
}

void BinClose(BinFile *f)
{
    if (f->fp) {
        fclose(f->fp);                                 /* also drops the lock */
        f->fp = nullptr;
    }
    f->size = 0;
}

/* Current length of the open file, -1 on error. */
static int64_t CurrentSize(BinFile *f)
{
    struct stat st;
    if (!f->fp || fstat(fileno(f->fp), &st) != 0)
        return -1;
    return (int64_t)st.st_size;
}

size_t BinRead(BinFile *f, int64_t offset, void *buf, size_t n)
{
    if (!f || !f->fp || offset < 0 || n == 0)
        return 0;
    if (fseeko(f->fp, (off_t)offset, SEEK_SET) != 0)
        return 0;
    size_t got = fread(buf, 1, n, f->fp);
    clearerr(f->fp);
    return got;
}

size_t BinReadVec(BinFile *f, int64_t offset, size_t n, std::vector<uint8_t> *out)
{
    /* A count read from a corrupted header may be huge: allocate no more
    ** than the bytes the file really has past offset. */
    int64_t length = f ? CurrentSize(f) : -1;
    size_t avail = (length < 0 || offset < 0 || offset >= length) ? 0 : (size_t)(length - offset);
    if (n > avail)
        n = avail;
    out->resize(n);
    size_t got = n ? BinRead(f, offset, out->data(), n) : 0;
    out->resize(got);
    return got;
}

bool BinWrite(BinFile *f, int64_t offset, const void *buf, size_t n)
{
    if (!f || !f->fp || f->mode != BIN_UPDATE || offset < 0)
        return false;
    int64_t length = CurrentSize(f);
    if (length < 0 || offset > length || (uint64_t)n > (uint64_t)(length - offset))
        return false;
    if (n == 0)
        return true;
    if (fseeko(f->fp, (off_t)offset, SEEK_SET) != 0)
        return false;
    if (!SeamLetsThrough()) {
        fwrite(buf, 1, n / 2, f->fp);
        fflush(f->fp);
        return false;
    }
    size_t put = fwrite(buf, 1, n, f->fp);
    bool flushed = fflush(f->fp) == 0;
    if (put != n || !flushed) {
        clearerr(f->fp);
        return false;
    }
    return true;
}


bool BinFlush(BinFile *f)
{
    if (!f || !f->fp)
        return false;
    const bool flushed = fflush(f->fp) == 0;
    return SeamLetsThrough() && flushed;
}

bool BinSync(BinFile *f)
{
    if (!f || !f->fp)
        return false;
    const bool synced = fflush(f->fp) == 0 && fsync(fileno(f->fp)) == 0;
    return SeamLetsThrough() && synced;
}

bool BinCloseChecked(BinFile *f, BinFile *spare)
{
    if (!f || !f->fp)
        return false;
    const BinMode mode = f->mode;
    const int64_t size = f->size;
    /* A second descriptor onto the same open file: it holds the file (and
    ** its lock) whatever the failing close did with the first. */
    const int kept = spare ? dup(fileno(f->fp)) : -1;
    FILE *fp = f->fp;
    f->fp = nullptr;
    f->size = 0;
    bool closed;
    if (gBinWriteFailAfter == 0 && gBinCloseFailKeepsOpen) {
        /* An error reported by a close that left the descriptor open. */
        if (gSeamHeldOpen)
            fclose(gSeamHeldOpen);
        gSeamHeldOpen = fp;
        closed = SeamLetsThrough();
    } else {
        closed = fclose(fp) == 0;   /* also drops the lock, unless `kept` holds it */
        closed = SeamLetsThrough() && closed;
    }
    if (kept < 0)
        return closed;
    if (closed)
        return close(kept) == 0;
    AdoptDescriptor(spare, kept, mode, size);
    return false;
}

bool WriteNewFile(const std::string &path, const void *data, size_t n)
{
    std::string host = HostPath(path);
    if (host.empty())
        return false;
    FILE *fp = fopen(host.c_str(), "wb");
    if (!fp)
        return false;
    bool ok = n == 0 || fwrite(data, 1, n, fp) == n;
    ok = (fclose(fp) == 0) && ok;
    return ok;
}

int gReplaceFailAfter = -1, gReplaceFailCount = 1;

bool ReplaceFileContents(const std::string &path, const void *data, size_t n)
{
    std::string host = HostPath(path);
    if (host.empty() || host.back() == '/')
        return false;
    struct stat st;
    bool existed = stat(host.c_str(), &st) == 0;
    if (existed && (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                    access(host.c_str(), W_OK) != 0))
        return false;
    if (!CountedSeamLetsThrough(&gReplaceFailAfter, &gReplaceFailCount))
        return false;
    std::string temp = host + ".tmp-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    FILE *fp = fdopen(fd, "wb");
    if (!fp) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    bool ok = n == 0 || fwrite(data, 1, n, fp) == n;
    ok = fflush(fp) == 0 && ok;
    if (ok)
        fchmod(fd, existed ? (st.st_mode & 07777) : 0644);
    ok = (fclose(fp) == 0) && ok;
    if (ok)
        ok = rename(temp.c_str(), host.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

bool ReadWholeBinary(const std::string &path, std::vector<uint8_t> *out)
{
    std::string host = HostPath(path);
    FILE *fp = host.empty() ? nullptr : fopen(host.c_str(), "rb");
    if (!fp)
        return false;
    struct stat st;
    if (fstat(fileno(fp), &st) != 0 || S_ISDIR(st.st_mode)) {
        fclose(fp);
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(S_ISREG(st.st_mode) ? (size_t)st.st_size : 0);
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, fp)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool ok = !ferror(fp);
    fclose(fp);
    if (!ok)
        return false;
    out->swap(bytes);
    return true;
}

float GetF32(const uint8_t *p)
{
    uint32_t bits = GetU32(p);
    float v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

void PutF32(uint8_t *p, float v)
{
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    PutU32(p, bits);
}
