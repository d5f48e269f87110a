/*
** Popups: the stack of installed (non-blocking, modal) panels, the blocking
** message, confirm, prompt, file and directory popups, and the scripted
** answers that stand in for a person in tests. Owns the popup stack, the
** answer queue, the record of shown popups and the install actions.
*/
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStyle>
#include <QTreeView>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <deque>

#include "platform/files.h"
#include "platform/ui/uicore.h"
#include "platform/ui/uitest.h"

namespace {
struct ScriptedAnswer {
    UiPopupKind kind;
    int answer = 0;
    std::string text;
    // Used only by drag answers: the panel and the point where the drag is released.
    int panel = 0, x = 0, y = 0;       /* drags */
};
struct InstallAction {
    std::string constant;
    // Run once, for the first panel with this constant installed as a popup after the action is
    // registered.
    std::function<void(int)> action;
};
}

static std::vector<int> gPopupStack;                 /* installed popups, topmost last */
// A non-null handler switches every popup to scripted answers and receives each mismatch as a
// message.
static UiFailureHandler gFailure = nullptr;          /* set: popups are scripted */
static std::deque<ScriptedAnswer> gAnswers;
static std::vector<UiShownPopup> gShown;
static std::vector<InstallAction> gInstallActions;
// Only message popups are sorted by title; "Error" itself always counts, whatever this holds.
static std::string gErrorTitle = "Error";            /* message popups titled so are error boxes */

static const char *KindName(UiPopupKind k)
{
    switch (k) {
    case POPUP_MESSAGE: return "message";
    case POPUP_CONFIRM: return "confirm";
    case POPUP_PROMPT: return "prompt";
    case POPUP_FILE: return "file selection";
    case POPUP_DIR: return "directory selection";
    case POPUP_CTRL_MENU: return "context menu";
    case POPUP_DRAG: return "drag";
    case POPUP_PRINT: return "print";
    }
    return "?";
}

void UiScriptPopups(UiFailureHandler onFailure) { gFailure = onFailure; }
bool UiScripting() { return gFailure != nullptr; }
void UiScriptFailure(const std::string &message)
{
    if (gFailure) gFailure(message);
}

void QueuePopupAnswer(UiPopupKind kind, int answer, const std::string &text)
{
    // Answers are taken strictly in queue order; each must match the kind of the next popup shown.
    gAnswers.push_back({kind, answer, text});
}

void QueueDragRelease(int panel, int x, int y)
{
    // A drag answer always counts as given (answer 1); only its panel and point matter.
    ScriptedAnswer a{POPUP_DRAG, 1, ""};
    a.panel = panel;
    a.x = x;
    a.y = y;
    gAnswers.push_back(a);
}

int PendingPopupAnswers() { return (int)gAnswers.size(); }


const std::vector<UiShownPopup> &ShownPopups() { return gShown; }

bool TakeScriptedAnswer(UiPopupKind kind, const std::string &title, const std::string &text, int *answer,
                        std::string *answerText)
{
    // Every popup is recorded before the answer is checked, so even a failing one shows up in
    // ShownPopups.
    gShown.push_back({kind, title, text, kind == POPUP_MESSAGE && IsErrorPopupTitle(title)});
    std::string what = std::string(KindName(kind)) + " popup \"" + title + "\" (" + text + ")";
    // On an empty queue or a kind mismatch nothing is consumed, the failure handler is told, and
    // the caller sees false; its outputs stay as they were.
    if (gAnswers.empty()) {
        UiScriptFailure("unexpected " + what + ": no answer was queued");
        return false;
    }
    if (gAnswers.front().kind != kind) {
        UiScriptFailure(what + " shown, but the next queued answer is for a " + KindName(gAnswers.front().kind) + " popup");
        return false;
    }
    *answer = gAnswers.front().answer;
    *answerText = gAnswers.front().text;
    gAnswers.pop_front();
    return true;
}

/* The next scripted drag release (uiloop.cpp). */
bool TakeScriptedDrag(int *panel, int *x, int *y)
{
    int answer;
    std::string text;
    // With no drag at the head, TakeScriptedAnswer is used only to record the drag and report the
    // failure; it always returns false here, since the queue is empty or its head is another kind.
    if (gAnswers.empty() || gAnswers.front().kind != POPUP_DRAG) return TakeScriptedAnswer(POPUP_DRAG, "drag", "", &answer, &text);
    *panel = gAnswers.front().panel;
    *x = gAnswers.front().x;
    *y = gAnswers.front().y;
    // Recorded directly, because this path does not go through TakeScriptedAnswer.
    gShown.push_back({POPUP_DRAG, "drag", ""});
    gAnswers.pop_front();
    return true;
}

void OnPopupInstalled(const std::string &panelConstant, std::function<void(int panel)> action)
{
    gInstallActions.push_back({panelConstant, std::move(action)});
}

void RunPopupInstallActions(UiPanel *p)
{
    // Only the first action for this panel constant runs, and it is removed, so a second action
    // for the same constant waits for the next install.
    for (size_t i = 0; i < gInstallActions.size(); i++)
        if (gInstallActions[i].constant == p->constant) {
            std::function<void(int)> action = std::move(gInstallActions[i].action);
            gInstallActions.erase(gInstallActions.begin() + i);
            int h = p->handle;
            // Deferred to the event loop so the action runs after InstallPopup has returned and
            // the popup is showing; the handle is looked up again because the panel may be
            // discarded by then.
            QTimer::singleShot(0, [h, action]() {
                if (FindPanel(h)) action(h);
            });
            return;
        }
}

/* ---- installed popups ------------------------------------------------------- */

int InstallPopup(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "InstallPopup: no panel " + std::to_string(panel));
    // Only top-level panels can be popups; a child panel is refused.
    if (p->parent) return UiFail(UIE_NOT_POPUP, "InstallPopup: panel " + p->constant + " is a child panel");
    // Installing a panel that is already a popup does not push it twice, but it is shown again and
    // may run another install action.
    if (!p->isPopup) gPopupStack.push_back(panel);
    p->isPopup = true;
    // Application-modal blocks input to every other window while the caller goes on without
    // waiting.
    p->window->setWindowModality(Qt::ApplicationModal);
    LayoutPanelWindow(p);   /* a dialog keeps its size: no resize border, no grips */
    DisplayPanel(panel);
    RunPopupInstallActions(p);
    return 0;
}

static void Uninstall(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return;
    // A panel already gone is skipped, though RemovePopup has still taken it off the stack.
    p->isPopup = false;
    p->window->hide();
    p->window->setWindowModality(Qt::NonModal);
    LayoutPanelWindow(p);
}

int RemovePopup(int all)
{
    if (gPopupStack.empty()) return UiFail(UIE_NOT_POPUP, "RemovePopup: no popup is installed");
    // Always takes the top one; a nonzero all repeats until the stack is empty.
    do {
        int top = gPopupStack.back();
        gPopupStack.pop_back();
        Uninstall(top);
    } while (all && !gPopupStack.empty());
    return 0;
}

void UiPopupPanelGone(int panel)
{
    // The gone panel may sit anywhere in the stack, not only on top; the others keep their order.
    auto it = std::find(gPopupStack.begin(), gPopupStack.end(), panel);
    if (it == gPopupStack.end()) return;
    gPopupStack.erase(it);
    // The window is not hidden here; only the popup state and modality are undone if the panel can
    // still be found.
    if (UiPanel *p = FindPanel(panel)) {
        p->isPopup = false;
        p->window->setWindowModality(Qt::NonModal);
        LayoutPanelWindow(p);
    }
}

namespace {
/* Fixes a dialog's size as it shows, before the window is mapped: a window
** manager decides on a resize border (and its grips) when the window first
** appears, and the toolkit's input dialog sets its own size rule until then. */
class FixedSizeOnShow : public QObject {
public:
    using QObject::QObject;
    // Returns false so the show event goes on to the dialog; the filter only fixes the layout's
    // size rule first.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = qobject_cast<QWidget *>(o);
        if (e->type() == QEvent::Show && w && w->layout()) {
            w->layout()->setSizeConstraint(QLayout::SetFixedSize);
            w->layout()->activate();
        }
        return false;
    }
};

}

static void KeepSizeFromTheStart(QDialog *dlg)
{
    // Parented to the dialog, so the filter is deleted together with it.
    dlg->installEventFilter(new FixedSizeOnShow(dlg));
}

/* ---- blocking popups ---------------------------------------------------------- */

static QWidget *DialogParent()
{
    // The window with focus, or null if the program has none active, in which case the dialog gets
    // no parent.
    return QApplication::activeWindow();
}

void SetErrorPopupTitle(const std::string &title) { gErrorTitle = title; }

bool IsErrorPopupTitle(const std::string &title) { return title == "Error" || title == gErrorTitle; }

int MessagePopup(const std::string &title, const std::string &message)
{
    const bool error = IsErrorPopupTitle(title);
    if (UiScripting()) {
        int a;
        std::string t;
        TakeScriptedAnswer(POPUP_MESSAGE, title, message, &a, &t);
        // In scripted mode the answer's content is ignored and 1 is returned even when no answer
        // was queued; the failure has already gone to the handler.
        return 1;
    }
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, QString::fromStdString(title),
                    QString::fromStdString(message), QMessageBox::Ok, DialogParent());
    box.exec();
    return 1;
}

/* ---- late messages ---------------------------------------------------------- */

static std::deque<std::pair<std::string, std::string>> gLateMessages;   /* waiting, oldest first */
static bool gLateScheduled = false;   /* a look at them is scheduled */

/* The user is in the middle of something: a callback runs (a command, or a
** blocking popup it shows), a menu or a drop-down list is open, a mouse
** button is down. */
static bool UserBusy()
{
    // Any one of these postpones late messages: a callback running under a dispatch guard, an open
    // popup widget such as a menu or list, or a pressed mouse button.
    return gDispatchDepth > 0 || QApplication::activePopupWidget() != nullptr ||
           QApplication::mouseButtons() != Qt::NoButton;
}

static void ShowLateMessages()
{
    // Cleared first so a message queued from here on can schedule a new look; set again only when
    // this look is postponed.
    gLateScheduled = false;
    if (gLateMessages.empty())
        return;
    if (UserBusy()) {
        gLateScheduled = true;
        // Checks again every 100 ms until the user is free.
        QTimer::singleShot(100, ShowLateMessages);
        return;
    }
    DispatchGuard guard;   /* one that comes while this one is shown waits for it */
    // A message queued while one is on screen is appended and shown by this same loop, oldest
    // first.
    while (!gLateMessages.empty()) {
        // Copied, not referenced, because the entry is popped before the popup is shown.
        const std::pair<std::string, std::string> m = gLateMessages.front();
        gLateMessages.pop_front();
        MessagePopup(m.first, m.second);
    }
}

void ResetPopupScript()
{
    gAnswers.clear();
    gShown.clear();
    gInstallActions.clear();
    // The scheduled flag stays set; the pending look finds the queue empty and clears it.
    gLateMessages.clear();   /* a look still scheduled finds none */
}

void LateMessagePopup(const std::string &title, const std::string &message)
{
    gLateMessages.emplace_back(title, message);
    // Only one look is scheduled at a time, however many messages arrive before it runs.
    if (!gLateScheduled) {
        gLateScheduled = true;
        QTimer::singleShot(0, ShowLateMessages);
    }
}

int ConfirmPopup(const std::string &title, const std::string &message, bool defaultNo)
{
    if (UiScripting()) {
        int a = 0;
        std::string t;
        const bool taken = TakeScriptedAnswer(POPUP_CONFIRM, title, message, &a, &t);
        // TakeScriptedAnswer records the popup even on failure, so the last record is this
        // confirm.
        gShown.back().defaultNo = defaultNo;
        // Yes only for a queued, nonzero answer; a missing or mismatched answer reads as No.
        return taken && a ? 1 : 0;
    }
    return QMessageBox::question(DialogParent(), QString::fromStdString(title), QString::fromStdString(message),
                                 QMessageBox::Yes | QMessageBox::No, defaultNo ? QMessageBox::No : QMessageBox::Yes) ==
                   QMessageBox::Yes
               ? 1
               : 0;
}

int PromptPopup(const std::string &title, const std::string &message, int maxLength, std::string *text)
{
    QString answer;
    if (UiScripting()) {
        int a = 0;
        std::string t;
        // An answer of 0 stands for Cancel; *text is then left unchanged.
        if (!TakeScriptedAnswer(POPUP_PROMPT, title, message, &a, &t) || !a) return 0;
        answer = QString::fromStdString(t);
    } else {
        QInputDialog dlg(DialogParent());
        dlg.setWindowTitle(QString::fromStdString(title));
        dlg.setLabelText(QString::fromStdString(message));
        // The field starts with the caller's current text.
        dlg.setTextValue(QString::fromStdString(*text));
        if (QLineEdit *le = dlg.findChild<QLineEdit *>()) {
            if (maxLength > 0) le->setMaxLength(maxLength);
            /* The dialog's layout sets its size from its contents, so the
            ** title is made room for through the field: the window is as
            ** wide as the title needs and keeps its size. */
            QMargins m = dlg.layout() ? dlg.layout()->contentsMargins() : QMargins();
            // The margins are taken off so the field plus the margins come out exactly as wide as
            // the title needs.
            le->setMinimumWidth(UiTitleWidth(dlg.windowTitle()) - m.left() - m.right());
        }
        KeepSizeFromTheStart(&dlg);
        if (dlg.exec() != QDialog::Accepted) return 0;
        answer = dlg.textValue();
    }
    // Applied to scripted answers too, which the field's limit never saw; with 5, "abcdefg"
    // becomes "abcde".
    if (maxLength > 0) answer = answer.left(maxLength);
    *text = answer.toStdString();
    return 1;
}

namespace {
/* The file dialog's list in French: the toolkit's model writes types,
** sizes and dates in the system's language (English here whatever the
** program's), so they are written again in French. */
class FrenchFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *fs = qobject_cast<QFileSystemModel *>(sourceModel());
        // Only displayed text past the name column is rewritten; names, icons and other roles pass
        // through.
        if (role != Qt::DisplayRole || !fs || index.column() < 1) return QIdentityProxyModel::data(index, role);
        const QFileInfo fi = fs->fileInfo(mapToSource(index));
        const QLocale fr(QLocale::French);
        switch (index.column()) {
        case 1:
            // Folders show no size.
            return fi.isDir() ? QVariant(QString()) : QVariant(fr.formattedDataSize(fi.size()));
        case 2: {
            if (fi.isDir()) return QStringLiteral("Dossier");
            const QString english = QIdentityProxyModel::data(index, role).toString();
            // "PNG File" becomes "Fichier PNG": chopped(5) removes " File" and the kind moves
            // after the French word.
            if (english.endsWith(QLatin1String(" File")))
                return QStringLiteral("Fichier ") + english.chopped(5);
            return english == QLatin1String("File") ? QStringLiteral("Fichier") : english;
        }
        case 3:
            return fr.toString(fi.lastModified(), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};
}


/* Every column of the file dialog's detail list at least as wide as its
** header text, and the dialog wide enough to show them all, once it is up. */
static void FitFileDialogHeaders(QFileDialog *dlg)
{
    // Deferred so the header is measured once the dialog is built; with the dialog as context the
    // call is dropped if it is gone first.
    QTimer::singleShot(0, dlg, [dlg]() {
        int wider = 0;
        for (QTreeView *view : dlg->findChildren<QTreeView *>()) {
            // Only the view now shown is measured, since the dialog holds both a list and a detail
            // view.
            if (!view->isVisible()) continue;
            QHeaderView *h = view->header();
            const QFontMetrics fm(h->font());
            for (int i = 0; i < h->count(); i++) {
                const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
                const int need = fm.horizontalAdvance(text) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
                if (h->sectionSize(i) < need) h->resizeSection(i, need);
            }
            // How far the widened header runs past the visible part of its view becomes the extra
            // width of the dialog.
            wider = std::max(wider, h->length() - view->viewport()->width());
        }
        if (wider > 0) dlg->resize(dlg->width() + wider, dlg->height());
    });
}

/* The toolkit's file dialog as the program shows it: in French (list and
** dates) when the program is, with whole column headers. */
static void DressFileDialog(QFileDialog *dlg)
{
    // The toolkit's own dialog is needed here: a proxy model and the header fitting only work on
    // it, not on the system's dialog.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    if (UiToolkitFrench()) {
        dlg->setLocale(QLocale(QLocale::French));
        dlg->setProxyModel(new FrenchFileColumns(dlg));
    }
    FitFileDialogHeaders(dlg);
}

/* The chosen path of a file popup: the next scripted answer, or the
** dialog that `configure` sets up. False on cancel. */
static bool AskFilePath(const std::string &title, const QString &start, const std::string &mask,
                        const std::function<void(QFileDialog *)> &configure, QString *chosen)
{
    if (UiScripting()) {
        int a = 0;
        std::string t;
        // The script sees the start folder and the mask joined by a space; answer 0 cancels, and
        // its text is taken as a path in the program's own form.
        if (!TakeScriptedAnswer(POPUP_FILE, title, start.toStdString() + " " + mask, &a, &t) || !a) return false;
        *chosen = QString::fromStdString(HostPath(t));
        return true;
    }
    QFileDialog dlg(DialogParent(), QString::fromStdString(title), start);
    DressFileDialog(&dlg);
    // The caller's settings are applied last, so they override anything DressFileDialog set.
    configure(&dlg);
    // An accepted dialog with no selection counts as a cancel.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    *chosen = dlg.selectedFiles().first();
    return true;
}

int FileSelectPopup(const std::string &startDir, const std::string &mask, const std::string &title, bool allowDirChange,
                    std::string *path)
{
    QString start = QString::fromStdString(HostPath(startDir));
    QString chosen;
    auto configure = [&](QFileDialog *dlg) {
        dlg->setFileMode(QFileDialog::ExistingFile);
        // The caller's mask comes first and an extra "*" filter is added after it, so any file can
        // still be picked.
        if (!mask.empty()) dlg->setNameFilter(QString::fromStdString(mask) + ";;*");
        if (!allowDirChange)
            QObject::connect(dlg, &QFileDialog::directoryEntered, [dlg, start](const QString &d) {
                // With directory change not allowed, any other folder entered sends the dialog
                // straight back to the start folder.
                if (QDir(d) != QDir(start)) dlg->setDirectory(start);
            });
    };
    if (!AskFilePath(title, start, mask, configure, &chosen)) return 0;
    QFileInfo fi(chosen);
    // Checked for both paths, though in practice it catches scripted answers naming no existing
    // file.
    if (!fi.isFile()) {
        UiScriptFailure("file popup \"" + title + "\" answered with \"" + chosen.toStdString() + "\", which is not an existing file");
        return 0;
    }
    *path = fi.absoluteFilePath().toStdString();
    return 1;
}

int FileSavePopup(const std::string &startDir, const std::string &mask, const std::string &extension,
                  const std::string &title, std::string *path)
{
    QString start = QString::fromStdString(HostPath(startDir));
    QString chosen;
    auto configure = [&](QFileDialog *dlg) {
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        if (!mask.empty()) dlg->setNameFilter(QString::fromStdString(mask));
        if (!extension.empty()) dlg->setDefaultSuffix(QString::fromStdString(extension));
    };
    if (!AskFilePath(title, start, mask, configure, &chosen)) return 0;
    QFileInfo fi(chosen);
    // The extension is compared without case, so "report.TXT" is kept as it is, while "report"
    // with extension "txt" becomes "report.txt".
    if (!extension.empty() && fi.suffix().compare(QString::fromStdString(extension), Qt::CaseInsensitive) != 0)
        fi = QFileInfo(chosen + "." + QString::fromStdString(extension));
    // A path naming a folder, or one whose folder does not exist, is refused; an existing file is
    // accepted and may be overwritten.
    if (fi.isDir() || !fi.absoluteDir().exists()) {
        UiScriptFailure("save popup \"" + title + "\" answered with \"" + chosen.toStdString() + "\", which cannot be a new file");
        return 0;
    }
    *path = fi.absoluteFilePath().toStdString();
    return 1;
}

int DirSelectPopup(const std::string &startDir, const std::string &title, bool allowCancel, bool allowCreate,
                   std::string *path)
{
    QString start = QString::fromStdString(HostPath(startDir));
    QString chosen;
    if (UiScripting()) {
        int a = 0;
        std::string t;
        // Unlike AskFilePath, answer 0 is handled below, so a cancel can be reported when it is
        // not allowed.
        if (!TakeScriptedAnswer(POPUP_DIR, title, start.toStdString(), &a, &t)) return 0;
        if (!a) {
            if (!allowCancel) UiScriptFailure("directory popup \"" + title + "\" cannot be cancelled");
            return 0;
        }
        chosen = QString::fromStdString(HostPath(t));
    } else {
        // Without allowCancel the dialog opens again after every cancel until a folder is chosen.
        for (;;) {
            QFileDialog dlg(DialogParent(), QString::fromStdString(title), start);
            DressFileDialog(&dlg);
            dlg.setFileMode(QFileDialog::Directory);
            dlg.setOption(QFileDialog::ShowDirsOnly);
            // Read-only keeps the dialog from creating new folders when creation is not allowed.
            dlg.setOption(QFileDialog::ReadOnly, !allowCreate);
            chosen.clear();
            if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) chosen = dlg.selectedFiles().first();
            if (!chosen.isEmpty() || allowCancel) break;
        }
        if (chosen.isEmpty()) return 0;
    }
    // A scripted answer is checked the same as a chosen one; a path that is not a folder fails.
    if (!QFileInfo(chosen).isDir()) {
        UiScriptFailure("directory popup \"" + title + "\" answered with \"" + chosen.toStdString() + "\", which is not a folder");
        return 0;
    }
    *path = QFileInfo(chosen).absoluteFilePath().toStdString();
    return 1;
}
