// Helpers for the data editor tests: a table folder of its own, field-list and table files,
// a stand-in for the person who reads message boxes, and typing into the input boxes.
#pragma once

#include "support/TestSupport.h"

#include "Dialogs.h"
#include "data/TableFields.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <vector>

class QDialog;
class TXLSheetDesigner;

using MessageLog = MessageRecorder;

// Types text into widget: ASCII key by key, anything else committed by the input method.
void typeText(QWidget *widget, const QString &text);
// Types text into the next input box's edit and presses Enter; Escape when text is null.
void typeIntoNextBox(const QString &text);

// Writes a field-list file (sName, iSize, iControlType), as the designer hands it over.
void writeFieldList(const QString &path, const FieldList &fields);
// Writes a table file with the given fields and rows.
void writeTable(const QString &path, const std::vector<FieldDef> &fields,
                const std::vector<std::vector<QVariant>> &rows);
// Reads a table file back: every row as the text of each field, in field order.
QList<QStringList> readTableTexts(const QString &path, QStringList *fieldNames = nullptr);

// A temporary working folder holding the table folder "tables" and the field-list file,
// with the current directory set to it for the lifetime of the object.
class EditorFixture
{
public:
    EditorFixture();
    ~EditorFixture();
    QString root() const { return m_dir.path(); }
    QString tableFolder() const { return m_dir.path() + QStringLiteral("/tables"); }
    QString tablePath(const QString &name) const { return tableFolder() + QLatin1Char('/') + name + QStringLiteral(".DBF"); }
    // Writes the field list and starts window on the table folder, as Kartovo starts Tabulix.
    void start(TXLSheetDesigner &window, const FieldList &fields);

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
};

// Selects whole rows of the grid (0-based), the first one current.
void selectRows(TXLSheetDesigner &w, const QList<int> &rows);
// The rows whose first cell holds one of texts.
QList<int> rowsHolding(TXLSheetDesigner &w, const QStringList &texts);
