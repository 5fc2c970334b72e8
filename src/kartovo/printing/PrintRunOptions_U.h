// "打印选项": which records a print takes (all or a range), the slot of the first sheet the
// first card goes into, the page printed on the backs with the way the sheet is turned, the
// field that gives each record's number of cards, whether the counters go on from the last
// print, and whether the cards are printed as vectors.
#pragma once

#include "output/SheetPlacement.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;
class QSpinBox;

struct PrintRunOptions
{
    std::vector<int> rows;       // 0-based; empty: every record
    int startSlot = 0;           // 0-based
    QString backPage;            // empty: no backs
    SheetTurn turn = SheetTurn::LongEdge;
    int copies = 1;              // "份数": each sheet this many times, the whole range once per copy
    std::optional<bool> vector;  // "矢量输出"; none: what was kept for the page
    QString recordsText;         // the records as typed ("3,5-7"); empty: every record
    QString copiesField;         // "份数字段": each record as many cards as it says; empty: one
    bool continueCount = false;  // "接续上次编号"
    // For the print log: the field that names the table's records ("" the record number), the
    // stopped run the print continues (0: none) and why the cards are printed again.
    QString keyField;
    qint64 resumes = 0;
    QString reason;
};

// What the print log offers for a table on a page: the field that names its records, the
// records not printed yet, and the cards a stopped run still had to print.
struct PrintLogChoices
{
    QStringList fields;          // the table's fields
    QString keyField;            // "" the record number
    // The records (0-based) not printed yet on the page, by a key field.
    std::function<std::vector<int>(const QString &keyField)> unprinted;
    qint64 resumeRun = 0;        // 0: no stopped run to continue
    QString resumeText;          // when it stopped and why
    std::vector<int> resumeRows; // its cards still to go, as records of the table now
    QString resumeReason;
};

class PrintRunOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // pages: the template's page captions; frontPage is left out of the back choice.
    PrintRunOptionsDialog(int recordCount, int cardsPerSheet, const QStringList &pages, const QString &frontPage,
                          bool vector, QWidget *parent = nullptr);

    // Starts with these records (1-based numbers and ranges, "3,5-7") chosen in place of all.
    void setRecords(const QString &text);
    // The table's fields, offered as "份数字段".
    void setTableFields(const QStringList &fields);
    // Starts with the choices of an earlier run (records, back page, turn, copies; the start
    // slot is for one half-used sheet and starts at 1 again).
    void setOptions(const PrintRunOptions &options);

    const PrintRunOptions &options() const { return m_options; }
    // Offers what the print log knows: "记录标识：", "只打印未打印的记录" and, after a run
    // that stopped, "继续上次未完成的打印" (chosen at once).
    void setLogChoices(const PrintLogChoices &choices);
    // Reads the boxes into options(); shows why and returns false when the range is wrong.
    bool take();

    QRadioButton *allRecords() const { return m_all; }
    QLineEdit *rangeEdit() const { return m_range; }
    QSpinBox *startSlotBox() const { return m_start; }
    QComboBox *backBox() const { return m_back; }
    QComboBox *turnBox() const { return m_turn; }
    QCheckBox *vectorBox() const { return m_vector; }
    QSpinBox *copiesBox() const { return m_copies; }
    QComboBox *copiesFieldBox() const { return m_copiesField; }
    QCheckBox *continueCountBox() const { return m_continueCount; }
    QComboBox *keyFieldBox() const { return m_keyField; }
    QRadioButton *unprintedRecords() const { return m_unprinted; }
    QRadioButton *resumeRecords() const { return m_resume; }

private:
    void showUnprintedCount();
    // The records the log choices pick; false (with the reason said) when there are none.
    bool takeLogRecords(PrintRunOptions &o);

    int m_recordCount = 0;
    PrintRunOptions m_options;
    QRadioButton *m_all = nullptr;
    QLineEdit *m_range = nullptr;
    QSpinBox *m_start = nullptr;
    QComboBox *m_back = nullptr;
    QComboBox *m_turn = nullptr;
    QCheckBox *m_vector = nullptr;
    QSpinBox *m_copies = nullptr;
    QComboBox *m_copiesField = nullptr;
    QCheckBox *m_continueCount = nullptr;
    QFormLayout *m_form = nullptr;
    PrintLogChoices m_log;
    QComboBox *m_keyField = nullptr;
    QRadioButton *m_unprinted = nullptr;
    QRadioButton *m_resume = nullptr;
};
