// The dialog "证件打印样式": the sheet layout of every page of the open template (rows and
// columns of cards, card size, gaps, offset), edited in a working set of its own and written
// back into the page records only when the dialog is accepted.
#pragma once

#include "document/TemplateFile.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

class TMarginSet_F : public QDialog
{
    Q_OBJECT
public:
    explicit TMarginSet_F(QWidget *parent = nullptr);

    // The six measures (mm) and the two counts of a page record, each edited by the box named
    // after the field.
    struct LayoutField
    {
        QString name;                                             // the field's, and the box's
        std::optional<double> PageRecord::*measure = nullptr;     // a measure, or
        std::optional<std::int32_t> PageRecord::*count = nullptr; // a count
    };
    static const std::vector<LayoutField> &LayoutFields();

    // Empties the working set and the chooser, then takes every page record in stored order.
    // The chooser selects pageOnView, or the first page when no record bears that name.
    void LoadPages(const std::vector<PageRecord> &pages, const QString &pageOnView);
    // Copies the measures and counts of every working record into the first page record with
    // exactly the same name; fMarginRight and fMarginBottom are left alone.
    void StorePages(std::vector<PageRecord> &pages);

    // Fills the boxes from the chosen page: measures with one decimal, counts whole.
    void cb_PageChange();
    // Leaving a box: stores its number into the field the box edits, in the page last shown.
    // False (after "不是数值类型！", with the focus back in the box) when it is not one.
    bool fMarginLeftExit(QLineEdit *box);
    bool iRowCountExit(QLineEdit *box);

    QComboBox *cb_Page() const { return m_page; }
    QLineEdit *box(const QString &fieldName) const;
    // The page records as edited so far, in stored order.
    const std::vector<PageRecord> &workingPages() const { return m_working; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Runs the exit handler of the box that holds the focus and has not been left yet.
    bool leaveActiveBox();
    bool storeBox(QLineEdit *box, bool whole);

    std::vector<PageRecord> m_working;
    QComboBox *m_page = nullptr;
    QList<QLineEdit *> m_boxes;
    QLineEdit *m_activeBox = nullptr;
    int m_shownIndex = -1;
    bool m_inExit = false;
};

// The command "证件样式": "请先保存页面！" when the template has no page record, otherwise the
// dialog over pages; true when it was accepted and pages now hold the new layouts.
bool EditReportStyle(QWidget *parent, std::vector<PageRecord> &pages, const QString &pageOnView);
