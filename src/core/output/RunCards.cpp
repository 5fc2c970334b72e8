/*
 * Turns a selection of records into the run of cards, one per record or as many as a copies field
 * says. It also keeps each page's last counter values in a JSON file next to the template, so a
 * later run can continue numbering. That file is read on demand and written under a file lock with
 * an atomic replace, and a stored value is only ever raised.
 */
#include "RunCards.h"

#include "CardBatch.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/FileLock.h"
#include "document/Editor_U.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RunCards", text);
}

const QString kFormat = QStringLiteral("kartovo-counters");

QJsonObject readFile(const QString &path)
{
    // A missing file means no counters yet. A file that exists but lacks the format tag or a pages
    // object is an error, not a silent restart of the numbering.
    if (!QFileInfo::exists(path))
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(ReadWholeFile(path), &error);
    const QJsonObject root = doc.object();
    if (error.error != QJsonParseError::NoError || !doc.isObject() || root.value(QStringLiteral("format")).toString() != kFormat
        || !root.value(QStringLiteral("pages")).isObject())
        throw KartovoError(tr("编号记录文件“%1”已损坏，无法接续上次编号（可以删除该文件，从起始值重新编号）。").arg(path));
    return root;
}

} // namespace

RecordCopies CopiesFromText(const std::optional<QString> &text)
{
    RecordCopies out;
    const QString t = text.value_or(QString()).trimmed();
    // Blank or null text keeps the default RecordCopies with no problem. Text such as "2.5", "abc"
    // or "inf", or a number outside 0..kMaxCopiesPerRecord, reports a problem.
    if (t.isEmpty())
        return out;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d)) {
        out.problem = tr("份数“%1”不是整数，按 1 份打印").arg(t);
        return out;
    }
    if (d < 0 || d > kMaxCopiesPerRecord) {
        out.problem = tr("份数 %1 不在 0 到 %2 之间，按 1 份打印").arg(t).arg(kMaxCopiesPerRecord);
        return out;
    }
    // d is a whole number in range here, so "3" or "3.0" give 3 copies, and "0" leaves the record
    // out.
    out.copies = int(d);
    return out;
}

std::vector<RunCard> RunCardsOf(ClientDataSet &table, const std::vector<int> &rows, const QString &copiesField)
{
    std::vector<int> sorted;
    for (int r : rows)
        if (r >= 0 && r < table.recordCount())
            sorted.push_back(r);
    // Rows past the table are dropped, and sort plus unique give stored order with each record
    // once. For example, rows {5, 2, 5, 99} on a 10-record table give 2, 5.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<RunCard> cards;
    if (copiesField.isEmpty()) {
        cards.reserve(sorted.size());
        for (int r : sorted)
            cards.push_back({r, 0, std::int64_t(cards.size())});
        return cards;
    }
    const RecordTexts texts(table, sorted, {copiesField});
    for (int r : sorted) {
        const int copies = CopiesFromText(texts.value(r, copiesField)).copies;
        for (int c = 0; c < copies; ++c)
            cards.push_back({r, c, std::int64_t(cards.size())});
    }
    return cards;
}

QString CounterFilePath(const QString &templatePath)
{
    const QFileInfo info(templatePath);
    // completeBaseName drops only the last suffix, so /cards/member.v2.tpl gives
    // /cards/member.v2.counters.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".counters"));
}

CounterValues ReadRunCounters(const QString &templatePath, const QString &pageName)
{
    CounterValues values;
    const QJsonObject page =
        readFile(CounterFilePath(templatePath)).value(QStringLiteral("pages")).toObject().value(pageName).toObject();
    for (auto it = page.constBegin(); it != page.constEnd(); ++it)
        if (it.value().isDouble())
            values.insert(it.key(), qint64(it.value().toDouble()));
    return values;
}

void AdvanceRunCounters(const QString &templatePath, const QString &pageName, const QList<CounterSpec> &counters,
                        std::int64_t lastIndex, const CounterValues &continued)
{
    if (counters.isEmpty() || lastIndex < 0)
        return;
    const QString path = CounterFilePath(templatePath);
    // The lock is taken before reading, so two runs cannot interleave their read and write and
    // lose an advance.
    FileWriteLock lock(path);
    lock.acquire();
    QJsonObject root = readFile(path);
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("version"), 1);
    QJsonObject pages = root.value(QStringLiteral("pages")).toObject();
    QJsonObject page = pages.value(pageName).toObject();
    for (const CounterSpec &c : counters) {
        const qint64 last = c.valueAt(lastIndex, &continued);
        const QJsonValue kept = page.value(c.key());
        // A stored value is only raised: if 120 is kept and this run ends at 100, 120 stays.
        if (!kept.isDouble() || qint64(kept.toDouble()) < last)
            page.insert(c.key(), double(last));
    }
    pages.insert(pageName, page);
    root.insert(QStringLiteral("pages"), pages);
    WriteFileAtomic(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

std::optional<std::int64_t> LastCardIndex(const std::vector<RunCard> &cards)
{
    if (cards.empty())
        return std::nullopt;
    // Returns the largest index, not the last element's.
    return std::max_element(cards.begin(), cards.end(), [](const RunCard &a, const RunCard &b) {
               return a.index < b.index;
           })->index;
}
