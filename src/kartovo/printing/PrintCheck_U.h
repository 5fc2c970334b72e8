// "打印前检查": the problems the check found before a run, which the person can read, copy and
// save, and then print anyway ("仍然打印") or stop ("取消").
#pragma once

#include "output/PrintCheck.h"

#include <QDialog>

#include <functional>
#include <vector>

class QTableWidget;

class PrintCheckDialog : public QDialog
{
    Q_OBJECT
public:
    PrintCheckDialog(const std::vector<PrintProblem> &problems, const QString &goOnText, QWidget *parent = nullptr);

    QTableWidget *list() const { return m_list; }
    // The list on the clipboard, tab separated.
    void copyList();
    // The list as a CSV file the person names; false when nothing was written.
    bool saveList();

private:
    std::vector<PrintProblem> m_problems;
    QTableWidget *m_list = nullptr;
};

namespace printcheck {

// Shows the list when there is one: true when the run may go on (no problem, or "仍然打印"
// / goOnText was pressed). goOnText names the button ("仍然打印", "仍然输出").
bool ConfirmProblems(const std::vector<PrintProblem> &problems, const QString &goOnText, QWidget *parent);

// Tests stand in for the person here; an empty runner restores the dialog.
using Runner = std::function<bool(const std::vector<PrintProblem> &problems, QWidget *parent)>;
void SetRunner(Runner runner);

} // namespace printcheck
