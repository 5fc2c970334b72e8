// The record view of the main window: the page on view shows a card made from the chosen
// record of a table of the template, as printing would make it, while every edit still goes
// to the template's page; its switch returns to the design view, where bound objects show the
// names of their fields. Records come from the record browser, which only reads.
#include "Main_U.h"

#include "RecordBar.h"
#include "RecordBrowser.h"

#include "designer/PageView.h"
#include "designer/editframe_U.h"

#include "document/Editor_U.h"

#include <QAction>
#include <QGuiApplication>
#include <QMetaObject>

void TMain_F::createRecordActions()
{
    auto make = [this](const char *name, const QString &text, const QKeySequence &key) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setToolTip(CommandHint(text, key));
        return a;
    };
    QAction *view = make("atRecordView", tr("记录视图"), QKeySequence(Qt::CTRL | Qt::Key_R));
    view->setCheckable(true);
    view->setChecked(true);
    view->setToolTip(tr("%1：页面显示所选记录套打后的样子；关闭后显示字段名")
                         .arg(CommandHint(view->text(), view->shortcut())));
    connect(view, &QAction::toggled, this, [this](bool on) {
        // Switched on: the tables as they are now (a watch on the folder may have missed a
        // table folder the data editor created).
        if (on)
            m_records->refresh();
        showRecord();
    });

    QAction *previous = make("atPrevRecord", tr("上一条记录"), QKeySequence(Qt::ALT | Qt::Key_Left));
    previous->setIconText(QStringLiteral("◀"));
    connect(previous, &QAction::triggered, this, [this] { stepRecord(-1); });
    QAction *next = make("atNextRecord", tr("下一条记录"), QKeySequence(Qt::ALT | Qt::Key_Right));
    next->setIconText(QStringLiteral("▶"));
    connect(next, &QAction::triggered, this, [this] { stepRecord(1); });
    QAction *find = make("atFindRecord", tr("查找记录"), QKeySequence(QKeySequence::Find));
    connect(find, &QAction::triggered, this, [this] { m_recordBar->focusSearch(); });
}

void TMain_F::createRecordBar()
{
    m_records = new RecordBrowser(this);
    m_recordBar = new RecordBar(m_records, action(QStringLiteral("atRecordView")), action(QStringLiteral("atPrevRecord")),
                                action(QStringLiteral("atNextRecord")), this);
    addToolBarBreak();
    addToolBar(m_recordBar);
    // Choosing a record or a table means wanting to see it.
    connect(m_recordBar, &RecordBar::recordChosen, this, [this] { setRecordView(true); });
    connect(m_records, &RecordBrowser::changed, this, &TMain_F::showRecord);

    // The tables are the open template's; a template never saved has none.
    const auto followTemplate = [this] {
        m_records->setTableFolder(m_document->isNew() ? QString() : m_document->tableFolder());
    };
    connect(m_document, &TemplateDocument::reset, this, followTemplate);
    connect(m_document, &TemplateDocument::locationChanged, this, followTemplate);
    // Back from the data editor: its saves show at once, a table folder it made included.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_records->refresh();
    });
    showRecord();
}

bool TMain_F::recordView() const
{
    return action(QStringLiteral("atRecordView"))->isChecked();
}

void TMain_F::setRecordView(bool on)
{
    action(QStringLiteral("atRecordView"))->setChecked(on);
}

void TMain_F::stepRecord(int delta)
{
    setRecordView(true);
    m_records->step(delta);
}

void TMain_F::showRecord()
{
    const bool any = m_records->hasRecord();
    action(QStringLiteral("atPrevRecord"))->setEnabled(any && m_records->current() > 0);
    action(QStringLiteral("atNextRecord"))->setEnabled(any && m_records->current() < m_records->count() - 1);
    if (!recordView())
        m_recordBar->setCardProblems({});
    for (int i = 0; i < pageCount(); ++i)
        frameAt(i)->pageView()->update();
}

std::unique_ptr<TEditor_F> TMain_F::cardFor(const TEditor_F &page)
{
    if (!recordView())
        return nullptr;
    QStringList problems;
    std::unique_ptr<TEditor_F> card = m_records->mergedPage(page, &problems);
    // The note follows the card on view; it is set after the paint that found it.
    if (&page == ActivePageSurface() && problems != m_recordBar->cardProblems()) {
        QMetaObject::invokeMethod(
            m_recordBar, [bar = m_recordBar, problems] { bar->setCardProblems(problems); }, Qt::QueuedConnection);
    }
    return card;
}
