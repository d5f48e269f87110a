/*
** The session-file writer: every change to a session file on the disk goes
** through WriteZuvPatches (all patches in place or none, the old bytes put
** back when a write, flush, sync or close fails), and the edits of a loaded
** session through WritePilotPatches, which first checks that the file is
** still the one loaded (its stamp: size, time, id and header) and renews
** the loaded pilots' stamps after the write. The loader takes the stamp at
** a load (ReadSessionFileStamp). Changes no module state but the stamps of
** gPilots (user-interface thread).
*/
#include "session/OpenZuvFile.h"

#include "platform/binfile.h"
#include "platform/files.h"

#include <utility>

/* Puts back what patches 0 .. n - 1 replaced, last first, and syncs; false
** when any of it failed: the file may then hold part of the edit. */
static bool PutBack(BinFile *file, const std::vector<ZuvPatch> &patches,
                    const std::vector<std::vector<uint8_t>> &before, size_t n)
{
    bool ok = true;
    for (size_t j = n; j-- > 0;)
        ok = BinWrite(file, patches[j].offset, before[j].data(), before[j].size()) && ok;
    return BinSync(file) && ok;
}

/* The patches into an open file, on the disk when it returns 0; *before
** gets what each replaced. On a failure the old bytes are put back:
** ZUV_WRITE_FAILED, or ZUV_WRITE_DAMAGED when putting them back failed. */
static int WritePatchesKeeping(BinFile *file, const std::vector<ZuvPatch> &patches,
                               std::vector<std::vector<uint8_t>> *before)
{
    if (!file || !file->fp || file->mode != BIN_UPDATE)
        return ZUV_WRITE_FAILED;
    for (const ZuvPatch &p : patches)
        if (p.offset < 0 || p.offset + (int64_t)p.bytes.size() > file->size)
            return ZUV_WRITE_FAILED;
    /* Keep what each patch replaces, so a failure half-way can be undone. */
    before->assign(patches.size(), {});
    for (size_t i = 0; i < patches.size(); i++) {
        (*before)[i].resize(patches[i].bytes.size());
        if (BinRead(file, patches[i].offset, (*before)[i].data(), (*before)[i].size()) != (*before)[i].size())
            return ZUV_WRITE_FAILED;
    }
    for (size_t i = 0; i < patches.size(); i++) {
        if (!BinWrite(file, patches[i].offset, patches[i].bytes.data(), patches[i].bytes.size()))
            return PutBack(file, patches, *before, i + 1) ? ZUV_WRITE_FAILED : ZUV_WRITE_DAMAGED;
    }
    /* A flush or a sync that fails may leave any of the patches off the
    ** disk: none stays. Success is told only once the disk has them. */
    if (!BinFlush(file) || !BinSync(file))
        return PutBack(file, patches, *before, patches.size()) ? ZUV_WRITE_FAILED : ZUV_WRITE_DAMAGED;
    return ZUV_WRITE_OK;
}

int WriteZuvPatches(const char *path, const std::vector<ZuvPatch> &patches)
{
    BinFile file;
    if (!path || !path[0] || !BinOpen(&file, HostPath(path), BIN_UPDATE))
        return ZUV_WRITE_FAILED;
    std::vector<std::vector<uint8_t>> before;
    const int written = WritePatchesKeeping(&file, patches, &before);
    if (written != ZUV_WRITE_OK) {
        /* The put-back's own close is checked too: its bytes may be lost. */
        return BinCloseChecked(&file) ? written : ZUV_WRITE_DAMAGED;
    }
    BinFile spare;
    if (BinCloseChecked(&file, &spare))
        return ZUV_WRITE_OK;
    /* The close reported an error: what it wrote is not to be trusted, and
    ** the edit is told as failed, so the file gets its old bytes back,
    ** through the descriptor kept across the close (which still holds the
    ** file's lock, so a new open would be refused), or through a new open
    ** when the close let the file go. */
    BinFile again;
    BinFile *through = spare.fp ? &spare : BinOpen(&again, HostPath(path), BIN_UPDATE) ? &again : nullptr;
    if (through && PutBack(through, patches, before, patches.size()) && BinCloseChecked(through))
        return ZUV_WRITE_FAILED;
    return ZUV_WRITE_DAMAGED;
}

/* ---- the loaded file's stamp ------------------------------------------------ */

/* Size, time and id of the file; false when it is gone. */
static bool ReadFileIdentity(const char *path, ZuvFileStamp *st)
{
    return path && path[0] && GetFileStamp(HostPath(path), &st->size, &st->mtimeNs, &st->id);
}

bool ReadSessionFileStamp(const char *path, ZuvFileStamp *out)
{
    ZuvFileStamp st;
    if (!ReadFileIdentity(path, &st))
        return false;
    BinFile file;
    if (!BinOpen(&file, HostPath(path), BIN_READ))
        return false;
    BinReadVec(&file, 0, ZUV_HEADER_END, &st.header);
    st.header.resize(ZUV_HEADER_END, 0);
    *out = std::move(st);
    return true;
}

static bool SameStamp(const ZuvFileStamp &a, const ZuvFileStamp &b)
{
    return a.size == b.size && a.mtimeNs == b.mtimeNs && a.id == b.id && a.header == b.header;
}

int CheckSessionFile(const PilotSession *pilot)
{
    if (!pilot)
        return ZUV_WRITE_FAILED;
    ZuvFileStamp now;
    if (!ReadSessionFileStamp(pilot->filePath, &now))
        return ZUV_WRITE_FAILED;   /* gone or unreadable: it cannot be written */
    if (pilot->stamp.size >= 0 && !SameStamp(now, pilot->stamp))
        return ZUV_WRITE_REPLACED;
    if (pilot->readOnly || FileIsReadOnly(HostPath(pilot->filePath)))
        return ZUV_WRITE_READONLY;
    /* The write takes the file's lock: one held elsewhere refuses it. */
    BinFile probe;
    if (!BinOpen(&probe, HostPath(pilot->filePath), BIN_UPDATE))
        return ZUV_WRITE_LOCKED;
    return ZUV_WRITE_OK;
}

/* After a write into a file checked as `was`: the header we know it holds
** (the checked one, with the patches when they were written) and the time
** the write gave it. Never read back from the disk: a file changed by
** someone else between the check and the write stays unknown and is
** refused at the next check. Every loaded pilot of that file that had the
** checked stamp takes the new one. */
static void RenewStamps(const char *path, const ZuvFileStamp &was, const std::vector<ZuvPatch> *written)
{
    if (was.size < 0)
        return;   /* no stamp was taken at the load: there is nothing to renew */
    ZuvFileStamp now;
    if (!ReadFileIdentity(path, &now))
        return;
    now.header = was.header;
    for (size_t i = 0; written && i < written->size(); i++) {
        const ZuvPatch &p = (*written)[i];
        for (size_t k = 0; k < p.bytes.size(); k++)
            if (p.offset + (int64_t)k < (int64_t)now.header.size())
                now.header[(size_t)p.offset + k] = p.bytes[k];
    }
    const std::string host = HostPath(path);
    for (int i = 0; i < 2; i++)
        if (gPilots[i] && gPilots[i]->filePath[0] && HostPath(gPilots[i]->filePath) == host &&
            SameStamp(gPilots[i]->stamp, was))
            gPilots[i]->stamp = now;
}

int WritePilotPatches(const PilotSession *pilot, const std::vector<ZuvPatch> &patches)
{
    const int check = CheckSessionFile(pilot);
    if (check != ZUV_WRITE_OK)
        return check;
    const ZuvFileStamp was = pilot->stamp;
    const int written = WriteZuvPatches(pilot->filePath, patches);
    /* A write that failed half-way put the old bytes back, but the file's
    ** time moved all the same. A file that may hold part of the edit keeps
    ** the stamp of the load: the next edit is refused as a changed file. */
    if (written != ZUV_WRITE_DAMAGED)
        RenewStamps(pilot->filePath, was, written == ZUV_WRITE_OK ? &patches : nullptr);
    return written;
}
