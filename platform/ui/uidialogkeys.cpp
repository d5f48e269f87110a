/*
** Escape and Enter in every window, by one rule instead of window by
** window: when neither the focused control's callback, the panel's
** callback nor a menu shortcut took the key, Escape presses the window's
** Cancel (or Close) button and Enter its default button (OK, else Apply,
** Export, Import or Save), as a click would. Escape in a popup without such a
** button is its close box. Enter on a focused command button presses that
** button; Enter in a text box stays a line break. While a drop-down list
** is open, both keys are the list's: Escape closes the list only.
**
** A button's role comes from its text in the panel resource (English,
** whatever language the panel is shown in). Owns no state.
*/
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "platform/ui/uicore.h"

UiDialogRole DialogRoleOfLabel(const std::string &resourceLabel, int *rank)
{
    static const char *const kDefault[] = {"OK", "Apply", "Export", "Import", "Save"};   /* by rank */
    static const char *const kCancel[] = {"Cancel", "Close"};
    *rank = 0;
    for (int i = 0; i < (int)(sizeof kDefault / sizeof kDefault[0]); i++)
        if (resourceLabel == kDefault[i]) {
            *rank = i;
            return DIALOG_ROLE_DEFAULT;
        }
    for (const char *s : kCancel)
        if (resourceLabel == s) return DIALOG_ROLE_CANCEL;
    return DIALOG_ROLE_NONE;
}

static bool Pressable(const UiControl *c)
{
    if (!c->body || !c->body->isEnabled()) return false;
    UiPanel *p = FindPanel(c->panel);
    return p && p->window && c->body->isVisibleTo(p->window);
}

/* The panel's button of that role (the best-ranked default), or null. */
static UiControl *RoleButton(UiPanel *p, UiDialogRole role)
{
    UiControl *best = nullptr;
    int bestRank = 99;
    for (auto &kv : p->controls) {
        UiControl *c = kv.second.get();
        if (c->kind != CTRL_COMMAND_BUTTON || c->dialogRole != role || !Pressable(c)) continue;
        if (!best || c->dialogRank < bestRank) {
            best = c;
            bestRank = c->dialogRank;
        }
    }
    return best;
}

/* A click on the button once the key has done its work in the focused
** widget (a number typed in a field is taken before OK reads it). */
static void PressLater(UiControl *c)
{
    QPointer<QAbstractButton> b = qobject_cast<QAbstractButton *>(c->body.data());
    if (!b) return;
    QTimer::singleShot(0, [b]() {
        if (b && b->isEnabled() && b->isVisible()) b->click();   /* not when the window went meanwhile */
    });
}

bool UiDialogKey(int panel, int control, int keyCode)
{
    const bool enter = keyCode == VAL_ENTER_VKEY, escape = keyCode == VAL_ESC_VKEY;
    if (!enter && !escape) return false;
    if (QApplication::activePopupWidget()) return false;   /* an open list takes them */
    UiControl *focus = control ? FindControl(panel, control) : nullptr;
    if (enter && focus && focus->kind == CTRL_TEXT_BOX) return false;
    if (enter && focus && focus->kind == CTRL_COMMAND_BUTTON && Pressable(focus)) {
        PressLater(focus);
        return true;
    }
    const UiDialogRole role = enter ? DIALOG_ROLE_DEFAULT : DIALOG_ROLE_CANCEL;
    UiPanel *top = nullptr;
    for (UiPanel *p = FindPanel(panel); p; p = FindPanel(p->parent)) {
        if (UiControl *b = RoleButton(p, role)) {
            PressLater(b);
            return true;
        }
        top = p;
    }
    if (escape && top && top->isPopup) {
        const int handle = top->handle;
        QTimer::singleShot(0, [handle]() {
            UiPanel *p = FindPanel(handle);
            if (p && p->isPopup && p->window->isVisible()) CallPanel(p, EVENT_CLOSE, 0, 0);
        });
        return true;
    }
    return false;
}
