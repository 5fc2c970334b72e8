/*
 * Checks the records to be printed against the chosen pages and lists the problems by record and
 * field, which can be exported as CSV or tab-separated text. CheckPrintRecords reads every needed
 * field once through RecordTexts. It reports missing fields and unreadable picture-map files once,
 * under record 0, and searches the face-cropped photos for faces on all cores. It then walks each
 * record, page and shown object, handing them to Checker for text fit, barcode encoding and size,
 * picture readability and sharing. Duplicate export file names are checked last. Checker appends
 * to the caller's vector and remembers which record first used each picture or file name. Progress
 * counts face searches and records as one sequence of steps.
 */
#include "PrintCheck.h"

#include "CardBatch.h"
#include "RunCards.h"

#include "common/BoundedRead.h"
#include "common/Error.h"
#include "common/ProgramFolder.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/ObjectConditions.h"
#include "document/ValuePattern.h"
#include "photo/FaceFinder.h"
#include "render/PagePainter.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("PrintCheck", s); }

// What a picture file says when only its header is read; the same path is looked at once.
class PictureFiles
{
public:
    // Results are cached by the exact path string, and an empty result means readable. Only the
    // header is read: reader.size() gives the dimensions without decoding the picture.
    QString problem(const QString &path)
    {
        const auto it = m_seen.constFind(path);
        if (it != m_seen.constEnd())
            return *it;
        QString p;
        const QFileInfo info(path);
        if (!info.exists()) {
            p = tr("图片文件不存在：%1").arg(path);
        } else {
            // A path that exists but is not a regular file is refused with the reason that helper
            // gives.
            const QString notRegular = NotRegularFileReason(path);
            if (!notRegular.isEmpty()) {
                p = tr("无法读取图片文件 %1：%2").arg(path, notRegular);
            } else {
                QImageReader reader(path);
                // The format is decided from the content, so a misleading extension does not fail
                // a readable file.
                reader.setDecideFormatFromContent(true);
                const QSize size = reader.size();
                if (!reader.canRead() || !size.isValid() || size.isEmpty())
                    p = tr("无法读取图片文件 %1：不是可识别的图片").arg(path);
            }
        }
        m_seen.insert(path, p);
        return p;
    }

private:
    QHash<QString, QString> m_seen;
};

// Only image objects bound to a field (a non-empty Hint) and set to fill around a face qualify.
bool usesFaceCrop(const CardObject &obj)
{
    return obj.kind() == ObjectKind::Image && !obj.Hint.isEmpty()
        && static_cast<const TRotateImage &>(obj).FitMode == fmFillFace;
}

// Whether each picture shows a face, for the objects that crop around one: every file once,
// on every core, decoded small (and remembered, so that the print that follows does not search
// again). Files that are not readable pictures are left out; the check lists them anyway.
QHash<QString, bool> searchFaces(const QStringList &paths, const PrintCheckRequest &request, int total)
{
    // Paths left unsearched after a cancel stay empty and are left out of the returned map.
    std::vector<std::optional<bool>> found(size_t(paths.size()));
    std::atomic_int next{0};
    std::atomic_int done{0};
    const auto work = [&](bool report) {
        // next++ is atomic, so each index is handed to exactly one thread, and each thread stops
        // at the first index past the end.
        for (int i = next++; i < paths.size(); i = next++) {
            if (request.cancel && request.cancel->load())
                return;
            found[size_t(i)] = FileShowsFace(paths.at(i));
            const int now = ++done;
            // Only the thread started with report set calls progress. done still counts the
            // searches of every thread.
            if (report && request.progress)
                request.progress(now, total);
        }
    };
    // The calling thread searches too, and reports; without more threads it searches alone.
    std::vector<std::thread> pool;
    try {
        // At most DefaultCardThreads() - 1 extra threads are started, and never more than there
        // are paths. If starting one fails, the threads already running carry on and the calling
        // thread does the rest.
        for (int t = 1; t < std::min<int>(DefaultCardThreads(), int(paths.size())); ++t)
            pool.emplace_back(work, false);
    } catch (const std::system_error &) {
    }
    work(true);
    for (std::thread &t : pool)
        t.join();
    QHash<QString, bool> faces;
    for (int i = 0; i < paths.size(); ++i)
        if (found[size_t(i)])
            faces.insert(paths.at(i), *found[size_t(i)]);
    // Callers read this with value(path, true), so a photo without an answer is treated as showing
    // a face.
    return faces;
}

struct Checker
{
    std::vector<PrintProblem> &out;
    PictureFiles pictures;
    // Record numbers are 1-based here, matching PrintProblem::record, where 0 means all records.
    QHash<QString, int> pictureOwner;   // picture path -> first record (1-based) naming it
    QHash<QString, int> fileNameOwner;  // export file name -> first record

    void add(int record, const QString &field, const QString &problem) { out.push_back({record, field, problem}); }

    void checkText(int record, const QString &field, const TAALabel &label, const QString &text, const TEditor_F &page)
    {
        // Box-fitted text is tested with the library's fit. The message gives the smallest size
        // tried when shrinking is on, and otherwise the line count: MaxLines when set, else the
        // lines the fit needed.
        if (label.fitsToBox()) {
            TAALabel probe = label;
            probe.Caption = text;
            const render::TextFit fit = render::textFit(probe, page.Tag);
            if (fit.fits)
                return;
            if (label.ShrinkToFit)
                add(record, field, tr("文字缩小到最小字号 %1 磅仍放不下对象").arg(fit.points));
            else
                add(record, field, tr("文字放不下对象（%1 行）").arg(label.MaxLines > 0 ? label.MaxLines : fit.lines));
            return;
        }
        TAALabel probe = label;
        probe.Caption = text;
        probe.AutoSize = true;
        // The size the text needs is measured as if the label grew with it.
        const QSize need = render::autoSize(probe, page.Tag);
        // A fixed label must hold the text in its own box. A growing label extends from its Left
        // and Top and must stay on the page.
        if (!label.AutoSize) {
            if (need.width() > label.Width || need.height() > label.Height)
                add(record, field, tr("文字超出对象：需要 %1 × %2 像素，对象为 %3 × %4 像素")
                                       .arg(need.width()).arg(need.height()).arg(label.Width).arg(label.Height));
        } else if (label.Left + need.width() > page.Width || label.Top + need.height() > page.Height) {
            add(record, field, tr("文字超出页面：需要 %1 × %2 像素").arg(need.width()).arg(need.height()));
        }
    }

    // Any of these left at 0 turns off the narrow-bar test below.
    double outputDpi = 0;
    double cardWidthMm = 0;
    double cardHeightMm = 0;

    void checkBarcode(int record, const QString &field, const TBarCode &code, const QString &value, const TEditor_F &page)
    {
        QString error;
        try {
            barcode::checkValue(code.BarType, value);
            // A value refused by either test, whether by a returned message or by a throw, is
            // reported the same way.
            error = code.ValueError(value);
        } catch (const KartovoError &e) {
            error = e.message();
        }
        if (!error.isEmpty()) {
            add(record, field, tr("条码无法编码：%1").arg(error));
            return;
        }
        // The bars must lie in the object (or, growing with the value, on the page): a code
        // cut at its ends is read by no scanner. The quiet zones may lie outside, on the card.
        TBarCode probe = code;
        probe.SetBarCodeUnchecked(value);
        probe.AutoWidth = true;
        const QSize need = render::autoSize(probe, page.Tag);
        const bool vertical = code.isVertical();
        // The symbol length plus the border at both ends. Quiet zones are not included, since they
        // may fall outside the object.
        const int barsLength = render::barcodeSymbolLength(probe) + 2 * code.BorderWidth();
        if (!code.AutoWidth && barsLength > (vertical ? code.Height : code.Width)) {
            add(record, field, tr("条码超出对象，两端被截去，无法读取：需要 %1 像素，对象为 %2 像素")
                                   .arg(barsLength).arg(vertical ? code.Height : code.Width));
            return;
        }
        const int needLength = vertical ? need.height() : need.width();
        if (code.AutoWidth && (vertical ? code.Top + needLength > page.Height : code.Left + needLength > page.Width)) {
            add(record, field, tr("条码超出页面，被截去一部分，无法读取：需要 %1 像素").arg(needLength));
            return;
        }
        // The card is scaled into its place on the sheet: the narrowest bar must stay at least
        // one device pixel wide.
        if (outputDpi > 0 && cardWidthMm > 0 && cardHeightMm > 0 && page.Width > 0 && page.Height > 0) {
            // Device pixels per card pixel. Example: a card 85.6 mm wide printed at 300 dpi on a
            // 1011-pixel page gives 85.6 / 25.4 * 300 / 1011 ≈ 1.0. At 150 dpi a Modul of 1 gives
            // about 0.5 and is reported.
            const double scale = vertical ? cardHeightMm / 25.4 * outputDpi / page.Height
                                          : cardWidthMm / 25.4 * outputDpi / page.Width;
            // A Modul below 1 is measured as 1.
            const double narrowest = std::max(1, code.Modul) * scale;
            if (narrowest < 1.0)
                add(record, field, tr("条码最细的线条打印出来不到 1 个打印点（%1 点，%2 dpi），无法读取")
                                       .arg(narrowest, 0, 'f', 2).arg(outputDpi, 0, 'f', 0));
        }
    }

    // False when the file is missing or not a readable picture.
    bool checkPicture(int record, const QString &field, const QString &path)
    {
        const QString problem = pictures.problem(path);
        if (!problem.isEmpty()) {
            add(record, field, problem);
            return false;
        }
        // Keyed by the absolute path, so the same relative path from different records counts as
        // one file. The same record using a file on several objects is not reported.
        const QString key = QFileInfo(path).absoluteFilePath();
        const auto owner = pictureOwner.constFind(key);
        if (owner == pictureOwner.constEnd())
            pictureOwner.insert(key, record);
        else if (*owner != record)
            add(record, field, tr("与第 %1 条记录使用同一个图片文件：%2").arg(*owner).arg(path));
        return true;
    }
};

} // namespace

std::vector<PrintProblem> CheckPrintRecords(const PrintCheckRequest &request)
{
    std::vector<PrintProblem> out;
    // Without a table there is nothing to check, and an empty list is returned.
    if (!request.table)
        return out;
    ClientDataSet &table = *request.table;
    QStringList fields;
    // Fields are collected without case-sensitive duplicates across all pages, and the file-name
    // and copies fields are added.
    for (const CardTemplate *card : request.pages)
        for (const QString &f : card->boundFields())
            if (!fields.contains(f, Qt::CaseInsensitive))
                fields << f;
    for (const QString &extra : {request.fileNameField, request.copiesField})
        if (!extra.isEmpty() && !fields.contains(extra, Qt::CaseInsensitive))
            fields << extra;
    // An empty row list means every record from 0 to recordCount.
    const RecordTexts texts = request.rows.empty()
                                  ? RecordTexts(table, 0, table.recordCount(), fields)
                                  : RecordTexts(table, request.rows, fields);

    // A binding the table does not have leaves every card as designed: said once.
    for (const QString &f : std::as_const(fields))
        if (table.fieldIndex(f) < 0)
            out.push_back({0, f, tr("数据表没有这个字段")});

    // Photos cropped around a face: one that shows none is cropped about its centre.
    QStringList faceFields;
    std::vector<std::pair<const CardTemplate *, const CardObject *>> faceObjects;
    for (const CardTemplate *card : request.pages)
        for (const auto &obj : card->page().objects())
            if (usesFaceCrop(*obj) && texts.hasField(obj->Hint)) {
                faceObjects.emplace_back(card, obj.get());
                if (!faceFields.contains(obj->Hint, Qt::CaseInsensitive))
                    faceFields << obj->Hint;
            }
    // The face finder is queried only when some object needs it. On a problem, faceObjects is
    // cleared, so no search runs, faces stays empty and no per-record face message appears.
    const QString faceProblem = faceObjects.empty() ? QString() : FaceFinderProblem();
    if (!faceProblem.isEmpty()) {
        // Said once: every photo of the field is cropped about its centre.
        for (const QString &f : std::as_const(faceFields))
            out.push_back({0, f, tr("无法查找人脸，照片将按居中裁剪：%1").arg(faceProblem)});
        faceObjects.clear();
    }
    QStringList facePaths;
    if (!faceObjects.empty()) {
        QSet<QString> seen;
        // Each resolved photo path is searched once, however many records or objects name it.
        for (int i = 0; i < texts.count(); ++i) {
            const FieldTextSource value = texts.source(texts.rowAt(i));
            for (const auto &[card, obj] : faceObjects) {
                const std::optional<QString> text = value(obj->Hint);
                if (!text || text->trimmed().isEmpty())
                    continue;
                const QString path = paths::fromStoredPath(*text, card->pictureFolder());
                if (!seen.contains(path)) {
                    seen.insert(path);
                    facePaths << path;
                }
            }
        }
    }
    const int total = texts.count();
    // The face searches come first, then the records, so record progress continues from where the
    // search ended.
    const int steps = int(facePaths.size()) + total;
    const QHash<QString, bool> faces = searchFaces(facePaths, request, steps);

    // out binds the caller's vector. The picture cache and both owner maps start empty.
    Checker check{out, {}, {}, {}};
    check.outputDpi = request.outputDpi;
    check.cardWidthMm = request.cardWidthMm;
    check.cardHeightMm = request.cardHeightMm;
    // The pictures of picture maps: every file of every map, said once for all records.
    for (const CardTemplate *card : request.pages)
        for (const auto &obj : card->page().objects()) {
            if (obj->kind() != ObjectKind::Image)
                continue;
            const PictureValueMap &map = static_cast<const TRotateImage &>(*obj).PictureMap;
            if (!map.isSet())
                continue;
            for (auto it = map.Map.constBegin(); it != map.Map.constEnd(); ++it) {
                const QString problem = check.pictures.problem(paths::fromStoredPath(it.value(), card->pictureFolder()));
                if (!problem.isEmpty())
                    out.push_back({0, map.Field, tr("图片映射中“%1”的图片：%2").arg(it.key(), problem)});
            }
        }
    for (int i = 0; i < total; ++i) {
        // On cancel, the problems found so far are returned.
        if (request.cancel && request.cancel->load())
            break;
        const int row = texts.rowAt(i);
        const int record = row + 1;
        const FieldTextSource value = texts.source(row);
        if (!request.copiesField.isEmpty() && texts.hasField(request.copiesField))
            if (const RecordCopies copies = CopiesFromText(texts.value(row, request.copiesField)); !copies.problem.isEmpty())
                out.push_back({record, request.copiesField, copies.problem});
        for (const CardTemplate *card : request.pages) {
            const TEditor_F &page = card->page();
            for (const auto &obj : page.objects()) {
                // An object the record does not show is not looked at.
                if (!MergeShows(*obj, value))
                    continue;
                // A composed object has no bound field but a pattern, and only text and barcode
                // objects can be composed.
                const bool composed = obj->Hint.isEmpty() && !obj->Pattern.isEmpty()
                    && (obj->kind() == ObjectKind::Text || obj->kind() == ObjectKind::BarCode);
                if (!composed && MergeFieldsOf(*obj).isEmpty())
                    continue;
                const QString field = composed ? obj->Pattern : obj->Hint;
                if (!composed && !texts.hasField(field))
                    continue;
                std::optional<QString> text;
                if (composed) {
                    // Counted as the record's first card would be.
                    MergeRun run = card->mergeRun(i);
                    QString why;
                    text = ExpandPattern(obj->Pattern, value, run.pattern, &why);
                    if (!text) {
                        // A pattern that cannot be expanded is reported with its reason, and the
                        // object is not checked further.
                        out.push_back({record, field, why});
                        continue;
                    }
                } else {
                    text = value(field);
                }
                // A composed text may well leave a part empty; a bound value or a code may not.
                const bool empty = !text || text->trimmed().isEmpty();
                // An empty composed text is accepted, but an empty barcode never is.
                if (empty && (!composed || obj->kind() == ObjectKind::BarCode)) {
                    out.push_back({record, field, tr("字段为空（证件保留设计时的内容）")});
                    continue;
                }
                switch (obj->kind()) {
                case ObjectKind::Text:
                    check.checkText(record, field, static_cast<const TAALabel &>(*obj), *text, page);
                    break;
                case ObjectKind::BarCode:
                    check.checkBarcode(record, field, static_cast<const TBarCode &>(*obj), *text, page);
                    break;
                case ObjectKind::Image: {
                    // A path stored relative to the program folder is read from there.
                    const QString path = paths::fromStoredPath(*text, card->pictureFolder());
                    // The face message is given only for a readable picture whose search answered
                    // "no face".
                    if (check.checkPicture(record, field, path) && usesFaceCrop(*obj) && !faces.value(path, true))
                        out.push_back({record, field, tr("照片中找不到人脸，将按居中裁剪")});
                    break;
                }
                case ObjectKind::Shape:
                case ObjectKind::Line:
                    break;
                }
            }
        }
        // Names are compared as exact text, and the later record is the one reported, whose
        // picture would overwrite the earlier one.
        if (!request.fileNameField.isEmpty()) {
            const QString name = texts.text(row, request.fileNameField);
            const auto owner = check.fileNameOwner.constFind(name);
            if (owner == check.fileNameOwner.constEnd())
                check.fileNameOwner.insert(name, record);
            else
                out.push_back({record, request.fileNameField,
                               tr("图片文件名 \"%1\" 与第 %2 条记录相同，后者的图片会被覆盖").arg(name).arg(*owner)});
        }
        // Progress is reported every 256 records and on the last one, offset by the number of face
        // searches.
        if (request.progress && (i % 256 == 0 || i + 1 == total))
            request.progress(int(facePaths.size()) + i + 1, steps);
    }
    return out;
}

namespace {
// Fields holding a comma, quote or line break are quoted, with inner quotes doubled: a"b becomes
// "a""b".
QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}
QString recordText(int record) { return record > 0 ? QString::number(record) : tr("全部"); }
} // namespace

// Written as UTF-8 with a header row and one row per problem, each ended by CRLF.
QByteArray PrintProblemsCsv(const std::vector<PrintProblem> &problems)
{
    QByteArray csv = csvField(tr("记录")) + ',' + csvField(tr("字段")) + ',' + csvField(tr("问题")) + "\r\n";
    for (const PrintProblem &p : problems)
        csv += csvField(recordText(p.record)) + ',' + csvField(p.field) + ',' + csvField(p.problem) + "\r\n";
    return csv;
}

// The same rows as the CSV, separated by tabs and newlines, without quoting.
QString PrintProblemsText(const std::vector<PrintProblem> &problems)
{
    QString text = tr("记录") + QLatin1Char('\t') + tr("字段") + QLatin1Char('\t') + tr("问题") + QLatin1Char('\n');
    for (const PrintProblem &p : problems)
        text += recordText(p.record) + QLatin1Char('\t') + p.field + QLatin1Char('\t') + p.problem + QLatin1Char('\n');
    return text;
}
