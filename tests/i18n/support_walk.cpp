/*
 * Collects the texts a Qt user interface shows, so tests can check their language. visibleTexts
 * reads one window's title, menu bar and visible widgets into SeenText entries of place and plain
 * text, leaving out the folder and file names a file dialog shows and any widget named through
 * setSystemDataWidgets. walkMainWindow reads the main window, then triggers every enabled menu
 * command not in its skip list; readWhatOpens watches for the modal dialogs and new top-level
 * windows a command opens and hands each to collectAndClose, which reads it, clicks its opener
 * buttons one level deep and closes it. englishWords, hasChinese and offending then judge the
 * collected texts and turn the bad ones into report lines without repeats.
 */
#include "support_walk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>

namespace {

// A function-local static, set by setSystemDataWidgets and read by visibleTexts; it lasts for the
// whole run.
QStringList &systemDataWidgets()
{
    static QStringList names;
    return names;
}

QString plain(const QString &text)
{
    // Rich text is turned into plain text first. Mnemonic markers in brackets go entirely, then
    // any other ampersand; example: "文件(&F)" becomes "文件" and "&Open" becomes "Open".
    QString t = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    t.remove(QRegularExpression(QStringLiteral("\\(&\\w\\)")));   // "文件(&F)"
    t.remove(QLatin1Char('&'));
    return t.trimmed();
}

void add(QList<SeenText> &seen, const QString &where, const QString &text)
{
    const QString t = plain(text);
    // Texts empty after cleaning are not recorded, so blank labels and icon-only buttons add
    // nothing.
    if (!t.isEmpty())
        seen.append({where, t});
}

// Reads a menu's actions and its submenus recursively, skipping separators and hidden actions;
// here carries the path into submenus.
void menuTexts(QList<SeenText> &seen, QMenu *menu, const QString &where)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString here = where + QStringLiteral(" > ") + plain(a->text());
        add(seen, where, a->text());
        if (a->menu())
            menuTexts(seen, a->menu(), here);
    }
}

// A file dialog's views and its "look in" box show the user's folders and file names. Its
// date column is left out too: Qt writes it in the desktop's locale, whatever the language.
bool userNames(const QWidget *w, int column)
{
    // Only widgets inside a file dialog window are ever left out.
    if (!qobject_cast<const QFileDialog *>(w->window()))
        return false;
    if (qobject_cast<const QComboBox *>(w))
        return w->objectName() == QLatin1String("lookInCombo");
    // In a file system model, column 0 holds names and column 3 modification dates; the sidebar
    // lists the user's places.
    return column == 0 || column == 3 || w->objectName() == QLatin1String("sidebar");
}

void viewTexts(QList<SeenText> &seen, QAbstractItemView *view, const QString &where)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    // Header labels are read only from a visible horizontal header, and hidden sections are
    // skipped.
    if (auto *h = view->findChild<QHeaderView *>(); h && h->isVisible() && h->orientation() == Qt::Horizontal)
        for (int c = 0; c < model->columnCount(); ++c)
            if (!h->isSectionHidden(c))
                add(seen, where + QStringLiteral(": header"), model->headerData(c, Qt::Horizontal).toString());
    // The generic lambda gets itself as a parameter so it can recurse. It reads at most 200 rows
    // per level and goes down only from column 0 to depth 3, so large trees stay bounded.
    const auto rows = [&](const QModelIndex &parent, int depth, auto &&self) -> void {
        for (int r = 0; r < std::min(model->rowCount(parent), 200); ++r)
            for (int c = 0; c < model->columnCount(parent); ++c) {
                if (userNames(view, c))
                    continue;
                const QModelIndex i = model->index(r, c, parent);
                add(seen, where + QStringLiteral(": cell"), i.data().toString());
                if (c == 0 && depth < 3)
                    self(i, depth + 1, self);
            }
    };
    const QModelIndex root = view->rootIndex();
    rows(root, 0, rows);
}

} // namespace

void setSystemDataWidgets(const QStringList &objectNames)
{
    systemDataWidgets() = objectNames;
}

QList<SeenText> visibleTexts(QWidget *window, const QString &where)
{
    QList<SeenText> seen;
    add(seen, where + QStringLiteral(": title"), window->windowTitle());
    if (auto *main = qobject_cast<QMainWindow *>(window))
        for (QAction *a : main->menuBar()->actions())
            if (a->menu()) {
                add(seen, where + QStringLiteral(": menu"), a->text());
                menuTexts(seen, a->menu(), where + QStringLiteral(": menu ") + plain(a->text()));
            }
    // findChildren searches the whole tree. Widgets belonging to another window, such as a dialog,
    // are skipped here and read on their own.
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isVisible() || w->window() != window || systemDataWidgets().contains(w->objectName()))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            add(seen, where + QStringLiteral(": label"), label->text());
        } else if (auto *tool = qobject_cast<QToolButton *>(w)) {
            // An icon-only tool button that has an icon shows no text, so its text is not read.
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull())
                add(seen, where + QStringLiteral(": button"), tool->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            add(seen, where + QStringLiteral(": button"), button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            add(seen, where + QStringLiteral(": group"), group->title());
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(seen, where + QStringLiteral(": tab"), tabs->tabText(i));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (!userNames(combo, 0))
                for (int i = 0; i < combo->count(); ++i)
                    add(seen, where + QStringLiteral(": list"), combo->itemText(i));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            add(seen, where + QStringLiteral(": placeholder"), edit->placeholderText());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && !qobject_cast<QHeaderView *>(w)) {
            viewTexts(seen, view, where);
        }
        // A docked QDockWidget is not a window, yet its title is shown as a panel caption.
        if (w->isWindow() == false && !w->windowTitle().isEmpty() && w->inherits("QDockWidget"))
            add(seen, where + QStringLiteral(": dock"), w->windowTitle());
    }
    return seen;
}

namespace {

// A file dialog lists its folder on a worker thread; its detail view (where the type column
// is) is read once the listing is in.
void settleFileDialog(QFileDialog *dialog)
{
    // Detail view is needed for the type column; the wait ends once the first row's column 2 has
    // text or QTest::qWaitFor's default timeout passes.
    dialog->setViewMode(QFileDialog::Detail);
    auto *model = dialog->findChild<QFileSystemModel *>();
    auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
    if (!model || !view)
        return;
    QTest::qWaitFor([&] {
        const QModelIndex root = view->rootIndex();
        return model->rowCount(root) > 0 && !model->index(0, 2, root).data().toString().isEmpty();
    });
}

// Declared ahead because collectAndClose and readWhatOpens call each other.
void collectAndClose(QList<SeenText> &seen, QWidget *w, const QString &where, const QStringList &openers, int depth);

// Runs open (a command, a click) and reads and closes every dialog and window it opens, also
// those opened from within a modal dialog's exec().
void readWhatOpens(QList<SeenText> &seen, const std::function<void()> &open, const QString &where,
                   const QStringList &openers, int depth)
{
    // Windows already visible are remembered so only those the command opens are handled.
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    QSet<QWidget *> handled;
    QTimer watch;
    watch.setInterval(10);
    // A modal dialog's exec() runs its own event loop, so this timer keeps firing while open()
    // blocks; it reads the new active modal widget and closes it, which ends exec().
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || before.contains(modal) || handled.contains(modal))
            return;
        handled.insert(modal);
        watch.stop();   // a dialog opened from this one is watched by a timer of its own
        collectAndClose(seen, modal, where, openers, depth);
        watch.start();
    });
    watch.start();
    open();
    watch.stop();
    // Lets windows the command showed without a modal loop become visible before the scan.
    QCoreApplication::processEvents();
    // Windows of their own (the preview, the guide): read and closed as well.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && !handled.contains(w) && !qobject_cast<QMenu *>(w))
            collectAndClose(seen, w, where, openers, depth);
}

// The buttons of a dialog that open another one: "..." ones and those the test names.
QList<QAbstractButton *> openerButtons(QWidget *dialog, const QStringList &openers)
{
    // Opener buttons end in three dots or the ellipsis character, or have an object name the test
    // lists.
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && b->window() == dialog
            && (b->text().endsWith(QStringLiteral("...")) || b->text().endsWith(QChar(0x2026))
                || openers.contains(b->objectName())))
            buttons.append(b);
    return buttons;
}

void collectAndClose(QList<SeenText> &seen, QWidget *w, const QString &where, const QStringList &openers, int depth)
{
    if (auto *fd = qobject_cast<QFileDialog *>(w))
        settleFileDialog(fd);
    // Read on a large screen: nothing left in a tool bar's overflow.
    w->resize(w->size().expandedTo(QSize(1600, 1000)));
    QCoreApplication::processEvents();
    seen.append(visibleTexts(w, where));
    // Opener buttons are clicked only at depth 0, so the walk goes one dialog deep; a file
    // dialog's buttons are never clicked.
    if (depth == 0 && !qobject_cast<QFileDialog *>(w)) {
        // A click can close or delete the dialog; the QPointer notices that.
        const QPointer<QWidget> alive(w);
        for (QAbstractButton *b : openerButtons(w, openers)) {
            const QPointer<QAbstractButton> button(b);
            const QString here = where + QStringLiteral(" > ") + plain(b->text().isEmpty() ? b->objectName() : b->text());
            // The button is captured as a QPointer, so a button deleted in the meantime is not
            // clicked.
            readWhatOpens(seen, [button] { if (button) button->click(); }, here, openers, depth + 1);
            if (!alive || !alive->isVisible())
                return;
        }
    }
    // reject() ends a dialog's exec() loop; other windows are just closed.
    if (auto *dialog = qobject_cast<QDialog *>(w))
        dialog->reject();
    else
        w->close();
}

void walkMenu(QMenu *menu, const QString &where, const QStringList &skip, const QStringList &openers,
              const std::function<void()> &before, QList<SeenText> &seen)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString here = where + QStringLiteral(" > ") + plain(a->text());
        if (a->menu()) {
            // Submenus are walked before the skip check, so skip names only apply to commands.
            walkMenu(a->menu(), here, skip, openers, before, seen);
            continue;
        }
        if (skip.contains(a->objectName()))
            continue;
        // before runs ahead of each command not skipped, disabled ones too.
        if (before)
            before();
        if (a->isEnabled())
            readWhatOpens(seen, [a] { a->trigger(); }, here, openers, 0);
    }
}

} // namespace

QList<SeenText> walkMainWindow(QMainWindow *window, const QStringList &skip, const QStringList &openers,
                               const std::function<void()> &before)
{
    window->resize(window->size().expandedTo(QSize(1600, 1000)));
    QCoreApplication::processEvents();
    QList<SeenText> seen = visibleTexts(window, window->objectName());
    for (QAction *a : window->menuBar()->actions())
        if (a->menu())
            walkMenu(a->menu(), QStringLiteral("menu ") + plain(a->text()), skip, openers, before, seen);
    // Panels and status texts the commands brought up in the window itself (Tabulix's find bar).
    seen.append(visibleTexts(window, window->objectName() + QStringLiteral(" afterwards")));
    return seen;
}

QStringList englishWords(const QString &text, const QStringList &allowed)
{
    // Returns the runs of two or more ASCII letters not in allowed, case ignored. First removes
    // file names with extensions, any token containing a slash, and allowed phrases holding a
    // non-letter character. Example: "Save as report.pdf" drops "report.pdf" and yields "Save" and
    // "as" unless allowed.
    QString rest = text;
    // Files: "*.tml", "Kartovo.html", "(*.jpg *.png)".
    rest.remove(QRegularExpression(QStringLiteral("[\\w*]*\\.[A-Za-z]\\w*")));
    // Paths and web addresses (the about box's link lines).
    rest.remove(QRegularExpression(QStringLiteral("\\S*/\\S*")));
    for (const QString &phrase : allowed)
        if (phrase.contains(QRegularExpression(QStringLiteral("[^A-Za-z]"))))
            rest.replace(phrase, QStringLiteral(" "), Qt::CaseInsensitive);
    QStringList words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (auto it = word.globalMatch(rest); it.hasNext();) {
        const QString w = it.next().captured();
        if (!allowed.contains(w, Qt::CaseInsensitive))
            words.append(w);
    }
    return words;
}

bool hasChinese(const QString &text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

// bad gives a reason or an empty string; each flagged text becomes one line naming the place, the
// text and the reason, and repeated lines are kept once in first-seen order.
QStringList offending(const QList<SeenText> &seen, const std::function<QString(const QString &)> &bad)
{
    QStringList lines;
    QSet<QString> once;
    for (const SeenText &s : seen) {
        const QString why = bad(s.text);
        const QString line = s.where + QStringLiteral(": \"") + s.text + QStringLiteral("\" (") + why + QLatin1Char(')');
        if (!why.isEmpty() && !once.contains(line)) {
            once.insert(line);
            lines.append(line);
        }
    }
    return lines;
}
