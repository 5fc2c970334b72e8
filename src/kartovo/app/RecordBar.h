// The record view's toolbar: the switch between the record view and the design view, the
// table on view, ◀ n / m ▶ with the number typed to jump, a search box, and a note saying why
// a record or part of its card cannot be shown. It shows what the record browser holds and
// asks it to move; the page views follow the browser themselves.
#pragma once

#include <QStringList>
#include <QToolBar>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class RecordBrowser;

class RecordBar : public QToolBar
{
    Q_OBJECT
public:
    // The switch and the two steps are the main window's actions (menu and keys share them).
    RecordBar(RecordBrowser *records, QAction *recordView, QAction *previous, QAction *next, QWidget *parent = nullptr);

    QComboBox *tableBox() const { return m_tableBox; }
    QLineEdit *numberBox() const { return m_number; }
    QLabel *countLabel() const { return m_count; }
    QLineEdit *searchBox() const { return m_search; }
    QLabel *noteLabel() const { return m_note; }

    // What the merge left as designed on the card on view; shown in the note.
    void setCardProblems(const QStringList &problems);
    const QStringList &cardProblems() const { return m_cardProblems; }

    // The record typed in the number box; a text that is no record number is refused with a
    // message and the number on view comes back. True when a record was chosen.
    bool jumpToTyped();
    // The next record that holds the search box's text; the note says when none does.
    bool findNext();
    void focusSearch();

signals:
    // The user chose a record or a table here: the record view should be on.
    void recordChosen();

private:
    void showRecords();
    void showNote();

    RecordBrowser *m_records;
    QComboBox *m_tableBox;
    QLineEdit *m_number;
    QLabel *m_count;
    QLineEdit *m_search;
    QLabel *m_note;
    QString m_searchNote;
    QStringList m_cardProblems;
};
