/*
** Keys of the main window. The table, one action per key press:
**
**   Up / Down arrow              pilot B's traces one step forward / back (time mode)
**   Page Up / Page Down          next / previous valid lap of the last used lap ring
**   F1                           the help page (the menu's F1 then shows the shortcuts)
**   Left / Right arrow, F6 / F7  cursor one fiftieth of the window back / forward
**   Shift + those                zoomed window moved back / forward by its width
**
** The graphs turn their arrow keys into F6 / F7 (their own cursors never
** move on a key), so both spellings arrive here. A key typed on any part of
** the main window (a graph, a toolbar list, a button) acts so, and the
** control does not take it as well; only a field being typed in keeps its
** keys. Owns no state.
*/
#include "shell/clavier.h"

#include "platform/ui/ui.h"
#include "shell/Initialisation.h"
#include "shell/help.h"
#include "shell/maininterface.h"
#include "views/curseurs.h"
#include "views/gestiontours.h"
#include "views/pangraphes.h"
#include "views/readouts.h"

static PageGraphes *ShownPage()
{
    return gScreenState == 1 ? gCurrentPage : nullptr;
}

static void PlaceCursor(PageGraphes *page, float x)
{
    DeplaceCurseurs(page, x, 5, 0.0f);
    ProcessDrawEvents();
    UpdateCursorReadouts(x, page);
}

void StepCursor(int direction)
{
    PageGraphes *page = ShownPage();
    if (!page)
        return;
    const int l = page->niveauZoom;
    const float lo = page->zoomMin[l], hi = page->zoomMax[l];
    float x = page->curseur + (float)direction * (hi - lo) / 50.0f;
    x = x < lo ? lo : x > hi ? hi : x;
    page->curseur = x;
    AutoScrollCurseur(page, x);
    ProcessDrawEvents();
    PlaceCursor(page, x);
}

void MoveZoomWindow(int direction)
{
    PageGraphes *page = ShownPage();
    if (!page || page->niveauZoom < 1)
        return;
    const float w = page->zoomMax[1] - page->zoomMin[1], end = page->zoomMax[0];
    if (direction < 0) {
        if (page->zoomMin[1] - w >= 0.0f) {
            page->zoomMin[1] -= w;
            page->zoomMax[1] -= w;
        } else {
            page->zoomMin[1] = 0.0f;
            page->zoomMax[1] = w;
        }
    } else {
        if (page->zoomMax[1] + w <= end) {
            page->zoomMin[1] += w;
            page->zoomMax[1] += w;
        } else {
            page->zoomMin[1] = end - w;
            page->zoomMax[1] = end;
        }
    }
    page->curseur = (page->zoomMin[1] + page->zoomMax[1]) / 2.0f;
    ApplyZoomWindow(page);
    PlaceCursor(page, page->curseur);
}

/* Whether the focused control of the panel is a field the user types
** in: there the keys are the field's. */
static bool TypingInField(int panel)
{
    int ctrl = 0, kind = 0, mode = VAL_INDICATOR;
    if (panel <= 0 || GetActiveCtrl(panel, &ctrl) != 0 || ctrl <= 0 ||
        GetCtrlAttribute(panel, ctrl, ATTR_CTRL_KIND, &kind) != 0)
        return false;
    if (kind == CTRL_TEXT_BOX)
        return true;
    return (kind == CTRL_STRING || kind == CTRL_NUMERIC) && GetCtrlAttribute(panel, ctrl, ATTR_CTRL_MODE, &mode) == 0 &&
           mode == VAL_HOT;
}

int MainWindowKey(int panel, int key)
{
    return TypingInField(panel) ? 0 : MainPanelKeyPress(key);
}

int MainPanelKeyPress(int key)
{
    const int vkey = GetKeyPressEventVirtualKey(key);
    const int mods = GetKeyPressEventModifiers(key);
    const bool shiftAlone = mods == VAL_SHIFT_MODIFIER;
    PageGraphes *page = ShownPage();
    switch (vkey) {
    case VAL_UP_ARROW_VKEY:
    case VAL_DOWN_ARROW_VKEY:
        if (page && page->tempsDistance == 0)
            PanCourbes(vkey == VAL_UP_ARROW_VKEY ? 1 : -1);
        return 1;
    case VAL_PAGE_UP_VKEY:
        StepFocusedLap(1);
        return 1;
    case VAL_PAGE_DOWN_VKEY:
        StepFocusedLap(-1);
        return 1;
    case VAL_F1_VKEY:
        ShowHelpPage(gHelpContext);
        return 0;   /* not taken: the menu's F1 shows the shortcuts next */
    case VAL_LEFT_ARROW_VKEY:
    case VAL_F6_VKEY:
    case VAL_RIGHT_ARROW_VKEY:
    case VAL_F7_VKEY: {
        const int direction = (vkey == VAL_LEFT_ARROW_VKEY || vkey == VAL_F6_VKEY) ? -1 : 1;
        if (shiftAlone)
            MoveZoomWindow(direction);
        else
            StepCursor(direction);
        return 1;
    }
    default:
        return 0;
    }
}
