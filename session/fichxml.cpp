/*
** XML attribute helpers over the platform's XML documents, and the four
** readers of the channel-display file. Each reader loads the file, reads
** one element and drops the document, except LitNbDecim, which the graphs
** call at every drawing: it keeps the last document it loaded for as long
** as the file stays the same (same data root, size and modification time).
*/
#include "session/fichxml.h"

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"

#include <cstring>
#include <filesystem>
#include <strings.h>

const char *const kChannelDisplayFile = "c:\\zuv data\\inifiles\\configcanal.xml";

bool XmlGetAttrString(XmlElement element, const char *attributeName, char *text, size_t capacity)
{
    std::string value;
    if (!XmlGetAttr(element, attributeName, &value))
        return false;
    if (capacity == 0)
        return true;
    size_t n = value.size() < capacity - 1 ? value.size() : capacity - 1;
    memcpy(text, value.data(), n);
    text[n] = '\0';
    return true;
}

bool XmlGetAttrString(XmlElement element, const char *attributeName, std::string *text)
{
    return XmlGetAttr(element, attributeName, text);
}

bool XmlGetAttrFloat(XmlElement element, const char *attributeName, float *value)
{
    std::string s;
    if (!XmlGetAttr(element, attributeName, &s))
        return false;
    *value = (float)CAtof(s);
    return true;
}

bool XmlGetAttrInt(XmlElement element, const char *attributeName, int32_t *value)
{
    std::string s;
    if (!XmlGetAttr(element, attributeName, &s))
        return false;
    *value = (int32_t)CAtoi(s);
    return true;
}

int XmlSetAttrString(XmlElement element, const char *attributeName, const char *text)
{
    if (!element)
        return -1;
    XmlSetAttr(element, attributeName, text);
    return 0;
}

int XmlSetAttrInt(XmlElement element, const char *attributeName, int32_t value)
{
    return XmlSetAttrString(element, attributeName, CFormat("%d", value).c_str());
}

int32_t XmlRemoveChildren(XmlElement element)
{
    int32_t n = XmlChildCount(element);
    if (n > 0)
        XmlRemoveAllChildren(element);
    return n;
}

bool EnsureChannelDisplayFile()
{
    if (FileExists(kChannelDisplayFile))
        return true;
    static const char kEmpty[] = "<CONFIG>\n</CONFIG>";
    return WriteNewFile(HostPath(kChannelDisplayFile), kEmpty, sizeof kEmpty - 1);
}

/* Element tag of the labels that are not XML names; the label is then its
** "label" attribute, so that the file always parses again. */
static const char kOtherLabelTag[] = "CHANNEL";

/* A label usable as an element tag: an ASCII letter or '_' first, then
** letters, digits, '_', '-' or '.', not starting with "xml" in any case. */
static bool IsXmlNameLabel(const char *label)
{
    auto letter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; };
    if (!letter(label[0]) || strncasecmp(label, "xml", 3) == 0)
        return false;
    for (const char *p = label + 1; *p; p++)
        if (!letter(*p) && !(*p >= '0' && *p <= '9') && *p != '-' && *p != '.')
            return false;
    return true;
}

/* The element of a label in a loaded channel-display document, or null. */
static XmlElement FindLabelElement(const XmlDocument &doc, const char *label)
{
    if (!label || !label[0])
        return XmlElement{};
    XmlElement root = XmlRoot(doc);
    if (!root)
        return XmlElement{};
    if (IsXmlNameLabel(label))
        return XmlFirstChild(root, label);
    for (XmlElement e = XmlFirstChild(root, kOtherLabelTag); e; e = XmlNextSibling(e, kOtherLabelTag)) {
        std::string value;
        if (XmlGetAttr(e, "label", &value) && value == label)
            return e;
    }
    return XmlElement{};
}

/* The label's element, appended last when it has none. */
static XmlElement FindOrAddLabelElement(const XmlDocument &doc, const char *label)
{
    XmlElement e = FindLabelElement(doc, label);
    XmlElement root = XmlRoot(doc);
    if (e || !root || !label || !label[0])
        return e;
    if (IsXmlNameLabel(label))
        return XmlAddChild(root, label);
    e = XmlAddChild(root, kOtherLabelTag);
    XmlSetAttr(e, "label", label);
    return e;
}

static bool LoadChannelDisplayDoc(XmlDocument *doc)
{
    if (!EnsureChannelDisplayFile())
        return false;
    return XmlLoadFile(doc, HostPath(kChannelDisplayFile));
}

/* The document LitNbDecim read last, and the version of the file it came
** from. The file's time and size are looked at every call, so a write by any
** program is seen at the next call. */
static struct {
    bool loaded = false;
    std::string drive, path;   /* data root and the file's host path */
    std::filesystem::file_time_type time;
    uintmax_t size = 0;
    XmlDocument doc;
} gDecimalsDoc;

static bool SameDecimalsFile()
{
    if (!gDecimalsDoc.loaded || gDecimalsDoc.drive != DriveFolder())
        return false;
    std::error_code e1, e2;
    const auto time = std::filesystem::last_write_time(gDecimalsDoc.path, e1);
    const uintmax_t size = std::filesystem::file_size(gDecimalsDoc.path, e2);
    return !e1 && !e2 && time == gDecimalsDoc.time && size == gDecimalsDoc.size;
}

static const XmlDocument *DecimalsDoc()
{
    if (SameDecimalsFile())
        return &gDecimalsDoc.doc;
    gDecimalsDoc.loaded = false;
    if (!EnsureChannelDisplayFile())
        return nullptr;
    const std::string path = HostPath(kChannelDisplayFile);
    std::error_code e1, e2;
    const auto time = std::filesystem::last_write_time(path, e1);   /* before reading: a later write shows */
    const uintmax_t size = std::filesystem::file_size(path, e2);
    if (!XmlLoadFile(&gDecimalsDoc.doc, path))
        return nullptr;
    gDecimalsDoc.loaded = !e1 && !e2;
    gDecimalsDoc.drive = DriveFolder();
    gDecimalsDoc.path = path;
    gDecimalsDoc.time = time;
    gDecimalsDoc.size = size;
    return &gDecimalsDoc.doc;
}

int LitNbDecim(const char *label)
{
    if (!label || !label[0])
        return 1;
    const XmlDocument *doc = DecimalsDoc();
    if (!doc)
        return 1;
    int32_t n = 1;
    if (!XmlGetAttrInt(FindLabelElement(*doc, label), "nbdecim", &n) || n < 0 || n > 4)
        return 1;
    return n;
}

int LitMinMaxCanal(const char *label, float *min, float *max)
{
    XmlDocument doc;
    if (!LoadChannelDisplayDoc(&doc))
        return 1;   /* no document: the caller's range stays */
    XmlElement e = FindLabelElement(doc, label);
    if (!e) {
        *min = 0.0f;
        *max = 0.0f;
        return 1;
    }
    XmlGetAttrFloat(e, "MIN", min);
    XmlGetAttrFloat(e, "MAX", max);
    return 1;
}

/* FILTRE and SIGNED: the attribute's value truncated to a byte, else 0. */
static int ReadByteAttr(const char *label, const char *attribute, int8_t *out)
{
    XmlDocument doc;
    int32_t v = 0;
    if (LoadChannelDisplayDoc(&doc) && XmlGetAttrInt(FindLabelElement(doc, label), attribute, &v))
        *out = (int8_t)(uint8_t)v;
    else
        *out = 0;
    return 1;
}

int LitFiltreCanal(const char *label, int8_t *filter)
{
    return ReadByteAttr(label, "FILTRE", filter);
}

int LitSignedCanal(const char *label, int8_t *isSigned)
{
    return ReadByteAttr(label, "SIGNED", isSigned);
}

int SaveChannelDisplayConfig(const char *label, const ChannelDisplaySettings &settings)
{
    XmlDocument doc;
    if (!LoadChannelDisplayDoc(&doc))
        return -1;
    XmlElement e = FindOrAddLabelElement(doc, label);
    if (!e)
        return -1;
    XmlSetAttrInt(e, "nbdecim", settings.nbDecim);
    XmlSetAttrInt(e, "FILTRE", settings.filter);
    XmlSetAttrString(e, "MIN", CFormat("%.3f", (double)settings.min).c_str());
    XmlSetAttrString(e, "MAX", CFormat("%.3f", (double)settings.max).c_str());
    XmlSetAttrInt(e, "SIGNED", settings.isSigned);
    gDecimalsDoc.loaded = false;   /* read again at the next call, whatever the clock says */
    return XmlSaveFile(doc, HostPath(kChannelDisplayFile)) ? 0 : -1;
}

int LoadChannelDecimals(const char *label, int32_t *nbDecim)
{
    XmlDocument doc;
    if (!FileExists(kChannelDisplayFile) || !XmlLoadFile(&doc, HostPath(kChannelDisplayFile)) || !XmlRoot(doc))
        return -1;
    int32_t n = 1;
    XmlGetAttrInt(FindLabelElement(doc, label), "nbdecim", &n);
    *nbDecim = n < 0 || n > 4 ? 1 : n;
    return 0;
}
