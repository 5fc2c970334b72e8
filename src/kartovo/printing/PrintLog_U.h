// The window "打印记录": every card that went out, newest first, filtered by date, template,
// table and any text; entries copied or saved as CSV; chosen entries printed again with a
// reason ("重新打印..."), as entries of their own that point at the first print.
#pragma once

#include "printlog/PrintLogQuery.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The entries as rows of a table view.
class PrintLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<LogRow> rows);
    const std::vector<LogRow> &rows() const { return m_rows; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<LogRow> m_rows;
    QStringList m_titles = LogColumnTitles();
};

// What "重新打印..." asks the main window to print.
struct ReprintRequest
{
    QString templatePath;   // the template file
    QString tableName;
    QString page;
    std::vector<int> rows;  // records of the table now (0-based)
    QString reason;
};

class TPrintLog_F : public QDialog
{
    Q_OBJECT
public:
    using Reprint = std::function<void(const ReprintRequest &request)>;

    // The log of programFolder; reprint prints what "重新打印..." chose.
    TPrintLog_F(const QString &programFolder, Reprint reprint, QWidget *parent = nullptr);
    ~TPrintLog_F() override;

    // Reads the entries again with the filters as they are.
    void reload();
    // "复制": the chosen entries (all shown when none is chosen) with the column titles, as
    // tab-separated lines on the clipboard.
    void copyEntries();
    // "另存为 CSV...": the entries shown, into path (asked for when empty).
    void saveCsv(const QString &path = QString());
    // "重新打印...".
    void reprintChosen();

    QTableView *view() const { return m_view; }
    PrintLogModel *model() const { return m_model; }
    QCheckBox *dateBox() const { return m_useDates; }
    QDateEdit *fromBox() const { return m_from; }
    QDateEdit *toBox() const { return m_to; }
    QComboBox *templateBox() const { return m_template; }
    QComboBox *tableBox() const { return m_table; }
    QLineEdit *textBox() const { return m_text; }
    QString countText() const;

private:
    // Opens the log again (a run whose program ended is settled) and refills the filters' lists.
    void fillChoices();
    std::vector<const LogRow *> chosenRows() const;

    QString m_programFolder;
    std::unique_ptr<PrintLog> m_log;   // null when there is none to read
    Reprint m_reprint;
    PrintLogModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QCheckBox *m_useDates = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_template = nullptr;
    QComboBox *m_table = nullptr;
    QLineEdit *m_text = nullptr;
    QLabel *m_count = nullptr;
    bool m_filling = false;
};
