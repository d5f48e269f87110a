/*
** Placeholders for the callbacks of commands not built yet (see
** callbacks_pending.h). The three lists hold the names the panel resources
** give to control, panel and menu callbacks and that no module registers
** yet; a name is taken out of its list when its command is built. Owns no
** state.
*/
#include "shell/callbacks_pending.h"

#include <vector>

#include "platform/ui/ui.h"

static int PendingControl(int, int, int, void *, int, int) { return 0; }
static int PendingPanel(int, int, void *, int, int) { return 0; }
static void PendingMenu(int, int, void *, int) {}

/* Control callbacks (panel, control, event, ...). */
static const std::vector<const char *> kPendingControl = {
};

/* Panel callbacks (panel, event, ...). */
static const std::vector<const char *> kPendingPanel = {
};

/* Menu callbacks (menu bar, item, data, panel). */
static const std::vector<const char *> kPendingMenu = {
};

void RegisterPendingCallbacks()
{
    for (const char *name : kPendingControl)
        RegisterCallback(name, PendingControl);
    for (const char *name : kPendingPanel)
        RegisterCallback(name, PendingPanel);
    for (const char *name : kPendingMenu)
        RegisterCallback(name, PendingMenu);
}
