/*
** The event loop and what runs around it: running until quit, processing
** pending or drawing events, the wait loops of the popups that a start-up
** step waits behind, functions scheduled onto the user-interface thread
** (coalesced per target and key), the mouse cursor, modal drags, printing
** a panel, the language of the toolkit's own texts, and the program-wide
** look (Fusion, a neutral light palette, a 9-point sans font). Owns the loop
** stack, the schedule table, the cursor state and the toolkit's translator.
*/
#include <algorithm>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPicture>
#include <QPrinter>
#include <QStyleFactory>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>

#include <memory>

#include "platform/files.h"
#include "platform/ui/uicore.h"
#include "platform/ui/uitest.h"

bool TakeScriptedDrag(int *panel, int *x, int *y);

static std::vector<QEventLoop *> gLoops;     /* running RunUserInterface loops, innermost last */
static bool gQuitPending = false;             /* QuitUserInterface before the loop ran */
static int gQuitCode = 0;
static int gCursor = VAL_DEFAULT_CURSOR;
static std::map<std::pair<const void *, int>, std::function<void()>> gScheduled;   /* pending requests */

void UiEnsureStyle()
{
    static bool done = false;
    if (done || !qApp) return;
    done = true;
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(0xED, 0xED, 0xED));
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
    pal.setColor(QPalette::Text, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::Button, QColor(0xE4, 0xE4, 0xE4));
    pal.setColor(QPalette::ButtonText, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::Highlight, QColor(0x30, 0x70, 0xC0));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE0));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x90, 0x90));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x90, 0x90));
    QApplication::setPalette(pal);
    QFont f("DejaVu Sans", 9);
    QApplication::setFont(f);
    QApplication::setQuitOnLastWindowClosed(false);   /* closing a window never ends the program */
}

int RunUserInterface()
{
    if (gQuitPending) {
        gQuitPending = false;
        return gQuitCode;
    }
    QEventLoop loop;
    gLoops.push_back(&loop);
    int r = loop.exec();
    gLoops.pop_back();
    return r;
}

void QuitUserInterface(int code)
{
    if (gLoops.empty()) {
        gQuitPending = true;
        gQuitCode = code;
        return;
    }
    gLoops.back()->exit(code);
}

static bool gToolkitFrench = false;   /* the toolkit's texts follow French (user-interface thread) */

bool UiToolkitFrench() { return gToolkitFrench; }

int UiSetToolkitLanguage(const std::string &language)
{
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    gToolkitFrench = language == "fr";
    if (language != "fr") return 0;
    auto t = std::make_unique<QTranslator>();
    if (!t->load(QLocale(QLocale::French), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return 0;
    QCoreApplication::installTranslator(t.get());
    installed = std::move(t);
    return 1;
}

void ProcessSystemEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ProcessDrawEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void WaitWhileValue(const volatile int *state, int waitingValue)
{
    QElapsedTimer idle;
    idle.start();
    while (*state == waitingValue) {
        if (!UiScripting()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            continue;
        }
        /* Scripted run: nobody will click, so a wait that nothing ends is a
        ** test fault; say so rather than hang. */
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (idle.elapsed() > 10000) {
            UiScriptFailure("a wait for a popup's answer never ended: queue an action with OnPopupInstalled");
            return;
        }
    }
}

void ScheduleUiFunction(const void *target, int key, std::function<void()> fn)
{
    auto k = std::make_pair(target, key);
    bool queued = gScheduled.count(k) != 0;
    gScheduled[k] = std::move(fn);
    if (queued) return;   /* the pending run will take the latest function */
    QTimer::singleShot(0, [k]() {
        auto it = gScheduled.find(k);
        if (it == gScheduled.end()) return;
        std::function<void()> f = std::move(it->second);
        gScheduled.erase(it);
        if (f) f();
    });
}

static Qt::CursorShape ShapeOf(int cursor)
{
    switch (cursor) {
    case VAL_HOUR_GLASS_CURSOR: return Qt::WaitCursor;
    case VAL_CROSS_HAIR_CURSOR: return Qt::CrossCursor;
    case VAL_POINTING_FINGER_CURSOR: return Qt::PointingHandCursor;
    case VAL_SIZE_CURSOR: return Qt::SizeAllCursor;
    case VAL_DRAG_CURSOR: return Qt::DragMoveCursor;
    }
    return Qt::ArrowCursor;
}

void SetMouseCursor(int cursor)
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    gCursor = cursor;
    if (cursor != VAL_DEFAULT_CURSOR) QApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
}

int GetMouseCursor() { return gCursor; }

/* ---- modal drags ---------------------------------------------------------------- */

namespace {
/* Swallows every input event while a drag runs; ends the loop at the release. */
class DragFilter : public QObject {
public:
    QEventLoop *loop = nullptr;
    DragMoveCallback onMove = nullptr;
    void *data = nullptr;
    QPointer<QWidget> relative;
    bool cancelled = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove:
            if (onMove && relative) {
                QPoint p = relative->mapFromGlobal(QCursor::pos());
                onMove(p.x(), p.y(), data);
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) loop->quit();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
                cancelled = true;
                loop->quit();
            }
            return true;
        case QEvent::MouseButtonPress: case QEvent::MouseButtonDblClick: case QEvent::KeyRelease:
        case QEvent::Wheel: case QEvent::Shortcut: case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }
};
}

int RunModalDrag(int relativeToPanel, UiDragResult *result, DragMoveCallback onMove, void *data)
{
    UiPanel *rel = FindPanel(relativeToPanel);
    if (!rel) return UiFail(UIE_BAD_PANEL, "RunModalDrag: no panel " + std::to_string(relativeToPanel));
    int previous = gCursor;
    SetMouseCursor(VAL_DRAG_CURSOR);
    QPoint global;
    bool cancelled = false;
    if (UiScripting()) {
        int panel = 0, x = 0, y = 0;
        bool ok = TakeScriptedDrag(&panel, &x, &y);
        UiPanel *from = FindPanel(panel);
        if (!ok || !from) {
            SetMouseCursor(previous);
            return 0;
        }
        global = from->content->mapToGlobal(QPoint(x, y));
        if (onMove) {
            QPoint p = rel->content->mapFromGlobal(global);
            onMove(p.x(), p.y(), data);
        }
    } else {
        if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
            QEventLoop loop;
            DragFilter filter;
            filter.loop = &loop;
            filter.onMove = onMove;
            filter.data = data;
            filter.relative = rel->content;
            qApp->installEventFilter(&filter);
            rel->content->grabMouse();
            loop.exec();
            if (rel->content) rel->content->releaseMouse();
            qApp->removeEventFilter(&filter);
            cancelled = filter.cancelled;
        }
        global = QCursor::pos();
    }
    SetMouseCursor(previous);
    rel = FindPanel(relativeToPanel);
    if (!rel || cancelled) return 0;
    QPoint p = rel->content->mapFromGlobal(global);
    result->x = p.x();
    result->y = p.y();
    result->panelUnder = 0;
    /* the window under the point, then the deepest visible child panel there */
    QWidget *top = QApplication::topLevelAt(global);
    UiPanel *under = top ? PanelOfWidget(top) : nullptr;
    for (bool descended = under != nullptr; descended;) {
        descended = false;
        for (auto &kv : gPanels) {
            UiPanel *cand = kv.second.get();
            if (cand->parent != under->handle || cand->floating || !cand->window->isVisible()) continue;
            if (cand->content->rect().contains(cand->content->mapFromGlobal(global))) {
                under = cand;
                descended = true;
                break;
            }
        }
    }
    result->panelUnder = under ? under->handle : 0;
    return 1;
}

/* ---- printing ---------------------------------------------------------------------- */

/* The panel as shown, scaled into the page. The window paints itself into
** a picture first: drawn on a printer straight away, a widget is painted
** into a bitmap of the page, while a picture replays its texts and lines
** as texts and lines at the device's resolution. False when the painter
** cannot start on the device (no printer, a file that cannot be written). */
static bool PaintPanelOn(UiPanel *p, QPaintDevice *dev, QRect page)
{
    QWidget *w = p->window;
    QPicture picture;
    QPainter record(&picture);
    w->render(&record, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    record.end();
    QPainter pt;
    if (!pt.begin(dev)) return false;
    const QSize size = w->size();
    if (size.width() > 0 && size.height() > 0) {
        /* A picture played on a device scales itself from the screen's
        ** resolution to the device's: only the fit to the page is left. */
        const double fx = (double)dev->logicalDpiX() / picture.logicalDpiX();
        const double fy = (double)dev->logicalDpiY() / picture.logicalDpiY();
        const double scale = std::min((double)page.width() / size.width(), (double)page.height() / size.height());
        pt.translate(page.topLeft());
        pt.scale(scale / fx, scale / fy);
        pt.drawPicture(0, 0, picture);
    }
    return pt.end();
}

/* A PDF file printed as the print dialog's "print to file" prints it. */
static int PrintPanelToPdf(UiPanel *p, const std::string &pdfPath)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfPath));
    printer.setDocName(p->window->windowTitle());
    if (!PaintPanelOn(p, &printer, printer.pageLayout().paintRectPixels(printer.resolution())))
        return UiFail(UIE_FILE, "PrintPanel: cannot write \"" + pdfPath + "\"");
    return 0;
}

int PrintPanel(int panel, const std::string &pdfPath)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "PrintPanel: no panel " + std::to_string(panel));
    if (!pdfPath.empty())
        return PrintPanelToPdf(p, pdfPath);
    QPrinter printer(QPrinter::HighResolution);
    if (!PaintPanelOn(p, &printer, printer.pageLayout().paintRectPixels(printer.resolution())))
        return UiFail(UIE_FILE, "PrintPanel: the printer cannot be used");
    return 0;
}

/* Plain text in a fixed-width font, laid out in pages by the printer's page. */
static bool PrintTextOn(QPrinter *printer, const std::string &title, const std::string &text)
{
    QTextDocument doc;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    doc.setDefaultFont(font);
    doc.setPlainText(QString::fromStdString(text));
    printer->setDocName(QString::fromStdString(title));
    doc.print(printer);
    if (printer->outputFormat() == QPrinter::PdfFormat && !QFileInfo::exists(printer->outputFileName()))
        return false;
    return printer->printerState() != QPrinter::Error;
}

int PrintTextDialog(const std::string &title, const std::string &text)
{
    QPrinter printer(QPrinter::HighResolution);
    if (UiScripting()) {
        int answer = 0;
        std::string file;
        const bool taken = TakeScriptedAnswer(POPUP_PRINT, title, text, &answer, &file);
        if (!taken || !answer) return 0;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(HostPath(file)));
    } else {
        QPrintDialog dlg(&printer, QApplication::activeWindow());
        dlg.setWindowTitle(QString::fromStdString(title));
        if (dlg.exec() != QDialog::Accepted) return 0;
    }
    if (!PrintTextOn(&printer, title, text))
        return UiFail(UIE_FILE, printer.outputFileName().isEmpty()
                                    ? std::string("PrintTextDialog: the printer cannot be used")
                                    : "PrintTextDialog: cannot write \"" + printer.outputFileName().toStdString() + "\"");
    return 1;
}

