/*
 * Builds the record view's toolbar once and then keeps it a mirror of the RecordBrowser: every
 * changed signal from the browser runs showRecords, which refills the table box, the number box
 * and the count, and then the note. The table box, the number box and the search box act by
 * calling into the browser. They emit recordChosen only after a table was chosen or a record was
 * jumped to or found. The note is put together by showNote from three sources in a fixed order:
 * the browser's problem first, then the last search's note, then the merge problems of the card on
 * view.
 */
#include "RecordBar.h"

#include "RecordBrowser.h"

#include "widgets/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

RecordBar::RecordBar(RecordBrowser *records, QAction *recordView, QAction *previous, QAction *next, QWidget *parent)
    : QToolBar(tr("记录"), parent), m_records(records)
{
    setObjectName(QStringLiteral("RecordBar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);

    addAction(recordView);
    if (auto *b = qobject_cast<QToolButton *>(widgetForAction(recordView)))
        b->setObjectName(QStringLiteral("tb_RecordView"));
    addSeparator();

    addWidget(new QLabel(tr("数据表："), this));
    m_tableBox = new QComboBox(this);
    m_tableBox->setObjectName(QStringLiteral("cb_Table"));
    m_tableBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_tableBox->setMinimumContentsLength(8);
    addWidget(m_tableBox);
    // activated comes only from the user's choice. The old search note is dropped because it spoke
    // of the table left. recordChosen is emitted even when the same table is chosen again, which
    // setTable ignores.
    connect(m_tableBox, &QComboBox::activated, this, [this](int index) {
        m_searchNote.clear();
        m_records->setTable(m_tableBox->itemText(index));
        emit recordChosen();
    });
    addSeparator();

    addAction(previous);
    if (auto *b = qobject_cast<QToolButton *>(widgetForAction(previous)))
        b->setObjectName(QStringLiteral("tb_PrevRecord"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("edt_Record"));
    m_number->setAlignment(Qt::AlignRight);
    m_number->setMaximumWidth(m_number->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
    m_number->setToolTip(tr("输入记录号后按回车跳到该记录"));
    addWidget(m_number);
    connect(m_number, &QLineEdit::returnPressed, this, &RecordBar::jumpToTyped);
    // Leaving the box without Enter puts back the number on view.
    connect(m_number, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires on Enter while the box keeps focus; that case is left to
        // jumpToTyped, and only leaving the box restores the shown number.
        if (!m_number->hasFocus())
            showRecords();
    });
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lb_RecordCount"));
    addWidget(m_count);
    addAction(next);
    if (auto *b = qobject_cast<QToolButton *>(widgetForAction(next)))
        b->setObjectName(QStringLiteral("tb_NextRecord"));
    addSeparator();

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edt_Search"));
    m_search->setPlaceholderText(tr("查找记录"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(m_search->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
    m_search->setToolTip(tr("查找任一字段含有这段文字的下一条记录（回车）"));
    addWidget(m_search);
    connect(m_search, &QLineEdit::returnPressed, this, &RecordBar::findNext);
    // Any edit of the search text drops a "no record holds" note, as it no longer speaks of the
    // text in the box.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        if (!m_searchNote.isEmpty()) {
            m_searchNote.clear();
            showNote();
        }
    });

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lb_RecordNote"));
    m_note->setContentsMargins(8, 0, 0, 0);
    addWidget(m_note);

    connect(m_records, &RecordBrowser::changed, this, &RecordBar::showRecords);
    showRecords();
}

void RecordBar::showRecords()
{
    // Keeps the box's signals quiet while its items are rebuilt, so the refill does not count as a
    // choice.
    const QSignalBlocker block(m_tableBox);
    m_tableBox->clear();
    m_tableBox->addItems(m_records->tables());
    // indexOf gives -1 when there is no table, which leaves the box with no current item.
    m_tableBox->setCurrentIndex(m_records->tables().indexOf(m_records->table()));
    m_tableBox->setEnabled(m_tableBox->count() > 0);
    const int count = m_records->count();
    const bool any = m_records->hasRecord();
    // The browser counts from 0 and the box from 1: the browser's record 0 shows as "1".
    m_number->setText(any ? QString::number(m_records->current() + 1) : QString());
    m_number->setEnabled(any);
    m_count->setText(tr("/ %1").arg(count));
    showNote();
}

void RecordBar::setCardProblems(const QStringList &problems)
{
    // An unchanged list leaves the note as it is; otherwise the note is redone with the new
    // problems.
    if (problems == m_cardProblems)
        return;
    m_cardProblems = problems;
    showNote();
}

void RecordBar::showNote()
{
    // What keeps the view from showing a record comes first; then what the card on view lacks.
    QString note = m_records->problem();
    QString tip = note;
    if (note.isEmpty() && !m_searchNote.isEmpty()) {
        note = tip = m_searchNote;
    } else if (note.isEmpty() && !m_cardProblems.isEmpty()) {
        // With three problems, the note shows the first with "（共 3 处）", and the tooltip lists all
        // three, one per line.
        note = m_cardProblems.size() == 1 ? m_cardProblems.first()
                                           : tr("%1（共 %2 处）").arg(m_cardProblems.first()).arg(m_cardProblems.size());
        tip = m_cardProblems.join(QLatin1Char('\n'));
    }
    m_note->setText(note);
    m_note->setToolTip(tip);
}

bool RecordBar::jumpToTyped()
{
    const int count = m_records->count();
    // Without records there is nothing to jump to, and no message is given.
    if (count == 0)
        return false;
    bool ok = false;
    const int n = m_number->text().trimmed().toInt(&ok);
    // With 12 records, "0", "13" and "abc" are refused; " 5 " is trimmed to 5 and becomes
    // setCurrent(4). After a refusal, showRecords puts back the number on view and selectAll lets
    // the next typing replace it.
    if (!ok || n < 1 || n > count) {
        Dialogs::information(this, tr("“%1”不是记录号：请输入 1 到 %2 之间的整数。").arg(m_number->text()).arg(count));
        showRecords();
        m_number->selectAll();
        return false;
    }
    m_searchNote.clear();
    m_records->setCurrent(n - 1);
    emit recordChosen();
    return true;
}

bool RecordBar::findNext()
{
    const QString text = m_search->text();
    if (text.isEmpty())
        return false;
    const int row = m_records->find(text);
    if (row < 0) {
        // Without any record the browser's own problem already fills the note, so no search note
        // is kept.
        m_searchNote = m_records->hasRecord() ? tr("没有记录含有“%1”。").arg(text) : QString();
        showNote();
        return false;
    }
    m_searchNote.clear();
    m_records->setCurrent(row);
    // find checks the current record last, so a match only there leaves setCurrent without a move
    // and the browser sends no changed; this call clears the old note anyway.
    showNote();
    emit recordChosen();
    return true;
}

void RecordBar::focusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets new typing replace it.
    m_search->selectAll();
}
