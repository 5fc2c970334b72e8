/*
 * Helpers for the data editor tests: typing text, answering input boxes, writing and reading
 * ClientDataSet table files, and a fixture. EditorFixture moves the current directory and the
 * QSettings user path into its own temporary folder, so each test's relative paths and window
 * state stay separate. start writes the field list, shows the window and hands it the table
 * folder. selectRows and rowsHolding work on the grid's TableSheetModel.
 */
#include "support_tabulix.h"

#include "SheetView.h"
#include "XLSheet_U.h"
#include "data/TableSheetModel.h"
#include "store/ClientDataSet.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QItemSelectionModel>
#include <QSettings>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

void typeText(QWidget *widget, const QString &text)
{
    // Any character at 128 or above turns ascii false. For example, "abc" goes key by key, while
    // "张三" goes as one input-method commit.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(widget, text);
        return;
    }
    // Chinese arrives through the input method, committed as a whole.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

void typeIntoNextBox(const QString &text)
{
    onNextDialog([text](QDialog *dlg) {
        auto *edit = dlg->findChild<QLineEdit *>();
        // Null text means cancel. A dialog without a line edit is also closed with Escape rather
        // than left open.
        if (text.isNull() || !edit) {
            QTest::keyClick(dlg, Qt::Key_Escape);
            return;
        }
        // Selecting and then pressing Backspace clears the offered value before the new text;
        // Return accepts the box.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

void writeFieldList(const QString &path, const FieldList &fields)
{
    ClientDataSet cds;
    cds.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 20);
    cds.addFieldDef(QStringLiteral("iSize"), FieldType::ftInteger);
    cds.addFieldDef(QStringLiteral("iControlType"), FieldType::ftInteger);
    cds.createDataSet();
    for (const FieldEntry &f : fields)
        cds.appendRow({f.sName, 50, f.iControlType});
    cds.saveToFile(path);
}

void writeTable(const QString &path, const std::vector<FieldDef> &fields, const std::vector<std::vector<QVariant>> &rows)
{
    ClientDataSet cds;
    for (const FieldDef &d : fields)
        cds.addFieldDef(d.name, d.type, d.size, d.required);
    cds.createDataSet();
    for (const auto &row : rows)
        cds.appendRow(row);
    cds.saveToFile(path);
}

QList<QStringList> readTableTexts(const QString &path, QStringList *fieldNames)
{
    ClientDataSet cds;
    cds.loadFromFile(path);
    if (fieldNames) {
        fieldNames->clear();
        for (const FieldDef &d : cds.fieldDefs())
            fieldNames->append(d.name);
    }
    QList<QStringList> rows;
    for (int r = 0; r < cds.recordCount(); ++r) {
        QStringList line;
        for (int c = 0; c < cds.fieldCount(); ++c)
            line.append(cds.cell(r, c).toString());
        rows.append(line);
    }
    return rows;
}

// The old directory is captured before the constructor body changes it, so the destructor can
// restore it.
EditorFixture::EditorFixture() : m_oldCwd(QDir::currentPath())
{
    // Relative paths the editor uses now resolve inside the temporary folder.
    QDir::setCurrent(m_dir.path());
    // The window's place is kept per user: here, per test.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral(".user-config")));
}

EditorFixture::~EditorFixture() { QDir::setCurrent(m_oldCwd); }

void EditorFixture::start(TXLSheetDesigner &window, const FieldList &fields)
{
    // The field list must exist before window.start reads it. The window is shown and activated
    // first so that keyboard-driven tests reach it.
    writeFieldList(root() + QStringLiteral("/cdsFieldList.cds"), fields);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the editor window did not become active");
    window.start(tableFolder(), QStringLiteral("cdsFieldList.cds"));
}

// Selects whole rows of the grid (0-based), the first one current.
void selectRows(TXLSheetDesigner &w, const QList<int> &rows)
{
    TableSheetModel *m = w.sheet();
    // rows must not be empty, since its first entry becomes the current row.
    w.grid()->setCurrentIndex(m->index(rows.first(), 0));
    QItemSelection sel;
    for (int r : rows)
        sel.select(m->index(r, 0), m->index(r, m->columnCount() - 1));
    // Each row is selected from column 0 to the last column; ClearAndSelect drops any earlier
    // selection.
    w.grid()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

QList<int> rowsHolding(TXLSheetDesigner &w, const QStringList &names)
{
    QList<int> rows;
    for (int r = 0; r < w.sheet()->rowCount(); ++r)
        if (names.contains(w.sheet()->cellText(r, 0)))
            rows << r;
    return rows;
}
