/*
** The export commands (see exportdialog.h): File > Export File's CSV
** dialog, the workbook and the KVRN file. The files themselves are written
** by session/exports; this module asks, reports and closes the dialog.
**
** Module state: none of its own; the CSV dialog's pilot is gCurrentPilot,
** set when the dialog opens. User-interface thread only.
*/
#include "shell/exportdialog.h"

#include "platform/files.h"
#include "platform/spreadsheet.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/exports.h"
#include "session/settings.h"
#include "uir/ecranprincipal.h"
#include "views/panels.h"

#include <ctime>
#include <string>
#include <vector>

/* ---- messages -------------------------------------------------------------
** The failures reported here have no entry in the message tables; they
** follow the chosen language like those. */
enum { MSG_TITLE, MSG_CSV_FAILED, MSG_NO_FOLDER, MSG_BOOK_FAILED, MSG_BOOK_NOT_OPENED, MSG_KVRN_EMPTY,
       MSG_KVRN_LONG, MSG_KVRN_FAILED, MSG_NO_LAP, MSG_CSV_DONE_ONE, MSG_CSV_DONE, MSG_KVRN_DONE, MSG_BOOK_DONE,
       MSG_TICK_LAPS, MSG_TICK_CHANNELS, MSG_TICK_BOTH };
// The English and French tables are both indexed by the MSG_ enum, so they need one entry per id,
// in enum order.
static const char *const kTextsEn[] = {
    "Export",
    "The export stopped: %s\n\n%d of %d files were written.",
    "Please choose an export folder.",
    "The workbook could not be written: %s",
    "No program could open the workbook %s.",
    "The shown lap has no distance point at 10 Hz: nothing to export.",
    "The shown lap is too long for the KVRN table (%d points at 10 Hz, %u units; at most 8192 and 8191).",
    "The KVRN file could not be written: %s",
    "No lap is shown.",
    "The file %s was written.",
    "%d files were written in %s.",
    "Export written to %s.",
    "The workbook %s was written.",
    "Please tick the laps to export.",
    "Please tick the channels to export.",
    "Please tick the laps and the channels to export.",
};
static const char *const kTextsFr[] = {
    "Exportation",
    "L'exportation s'est arrêtée : %s\n\nFichiers écrits : %d sur %d.",
    "Veuillez choisir un dossier d'exportation.",
    "Le classeur n'a pas pu être écrit : %s",
    "Aucun programme n'a pu ouvrir le classeur %s.",
    "Le tour affiché n'a aucun point de distance à 10 Hz : rien à exporter.",
    "Le tour affiché est trop long pour la table KVRN (%d points à 10 Hz, %u unités ; au plus 8192 et 8191).",
    "Le fichier KVRN n'a pas pu être écrit : %s",
    "Aucun tour n'est affiché.",
    "Le fichier %s a été écrit.",
    "%d fichiers ont été écrits dans %s.",
    "Le fichier %s a été exporté.",
    "Le classeur %s a été écrit.",
    "Veuillez cocher les tours à exporter.",
    "Veuillez cocher les canaux à exporter.",
    "Veuillez cocher les tours et les canaux à exporter.",
};
static const char *Text(int id)
{
    return LangText(kTextsEn[id], kTextsFr[id]);
}

// When no dialog pilot has been set, the first pilot is used.
static const PilotSession *DialogPilot()
{
    return gCurrentPilot ? gCurrentPilot : gPilots[0];
}

// Each item's value is the channel or lap index, which CheckedValues later returns. Any index
// other than 1 lists pilot 0.
void FillExportLists(int pilotIndex)
{
    const PilotSession *pilot = gPilots[pilotIndex == 1 ? 1 : 0];
    ClearListCtrl(gExportPanel, EXPORT_LISTCHAN);
    for (int c = 0; c < pilot->nbChannels && (size_t)c < pilot->channels.size(); c++)
        InsertListItem(gExportPanel, EXPORT_LISTCHAN, -1, pilot->channels[(size_t)c].label, c);
    ClearListCtrl(gExportPanel, EXPORT_LISTLAPS);
    for (int k = 0; k < pilot->nbLaps && (size_t)k < pilot->laps.size(); k++)
        InsertListItem(gExportPanel, EXPORT_LISTLAPS, -1, pilot->laps[(size_t)k].timeText, k);
}

void ExportPilotCsv(int pilotIndex)
{
    if (gExportPanel <= 0)
        return;
    std::string folder;
    // Cancelling the folder choice opens no dialog and leaves gCurrentPilot unchanged.
    if (DirSelectPopup("c:", LangText("Export Directory", "Dossier d'exportation"), true, true, &folder) != 1)
        return;
    // The pilot is set before the lists are filled, so ExportData reads the channels that were
    // listed.
    gCurrentPilot = gPilots[pilotIndex == 1 ? 1 : 0];
    SetCtrlVal(gExportPanel, EXPORT_DIRECTORY, folder);
    FillExportLists(pilotIndex);
    InstallPopup(gExportPanel);
}

void ExportPilotRef(int, int, void *, int)
{
    ExportPilotCsv(0);
}

void ExportPilotA(int, int, void *, int)
{
    // Pilot A's export exists only when two pilots are loaded.
    if (gNbPilots == 2)
        ExportPilotCsv(1);
}

/* Indexes (item values) of the checked items of a check list, in list order. */
static std::vector<int> CheckedValues(int panel, int control)
{
    std::vector<int> out;
    int n = 0;
    GetNumListItems(panel, control, &n);
    for (int i = 0; i < n; i++) {
        int checked = 0, value = 0;
        // Items whose check state or value cannot be read are left out.
        if (IsListItemChecked(panel, control, i, &checked) == 0 && checked &&
            GetValueFromIndex(panel, control, i, &value) == 0)
            out.push_back(value);
    }
    return out;
}

int ExportData(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const PilotSession *pilot = DialogPilot();
    std::string folder;
    double frequency = 10.0;
    CsvColumns columns;
    GetCtrlVal(panel, EXPORT_DIRECTORY, &folder);
    GetCtrlVal(panel, EXPORT_TIME, &columns.withTime);
    GetCtrlVal(panel, EXPORT_DIST, &columns.withDistance);
    GetCtrlVal(panel, EXPORT_FREQ, &frequency);
    columns.frequency = (float)frequency;
    // Checked values outside the pilot's channels are skipped.
    for (int c : CheckedValues(panel, EXPORT_LISTCHAN))
        if (c >= 0 && (size_t)c < pilot->channels.size())
            columns.channels.push_back(&pilot->channels[(size_t)c]);
    const std::vector<int> laps = CheckedValues(panel, EXPORT_LISTLAPS);
    folder = TrimBlanks(folder);
    if (laps.empty() || columns.channels.empty()) {
        /* Nothing would be written: the dialog stays for the user to tick. */
        MessagePopup(Text(MSG_TITLE), Text(laps.empty() ? (columns.channels.empty() ? MSG_TICK_BOTH : MSG_TICK_LAPS)
                                                        : MSG_TICK_CHANNELS));
        return 0;
    }
    if (folder.empty()) {
        MessagePopup(Text(MSG_TITLE), Text(MSG_NO_FOLDER));
        return 0;
    }
    std::vector<std::string> written;
    std::string error;
    // The export runs to completion inside this call, with the hourglass shown meanwhile.
    SetMouseCursor(VAL_HOUR_GLASS_CURSOR);
    int r = ExportLapsCsv(pilot, laps, columns, folder, &written, &error);
    SetMouseCursor(VAL_DEFAULT_CURSOR);
    if (r != 0) {
        /* The dialog stays, so another folder can be tried. */
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_CSV_FAILED), error.c_str(), (int)written.size(), (int)laps.size()));
        return 0;
    }
    // The dialog closes only on success. One file is named; several give a count and the folder;
    // none shows no message.
    RemovePopup(0);
    if (written.size() == 1)
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_CSV_DONE_ONE), written[0].c_str()));
    else if (!written.empty())
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_CSV_DONE), (int)written.size(), HostPath(folder).c_str()));
    return 0;
}

/* The opener of a written workbook has ended, possibly long after: its
** failure waits for whatever the user is doing. */
static void WorkbookOpenerEnded(const std::string &hostPath, bool shown, void *)
{
    // Only a failure to show the workbook is reported, and it is reported through
    // LateMessagePopup.
    if (!shown)
        LateMessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_BOOK_NOT_OPENED), hostPath.c_str()));
}

void ExportDataExcel(int, int, void *, int)
{
    // Only the first pilot's laps are exported.
    const PilotSession *pilot = gPilots[0];
    if (gNbPilots < 1 || pilot->nbLaps < 1)
        return;
    const std::string path = WorkbookPathFor(pilot);
    std::string error;
    int rows = 0;
    SetMouseCursor(VAL_HOUR_GLASS_CURSOR);
    int r = ExportLapsWorkbook(pilot, path, &rows, &error);
    SetMouseCursor(VAL_DEFAULT_CURSOR);
    if (r != 0) {
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_BOOK_FAILED), error.c_str()));
        return;
    }
    /* Where it was written, at once; that no program opened it, whenever
    ** the opener says so. Nothing waits for the opener. */
    const int started = SpreadsheetOpen(path, WorkbookOpenerEnded, nullptr);
    MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_BOOK_DONE), HostPath(path).c_str()));
    // A non-zero start result reports at once that no program opened the workbook; otherwise
    // WorkbookOpenerEnded reports later.
    if (started != 0)
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_BOOK_NOT_OPENED), HostPath(path).c_str()));
}

void ExportFileKVRN(int, int, void *, int)
{
    const PilotSession *pilot = gPilots[0];
    const LapRecord *lap = pilot->currentLap;
    if (gNbPilots < 1 || !lap) {
        MessagePopup(Text(MSG_TITLE), Text(MSG_NO_LAP));
        return;
    }
    const std::vector<uint32_t> d = KvrnDistances(lap);
    std::vector<uint16_t> words;
    if (d.empty()) {
        MessagePopup(Text(MSG_TITLE), Text(MSG_KVRN_EMPTY));
        return;
    }
    // A negative result means the lap does not fit the table; the message gives the point count
    // and the last distance.
    if (BuildDistanceIndexTable(&words, d.data(), (int)d.size()) < 0) {
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_KVRN_LONG), (int)d.size(), d.back()));
        return;
    }
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // The file name is built from the local time of the export.
    const std::string path = KvrnFileName(local);
    std::string error;
    if (WriteIntelHex(path, (int)words.size(), words.data(), &error) != 0) {
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_KVRN_FAILED), error.c_str()));
        return;
    }
    // This title is a literal "Info", not one of the language texts.
    MessagePopup("Info", CFormat(Text(MSG_KVRN_DONE), HostPath(path).c_str()));
}

void RegisterExportCallbacks()
{
    RegisterCallback("ExportPilotRef", ExportPilotRef);
    RegisterCallback("ExportPilotA", ExportPilotA);
    RegisterCallback("ExportDataExcel", ExportDataExcel);
    RegisterCallback("ExportFileKVRN", ExportFileKVRN);
    RegisterCallback("ExportData", ExportData);
}
