/*
** The clipboard (see ui.h): the system clipboard, or a record of the last
** text for tests.
*/
#include <QApplication>
#include <QClipboard>

#include "platform/ui/ui.h"

static int gRecording = 0;
static std::string gRecorded;

int ClipboardPutText(const std::string &text)
{
    if (gRecording) {
        gRecorded = text;
        return 0;
    }
    if (QClipboard *c = QApplication::clipboard())
        c->setText(QString::fromStdString(text));
    return 0;
}

void ClipboardRecord(int on)
{
    gRecording = on;
    gRecorded.clear();
}

const std::string &ClipboardRecordedText()
{
    return gRecorded;
}
