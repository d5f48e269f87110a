#pragma once
/*
** Message tables: the 29 user texts of the program in English and French,
** and the choice between them made once at start-up. Only the top layer
** (commands, the open sequence) shows them; readers return codes, and
** LoadErrorText() turns a load code into its text.
*/

extern const char *const gMessageTableEn[30];   /* 29 texts, then a null entry */
extern const char *const gMessageTableFr[30];
/* The table of the chosen language; null until SelectMessageTable() runs.
** Set at start-up only, read everywhere (user-interface thread). */
extern const char *const *gMessages;

/* 0 English, 1 French; any other value leaves gMessages as it is. */
void SelectMessageTable(int language);

/* Index in the message table of the text that reports a load result:
** -70 -> 7, -20 -> 4, -50 -> 6, -60 -> 5, any other negative code -> 8. */
int LoadErrorMessageIndex(int code);
/* That text in the chosen table (English while no table is chosen). */
const char *LoadErrorText(int code);
