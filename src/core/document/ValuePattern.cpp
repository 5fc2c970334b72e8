#include "ValuePattern.h"

#include <QCoreApplication>

#include <utility>
#include <vector>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ValuePattern", text);
}

struct Piece
{
    bool field = false;
    QString text;     // literal text, or the field name
};

struct Parsed
{
    std::vector<Piece> pieces;
    QString error;    // the first fault; its text is then kept as a literal
};

Parsed parse(const QString &pattern)
{
    Parsed out;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty())
            out.pieces.push_back({false, std::exchange(literal, QString())});
    };
    const auto fault = [&](qsizetype at, const QString &what) {
        if (out.error.isEmpty())
            out.error = tr("第 %1 个字符：%2").arg(at + 1).arg(what);
    };
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        if (c == u'}') {
            if (i + 1 < n && pattern.at(i + 1) == u'}') {
                literal += u'}';
                i += 2;
                continue;
            }
            fault(i, tr("“}”前面没有对应的“{”（字面的花括号写作“}}”）。"));
            literal += c;
            ++i;
            continue;
        }
        if (c != u'{') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < n && pattern.at(i + 1) == u'{') {
            literal += u'{';
            i += 2;
            continue;
        }
        qsizetype close = i + 1;
        while (close < n && pattern.at(close) != u'}' && pattern.at(close) != u'{')
            ++close;
        if (close >= n || pattern.at(close) != u'}') {
            fault(i, tr("“{”没有对应的“}”（字面的花括号写作“{{”）。"));
            literal += c;
            ++i;
            continue;
        }
        const QString name = pattern.mid(i + 1, close - i - 1);
        if (name.trimmed().isEmpty()) {
            fault(i, tr("花括号里没有字段名。"));
            literal += pattern.mid(i, close - i + 1);
        } else {
            flush();
            out.pieces.push_back({true, name});
        }
        i = close + 1;
    }
    flush();
    return out;
}

} // namespace

QString ExpandPattern(const QString &pattern, const PatternFieldText &value)
{
    QString out;
    for (const Piece &p : parse(pattern).pieces) {
        if (!p.field)
            out += p.text;
        else if (const std::optional<QString> text = value(p.text))
            out += *text;
    }
    return out;
}

QStringList PatternFields(const QString &pattern)
{
    QStringList names;
    for (const Piece &p : parse(pattern).pieces) {
        if (p.field && !names.contains(p.text, Qt::CaseInsensitive))
            names << p.text;
    }
    return names;
}

QString PatternError(const QString &pattern)
{
    return parse(pattern).error;
}
