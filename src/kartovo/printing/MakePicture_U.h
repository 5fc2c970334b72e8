// The dialog "生成图片": writes one picture file per record of a table and per chosen page of
// the template into a folder. The export engine runs on a pool thread (and paints on its own
// workers); the dialog keeps its progress bar moving and turns "取消" into a cancel button
// while it runs.
#pragma once

#include "document/TemplateFile.h"
#include "store/ClientDataSet.h"

#include <QDialog>
#include <QString>

#include <vector>

class BackgroundWork;
struct PictureExportRequest;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

class TMakePicture_F : public QDialog
{
    Q_OBJECT
public:
    // pages: the template's stored page records (the export uses their saved content);
    // tableFolder: the template's table folder; programFolder: where the folder browser starts.
    TMakePicture_F(const std::vector<PageRecord> &pages, const QString &tableFolder,
                   const QString &programFolder, QWidget *parent = nullptr);
    ~TMakePicture_F() override;

    int Threads = 0;   // export threads; 0: one per core
    // The template's file: "接续上次编号" keeps the numbers beside it, and the print log names
    // it. Empty: the template has no file, and the numbers cannot go on.
    QString TemplatePath;

    // Opening: the page list (all checked), the table list and, for the first table, the
    // file-name fields.
    void FormShow();
    // "...": the folder browser "请选择存放图片的文件夹".
    void SpeedButton1Click();
    // "确定": checks the choices and runs the export.
    void BitBtn1Click();
    bool isExporting() const { return m_exporting; }

    QComboBox *cb_TableList() const { return m_tableList; }
    QLineEdit *Edit1() const { return m_folder; }
    QToolButton *SpeedButton1() const { return m_browse; }
    QListWidget *CheckListBox1() const { return m_pageList; }
    QComboBox *ComboBox2() const { return m_format; }
    QComboBox *cb_FileName() const { return m_fileName; }
    QComboBox *copiesFieldBox() const { return m_copiesField; }
    QCheckBox *continueCountBox() const { return m_continueCount; }
    QPushButton *BitBtn1() const { return m_ok; }
    QPushButton *BitBtn2() const { return m_cancel; }
    QProgressBar *ProgressBar1() const { return m_progress; }
    ClientDataSet &cds() { return m_cds; }

public slots:
    // "取消": closes the dialog, or cancels the export that is running.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setRunning(bool running);
    // The check over the records before an export; true when it may go on ("仍然输出").
    bool checkBeforeExport(const PictureExportRequest &request);

    std::vector<PageRecord> m_pages;
    QString m_tableFolder;
    QString m_programFolder;
    ClientDataSet m_cds;
    BackgroundWork *m_work;   // runs the export off this thread
    bool m_exporting = false;

    QComboBox *m_tableList = nullptr;
    QLineEdit *m_folder = nullptr;
    QToolButton *m_browse = nullptr;
    QListWidget *m_pageList = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_fileName = nullptr;
    QComboBox *m_copiesField = nullptr;
    QCheckBox *m_continueCount = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QProgressBar *m_progress = nullptr;
};
