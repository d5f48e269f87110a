/*
** The widths of texts as the fonts lay them out, measured once and kept.
** A resize of the main window lays out the channel tables' columns, the tab
** strips and the graphs' tick labels again, with the same texts in the same
** fonts: each text is measured the first time only. One table for the
** whole layer, keyed by font and text, emptied when it grows past kKept so a
** long run with ever new values cannot make it grow without bound.
** Module state, user-interface thread.
*/
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include "platform/ui/uiinternal.h"
#include "platform/ui/uitest.h"

static QHash<QString, qreal> sAdvances;
static long sMeasured = 0;
enum { kKept = 20000 };

qreal UiTextAdvance(const QFont &font, const QString &fontKey, const QString &text)
{
    QString key = fontKey;
    key += QChar(0);
    key += text;
    const auto it = sAdvances.constFind(key);
    if (it != sAdvances.constEnd()) return it.value();
    if (sAdvances.size() >= kKept) sAdvances.clear();
    sMeasured++;
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    sAdvances.insert(key, advance);
    return advance;
}

long TextsMeasured()
{
    return sMeasured;
}
