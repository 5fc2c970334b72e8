// Fixtures for the print tests: a program folder with a table folder, pages whose cards show
// the record they were made from as a colour, and a stand-in for the person at the dialogs.
#pragma once

#include "support/TestSupport.h"

#include "widgets/Dialogs.h"
#include "document/TemplateFile.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QDialog;

// Records every message box; questions are answered Yes.
using MessageLog = MessageRecorder;

// The program folder the windows use, and what they keep per user kept below it.
void useProgramFolder(const QString &folder);

// Runs action on the next modal dialog of type T that opens (from within its exec()).
void onNextModal(const char *className, std::function<void(QDialog *)> action);

// A program folder with "table/<template>/": card pictures in colours, tables naming them.
class PrintFixture
{
public:
    PrintFixture();
    QString programFolder() const { return m_dir.path() + QLatin1Char('/'); }
    QString tableFolder() const { return m_dir.path() + QStringLiteral("/table/工卡/"); }
    QString tmpFolder() const { return m_dir.path() + QStringLiteral("/tmp"); }

    // A table of `records` records whose "photo" names picture colourOf(i); returns its path.
    QString writeTable(const QString &name, int records);
    // The colour of record i's card.
    static QColor colourOf(int record);

    // A page of 100 x 60 pixels covered by an image object bound to "photo", on a page of
    // the given background colour; its content stream.
    static QByteArray pageContent(QColor background = Qt::white);
    // A page record with that content and the layout rows x cols, cards of w x h mm, gaps and
    // offsets in mm.
    static PageRecord pageRecord(const QString &name, int rows, int cols, double w, double h, double gap,
                                 double offset);

private:
    QTemporaryDir m_dir;
    QStringList m_pictures;
};

// The record whose colour is nearest to c (within a tolerance); -1 for white, -2 for none.
int recordOfColour(QRgb c, int records);
