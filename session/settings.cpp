/*
** The settings the data level reads (see settings.h).
*/
#include "session/settings.h"

// Holds the data level's settings at their start values, which ResetSettings copies back, the
// colours from kStartColours.
DataSettings gDataSettings;
int gLanguage = 0;
// A separate constant so that the reset can restore colours changed since start-up.
static const int32_t kStartColours[4] = {0xFF0000, 0x0000FF, 0x008000, 0xFF00FF};
int32_t gPilotColours[4] = {kStartColours[0], kStartColours[1], kStartColours[2], kStartColours[3]};

void ResetSettings()
{
    gDataSettings = DataSettings{};
    gLanguage = 0;
    for (int i = 0; i < 4; i++)
        gPilotColours[i] = kStartColours[i];
}
