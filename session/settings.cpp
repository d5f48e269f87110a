/*
** The settings the data level reads (see settings.h).
*/
#include "session/settings.h"

DataSettings gDataSettings;
int gLanguage = 0;
int32_t gPilotColours[4] = {0xFF0000, 0x0000FF, 0x008000, 0xFF00FF};
