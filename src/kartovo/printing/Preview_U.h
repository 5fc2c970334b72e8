// The preview window "预览": the sheets of one table on one page, shown a group of ten at a
// time at cell size, and printed from here at full size. It holds its own copy of the table
// and of the page; the page in the main window is never merged into.
#pragma once

#include "document/TemplateFile.h"
#include "output/PrintRun.h"
#include "output/Report.h"
#include "output/SheetLayout.h"
#include "output/SheetPlacement.h"
#include "store/ClientDataSet.h"

#include <QDialog>
#include <QSizeF>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class CardTemplate;
struct PrintRun;
struct SheetSource;
class QAction;
class QActionGroup;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;
class TEditor_F;

class TPreview_F : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Preview, Print };

    // printer: where the sheets are shown (its paper) and printed.
    explicit TPreview_F(QPrinter &printer, QWidget *parent = nullptr);
    ~TPreview_F() override;

    int GroupSize = kSheetGroupSize;
    int Threads = 0;     // card engine threads; 0: one per core
    // A production run: the records (0-based; empty: all), the slot the first card takes,
    // a back page (each sheet followed by its backs, turned as Turn says) and the printer's
    // calibration, which only the print applies.
    std::vector<int> Rows;
    int StartSlot = 0;
    // "份数字段" (each record as many cards as its value says) and "接续上次编号" (the
    // counters go on after the last run's): as the run says.
    QString CopiesField;
    bool ContinueCount = false;
    SheetTurn Turn = SheetTurn::LongEdge;
    Calibration PrinterCalibration;
    // "矢量输出": the print paints each card with the page painter (text as text, codes and
    // shapes as paths, pictures at their own resolution) instead of as a picture of the card.
    // The preview itself always shows pictures. Shown and changed by the toolbar's toggle.
    bool vectorOutput() const;
    void setVectorOutput(bool on);
    // The back page from its content stream; empty: no backs.
    void CopyBackToPreview(const QByteArray &content);
    // Everything the run names that the preview shows: its pages, layout, records, start slot,
    // turn, calibration and vector choice; then its table is loaded for the preview.
    void setRun(const PrintRun &run);
    // The cards' paper as the sheets lie on it, in report units (the printer's paper).
    QSizeF paperUnits() const;
    // The run on view: its pages, table, records and layout, the printer's paper, copies,
    // collation and pages chosen, the calibration and "矢量输出" as the toolbar shows it.
    PrintRun run() const;
    // The layout the cards are placed by (a layout that fits the paper in place of the page's).
    void setSheetLayout(const SheetLayout &layout);

    // R, C, W, H, GX, GY, X0, Y0 from the page record named pageName (exact match); a page
    // without a record (added since the last save) gets the layout of a page never styled.
    void LoadSheetLayout(const std::vector<PageRecord> &pages, const QString &pageName);
    // The private page from a page's content stream (the page as the main window holds it).
    void CopyPageToPreview(const QByteArray &content);
    // Loads the table file. Preview: fills the group list and shows the first group. Print:
    // prints the sheets the printer's print range names, cards at full size.
    void LoadTable(const QString &tableFile, Mode mode);
    // Shows the group selected in the group list.
    void ShowGroup();
    // Preview: adds sheets first..last to the report. Print: paints them on the printer with
    // the progress window.
    void BuildSheets(int first, int last, Mode mode);
    // The preview's zoom, rounded, as "<n>%" on the zoom button and in the first status panel.
    void UpdateZoomLabel();
    // "第 x / y 页": the sheet on view and the sheets of the table.
    void UpdateSheetLabel();
    // The status bar's sheet and table labels, and the hint over the sheets when the page has
    // no card layout yet.
    QString sheetLabel() const;
    QString tableLabel() const;
    bool layoutHintShown() const;

    // After the window has closed: true when it closed through "打印".
    bool PrintRequested() const { return m_printRequested; }
    // The sheet side on view, 1-based, as the print dialog counts pages (the print range
    // "current page"): on a two-sided run fronts and backs are pages of their own.
    int currentSheet() const;
    // Device pages of the run: front sheets, times two with backs.
    int sheetCount() const { return m_sheetCount * sidesPerSheet(); }
    // Front sheets of the run.
    int frontSheetCount() const { return m_sheetCount; }
    int sidesPerSheet() const { return m_back ? 2 : 1; }
    // Rethrows an error raised while the window was open (it closed the window).
    void rethrowError();

    // Parts, for the commands and for tests.
    QPrintPreviewWidget *frPreview1() const { return m_preview; }
    QComboBox *frComboBox1() const { return m_groups; }
    QToolButton *button(const QString &name) const;
    QMenu *zoomMenu() const { return m_zoomMenu; }
    QAction *zoomAction(const QString &text) const;
    QString statusText(int panel) const;
    const Report &report() const { return m_report; }
    const SheetLayout &sheetLayout() const { return m_layout; }
    ClientDataSet &table() { return m_table; }
    QPrinter &printer() const { return m_printer; }

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createToolBar();
    void selectGroup(int index);
    void zoomPercent(int percent);
    void zoomMode(const QString &item);
    void pageSetup();
    void runGuarded(const std::function<void()> &work);
    SheetSource source() const;

    QPrinter &m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QComboBox *m_groups = nullptr;
    QMenu *m_zoomMenu = nullptr;
    QActionGroup *m_zoomItems = nullptr;
    QButtonGroup *m_zoomButtons = nullptr;
    QLabel *m_panels[3] = {};
    QLabel *m_sheetLabel = nullptr;   // "第 x / y 页"
    QLabel *m_tableLabel = nullptr;   // the table shown
    QLabel *m_layoutHint = nullptr;   // shown when the page has no card layout
    bool m_toTop = false;             // the next generated view starts at the top of its first sheet

    QString m_tableFile;
    QByteArray m_frontContent;
    QByteArray m_backContent;
    QString m_programFolder;
    QString m_templatePath;
    QString m_reason;          // for the print log (PrintRun::reason, resumes)
    qint64 m_resumes = 0;
    QString m_frontName;
    QString m_backName;
    ClientDataSet m_table;
    std::unique_ptr<TEditor_F> m_page;
    std::unique_ptr<CardTemplate> m_card;
    std::unique_ptr<CardTemplate> m_back;
    SheetLayout m_layout;
    Report m_report;
    int m_sheetCount = 0;
    int m_groupFirst = 1;
    bool m_printRequested = false;
    bool m_forwardingKey = false;   // a key on its way to the preview
    std::exception_ptr m_error;
};
