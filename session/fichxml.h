#pragma once
/*
** XML attribute helpers shared by every XML settings file, and the readers
** of the channel-display file "c:\zuv data\inifiles\configcanal.xml"
** (per channel label: decimals, filter level, range, signed flag).
*/
#include "platform/xmldoc.h"
#include <cstddef>
#include <cstdint>
#include <string>

/* Reads: true and the value when the attribute exists; false and the
** target unchanged otherwise. Numbers parse as C-locale atof/atoi (leading
** number, 0 when there is none). */
bool XmlGetAttrString(XmlElement element, const char *attributeName, char *text, size_t capacity);
template <size_t N>
inline bool XmlGetAttrString(XmlElement element, const char *attributeName, char (&text)[N])
{
    return XmlGetAttrString(element, attributeName, text, N);
}
bool XmlGetAttrString(XmlElement element, const char *attributeName, std::string *text);
bool XmlGetAttrFloat(XmlElement element, const char *attributeName, float *value);
bool XmlGetAttrInt(XmlElement element, const char *attributeName, int32_t *value);

/* Writes: replace the value, or add the attribute when missing. Status 0,
** -1 for a null element. Integers are written "%d". */
int XmlSetAttrString(XmlElement element, const char *attributeName, const char *text);
int XmlSetAttrInt(XmlElement element, const char *attributeName, int32_t value);

/* Removes every child element; returns how many child elements there were. */
int32_t XmlRemoveChildren(XmlElement element);

/* The channel-display file. */
extern const char *const kChannelDisplayFile;   /* "c:\zuv data\inifiles\configcanal.xml" */
/* Creates the file with "<CONFIG>\n</CONFIG>" when it is missing; false
** when it neither exists nor can be created. */
bool EnsureChannelDisplayFile();

int LitNbDecim(const char *label);                                /* 0 to 4; 1 by default */
int LitMinMaxCanal(const char *label, float *min, float *max);    /* 1 */
int LitFiltreCanal(const char *label, int8_t *filter);            /* 1 */
int LitSignedCanal(const char *label, int8_t *isSigned);          /* 1 */

/* The display settings of one channel label, as the channel configuration
** stores them. */
struct ChannelDisplaySettings {
    int32_t nbDecim = 1;   /* decimals shown, 0 to 4 */
    int32_t filter = 0;    /* filter level 0 to 3 */
    float min = 0;         /* range; 0 and 0: none */
    float max = 0;
    int32_t isSigned = 0;  /* 1: raw values above 0x7FFF are negative */
};
/* Stores the settings under the label's element (appended last when
** missing; a label that is not an XML name is kept as the "label"
** attribute of a CHANNEL element) and saves the file (created first when
** missing). 0, or -1 when the document cannot be had or saved. */
int SaveChannelDisplayConfig(const char *label, const ChannelDisplaySettings &settings);
/* nbdecim of the label (1 when missing or outside 0 to 4) without creating
** the file. 0, or -1 with *nbDecim unchanged when there is no document. */
int LoadChannelDecimals(const char *label, int32_t *nbDecim);
