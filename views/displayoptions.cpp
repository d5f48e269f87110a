/*
** Display options (see displayoptions.h).
*/
#include "views/displayoptions.h"

DisplayOptions gDisplayOptions;
int gMapTraceColour = 0;
MapView *gMapViewsForOptions[5] = {};
void (*gMapColourHook)(MapView *view, int background) = nullptr;
OptionsFileHooks gOptionsFileHooks;

void ResetDisplayOptions()
{
    // Assigning a fresh DisplayOptions sets every field back to 0 and empties reportCanaux.
    gDisplayOptions = DisplayOptions{};
    // Only the trace colour is reset here; the map view slots and both hooks keep their values.
    gMapTraceColour = 0;
}
