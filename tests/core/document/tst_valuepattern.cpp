// Composed values: placeholders, literal braces, field names without regard to case, and
// malformed patterns kept as typed.
#include "document/ValuePattern.h"

#include <QHash>
#include <QTest>

class TestValuePattern : public QObject
{
    Q_OBJECT

private slots:
    // Each row has a pattern and the text it must expand to against the fixed record in expand. It
    // also lists the field names PatternFields must report, in order of first appearance and with
    // letter-case repeats dropped. The last column says whether PatternError must return an empty
    // message.
    void expand_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("wellFormed");
        // Rows are well formed by default; only the last four pass false. In those, the malformed
        // text is copied as typed while any complete placeholder beside it still expands, so
        // "a}b{姓名}" gives "a}b张三".
        const auto row = [](const char *name, const char *pattern, const char *expanded, QStringList fields,
                            bool ok = true) {
            QTest::newRow(name) << QString::fromUtf8(pattern) << QString::fromUtf8(expanded) << fields << ok;
        };
        row("empty", "", "", {});
        row("no placeholder", "工卡", "工卡", {});
        row("two fields", "{姓名}（{部门}）", "张三（研发部）", {QStringLiteral("姓名"), QStringLiteral("部门")});
        row("letter case of the field name", "{NAME}/{name}", "Zhang/Zhang", {QStringLiteral("NAME")});
        // An empty string value, a nullopt from the lookup (无值) and a name the record lacks (没有)
        // all expand to nothing. Each of them still counts as a field.
        row("empty field", "[{空}]", "[]", {QStringLiteral("空")});
        row("null field", "[{无值}]", "[]", {QStringLiteral("无值")});
        row("unknown field", "[{没有}]", "[]", {QStringLiteral("没有")});
        // The first "{{" becomes "{", then "{姓名}" expands to 张三, and "}}" becomes "}", giving
        // "{张三}".
        row("literal braces", "{{{姓名}}}", "{张三}", {QStringLiteral("姓名")});
        row("doubled braces only", "a{{b}}c", "a{b}c", {});
        row("vCard lines", "BEGIN:VCARD\nFN:{姓名}\nEND:VCARD", "BEGIN:VCARD\nFN:张三\nEND:VCARD",
            {QStringLiteral("姓名")});
        row("unclosed brace", "{姓名", "{姓名", {}, false);
        row("lone closing brace", "a}b{姓名}", "a}b张三", {QStringLiteral("姓名")}, false);
        row("empty name", "x{}y", "x{}y", {}, false);
        row("brace inside a name", "{a{姓名}", "{a张三", {QStringLiteral("姓名")}, false);
    }

    void expand()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expanded);
        QFETCH(QStringList, fields);
        QFETCH(bool, wellFormed);
        // 空 maps to a null QString, which the lookup returns as a present value. Only 无值 and names
        // absent from the record yield nullopt.
        const QHash<QString, QString> record{{QStringLiteral("姓名"), QStringLiteral("张三")},
                                             {QStringLiteral("部门"), QStringLiteral("研发部")},
                                             {QStringLiteral("name"), QStringLiteral("Zhang")},
                                             {QStringLiteral("空"), QString()}};
        const PatternFieldText value = [&](const QString &name) -> std::optional<QString> {
            if (name == QStringLiteral("无值"))
                return std::nullopt;
            // A linear scan with a case-insensitive compare, so both {NAME} and {name} find the
            // key "name" and expand to Zhang.
            for (auto it = record.begin(); it != record.end(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return it.value();
            }
            return std::nullopt;
        };
        QCOMPARE(ExpandPattern(pattern, value), expanded);
        QCOMPARE(PatternFields(pattern), fields);
        const QString error = PatternError(pattern);
        // The error text is passed as the failure message, so an unexpected message shows in the
        // log.
        QVERIFY2(error.isEmpty() == wellFormed, qPrintable(error));
    }

    // For "ab}" the message must name the stray brace as character 3, counting from 1. For an
    // unclosed "{姓名" it must mention "{{", the way to write a literal brace.
    void errorNamesThePosition()
    {
        QVERIFY2(PatternError(QStringLiteral("ab}")).contains(QStringLiteral("第 3 个字符")),
                 qPrintable(PatternError(QStringLiteral("ab}"))));
        QVERIFY(PatternError(QStringLiteral("{姓名")).contains(QStringLiteral("{{")));
    }
};

QTEST_GUILESS_MAIN(TestValuePattern)
#include "tst_valuepattern.moc"
