/*
 * Converts a template between TemplateFile and a JSON object. Export writes a format marker and
 * version 1, the template's own values, its field list and its pages; each page's content, held as
 * CBOR bytes, becomes JSON, with byte strings turned into {"base64": ...} objects. Import checks
 * marker and version, reads every value through typed readers that throw KartovoError on a wrong
 * type, turns page content back into CBOR and loads it through TEditor_F for the model's checks
 * and canonical form, then checks the whole template with TemplateProblem. hasFieldList and
 * hasPageList follow whether the lists are present, so an absent list stays absent on import.
 */
#include "TemplateJson.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "document/ObjectConditions.h"
#include "document/TemplateChecks.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QJsonArray>

#include <cmath>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("TemplateJson", s); }

// Written by export and required, exactly, by import.
const QString kFormat = QStringLiteral("kartovo-template-json");
const QString kBase64 = QStringLiteral("base64");

// CBOR -> JSON: byte strings become {"base64": "..."}; everything else maps naturally.
QJsonValue toJson(const QCborValue &v)
{
    if (v.isMap()) {
        QJsonObject o;
        const QCborMap m = v.toMap();
        for (auto it = m.constBegin(); it != m.constEnd(); ++it)
            o.insert(it.key().toString(), toJson(it.value()));
        return o;
    }
    if (v.isArray()) {
        QJsonArray a;
        for (const QCborValue &e : v.toArray())
            a.append(toJson(e));
        return a;
    }
    // A byte string becomes an object with the single key "base64"; toCbor turns an object of that
    // shape back into bytes.
    if (v.isByteArray())
        return QJsonObject{{kBase64, QString::fromLatin1(v.toByteArray().toBase64())}};
    // JSON has one number type, so an integer goes out as a double; toCbor turns whole numbers
    // back into integers.
    if (v.isInteger())
        return double(v.toInteger());
    if (v.isDouble())
        return v.toDouble();
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return v.toString();
    // Any other CBOR type, null included, becomes JSON null.
    return QJsonValue();
}

QCborValue toCbor(const QJsonValue &v, int depth = 0)
{
    // Each nested object or array adds one level; past 64 the conversion throws instead of
    // recursing further.
    if (depth > 64)
        throw KartovoError(tr("JSON 嵌套层次过深"));
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        // Only an object with exactly one key, "base64", holding a string is decoded as bytes;
        // AbortOnBase64DecodingErrors makes malformed base64 throw instead of being decoded
        // partly.
        if (o.size() == 1 && o.contains(kBase64) && o.value(kBase64).isString()) {
            const auto decoded = QByteArray::fromBase64Encoding(o.value(kBase64).toString().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                throw KartovoError(tr("base64 数据无效"));
            return QCborValue(*decoded);
        }
        QCborMap m;
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            m.insert(it.key(), toCbor(it.value(), depth + 1));
        return m;
    }
    if (v.isArray()) {
        QCborArray a;
        for (const QJsonValue &e : v.toArray())
            a.append(toCbor(e, depth + 1));
        return a;
    }
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers below 9.0e15 in magnitude become qint64, a range a double holds exactly:
        // 3.0 gives 3, while 2.5 and 1e16 stay doubles.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QCborValue(qint64(d));
        return QCborValue(d);
    }
    if (v.isBool())
        return QCborValue(v.toBool());
    if (v.isString())
        return QCborValue(v.toString());
    // JSON null, and anything else left, becomes CBOR null.
    return QCborValue(QCborValue::Null);
}

// An unset value is written as JSON null, which readOptional reads back as unset.
QJsonValue optional(const std::optional<double> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
QJsonValue optional(const std::optional<std::int32_t> &v) { return v ? QJsonValue(*v) : QJsonValue(); }

void readOptional(const QJsonObject &o, const char *key, std::optional<double> &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing key or null clears the value; anything but a number throws, naming the key.
    if (v.isNull() || v.isUndefined())
        out.reset();
    else if (v.isDouble())
        out = v.toDouble();
    else
        throw KartovoError(tr("\"%1\" 应为数值").arg(QLatin1String(key)));
}

void readOptional(const QJsonObject &o, const char *key, std::optional<std::int32_t> &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined()) {
        out.reset();
        return;
    }
    // A non-number reads as 0.5, which also fails the whole-number test. Example: 3 gives 3, while
    // 3.5 or 3e10 throws.
    const double d = v.toDouble(0.5);
    if (!v.isDouble() || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
        throw KartovoError(tr("\"%1\" 应为整数").arg(QLatin1String(key)));
    out = std::int32_t(d);
}

std::int32_t readInt(const QJsonObject &o, const char *key)
{
    std::optional<std::int32_t> v;
    readOptional(o, key, v);
    // A missing or null value reads as 0.
    return v.value_or(0);
}

QString readString(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing or null value reads as an empty string; any other non-text throws.
    if (v.isUndefined() || v.isNull())
        return QString();
    if (!v.isString())
        throw KartovoError(tr("\"%1\" 应为文本").arg(QLatin1String(key)));
    return v.toString();
}

} // namespace

QJsonObject TemplateToJson(const TemplateFile &tpl)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    // Import accepts only version 1.
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("sName"), tpl.sName);
    root.insert(QStringLiteral("sMemo"), tpl.sMemo);
    root.insert(QStringLiteral("fWidth"), optional(tpl.fWidth));
    root.insert(QStringLiteral("fHeight"), optional(tpl.fHeight));
    root.insert(QStringLiteral("iResolution"), optional(tpl.iResolution));
    // A list is written only when the template has one; import sets the flag only when the key is
    // present.
    if (tpl.hasFieldList) {
        QJsonArray fields;
        for (const FieldEntry &f : tpl.fields)
            fields.append(QJsonObject{{QStringLiteral("sName"), f.sName},
                                      {QStringLiteral("iSize"), f.iSize},
                                      {QStringLiteral("iControlType"), f.iControlType}});
        root.insert(QStringLiteral("fields"), fields);
    }
    if (tpl.hasPageList) {
        QJsonArray pages;
        for (const PageRecord &p : tpl.pages) {
            QJsonObject page;
            page.insert(QStringLiteral("sName"), p.sName);
            page.insert(QStringLiteral("iWidth"), p.iWidth);
            page.insert(QStringLiteral("iHeight"), p.iHeight);
            page.insert(QStringLiteral("fMarginLeft"), optional(p.fMarginLeft));
            page.insert(QStringLiteral("fMarginRight"), optional(p.fMarginRight));
            page.insert(QStringLiteral("fMarginTop"), optional(p.fMarginTop));
            page.insert(QStringLiteral("fMarginBottom"), optional(p.fMarginBottom));
            page.insert(QStringLiteral("iRowCount"), optional(p.iRowCount));
            page.insert(QStringLiteral("iColCount"), optional(p.iColCount));
            page.insert(QStringLiteral("fReportWidth"), optional(p.fReportWidth));
            page.insert(QStringLiteral("fReportHeight"), optional(p.fReportHeight));
            page.insert(QStringLiteral("fColumnGap"), optional(p.fColumnGap));
            page.insert(QStringLiteral("fRowGap"), optional(p.fRowGap));
            // Empty content is written as null, which import leaves as empty content.
            if (p.bContext.isEmpty()) {
                page.insert(QStringLiteral("content"), QJsonValue());
            } else {
                // Content that isn't valid CBOR stops the export, naming the page.
                QCborParserError err;
                const QCborValue content = QCborValue::fromCbor(p.bContext, &err);
                if (err.error != QCborError::NoError)
                    throw KartovoError(tr("页面 \"%1\" 的内容已损坏").arg(p.sName));
                page.insert(QStringLiteral("content"), toJson(content));
            }
            pages.append(page);
        }
        root.insert(QStringLiteral("pages"), pages);
    }
    return root;
}

TemplateFile TemplateFromJson(const QJsonObject &root)
{
    // A missing or non-text "format" reads as an empty string and fails the comparison.
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        throw KartovoError(tr("不是模板 JSON 文件（缺少 \"format\": \"%1\"）").arg(kFormat));
    // A missing or non-integer version reads as 0 and is refused.
    if (root.value(QStringLiteral("version")).toInt(0) != 1)
        throw KartovoError(tr("不支持的模板 JSON 版本"));
    TemplateFile tpl;
    tpl.sName = readString(root, "sName");
    tpl.sMemo = readString(root, "sMemo");
    readOptional(root, "fWidth", tpl.fWidth);
    readOptional(root, "fHeight", tpl.fHeight);
    readOptional(root, "iResolution", tpl.iResolution);
    if (root.contains(QStringLiteral("fields"))) {
        if (!root.value(QStringLiteral("fields")).isArray())
            throw KartovoError(tr("\"fields\" 应为数组"));
        tpl.hasFieldList = true;
        for (const QJsonValue &v : root.value(QStringLiteral("fields")).toArray()) {
            // A field entry that isn't an object reads as an empty object: an empty name and
            // zeros.
            const QJsonObject f = v.toObject();
            tpl.fields.push_back({readString(f, "sName"), readInt(f, "iSize"), readInt(f, "iControlType")});
        }
    }
    if (root.contains(QStringLiteral("pages"))) {
        if (!root.value(QStringLiteral("pages")).isArray())
            throw KartovoError(tr("\"pages\" 应为数组"));
        tpl.hasPageList = true;
        for (const QJsonValue &v : root.value(QStringLiteral("pages")).toArray()) {
            const QJsonObject o = v.toObject();
            PageRecord p;
            p.sName = readString(o, "sName");
            p.iWidth = readInt(o, "iWidth");
            p.iHeight = readInt(o, "iHeight");
            readOptional(o, "fMarginLeft", p.fMarginLeft);
            readOptional(o, "fMarginRight", p.fMarginRight);
            readOptional(o, "fMarginTop", p.fMarginTop);
            readOptional(o, "fMarginBottom", p.fMarginBottom);
            readOptional(o, "iRowCount", p.iRowCount);
            readOptional(o, "iColCount", p.iColCount);
            readOptional(o, "fReportWidth", p.fReportWidth);
            readOptional(o, "fReportHeight", p.fReportHeight);
            readOptional(o, "fColumnGap", p.fColumnGap);
            readOptional(o, "fRowGap", p.fRowGap);
            const QJsonValue content = o.value(QStringLiteral("content"));
            if (content.isObject()) {
                // Through the model: the same checks as loading a template, and the stream
                // comes out in its canonical form.
                TEditor_F page;
                try {
                    // The JSON content becomes a CBOR value, then CBOR bytes, before the model
                    // loads it; its errors are thrown again with the page name in front.
                    page.LoadContent(toCbor(content).toCbor());
                } catch (const KartovoError &e) {
                    throw KartovoError(tr("页面 \"%1\"：%2").arg(p.sName, e.message()));
                }
                // A pattern, condition or map the inspector would refuse where it is typed.
                for (const auto &obj : page.objects())
                    if (const QString problem = ObjectDataProblem(*obj); !problem.isEmpty())
                        throw KartovoError(tr("页面 \"%1\"：%2").arg(p.sName, problem));
                // The designer names a page by its stream's caption: a page renamed in the
                // JSON must not come back under its old name at the next save.
                page.Caption = p.sName;
                // The page's content is saved from the model, not copied from the JSON.
                p.bContext = page.SaveContent();
            } else if (!content.isNull() && !content.isUndefined()) {
                throw KartovoError(tr("页面 \"%1\" 的 \"content\" 应为对象").arg(p.sName));
            }
            tpl.pages.push_back(std::move(p));
        }
    }
    // What the designer's dialogs would never let through: names that could become paths,
    // duplicate fields, sizes and resolutions no card can have.
    const QString problem = TemplateProblem(tpl);
    if (!problem.isEmpty())
        throw KartovoError(problem);
    return tpl;
}
