/*
 * Converts templates, pages and field lists to and from ClientDataSet tables and files. A template
 * is stored as a data set with one record whose bDBStruct and bPage blobs are themselves saved
 * data sets, one for the field list and one for the pages. Readers find every column by name and
 * take a missing or null column as empty or unset. Writers create the full column set, empty the
 * data set and append one record per item, and both readers and writers leave the cursor on the
 * first record. TableFolderFor maps a template's path to the folder its data is kept in.
 */
#include "TemplateFile.h"

#include "common/Error.h"
#include "common/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TemplateFile", text);
}

std::optional<double> optFloat(const Field &f)
{
    // A column the data set lacks (!f) and a null value both read as unset, which var() writes
    // back as a QVariant without a value.
    if (!f || f.isNull())
        return std::nullopt;
    return f.asFloat();
}

std::optional<std::int32_t> optInt(const Field &f)
{
    if (!f || f.isNull())
        return std::nullopt;
    return f.asInteger();
}

// A missing column reads as an empty string here, and as empty bytes in blob.
QString str(const Field &f)
{
    return f ? f.asString() : QString();
}

QByteArray blob(const Field &f)
{
    return f ? f.asBytes() : QByteArray();
}

template <typename T>
QVariant var(const std::optional<T> &v)
{
    // An unset optional becomes an invalid QVariant, the same value the writers pass for empty
    // content.
    return v ? QVariant::fromValue(*v) : QVariant();
}

void setField(ClientDataSet &ds, const char *name, const QVariant &v)
{
    Field f = ds.findField(QLatin1String(name));
    // Columns the data set lacks are skipped, so writers also fill data sets with fewer columns.
    if (f)
        f.setValue(v);
}

} // namespace

ClientDataSet CreateTemplateDataSet()
{
    ClientDataSet ds;
    ds.addFieldDef(QStringLiteral("sName"), FieldType::ftString, kTemplateNameSize);
    ds.addFieldDef(QStringLiteral("sMemo"), FieldType::ftString, 100);
    ds.addFieldDef(QStringLiteral("bDBStruct"), FieldType::ftBlob);
    ds.addFieldDef(QStringLiteral("bPage"), FieldType::ftBlob);
    ds.addFieldDef(QStringLiteral("fWidth"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("fHeight"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("iResolution"), FieldType::ftInteger);
    ds.createDataSet();
    return ds;
}

ClientDataSet CreatePageDataSet()
{
    ClientDataSet ds;
    ds.addFieldDef(QStringLiteral("sName"), FieldType::ftString, kPageNameSize);
    ds.addFieldDef(QStringLiteral("bContext"), FieldType::ftBlob);
    ds.addFieldDef(QStringLiteral("iWidth"), FieldType::ftInteger);
    ds.addFieldDef(QStringLiteral("iHeight"), FieldType::ftInteger);
    ds.addFieldDef(QStringLiteral("fMarginLeft"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("fMarginRight"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("iRowCount"), FieldType::ftInteger);
    ds.addFieldDef(QStringLiteral("iColCount"), FieldType::ftInteger);
    ds.addFieldDef(QStringLiteral("fReportWidth"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("fReportHeight"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("fMarginTop"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("fMarginBottom"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("fColumnGap"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("fRowGap"), FieldType::ftFloat);
    ds.createDataSet();
    return ds;
}

ClientDataSet CreateFieldListDataSet()
{
    ClientDataSet ds;
    ds.addFieldDef(QStringLiteral("sName"), FieldType::ftString, kFieldNameSize);
    ds.addFieldDef(QStringLiteral("iSize"), FieldType::ftInteger);
    ds.addFieldDef(QStringLiteral("iControlType"), FieldType::ftInteger);
    ds.createDataSet();
    return ds;
}

std::int32_t TemplateFile::resolution() const
{
    // An unset, zero or negative resolution reads as 72, e.g. iResolution -5 gives 72.
    return iResolution && *iResolution > 0 ? *iResolution : 72;
}

std::vector<PageRecord> ReadPageRecords(ClientDataSet &ds)
{
    std::vector<PageRecord> pages;
    for (ds.first(); !ds.eof(); ds.next()) {
        PageRecord p;
        p.sName = str(ds.findField(QStringLiteral("sName")));
        p.bContext = blob(ds.findField(QStringLiteral("bContext")));
        // Width and height read as 0 when missing or null. The layout fields stay unset, so a save
        // writes them back without a value.
        p.iWidth = optInt(ds.findField(QStringLiteral("iWidth"))).value_or(0);
        p.iHeight = optInt(ds.findField(QStringLiteral("iHeight"))).value_or(0);
        p.fMarginLeft = optFloat(ds.findField(QStringLiteral("fMarginLeft")));
        p.fMarginRight = optFloat(ds.findField(QStringLiteral("fMarginRight")));
        p.iRowCount = optInt(ds.findField(QStringLiteral("iRowCount")));
        p.iColCount = optInt(ds.findField(QStringLiteral("iColCount")));
        p.fReportWidth = optFloat(ds.findField(QStringLiteral("fReportWidth")));
        p.fReportHeight = optFloat(ds.findField(QStringLiteral("fReportHeight")));
        p.fMarginTop = optFloat(ds.findField(QStringLiteral("fMarginTop")));
        p.fMarginBottom = optFloat(ds.findField(QStringLiteral("fMarginBottom")));
        p.fColumnGap = optFloat(ds.findField(QStringLiteral("fColumnGap")));
        p.fRowGap = optFloat(ds.findField(QStringLiteral("fRowGap")));
        pages.push_back(std::move(p));
    }
    // Reading leaves the cursor past the last record; it is put back on the first, where the
    // writers also leave it.
    ds.first();
    return pages;
}

void WritePageRecords(ClientDataSet &ds, const std::vector<PageRecord> &pages)
{
    ds.emptyDataSet();
    for (const PageRecord &p : pages) {
        ds.append();
        setField(ds, "sName", p.sName);
        // Empty content is written without a value and reads back as an empty blob, that is, a
        // page with no content.
        setField(ds, "bContext", p.bContext.isEmpty() ? QVariant() : QVariant(p.bContext));
        setField(ds, "iWidth", p.iWidth);
        setField(ds, "iHeight", p.iHeight);
        setField(ds, "fMarginLeft", var(p.fMarginLeft));
        setField(ds, "fMarginRight", var(p.fMarginRight));
        setField(ds, "iRowCount", var(p.iRowCount));
        setField(ds, "iColCount", var(p.iColCount));
        setField(ds, "fReportWidth", var(p.fReportWidth));
        setField(ds, "fReportHeight", var(p.fReportHeight));
        setField(ds, "fMarginTop", var(p.fMarginTop));
        setField(ds, "fMarginBottom", var(p.fMarginBottom));
        setField(ds, "fColumnGap", var(p.fColumnGap));
        setField(ds, "fRowGap", var(p.fRowGap));
        ds.post();
    }
    ds.first();
}

std::vector<FieldEntry> ReadFieldEntries(ClientDataSet &ds)
{
    std::vector<FieldEntry> fields;
    for (ds.first(); !ds.eof(); ds.next()) {
        FieldEntry f;
        f.sName = str(ds.findField(QStringLiteral("sName")));
        // Missing size and control type read as 0; a control type of 0 is the text type
        // TemplateProblem accepts.
        f.iSize = optInt(ds.findField(QStringLiteral("iSize"))).value_or(0);
        f.iControlType = optInt(ds.findField(QStringLiteral("iControlType"))).value_or(0);
        fields.push_back(std::move(f));
    }
    ds.first();
    return fields;
}

void WriteFieldEntries(ClientDataSet &ds, const std::vector<FieldEntry> &fields)
{
    ds.emptyDataSet();
    for (const FieldEntry &f : fields) {
        ds.append();
        setField(ds, "sName", f.sName);
        setField(ds, "iSize", f.iSize);
        setField(ds, "iControlType", f.iControlType);
        ds.post();
    }
    ds.first();
}

std::vector<PageRecord> PagesFromBytes(const QByteArray &bytes)
{
    ClientDataSet ds;
    ds.loadFromBytes(bytes);
    return ReadPageRecords(ds);
}

QByteArray PagesToBytes(const std::vector<PageRecord> &pages)
{
    ClientDataSet ds = CreatePageDataSet();
    WritePageRecords(ds, pages);
    return ds.saveToBytes();
}

std::vector<FieldEntry> FieldsFromBytes(const QByteArray &bytes)
{
    ClientDataSet ds;
    ds.loadFromBytes(bytes);
    return ReadFieldEntries(ds);
}

QByteArray FieldsToBytes(const std::vector<FieldEntry> &fields)
{
    ClientDataSet ds = CreateFieldListDataSet();
    WriteFieldEntries(ds, fields);
    return ds.saveToBytes();
}

TemplateFile ReadTemplateRecord(ClientDataSet &ds)
{
    // A data set without sName or bPage is refused as no template. Only the first record is read;
    // any others are ignored.
    if (ds.findField(QStringLiteral("sName")).isValid() == false
        || ds.findField(QStringLiteral("bPage")).isValid() == false)
        throw KartovoError(tr("不是模板文件：缺少模板字段。"));
    if (ds.isEmpty())
        throw KartovoError(tr("模板文件中没有模板记录。"));
    ds.first();
    TemplateFile t;
    t.sName = str(ds.findField(QStringLiteral("sName")));
    t.sMemo = str(ds.findField(QStringLiteral("sMemo")));
    t.fWidth = optFloat(ds.findField(QStringLiteral("fWidth")));
    t.fHeight = optFloat(ds.findField(QStringLiteral("fHeight")));
    t.iResolution = optInt(ds.findField(QStringLiteral("iResolution")));
    const QByteArray fields = blob(ds.findField(QStringLiteral("bDBStruct")));
    // An empty blob leaves hasFieldList false, while a blob holding zero rows sets it with an
    // empty list, so "no list" and "empty list" stay apart.
    if (!fields.isEmpty()) {
        t.hasFieldList = true;
        t.fields = FieldsFromBytes(fields);
    }
    const QByteArray pages = blob(ds.findField(QStringLiteral("bPage")));
    // Likewise hasPageList, which TemplateDocument::load uses to decide whether to add a default
    // page.
    if (!pages.isEmpty()) {
        t.hasPageList = true;
        t.pages = PagesFromBytes(pages);
    }
    return t;
}

void WriteTemplateRecord(ClientDataSet &ds, const TemplateFile &t)
{
    ds.emptyDataSet();
    ds.append();
    setField(ds, "sName", t.sName);
    setField(ds, "sMemo", t.sMemo);
    // Without a list the column is written with no value, so reading it back keeps the flag false.
    setField(ds, "bDBStruct", t.hasFieldList ? QVariant(FieldsToBytes(t.fields)) : QVariant());
    setField(ds, "bPage", t.hasPageList ? QVariant(PagesToBytes(t.pages)) : QVariant());
    setField(ds, "fWidth", var(t.fWidth));
    setField(ds, "fHeight", var(t.fHeight));
    setField(ds, "iResolution", var(t.iResolution));
    ds.post();
    ds.first();
}

TemplateFile TemplateFromBytes(const QByteArray &bytes, const QString &sourceName)
{
    ClientDataSet ds;
    ds.loadFromBytes(bytes, sourceName);
    return ReadTemplateRecord(ds);
}

QByteArray TemplateToBytes(const TemplateFile &tpl)
{
    ClientDataSet ds = CreateTemplateDataSet();
    WriteTemplateRecord(ds, tpl);
    return ds.saveToBytes();
}

TemplateFile ReadTemplateFile(const QString &path)
{
    ClientDataSet ds;
    ds.loadFromFile(path);
    return ReadTemplateRecord(ds);
}

void WriteTemplateFile(const QString &path, const TemplateFile &tpl)
{
    ClientDataSet ds = CreateTemplateDataSet();
    WriteTemplateRecord(ds, tpl);
    ds.saveToFile(path);
}

// Templates under programFolder/template map to the same relative path under programFolder/table,
// looked up with paths::lookup and without the file's extension, e.g. ".../template/a/b.tml" gives
// the folder for "table/a/b". Any other template gets a folder beside it named after the file,
// e.g. "D:/x/y.tml" gives "D:/x/y/".
QString TableFolderFor(const QString &templatePath, const QString &programFolder)
{
    const QString root = paths::withSeparator(QDir::cleanPath(programFolder));
    const QString path = QDir::cleanPath(templatePath);
    const QString templateRoot = root + QStringLiteral("template");
    // The file's own name loses its last extension; folder names stay whole ("a.tml/x.tml"
    // keeps its folder "a.tml").
    const auto withoutExtension = [](const QString &file) {
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        // No dot (dot is -1) or a dot right after the slash, as in ".tml", keeps the whole name,
        // while "x.tml" gives "x".
        return dot > slash + 1 ? file.left(dot) : file;
    };
    // The prefix match ignores case and must end at a path boundary, so "templates/x.tml" is not
    // taken as inside "template".
    if (!(path.startsWith(templateRoot, Qt::CaseInsensitive)
          && (path.size() == templateRoot.size() || path.at(templateRoot.size()) == QLatin1Char('/'))))
        return paths::withSeparator(withoutExtension(path));
    const QString rest = withoutExtension(path.mid(templateRoot.size() + 1));
    const QString tableRoot = QDir::cleanPath(root + QStringLiteral("table"));
    const QString folder = QDir::cleanPath(tableRoot + QLatin1Char('/') + rest);
    // The folder must lie strictly inside table after cleanPath. The template folder itself gives
    // an empty rest and is refused, and so is a file "..tml" directly under template, whose rest
    // "." collapses to table itself.
    if (rest.isEmpty() || !folder.startsWith(tableRoot + QLatin1Char('/')))
        throw KartovoError(QCoreApplication::translate("TemplateFile", "模板“%1”的数据文件夹会在 table 文件夹之外，不能使用。")
                               .arg(QDir::toNativeSeparators(templatePath)));
    return paths::withSeparator(paths::lookup(root, QStringLiteral("table/") + rest));
}
