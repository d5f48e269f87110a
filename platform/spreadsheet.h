#pragma once
/*
** Spreadsheet workbooks: a real .xlsx file with one named sheet, written
** row by row (over libxlsxwriter, kept out of sight), and the desktop's
** default application opened on it (the "visible application").
**
** The rows go to a temporary file beside the target, streamed with little
** memory whatever the row count; SpreadsheetClose renames the finished
** workbook over the target, so a failed export never leaves a partial .xlsx
** under the target's name. Rows and columns count from 0 (row 0 is the
** sheet's row 1, column 0 its column A). Every call returns false with
** words in *error (when given) on failure; after a failure only
** SpreadsheetDiscard (or the destructor) is useful.
*/
#include "platform/browser.h"

#include <memory>
#include <string>
#include <vector>

struct SpreadsheetImpl;

struct Spreadsheet {
    std::unique_ptr<SpreadsheetImpl> impl;
    Spreadsheet();
    ~Spreadsheet();   /* discards a workbook not closed */
    Spreadsheet(const Spreadsheet &) = delete;
    Spreadsheet &operator=(const Spreadsheet &) = delete;
};

/* Rows and columns a sheet can hold. */
enum { SPREADSHEET_MAX_ROWS = 1048576, SPREADSHEET_MAX_COLUMNS = 16384 };

/* A new workbook for the system path `path`, with one sheet named sheetName. */
bool SpreadsheetCreate(Spreadsheet *book, const std::string &path, const std::string &sheetName,
                       std::string *error = nullptr);
/* Texts into row `row` from column 0 on. */
bool SpreadsheetWriteTexts(Spreadsheet *book, int row, const std::vector<std::string> &texts,
                           std::string *error = nullptr);
/* Numbers into row `row` from column 0 on; a NaN or infinite value leaves
** its cell empty (the file format has no such numbers). */
bool SpreadsheetWriteNumbers(Spreadsheet *book, int row, const double *values, int count,
                             std::string *error = nullptr);
/* Writes the workbook out and puts it under its name. */
bool SpreadsheetClose(Spreadsheet *book, std::string *error = nullptr);
void SpreadsheetDiscard(Spreadsheet *book);

/* Opens a file (system path) with the desktop's default application for its
** type, through the desktop's opener (xdg-open, or the program named by
** $LUNVO_SPREADSHEET_PROGRAM) watched by DesktopOpen: returns at once, 0
** when the opener was started, -1 when it could not be; done (may be null)
** is told with the host path whenever the opener ends. */
int SpreadsheetOpen(const std::string &path, DesktopOpenDone done, void *data);
/* Tests: while log is set, SpreadsheetOpen appends the host path to it and
** returns 0 without starting anything (done is not told). Null restores the desktop. */
void SpreadsheetRecordOpens(std::vector<std::string> *log);
