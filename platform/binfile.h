#pragma once
/*
** Binary access to session files at fixed offsets.
**
** BinOpen() with BIN_UPDATE fails on a missing, read-only or locked file and
** never creates one. Reads past the end transfer only the bytes present.
** Writes go in place and never change the file's length: a write that would
** run past the end is refused whole. All numbers are little-endian; the
** Get/Put helpers work at any (unaligned) position of a byte buffer.
*/
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum BinMode { BIN_READ, BIN_UPDATE };

struct BinFile {
    FILE *fp = nullptr;        /* open stream, or null */
    int64_t size = 0;          /* length of the file when opened */
    BinMode mode = BIN_READ;
    BinFile() = default;
    BinFile(const BinFile &) = delete;
    BinFile &operator=(const BinFile &) = delete;
    BinFile(BinFile &&other) noexcept;
    BinFile &operator=(BinFile &&other) noexcept;
    ~BinFile();                /* closes */
};

bool BinOpen(BinFile *f, const std::string &path, BinMode mode);
void BinClose(BinFile *f);
/* Bytes transferred (fewer than n at the end, 0 past it or on error). */
size_t BinRead(BinFile *f, int64_t offset, void *buf, size_t n);
/* Reads [offset, offset + n) into out, sized to what was really read. */
size_t BinReadVec(BinFile *f, int64_t offset, size_t n, std::vector<uint8_t> *out);
/* True when all n bytes were written and flushed; refused past the end. */
bool BinWrite(BinFile *f, int64_t offset, const void *buf, size_t n);
/* Test seam for the writers' failure paths: while gBinWriteFailAfter >= 0,
** that many more BinWrite, BinFlush, BinSync and BinCloseChecked calls
** succeed; the next gBinWriteFailCount ones fail, as a full or failing disk
** would (a BinWrite after writing only the first half of its bytes, a
** BinFlush after flushing, a BinSync after syncing, a BinCloseChecked after
** closing, or without closing while gBinCloseFailKeepsOpen is set, as a
** close that reports an error with its descriptor still open), and the seam
** turns off (-1, a count of 1). With gBinWriteFailAgainAfter >= 0, a second
** failure follows: once the failing steps are over, that many more steps
** succeed and the next one fails (a put-back that works, then a close that
** does not). */
extern int gBinWriteFailAfter, gBinWriteFailCount, gBinWriteFailAgainAfter;
extern bool gBinCloseFailKeepsOpen;
/* The seams off (this one and ReplaceFileContents'), and a descriptor a
** failing close kept open closed. */
void BinSeamOff();
/* True when everything written reached the file. */
bool BinFlush(BinFile *f);
/* True when everything written reached the disk (flushed, then fsync). */
bool BinSync(BinFile *f);
/* Closes like BinClose; true when the close reported no error. When it
** reported one and `spare` is given, *spare gets the same open file (its
** lock still held) through which what the close may have lost can be
** written again; a spare is left closed after a close that succeeded. */
bool BinCloseChecked(BinFile *f, BinFile *spare = nullptr);

/* Creates (or truncates) a file and writes bytes; for new files only. */
bool WriteNewFile(const std::string &path, const void *data, size_t n);
/* Replaces the whole content of a file (settings files): written to a
** temporary file beside it, then renamed over it, so a failed write leaves
** the old content. Refused for a read-only file. */
bool ReplaceFileContents(const std::string &path, const void *data, size_t n);
/* Test seam for the settings writers' failure paths: while
** gReplaceFailAfter >= 0, that many more ReplaceFileContents calls
** succeed, then the next gReplaceFailCount calls fail without touching the
** file (as a full disk would), and the seam turns off (-1). */
extern int gReplaceFailAfter, gReplaceFailCount;
/* Whole file into out; false when it cannot be read. */
bool ReadWholeBinary(const std::string &path, std::vector<uint8_t> *out);

inline uint8_t GetU8(const uint8_t *p) { return p[0]; }
inline uint16_t GetU16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }
inline uint32_t GetU24(const uint8_t *p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16); }
inline uint32_t GetU32(const uint8_t *p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }
float GetF32(const uint8_t *p);
inline void PutU8(uint8_t *p, uint8_t v) { p[0] = v; }
inline void PutU16(uint8_t *p, uint16_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }
inline void PutU24(uint8_t *p, uint32_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); p[2] = (uint8_t)(v >> 16); }
inline void PutU32(uint8_t *p, uint32_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); p[2] = (uint8_t)(v >> 16); p[3] = (uint8_t)(v >> 24); }
void PutF32(uint8_t *p, float v);
