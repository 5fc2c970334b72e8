// TMain_F: the designer's main window. It owns the template document, one page tab per page
// of it, the designer of the active page, the docked inspector, the recent list and the menus,
// toolbar and status bar. The tabs follow the document's signals. The template and page
// commands live in MainTemplate.cpp, the tabs in MainPages.cpp, the commands that act on the
// design surface in MainCommands.cpp.
#pragma once

#include "StartPrint.h"

#include "barcode/Barcode.h"
#include "document/TemplateDocument.h"
#include "settings/RecentList.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class DesignSurface;
class PageZoom;
class PrintRequestListener;
class RecordBar;
class RecordBrowser;
class QActionGroup;
class QButtonGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class PageEditor;
class TEditFrame_F;
class TEditor_F;
class TInspector_F;
class CardObject;
struct PrintPreset;
struct PrintSource;
class TPrintLog_F;

// Where a template is to be written: a folder of the template tree (with a trailing
// separator) and a template name.
struct TemplateTarget
{
    QString folder;
    QString name;
};

class TMain_F : public QMainWindow
{
    Q_OBJECT
public:
    // Starts a program with an argument list in a working directory, without waiting.
    using ProcessLauncher = std::function<bool(const QString &program, const QStringList &arguments,
                                               const QString &workingDirectory)>;
    // Opens a file or link with the desktop's default handler.
    using UrlOpener = std::function<bool(const QUrl &url)>;
    // The template library's dialogs; each returns nothing when the user cancels.
    using SaveAsChooser = std::function<std::optional<TemplateTarget>(QWidget *parent)>;
    using PathChooser = std::function<QString(QWidget *parent)>;
    using DialogRunner = std::function<void(QWidget *parent)>;

    explicit TMain_F(QWidget *parent = nullptr);
    ~TMain_F() override;

    // ---- the open template ----
    TemplateDocument &document() { return *m_document; }
    const TemplateDocument &document() const { return *m_document; }
    QString CfgFolder;          // program folder + "cfg/"
    bool InsertPending = false; // an insertion tool is chosen
    int PendingShape = 0;       // outline of the next shape object (stored shape value)
    int LastBarType = barcode::bcCode39; // type of the next barcode object: the one last set

    // The template tree's root: program folder + "template/".
    QString templateRoot() const { return m_templateRoot; }

    // ---- pages ----
    // The pages are the document's and change only through their editors.
    const TEditor_F *ActivePageSurface() const;
    const TEditor_F *PageSurfaceAt(int index) const;
    // The editor of the page on view, through which its changes go.
    PageEditor *activeEditor() const;
    TEditFrame_F *frameAt(int index) const;
    TEditFrame_F *activeFrame() const;
    int pageCount() const;
    QString pageName(int index) const;
    // A new page at the end of the document; a used name is refused with a KartovoError.
    const TEditor_F *CreatePage(const QString &name, int width, int height, int resolution);
    void DesignPage(const TEditor_F *surface);
    // Stops the designer on the page shown, or starts it again (Ctrl+F12).
    void ToggleDesigner();
    // A command's hint: its caption without the trailing dots, and its shortcut if it has one.
    static QString CommandHint(const QString &caption, const QKeySequence &key);
    void PlacePage(const TEditor_F *surface);
    void ShowPageSize();
    void ShowSelection();
    void RegisterLocks(const TEditor_F *surface);
    // A used or blank name is refused with a KartovoError.
    void RenameActivePage(const QString &name);
    // Rulers of the frame that holds surface, from its resolution and zoom.
    void UpdateRulers(const TEditor_F *surface);

    // ---- template commands ----
    void NewBlankTemplate();
    // False when the file could not be read; the open template then stays as it was. Opened
    // to print only, the file is not locked and does not go into the recent list.
    bool OpenTemplate(const QString &path, bool printOnly = false);
    // How a good save is told: a message box for the 保存 command itself, the status bar when
    // the save is a step of something else (closing, opening another template).
    enum class SaveNotice { MessageBox, StatusBar };
    bool SaveTemplate(SaveNotice notice = SaveNotice::MessageBox);
    bool SaveTemplateAs();
    void AddPage();
    void DeletePage();
    void DuplicatePage();
    void StartTabulix();

    // ---- unsaved changes ----
    bool isModified() const { return m_document->isModified(); }
    void setModified(bool modified) { m_document->setModified(modified); }
    void markModified() { m_document->markModified(); }
    // Asks before unsaved changes are dropped; true when the command may go on. A save that
    // fails is reported and answers false: the window keeps the template and its edits.
    bool confirmDropChanges();

    // ---- recent templates ----
    RecentList &HistoryList() { return *m_history; }
    void LoadHistory();
    void RebuildHistoryMenu();
    // A template to open at start in place of the newest recent one (a double-clicked file).
    void setStartTemplate(const QString &path) { m_startTemplate = path; }
    // A print to go to once the window is up (started from the data editor): its template
    // opens, to print only, in place of the newest recent one, "打印..." follows with its table
    // chosen and its records filled in, and the window closes when that is done.
    void setStartPrint(const StartPrintRequest &request)
    {
        m_startPrint = request;
        m_startTemplate = request.templatePath;
    }
    QMenu *historyMenu() const { return m_historyMenu; }

    // ---- prints the data editor asks for (MainPrintRequests.cpp) ----
    // Takes the data editor's prints for this user and program folder through the local
    // socket of PrintHandOver.h; false when another designer takes them already.
    bool listenForPrintRequests();
    // Why a print request cannot be taken now (a dialog is open, the person is busy with
    // it); empty when it can.
    QString printRequestRefusal() const;
    // A checked request: the window comes to the front and "打印..." follows with the table
    // chosen and the records filled in. The open template is never replaced: when the
    // request is for it, its print is the one "打印..." gives (the pages as on view); for
    // another template, the print reads that template's file, and the open one stays as it
    // is, unsaved changes included.
    void printFromRequest(const StartPrintRequest &request);
    // "打印..." of templatePath with preset: the open template's own print when it is that
    // one, else the template read as saved, beside the open one.
    void printTemplate(const QString &templatePath, const PrintPreset &preset);

    // ---- the print log (MainPrintLog.cpp) ----
    // "打印记录...": the log window (one at a time); its "重新打印..." prints through
    // printTemplate with the reason.
    void atPrintLogExecute();
    TPrintLog_F *printLogWindow() const;

    // ---- the record view (MainRecords.cpp) ----
    // On: the pages show the chosen record merged, as its card prints; off: the design view,
    // bound objects showing their fields' names. Edits go to the template either way.
    bool recordView() const;
    void setRecordView(bool on);
    void stepRecord(int delta);
    RecordBrowser *records() const { return m_records; }
    RecordBar *recordBar() const { return m_recordBar; }

    // ---- options ----
    void ReadGridOptions();

    // ---- parts of the window ----
    DesignSurface *designer() const { return m_designer; }
    TInspector_F *inspector() const { return m_inspector; }
    QDockWidget *inspectorDock() const { return m_inspectorDock; }
    QTabWidget *PageControl1() const { return m_pageControl; }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *action(const QString &name) const;
    QToolButton *toolButton(const QString &name) const;
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString &text);

    // ---- seams: how the window reaches the desktop and the template library ----
    void setProcessLauncher(ProcessLauncher launcher) { m_launchProcess = std::move(launcher); }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    void setSaveAsChooser(SaveAsChooser chooser) { m_chooseSaveAs = std::move(chooser); }
    void setOpenChooser(PathChooser chooser) { m_chooseOpen = std::move(chooser); }
    // The new-template dialog: writes a template file and returns its path (empty: cancelled).
    void setNewTemplateDialog(PathChooser dialog) { m_newTemplateDialog = std::move(dialog); }
    void setManageDialog(DialogRunner dialog) { m_manageDialog = std::move(dialog); }

    // ---- action handlers ----
    void atNewExecute();
    void atOpenExecute();
    void atManageExecute();
    void atSaveExecute();
    void atSaveAsExecute();
    void atExitExecute();
    void atAddPageExecute();
    void atDelPageExecute();
    void atPageSaveAsExecute();
    void atUndoCmdExecute();
    void atRedoCmdExecute();
    void atCutExecute();
    void atCopyExecute();
    void atPasteExecute();
    void atDelControlExecute();
    void atSelectAllExecute();
    void atSelectBeneathExecute();
    void atLockExecute();
    void atAlignToGridExecute();
    void atBringToFrontExecute();
    void atSendToBackExecute();
    void atAlignExecute();
    void atSizeExecute();
    void atInspectorExecute(bool checked);
    void atZoomInExecute();
    void atZoomOutExecute();
    void atDefaultZoomExecute();
    void SetZoomExecute(int index);
    void atGridSetExecute();
    void ToolExecute(const QString &className, int shape);
    void atDBStructExecute();
    void atDataManageExecute();
    void atCardStyleExecute();
    void atPrinterSetupExecute();
    void atPrintExecute();
    void atPreviewExecute();
    void atOutputPictureExecute();
    void atHelpExecute();
    // The user guide's file; empty when it is nowhere to be found.
    QString helpFilePath() const;
    void atAboutExecute();

    // Tab change handling (also after a page is deleted).
    void PageControl1Change();

    // Designer events.
    void DreamDesigner1SelectionChanged();
    void DreamDesigner1AfterInsertComponent(const CardObject *object, const QRect &drawn = QRect());

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void startUp();
    // The tabs follow the document.
    void connectDocument();
    // What the window itself shows of a page that changed: the tab's name, the page size and
    // the lock mark in the status bar, the type the next barcode takes.
    void followPageChange(int index, PageChanges what);
    void addPageTab(int index);
    void removePageTab(int index);
    void rebuildTabs();
    void closeTabs();
    // Writes the document into folder under recordName (empty: its record's name).
    void writeTemplate(const QString &folder, const QString &recordName);
    // SaveTemplate for a command that goes on only after a good save; a failure is reported.
    bool saveKeepingEdits();
    // Puts the saved template into the recent list (in place of replacedPath); the message
    // to show when the list could not be written, else empty.
    QString noteSavedInHistory(const QString &replacedPath);
    void createRecordActions();
    void createRecordBar();
    // The page views and the steps follow the record on view.
    void showRecord();
    // What a page view shows in the record view: the record merged into a copy of page.
    std::unique_ptr<TEditor_F> cardFor(const TEditor_F &page);
    // The inspector offers the document's fields; its edits go through the page editors.
    void connectInspector();
    PageEditor *editorOf(const TEditor_F *surface) const;
    PageZoom *activeZoom() const;
    void afterZoom(TEditFrame_F *frame);
    // Runs a command; an error it raises is shown and the command ends there.
    void runCommand(const std::function<void()> &command);
    // What the preview and print commands need of the open template.
    PrintSource printSource();

    QString m_templateRoot;
    TemplateDocument *m_document = nullptr;
    std::unique_ptr<RecentList> m_history;
    bool m_started = false;
    QString m_startTemplate;
    std::optional<StartPrintRequest> m_startPrint;
    RecordBrowser *m_records = nullptr;
    RecordBar *m_recordBar = nullptr;
    PrintRequestListener *m_printRequests = nullptr;
    QPointer<TPrintLog_F> m_printLog;
    bool m_suppressTabChange = false;

    DesignSurface *m_designer = nullptr;
    TInspector_F *m_inspector = nullptr;
    QDockWidget *m_inspectorDock = nullptr;
    QTabWidget *m_pageControl = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_pageMenu = nullptr;
    QMenu *m_historyMenu = nullptr;
    QButtonGroup *m_toolGroup = nullptr;
    QLabel *m_panels[4] = {};

    ProcessLauncher m_launchProcess;
    UrlOpener m_openUrl;
    SaveAsChooser m_chooseSaveAs;
    PathChooser m_chooseOpen;
    PathChooser m_newTemplateDialog;
    DialogRunner m_manageDialog;
};
