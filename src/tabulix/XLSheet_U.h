// The data editor window: the table list of one table folder, the sheet that shows and edits
// the loaded table, the find panel, and the table commands.
#pragma once

#include "common/FileLock.h"
#include "common/FileStamp.h"
#include "data/TableFields.h"
#include "printlog/PrintedRecords.h"
#include "store/ClientDataSet.h"

#include <QHash>
#include <QMainWindow>

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolBar;
class PhotoThumbnails;
class PrintedColumn;
class SheetView;
class TableSheetModel;

// The template whose table folder tableFolder is: the same path below programFolder's
// "template" tree, with ".tml"; empty when there is no such template file.
QString TemplateOfTableFolder(const QString &tableFolder, const QString &programFolder);

class TXLSheetDesigner : public QMainWindow
{
    Q_OBJECT

public:
    // Starts a program with an argument list, without waiting.
    using ProcessLauncher = std::function<bool(const QString &program, const QStringList &arguments)>;

    explicit TXLSheetDesigner(QWidget *parent = nullptr);
    ~TXLSheetDesigner() override;

    // The start-up steps once the window is shown: decode and create the table folder, load
    // and delete the field-list file, set up the columns, load the first table. A failing
    // step is reported in an error box; the steps after it are not done.
    void start(const QString &tableFolderArgument, const QString &fieldListFile);

    const QString &tableFolder() const { return TableFolder; }
    PhotoThumbnails *thumbnails() const { return Thumbnails; }
    const FieldList &fieldList() const { return m_fields; }
    bool isModified() const { return Modified; }
    int loadedIndex() const { return LoadedIndex; }
    int findCol() const { return FindCol; }
    int findRow() const { return FindRow; }
    SheetView *grid() const { return Grid; }
    TableSheetModel *sheet() const { return DataSheet; }
    QListWidget *tableList() const { return ListBox1; }
    ClientDataSet &table() { return cds; }
    QString statusText(int panel) const;
    // How "打印选中的记录..." starts the designer (tests put a stand-in here).
    void setProcessLauncher(ProcessLauncher launcher) { m_launchProcess = std::move(launcher); }
    // The table records that the grid's selection touches (0-based, ascending).
    std::vector<int> selectedRecords() const;
    // Of those, the ones that are records of the table file (0-based record numbers, as the
    // designer counts them): wholly empty rows are no records. The rows stand for the file
    // only while nothing is modified.
    std::vector<int> selectedFileRecords() const;
    // "已打印" beside the grid, from the print log (XLSheetPrinted.cpp).
    PrintedColumn *printedColumn() const { return Printed; }
    // Reads the print log again for the loaded table.
    void refreshPrinted();

public slots:
    void SetTableFolder(const QString &folder);
    void RefreshTableList();
    void ListBox1Click();
    void AskSaveChanges();
    void mySaveExecute();
    void myNewTableExecute();
    void myRenameExecute();
    void myDeleteTableExecute();
    void N26Click();
    void myUndoExecute();
    void myClearExecute();
    void myRefreshExecute();
    void myFindExecute();
    void BitBtn1Click();
    void BitBtn2Click();
    void myLoadDataExecute();
    void XLCut();
    void XLCopy();
    void XLPaste();
    void XLDelete();
    void XLSelectAll();
    void XLInsertRows();
    void XLDeleteRows();
    void AFRowDefHeight();
    void AFColDefWidth();
    void myPrintSelectedExecute();
    // "选择未打印的记录": the rows whose record the print log has no print of.
    void mySelectUnprintedExecute();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Coming back to the window (from a print in the designer) reads the print log again.
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void buildActions();
    void buildMenus();
    void buildLayout();
    QAction *makeAction(const char *name, const QString &caption, void (TXLSheetDesigner::*slot)());
    // Runs a command; a failure is shown in the standard error box and ends the command.
    bool run(const std::function<void()> &command);
    // A command the user called off midway (a box answered with cancel): no error box.
    struct CommandAbandoned {};
    enum class SaveOutcome { Saved, Reloaded, SavedAs, Cancelled };

    void loadTable(int index);
    QString loadedTablePath() const;
    // Saves the loaded table over its file; when another program changed the file since it
    // was loaded, the user chooses: reload, overwrite, or save as a new table.
    SaveOutcome saveLoaded();
    // A save made as a step of something else (closing, switching tables, printing).
    void noteSavedInStatusBar(const QString &table);
    // After a save: the rows show the records of the file (its wholly empty ones dropped),
    // with the selection and the cursor on the records they were on.
    void showFileRecords();
    // Asks for a new table's name and stores the rows shown there; false when none was made.
    bool saveAsNewTable();
    QString tableName(int index) const;
    void selectTableSilently(int index);
    void setGridEnabled(bool enabled);
    void setModified(bool modified);
    void GridCurChanged();
    void GridEditModeChanged();
    void GridKeyDown(int key, bool wasOnLastRow);
    void GridKeyPress(int key);
    void zoomChosen(int index);
    class QLineEdit *focusedEdit() const;

    QString TableFolder;
    PhotoThumbnails *Thumbnails = nullptr;   // the grid's cells of picture fields
    ClientDataSet cdsFieldList;
    FieldList m_fields;
    ClientDataSet cds;
    std::unique_ptr<FileWriteLock> m_lock;   // the loaded table's, while it is shown
    FileStamp m_stamp;                        // the loaded table's file as loaded or last saved
    TableSheetModel *DataSheet = nullptr;
    int LoadedIndex = -1;
    int FindCol = -1;
    int FindRow = -1;
    bool Modified = false;
    bool m_listUpdating = false;
    ProcessLauncher m_launchProcess;
    // The loaded table's prints by record key, and the field the key is read from ("" the
    // record number).
    QHash<QString, PrintedMark> m_printed;
    QString m_keyField;
    QString m_printLogError;   // the last failure to read the print log, said once
    // The print log's key of a grid row; empty for a row without one.
    QString printedKeyOfRow(int row) const;

    QListWidget *ListBox1 = nullptr;
    QWidget *pnl_Find = nullptr;
    QComboBox *cb_FindType = nullptr;
    QLineEdit *edt_Text = nullptr;
    QComboBox *cb_Field = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    SheetView *Grid = nullptr;
    PrintedColumn *Printed = nullptr;
    QComboBox *cb_Zoom = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QMenu *SelectionMenu = nullptr;
    QLabel *m_status[4] = {};
};
