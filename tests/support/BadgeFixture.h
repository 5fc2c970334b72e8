// A badge that takes everything from its data: a band coloured by 部门, a name that shrinks and
// wraps to fit its box, a card number counted per card (as text and as a Code 128), an expiry
// date four years after 入职日期, and a "访客" stamp drawn only for visitors. A program folder
// with the template "证件/徽章.tml" (page "正面", 300 dpi, 2 x 2 cards a sheet) and its table.
#pragma once

#include "document/Color.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

class TEditor_F;

namespace badge {

struct Person
{
    QString name;
    QString department;   // 行政部 (red band), 研发部 (blue band), anything else: grey
    QString kind;         // 类别: "访客" shows the stamp
    QString joined;       // 入职日期
    QString copies;       // 数量
};

// The page's pixels: card 1011 x 638 at 300 dpi.
inline constexpr int kDpi = 300;
inline constexpr int kWidth = 1011;
inline constexpr int kHeight = 638;
inline const QRect kBand(0, 0, 1011, 90);
inline const QRect kNameBox(40, 120, 560, 130);
inline const QRect kCode(600, 420, 380, 150);
inline constexpr TColor kDesignedBand = 0x808080;   // grey
inline const QColor kRed(255, 0, 0);
inline const QColor kBlue(0, 0, 255);

// The designed page.
void addObjects(TEditor_F &page);

class Fixture
{
public:
    explicit Fixture(const std::vector<Person> &people);
    bool isValid() const { return m_valid; }
    QString programFolder() const { return m_dir.path() + QLatin1Char('/'); }
    QString templatePath() const { return m_dir.filePath(QStringLiteral("template/证件/徽章.tml")); }
    QString tableFolder() const { return m_dir.filePath(QStringLiteral("table/证件/徽章")); }
    QString tablePath() const { return tableFolder() + QStringLiteral("/人员.DBF"); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// The text of the card in slot (0-based, 2 x 2 a sheet) on page (1-based) of a PDF, as
// pdftotext reads that part of the page; empty when poppler is missing or fails.
QString pdfCardText(const QString &pdf, int page, int slot);
// Every Code 128 ZXing reads on page (1-based) of a PDF rendered at 300 dpi, top to bottom.
QStringList pdfCodes(const QString &pdf, int page);
// The colour of the band of the card in slot (0-based, 2 x 2 a sheet) on page of a PDF.
QColor pdfBandColor(const QString &pdf, int page, int slot);
// How many of the PDF's pages there are (pdfinfo); -1 when it cannot be read.
int pdfPages(const QString &pdf);
bool popplerAvailable();

} // namespace badge
