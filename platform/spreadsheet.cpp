/*
** Workbooks over libxlsxwriter in constant-memory mode (each row is written
** out when the next one starts, texts inline), into a temporary file renamed
** over the target at the end; the desktop's opener through DesktopOpen
** (platform/browser). See spreadsheet.h.
*/
#include "platform/spreadsheet.h"

#include "platform/browser.h"
#include "platform/files.h"


#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

struct SpreadsheetImpl {
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    std::string target;   /* host path */
    std::string temp;     /* host path of the file libxlsxwriter writes */
};

Spreadsheet::Spreadsheet() = default;
Spreadsheet::~Spreadsheet()
{
    SpreadsheetDiscard(this);
}

static std::vector<std::string> *gRecordedOpens = nullptr;   /* tests only; UI thread */

/* Permissions of a new file: read and write as the process's umask allows
** (mkstemp alone would leave the file private to its owner). */
static mode_t NewFileMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

static bool Fail(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
    return false;
}

bool SpreadsheetCreate(Spreadsheet *book, const std::string &path, const std::string &sheetName,
                       std::string *error)
{
    SpreadsheetDiscard(book);
    auto impl = std::make_unique<SpreadsheetImpl>();
    impl->target = HostPath(path);
    struct stat st;
    if (stat(impl->target.c_str(), &st) == 0 &&
        (!S_ISREG(st.st_mode) || access(impl->target.c_str(), W_OK) != 0 ||
         (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
        return Fail(error, "cannot replace " + impl->target + ": " + std::strerror(EACCES));
    /* A name reserved beside the target, so the rename stays on one file system. */
    impl->temp = impl->target + ".tmp-XXXXXX";
    int fd = mkstemp(impl->temp.data());
    if (fd < 0)
        return Fail(error, "cannot create " + impl->target + ": " + std::strerror(errno));
    fchmod(fd, NewFileMode());
    close(fd);
    lxw_workbook_options options;
    std::memset(&options, 0, sizeof options);
    options.constant_memory = LXW_TRUE;
    impl->workbook = workbook_new_opt(impl->temp.c_str(), &options);
    if (impl->workbook)
        impl->sheet = workbook_add_worksheet(impl->workbook, sheetName.c_str());
    if (!impl->workbook || !impl->sheet) {
        book->impl = std::move(impl);
        SpreadsheetDiscard(book);
        return Fail(error, "cannot create the workbook " + path);
    }
    book->impl = std::move(impl);
    return true;
}

static bool CellFailed(lxw_error e, int row, std::string *error)
{
    if (e == LXW_NO_ERROR)
        return false;
    Fail(error, "cannot write row " + std::to_string(row + 1) + " of the workbook: " + lxw_strerror(e));
    return true;
}

bool SpreadsheetWriteTexts(Spreadsheet *book, int row, const std::vector<std::string> &texts, std::string *error)
{
    if (!book->impl || !book->impl->sheet)
        return Fail(error, "no workbook is open");
    for (size_t c = 0; c < texts.size(); c++)
        if (CellFailed(worksheet_write_string(book->impl->sheet, (lxw_row_t)row, (lxw_col_t)c,
                                              texts[c].c_str(), nullptr), row, error))
            return false;
    return true;
}

bool SpreadsheetWriteNumbers(Spreadsheet *book, int row, const double *values, int count, std::string *error)
{
    if (!book->impl || !book->impl->sheet)
        return Fail(error, "no workbook is open");
    if (row < 0 || row >= SPREADSHEET_MAX_ROWS)
        return Fail(error, "the sheet is full: row " + std::to_string(row + 1));
    for (int c = 0; c < count; c++) {
        if (!std::isfinite(values[c]))
            continue;
        if (CellFailed(worksheet_write_number(book->impl->sheet, (lxw_row_t)row, (lxw_col_t)c, values[c], nullptr),
                       row, error))
            return false;
    }
    return true;
}

bool SpreadsheetClose(Spreadsheet *book, std::string *error)
{
    if (!book->impl || !book->impl->workbook)
        return Fail(error, "no workbook is open");
    SpreadsheetImpl *impl = book->impl.get();
    lxw_error e = workbook_close(impl->workbook);
    impl->workbook = nullptr;
    impl->sheet = nullptr;
    if (e != LXW_NO_ERROR) {
        std::string text = "cannot write " + impl->target + ": " + lxw_strerror(e);
        SpreadsheetDiscard(book);
        return Fail(error, text);
    }
    if (rename(impl->temp.c_str(), impl->target.c_str()) != 0) {
        std::string why = std::strerror(errno);
        std::string target = impl->target;
        SpreadsheetDiscard(book);
        return Fail(error, "cannot write " + target + ": " + why);
    }
    book->impl.reset();
    return true;
}

void SpreadsheetDiscard(Spreadsheet *book)
{
    if (!book->impl)
        return;
    if (book->impl->workbook)
        lxw_workbook_free(book->impl->workbook);   /* frees without writing */
    if (!book->impl->temp.empty())
        unlink(book->impl->temp.c_str());
    book->impl.reset();
}

/* The desktop's opener: xdg-open, or the program $LUNVO_SPREADSHEET_PROGRAM
** names (tests, other desktops). */
static std::string OpenerProgram()
{
    const char *program = std::getenv("LUNVO_SPREADSHEET_PROGRAM");
    return program && *program ? program : "xdg-open";
}

int SpreadsheetOpen(const std::string &path, DesktopOpenDone done, void *data)
{
    std::string host = HostPath(path);
    if (gRecordedOpens) {
        gRecordedOpens->push_back(host);
        return 0;
    }
    return DesktopOpen(host, done, data, OpenerProgram());
}

void SpreadsheetRecordOpens(std::vector<std::string> *log)
{
    gRecordedOpens = log;
}
