/*
** Message tables. Owns gMessageTableEn, gMessageTableFr and gMessages;
** gMessages is set by SelectMessageTable() at start-up and only read
** afterwards. The texts are kept in UTF-8, the program's working encoding.
*/
#include "session/error.h"

#include "session/OpenZuvFile.h"

// The indexes here are those MessageText and LoadErrorMessageIndex use: 4 to 8 are the load
// errors, and entry 14 takes an int through "%d". The 29 texts are followed by a null entry.
const char *const gMessageTableEn[30] = {
    "Error",
    "Please choose a Track and a Session",
    "Not available on this channel",
    "Please choose a Pilot (click on the corresponding column)",
    "Error in file parsing : Incoherent counters",
    "Error in file parsing : Incoherent data table",
    "Error in file parsing : No Channel found",
    "Error in file parsing : Unable to open the file",
    "Error in file parsing : General Error",
    "Please select a map first",
    "No interface found",
    "Please give a name to the interface",
    "Please give a name to the screen",
    "No file selected",
    "File Path too long (%d/350)",
    "No maps available",
    "Info",
    "No GPS data available",
    "File %s created",
    "Choose a 'Pilot A' first",
    "Open file",
    "Select for compare",
    "Select for Pilot A",
    "Select for Pilot B",
    "Delete",
    "Channel setup",
    "Zero to cursor",
    "Add to Data Window",
    "Remove from Data Window",
    nullptr,
};

// Entries follow the English order exactly, since the same index picks the text in either table.
const char *const gMessageTableFr[30] = {
    "Erreur",
    "Veuillez choisir un circuit et une session.",
    "Non disponible sur ce canal.",
    "Veuillez choisir un pilote (cliquez sur sa colonne).",
    "Erreur de lecture du fichier : compteurs incohérents.",
    "Erreur de lecture du fichier : table des canaux incohérente.",
    "Erreur de lecture du fichier : aucun canal trouvé.",
    "Erreur de lecture du fichier : le fichier ne peut pas être ouvert.",
    "Erreur de lecture du fichier : erreur générale.",
    "Veuillez d'abord choisir un tracé.",
    "Aucune interface disponible.",
    "Veuillez donner un nom à l'interface.",
    "Veuillez donner un nom à l'écran.",
    "Aucun fichier sélectionné.",
    "Chemin de fichier trop long (%d/350).",
    "Aucun tracé disponible.",
    "Info",
    "Le fichier ne contient pas de données GPS.",
    "Le fichier %s a été créé.",
    "Choisissez d'abord le pilote A.",
    "Ouvrir le fichier",
    "Sélectionner pour comparaison",
    "Sélectionner pour le pilote A",
    "Sélectionner pour le pilote B",
    "Supprimer",
    "Configuration du canal",
    "Zéro au curseur",
    "Ajouter à la fenêtre de données",
    "Retirer de la fenêtre de données",
    nullptr,
};

// It stays null until SelectMessageTable picks a table; MessageText and LangText then fall back to
// English.
const char *const *gMessages = nullptr;

void SelectMessageTable(int language)
{
    // Any language other than 0 or 1 leaves the earlier choice in place, or null if none was made.
    if (language == 0)
        gMessages = gMessageTableEn;
    else if (language == 1)
        gMessages = gMessageTableFr;
}

void ResetMessageTable()
{
    // After the reset, MessageText reads the English table again and LangText returns English.
    gMessages = nullptr;
}

int LoadErrorMessageIndex(int code)
{
    // Each load code maps to its text: -70 to 7 (unable to open), -20 to 4 (counters), -50 to 6
    // (no channel) and -60 to 5 (data table). Every other code, 0 included, maps to 8 (general
    // error). Reordering a table breaks these numbers.
    switch (code) {
    case -70: return 7;
    case -20: return 4;
    case -50: return 6;
    case -60: return 5;
    default: return 8;
    }
}

const char *LoadErrorText(int code)
{
    // LOAD_ERR_NO_COMMON is tested first because it has no table entry; LoadErrorMessageIndex
    // would give it the general error.
    if (code == LOAD_ERR_NO_COMMON)
        return LangText("The two sessions have no channel in common: they cannot be compared.",
                        "Les deux sessions n'ont aucun canal en commun : elles ne peuvent pas être comparées.");
    return MessageText(LoadErrorMessageIndex(code));
}

std::string LoadErrorMessage(int code, const std::vector<std::string> &files)
{
    // The files, when given, follow a blank line. For example, two files "a" and "b" give the text
    // followed by "\n\nFiles: a\nb", while a single file uses "File: ".
    std::string text = LoadErrorText(code);
    if (files.empty())
        return text;
    text += files.size() == 1 ? LangText("\n\nFile: ", "\n\nFichier : ") : LangText("\n\nFiles: ", "\n\nFichiers : ");
    for (size_t i = 0; i < files.size(); i++)
        text += (i ? "\n" : "") + files[i];
    return text;
}

// The order must follow EditMessage, with one entry per value up to EDIT_MSG_COUNT. Texts with %s,
// and the last one with %s and %d, expect the caller to format them.
static const char *const kEditMessagesEn[EDIT_MSG_COUNT] = {
    "The session file %s could not be written; it was left as it was.",
    "Please choose a lap first (not the whole session)",
    "The split point must lie inside the lap",
    "The session file holds no more laps",
    "There is no lap after this one",
    "The raw values of the points must increase from one point to the next",
    "The session file %s was replaced or changed since it was opened; nothing was written.\n"
    "Open the sessions again now?",
    "The session file %s is read-only: it is open for viewing only and was not changed.",
    "The session information could not be written into %s; the file was left as it was.",
    "The minimum must not be above the maximum; nothing was changed.",
    "Please give the channel a name; nothing was changed.",
    "The session file %s holds no recorded laps: nothing was restored.",
    "The session file %s is read-only: the lap name was not changed.",
    "The session file %s was replaced or changed since it was opened: the lap name was not written.\n"
    "Open the sessions again to rename its laps.",
    "The session file %s is of a version that keeps no lap names: the name was not changed.",
    "The session file %s comes from a logger that keeps no lap names: the name was not changed.",
    "The minimum of channel %s must not be above its maximum; nothing was changed.",
    "Pilot B's laps cannot be shifted: the first lap already starts at the first sample of the session file. "
    "Nothing was changed.",
    "Pilot B's laps cannot be shifted: the last lap would start after the end of the session file. "
    "Nothing was changed.",
    "A lap name cannot hold the character \"%s\": session files keep Western European characters only. "
    "The name was not changed.",
    "The laps of the session file %s are already the laps as recorded: there is nothing to restore.",
    "The session file %s could not be written, and its old content could not be put back: "
    "the file may be damaged. Keep a copy of it before opening it again.",
    "Pilot B's traces are not shifted: there is no shift to apply. Shift them with the Up and Down arrows first.",
    "Pilot B's laps are shifted in time: show the graphs against time, shift the traces, then apply.",
    "The session file %s is in use by another program: it cannot be changed now. Nothing was changed.",
    "The name \"%s\" is longer than the %d characters the file keeps: nothing was changed.",
};

// The French texts are in the same order as the English ones, since EditMessageText picks both by
// the same index.
static const char *const kEditMessagesFr[EDIT_MSG_COUNT] = {
    "Le fichier de session %s n'a pas pu être écrit ; il est resté inchangé.",
    "Veuillez d'abord choisir un tour (pas la session entière).",
    "Le point de coupure doit se trouver dans le tour.",
    "Le fichier de session ne peut pas contenir plus de tours.",
    "Il n'y a pas de tour après celui-ci.",
    "Les valeurs brutes des points doivent croître d'un point au suivant.",
    "Le fichier de session %s a été remplacé ou modifié depuis son ouverture ; rien n'a été écrit.\n"
    "Voulez-vous rouvrir les sessions maintenant ?",
    "Le fichier de session %s est en lecture seule : il est ouvert en consultation et n'a pas été modifié.",
    "Les informations de session n'ont pas pu être écrites dans %s ; le fichier est resté inchangé.",
    "Le minimum ne doit pas dépasser le maximum ; rien n'a été modifié.",
    "Veuillez donner un nom au canal ; rien n'a été modifié.",
    "Le fichier de session %s ne contient aucun tour enregistré : rien n'a été restauré.",
    "Le fichier de session %s est en lecture seule : le nom du tour n'a pas été modifié.",
    "Le fichier de session %s a été remplacé ou modifié depuis son ouverture : le nom du tour n'a pas été écrit.\n"
    "Rouvrez les sessions pour renommer ses tours.",
    "Le fichier de session %s est d'une version qui ne conserve pas les noms de tours : le nom n'a pas été modifié.",
    "Le fichier de session %s provient d'un enregistreur qui ne conserve pas les noms de tours : le nom n'a pas été modifié.",
    "Le minimum du canal %s ne doit pas dépasser son maximum ; rien n'a été modifié.",
    "Les tours du pilote B ne peuvent pas être décalés : le premier tour commence déjà au premier "
    "échantillon du fichier de session. Rien n'a été modifié.",
    "Les tours du pilote B ne peuvent pas être décalés : le dernier tour commencerait après la fin "
    "du fichier de session. Rien n'a été modifié.",
    "Un nom de tour ne peut pas contenir le caractère « %s » : les fichiers de session ne gardent que "
    "les caractères d'Europe de l'Ouest. Le nom n'a pas été modifié.",
    "Les tours du fichier de session %s sont déjà ceux enregistrés : il n'y a rien à restaurer.",
    "Le fichier de session %s n'a pas pu être écrit, et son ancien contenu n'a pas pu être remis : "
    "le fichier est peut-être endommagé. Gardez-en une copie avant de le rouvrir.",
    "Les courbes du pilote B ne sont pas décalées : il n'y a aucun décalage à appliquer. Décalez-les "
    "d'abord avec les flèches haut et bas.",
    "Les tours du pilote B se décalent en temps : affichez les graphes en temps, décalez les courbes, "
    "puis appliquez.",
    "Le fichier de session %s est utilisé par un autre programme : il ne peut pas être modifié pour "
    "l'instant. Rien n'a été modifié.",
    "Le nom « %s » dépasse les %d caractères que garde le fichier : rien n'a été modifié.",
};

const char *EditMessageText(EditMessage which)
{
    // A value outside the enum gives an empty text instead of reading outside the tables.
    if (which < 0 || which >= EDIT_MSG_COUNT)
        return "";
    return LangText(kEditMessagesEn[which], kEditMessagesFr[which]);
}

const char *MessageText(int index)
{
    // The index is not checked: 0 to 28 are texts, and 29 is the null entry.
    return gMessages ? gMessages[index] : gMessageTableEn[index];
}

const char *LangText(const char *english, const char *french)
{
    // Only the French table's pointer picks French, so a null or English table gives English.
    return gMessages == gMessageTableFr ? french : english;
}

const char *LabelSeparator()
{
    // The French form puts a space before the colon.
    return LangText(": ", " : ");
}
