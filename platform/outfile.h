#pragma once
/*
** Output files written whole or not at all (exports and other files the
** program creates for the user).
**
** OutFileOpen creates a temporary file beside the target; the bytes go
** there, and only OutFileCommit, once every byte is written, flushed and
** closed, renames it over the target. A failure at any step, or a file
** dropped without a commit, removes the temporary file, so a half-written
** file never appears under the target's name and an older target stays as
** it was. An existing target without write permission is refused, as a
** settings file is (ReplaceFileContents).
**
** Paths are system paths (see files.h). After a false return,
** OutFileError() tells why in words (the system's reason included).
*/
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

struct OutFile {
    FILE *fp = nullptr;        /* the temporary file, open while writing */
    std::string target;        /* host path of the file to create */
    std::string temp;          /* host path of the temporary file */
    std::string error;         /* the first failure in words, empty while all is well */
    OutFile() = default;
    OutFile(const OutFile &) = delete;
    OutFile &operator=(const OutFile &) = delete;
    ~OutFile();                /* abandons a file not committed */
};

bool OutFileOpen(OutFile *f, const std::string &path);
/* False once any write has failed (later writes do nothing). */
bool OutFileWrite(OutFile *f, const void *data, size_t n);
inline bool OutFileWrite(OutFile *f, std::string_view text) { return OutFileWrite(f, text.data(), text.size()); }
/* Closes and renames over the target; false (target untouched) on failure. */
bool OutFileCommit(OutFile *f);
/* Closes and removes the temporary file. */
void OutFileAbandon(OutFile *f);
inline const std::string &OutFileError(const OutFile *f) { return f->error; }
