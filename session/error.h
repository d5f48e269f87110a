#pragma once
/*
** Message tables: the 29 user texts of the program in English and French,
** and the choice between them made once at start-up. Only the top layer
** (commands, the open sequence) shows them; readers return codes, and
** LoadErrorText() turns a load code into its text.
*/

#include <string>
#include <vector>

extern const char *const gMessageTableEn[30];   /* 29 texts, then a null entry */
extern const char *const gMessageTableFr[30];
/* The table of the chosen language; null until SelectMessageTable() runs.
** Set at start-up only, read everywhere (user-interface thread). */
extern const char *const *gMessages;

/* Text `index` of the chosen table (English while no table is chosen). */
const char *MessageText(int index);

/* 0 English, 1 French; any other value leaves gMessages as it is. */
void SelectMessageTable(int language);
/* Back to no table, as before the start-up chose one (test resets). */
void ResetMessageTable();

/* Index in the message table of the text that reports a load result:
** -70 -> 7, -20 -> 4, -50 -> 6, -60 -> 5, any other negative code -> 8. */
int LoadErrorMessageIndex(int code);
/* That text in the chosen table (English while no table is chosen). */
const char *LoadErrorText(int code);
/* The message of a failed open: LoadErrorText, then the file (or the files)
** it is about, so the user knows which of a pair failed. */
std::string LoadErrorMessage(int code, const std::vector<std::string> &files);

/* Texts of the session edits (lap tools, channel settings) in the chosen
** language, beside the tables' 29. */
enum EditMessage {
    EDIT_MSG_WRITE_FAILED,   /* "The session file %s could not be written; it was left as it was." */
    EDIT_MSG_NO_LAP,         /* the command needs a lap shown, not the whole session */
    EDIT_MSG_SPLIT_POINT,    /* a split point outside the lap */
    EDIT_MSG_TABLE_FULL,     /* a split into more laps than the file holds */
    EDIT_MSG_NO_NEXT_LAP,    /* a merge of the last lap */
    EDIT_MSG_CAL_POINTS,     /* calibration points whose raw values do not increase */
    EDIT_MSG_FILE_REPLACED,  /* the session file is no longer the one loaded (%s); offers to reopen */
    EDIT_MSG_READ_ONLY,      /* the session file %s is read-only */
    EDIT_MSG_INFO_NOT_WRITTEN,   /* Session Information's failed write (%s) */
    EDIT_MSG_MIN_ABOVE_MAX,  /* a channel's minimum above its maximum */
    EDIT_MSG_EMPTY_NAME,     /* a channel without a name */
    EDIT_MSG_NO_RECORDED_LAPS,   /* Restore of a file (%s) whose recorded table holds no lap */
    EDIT_MSG_NAME_READ_ONLY,     /* a lap rename into a read-only file (%s) */
    EDIT_MSG_NAME_REPLACED,      /* a lap rename into a loaded file (%s) replaced since the open */
    EDIT_MSG_NAME_OLD_VERSION,   /* a lap rename into a file (%s) of version 1 */
    EDIT_MSG_NAME_OTHER_LOGGER,  /* a lap rename into a file (%s) of a logger without lap names */
    EDIT_MSG_CHANNEL_MIN_ABOVE_MAX,   /* a row of the channel table (%s) with its minimum above its maximum */
    EDIT_MSG_SHIFT_FIRST,    /* pilot B's laps cannot move earlier: the first lap starts at the file's start */
    EDIT_MSG_SHIFT_LAST,     /* pilot B's laps cannot move later: the last lap would start past the file's end */
    EDIT_MSG_NAME_CHARACTER, /* a lap name with a character (%s) that session files cannot keep */
    EDIT_MSG_NOTHING_TO_RESTORE,   /* Restore of a file (%s) whose working laps are the recorded ones */
    EDIT_MSG_WRITE_DAMAGED,  /* a failed write (%s) whose old bytes could not be put back */
    EDIT_MSG_NO_SHIFT,       /* Shift of pilot B while its traces are not shifted */
    EDIT_MSG_SHIFT_TIME_ONLY,    /* Shift of pilot B while the graphs show distance */
    EDIT_MSG_LOCKED,         /* the session file %s is held locked by another program */
    EDIT_MSG_NAME_TOO_LONG,  /* a name (%s) longer than the %d characters the file keeps */
    EDIT_MSG_COUNT
};
const char *EditMessageText(EditMessage which);

/* A text that code sets on the screen (column titles, list items, popup
** titles and prompts): the French one when the French message table is
** chosen, else the English one. Both are UTF-8. */
const char *LangText(const char *english, const char *french);
/* What stands between a label and what it labels in a text put together
** by code ("A: RPM", "Track: Spa"): ": " in English, " : " in French,
** which sets a space before ":", as before ";", "?", "!" and "%". */
const char *LabelSeparator();
