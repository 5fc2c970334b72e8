/*
 * Builds generation g of a template, a data table and an enciphered settings file, where every
 * byte follows from g alone. The writers save a generation through the program's own file writers.
 * read() then finds the generation a file names and rebuilds that generation to compare against.
 * The generation is taken from the template's name, from the first record's number column, or from
 * the prefix of the settings value. Any difference throws KartovoError through mismatch(). The
 * import pair goes through CommitTableAndSettings and ReadImportSettings rather than the
 * single-file writers.
 */
#include "support_generations.h"

#include "common/Error.h"
#include "data/ImportJournal.h"
#include "data/TableFields.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "settings/CrypIni.h"
#include "store/ClientDataSet.h"

#include <QBuffer>
#include <QImage>

namespace generations {

namespace {

// Settings are written under this section, named after the table file. A second entry goes under
// kOtherSection, and read() checks both entries.
const QString kSection = QStringLiteral("学生.DBF");
const QString kOtherSection = QStringLiteral("教师.DBF");
// read() refuses any other record count. Because r stays below 100000, dividing a row's number
// column by 100000 gives back g.
constexpr int kTableRows = 3000;

// Starts with "第g:代" and pads with characters from a run of 40 starting at 甲, chosen by g and
// position. For example, g = 2 with the four-character prefix adds 甲 + (14 + 4) % 40 = 甲 + 18
// next. When length is below the prefix size, the whole prefix is still returned.
QString payload(int g, int length)
{
    // generationIn() reads g back from the text between "第" and the first ':'.
    QString s = QStringLiteral("第%1:代").arg(g);
    while (s.size() < length)
        s += QChar(char16_t(u'甲' + (g * 7 + s.size()) % 40));
    return s;
}

// A page whose picture (an uncompressed bitmap, so the file is large and quick to make)
// and text depend on g.
QByteArray pageContent(int g)
{
    // The page name and sizes match the front page record that templateOf() builds.
    TEditor_F page(QStringLiteral("正面"), 640, 400, 300);
    auto text = std::make_unique<TAALabel>();
    text->Caption = payload(g, 60);
    text->Hint = QStringLiteral("姓名");
    page.addObject(std::move(text));
    auto photo = std::make_unique<TRotateImage>();
    QImage img(480, 640, QImage::Format_RGB32);   // 900 KB as a bitmap: writing takes a while
    img.fill(QColor::fromRgb(QRgb(0x102030u * unsigned(g + 1))));
    img.setDotsPerMeterX(3780);   // else the bitmap takes the process's screen resolution
    img.setDotsPerMeterY(3780);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    photo->Picture.loadFromBytes(bmp);
    photo->Hint = QStringLiteral("照片");
    page.addObject(std::move(photo));
    // These bytes become a page record's bContext, which read() later loads back into an editor.
    return page.SaveContent();
}

// Every field is fixed or derived from g. The name "模板g" is what read() parses, and the back page
// carries the picture and text of g + 1.
TemplateFile templateOf(int g)
{
    TemplateFile t;
    t.sName = QStringLiteral("模板%1").arg(g);
    t.sMemo = payload(g, 40);
    t.fWidth = 85.6;
    t.fHeight = 54;
    t.iResolution = 300;
    t.hasFieldList = true;
    t.fields = {{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("照片"), 255, 1}, {QStringLiteral("编号"), 10, 2}};
    t.hasPageList = true;
    PageRecord front;
    front.sName = QStringLiteral("正面");
    front.bContext = pageContent(g);
    front.iWidth = 640;
    front.iHeight = 400;
    // Gives 0 to 6 for non-negative g, so this field also differs between nearby generations.
    front.iRowCount = g % 7;
    PageRecord back;
    back.sName = QStringLiteral("背面");
    back.bContext = pageContent(g + 1);
    t.pages = {front, back};
    return t;
}

// Three columns in the same order as the template's field list. Column 2 is what read() uses to
// recover g.
ClientDataSet tableOf(int g)
{
    ClientDataSet ds;
    ds.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 255);
    ds.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 255);
    ds.addFieldDef(QStringLiteral("编号"), FieldType::ftInteger);
    ds.createDataSet();
    // Row r of generation g holds the number g * 100000 + r. For example, g = 3 puts 300000 in row
    // 0, and 300000 / 100000 = 3.
    for (int r = 0; r < kTableRows; ++r)
        ds.appendRow({QStringLiteral("持卡人%1-%2").arg(g).arg(r), QStringLiteral("/照片/%1/%2.jpg").arg(g).arg(r),
                      g * 100000 + r});
    return ds;
}

// Declared noreturn, so callers in read() and generationIn() go on only when the check passed.
[[noreturn]] void mismatch(Kind kind, const QString &what)
{
    throw KartovoError(QStringLiteral("%1 holds no whole generation: %2").arg(kindName(kind), what));
}

// Requires the prefix, then parses the text up to the first ':' as an integer. "模板12" has no ':',
// so the whole "12" is parsed. "第5:代…" gives 5.
int generationIn(Kind kind, const QString &text, const QString &prefix)
{
    if (!text.startsWith(prefix))
        mismatch(kind, text.left(40));
    bool ok = false;
    // split() always yields at least one piece, so first() has something to return even without a
    // ':'.
    const int g = QStringView(text).mid(prefix.size()).split(u':').first().toInt(&ok);
    if (!ok)
        mismatch(kind, text.left(40));
    return g;
}

} // namespace

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Template: return QStringLiteral("template");
    case Kind::Table: return QStringLiteral("table");
    case Kind::Settings: return QStringLiteral("settings");
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

QString filePath(const QString &folder, Kind kind)
{
    switch (kind) {
    case Kind::Template: return folder + QStringLiteral("/员工证.tml");
    // The table file's name is the same as kSection, the settings section that refers to it.
    case Kind::Table: return folder + QStringLiteral("/学生.DBF");
    case Kind::Settings: return folder + QStringLiteral("/Option.ini");
    }
    return QString();
}

void write(const QString &folder, Kind kind, int g)
{
    const QString path = filePath(folder, kind);
    switch (kind) {
    case Kind::Template:
        WriteTemplateFile(path, templateOf(g));
        break;
    case Kind::Table:
        SaveTableFile(tableOf(g), path);
        break;
    // Both entries are written with the import settings key. read() uses the same key, so a file
    // enciphered otherwise fails its comparison.
    case Kind::Settings: {
        TCrypIni ini(path);
        ini.CrypKey = ImportSettingsKey();
        ini.WriteString(kOtherSection, QStringLiteral("iType"), QStringLiteral("1"));
        ini.WriteString(kSection, QStringLiteral("sPath"), payload(g, 1500));
        break;
    }
    }
}

int read(const QString &folder, Kind kind)
{
    const QString path = filePath(folder, kind);
    switch (kind) {
    case Kind::Template: {
        const TemplateFile t = ReadTemplateFile(path);
        const int g = generationIn(kind, t.sName, QStringLiteral("模板"));
        // Compares the whole template against the regenerated one, so a truncated or mixed file
        // fails even when its name parses.
        if (!(t == templateOf(g)))
            mismatch(kind, QStringLiteral("generation %1 differs").arg(g));
        // Each page's bytes are also loaded into an editor, so matching content must also parse as
        // a page.
        for (const PageRecord &p : t.pages) {
            TEditor_F page;
            page.LoadContent(p.bContext);
        }
        return g;
    }
    case Kind::Table: {
        ClientDataSet ds;
        ds.loadFromFile(path);
        // Checked before row 0 is read, so an empty or short table is reported by its record
        // count.
        if (ds.recordCount() != kTableRows)
            mismatch(kind, QStringLiteral("%1 records").arg(ds.recordCount()));
        // The generation comes from the first record alone; every cell of every row is then
        // compared with that generation.
        const int g = ds.cell(0, 2).toInt() / 100000;
        const ClientDataSet want = tableOf(g);
        for (int r = 0; r < kTableRows; ++r)
            for (int c = 0; c < 3; ++c)
                if (ds.cell(r, c) != want.cell(r, c))
                    mismatch(kind, QStringLiteral("generation %1, row %2 differs").arg(g).arg(r));
        return g;
    }
    case Kind::Settings: {
        TCrypIni ini(path);
        ini.CrypKey = ImportSettingsKey();
        // A missing key gives an empty string, which fails the prefix check in generationIn().
        const QString value = ini.ReadString(kSection, QStringLiteral("sPath"), QString());
        const int g = generationIn(kind, value, QStringLiteral("第"));
        if (value != payload(g, 1500) || ini.ReadString(kOtherSection, QStringLiteral("iType"), QString()) != QLatin1String("1"))
            mismatch(kind, QStringLiteral("generation %1 differs").arg(g));
        return g;
    }
    }
    // Reached only for a kind outside the enumeration.
    return -1;
}

void writeImportPair(const QString &folder, int g)
{
    // The table bytes and settings of the same g are handed over in one call. sPath has 1500
    // characters and iType is 1.
    CommitTableAndSettings(filePath(folder, Kind::Table), tableOf(g).saveToBytes(),
                           ImportSettings{payload(g, 1500), 1, QStringLiteral("姓名"), QStringLiteral("照片")});
}

std::pair<int, int> readImportPair(const QString &folder)
{
    const int table = read(folder, Kind::Table);
    // Settings are read from the folder under the table's file name, the same section the
    // single-file writer uses.
    const ImportSettings s = ReadImportSettings(folder, QStringLiteral("学生.DBF"));
    const int settings = generationIn(Kind::Settings, s.sPath, QStringLiteral("第"));
    // Of the two field names written, only fullFileField is compared here.
    if (s.sPath != payload(settings, 1500) || s.iType != 1 || s.fullFileField != QStringLiteral("照片"))
        mismatch(Kind::Settings, QStringLiteral("generation %1 differs (%2 characters, iType %3, \"%4\")")
                                     .arg(settings).arg(s.sPath.size()).arg(s.iType).arg(s.fullFileField));
    return {table, settings};
}

} // namespace generations
