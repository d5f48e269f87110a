#pragma once
/*
** File > Export File: the CSV dialog EXPORT (laps and channels of pilot A
** or B, a folder, a row rate), the spreadsheet workbook of pilot A and the
** KVRN file of pilot A's shown lap. The writers are session/exports; every
** failure they return is reported here. The dialog's panel is gExportPanel,
** loaded once at start-up; its pilot is gCurrentPilot, set when it opens.
** User-interface thread only.
*/

/* Opens the CSV dialog for pilot 0 (A) or 1 (B) after a folder choice. */
void ExportPilotCsv(int pilotIndex);
/* Fills the dialog's lap and channel lists from the pilot; nothing checked. */
void FillExportLists(int pilotIndex);

/* Menu callbacks of File > Export File, and the dialog's Export button. */
void ExportPilotRef(int menuBar, int menuItem, void *callbackData, int panel);
void ExportPilotA(int menuBar, int menuItem, void *callbackData, int panel);
void ExportDataExcel(int menuBar, int menuItem, void *callbackData, int panel);
void ExportFileKVRN(int menuBar, int menuItem, void *callbackData, int panel);
int ExportData(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the callbacks above under their resource names. */
void RegisterExportCallbacks();
