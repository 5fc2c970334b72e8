// Value kinds of composed values: counters, the run's date and date fields moved by days,
// months or years, beside the fields and literal braces of a pattern.
#include "document/ValuePattern.h"

#include <QTest>

namespace {

// Looks up field values by name without regard to case and returns nullopt for a name not in the
// record. 空 is present but empty.
std::optional<QString> field(const QString &name)
{
    static const QHash<QString, QString> record{{QStringLiteral("入职日期"), QStringLiteral("2026-01-31")},
                                                {QStringLiteral("生日"), QStringLiteral("2024年2月29日")},
                                                {QStringLiteral("姓名"), QStringLiteral("张三")},
                                                {QStringLiteral("斜线"), QStringLiteral("2023/12/31 08:30:00")},
                                                {QStringLiteral("紧凑"), QStringLiteral("20230301")},
                                                {QStringLiteral("空"), QString()}};
    for (auto it = record.begin(); it != record.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return std::nullopt;
}

} // namespace

class TestValueKinds : public QObject
{
    Q_OBJECT

private slots:
    void expand_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("expanded");
        const auto row = [](const char *name, const char *pattern, int card, const char *expanded) {
            QTest::newRow(name) << QString::fromUtf8(pattern) << card << QString::fromUtf8(expanded);
        };
        // A counter is {计数:start,step,digits}. Card n shows start + n*step, zero-padded to digits,
        // so card 9 of 1,1,6 is 1+9 = 10, shown as 000010.
        row("counter first card", "NO.{计数:1,1,6}", 0, "NO.000001");
        row("counter tenth card", "NO.{计数:1,1,6}", 9, "NO.000010");
        // Zero digits means no padding: 100 + 3*5 = 115.
        row("counter step and start", "{计数:100,5,0}", 3, "115");
        // 998 + 5 = 1003 is wider than three digits and is not cut.
        row("counter wider than its digits", "{计数:998,1,3}", 5, "1003");
        // Blanks around the numbers are ignored: 7 + 1*2 = 9, padded to 09.
        row("counter with blanks", "{计数: 7 , 2 , 2 }", 1, "09");
        // Each counter counts on its own: card 2 gives 1+2 = 3 and 1000 + 2*10 = 1020.
        row("two counters", "{计数:1,1,2}-{计数:1000,10,0}", 2, "03-1020");
        // 今天 is the context's today, 2026-03-07 in expand(). The format letters M and d print
        // without padding, and MM and dd print with it.
        row("run date", "{今天:yyyy年M月d日}", 0, "2026年3月7日");
        row("run date next year", "{今天+1年:yyyy-MM-dd}", 0, "2027-03-07");
        row("date field formats", "{入职日期:yyyy年MM月dd日}|{入职日期:d/M/yy}", 0, "2026年01月31日|31/1/26");
        // Day offsets roll across month and year ends: 31 Jan + 1 day is 1 Feb, and 31 Jan - 31
        // days is 31 Dec 2025.
        row("plus days across a month end", "{入职日期+1天:yyyy-MM-dd}", 0, "2026-02-01");
        // Month and year offsets land on the last day of a shorter month: 31 Jan + 1 month is 28
        // Feb. Likewise 29 Feb 2024 + 1 year is 28 Feb 2025, while + 4 years keeps 29 Feb 2028.
        row("plus a month from the 31st", "{入职日期+1月:yyyy-MM-dd}", 0, "2026-02-28");
        row("minus days", "{入职日期-31天:yyyy-MM-dd}", 0, "2025-12-31");
        row("four years", "有效期至 {入职日期+4年:yyyy年M月d日}", 0, "有效期至 2030年1月31日");
        row("leap day plus a year", "{生日+1年:yyyy-MM-dd}", 0, "2025-02-28");
        row("leap day plus four years", "{生日+4年:yyyy-MM-dd}", 0, "2028-02-29");
        row("leap day plus a day", "{生日+1天:yyyy-MM-dd}", 0, "2024-03-01");
        // Without a format the date prints as yyyy-MM-dd, and the compact value 20230301 is read
        // as 1 March 2023.
        row("offset without a format", "{紧凑+1月}", 0, "2023-04-01");
        // A value with a time after the date still reads as a date: 2023/12/31 + 1 day is
        // 2024.01.01.
        row("date and time with slashes", "{斜线+1天:yyyy.MM.dd}", 0, "2024.01.01");
        row("date field case", "{入职日期:yyyy}/{入职日期:yyyy}", 0, "2026/2026");
        // Without a colon part, 今天 and 计数 are plain field lookups. Neither is in the record, so
        // both expand to nothing.
        row("field named as before", "{今天}{计数}", 0, "");
        // Doubled braces are literal braces around the counter.
        row("braces around a counter", "{{{计数:1,1,3}}}", 0, "{001}");
        // Quoted text in the format is copied as it stands.
        row("format with quoted letters", "{入职日期:'Y'yyyy}", 0, "Y2026");
        row("plain field beside", "{姓名}：{入职日期+4年:yyyy}", 0, "张三：2030");
    }

    void expand()
    {
        QFETCH(QString, pattern);
        QFETCH(int, card);
        QFETCH(QString, expanded);
        PatternContext context;
        context.cardIndex = card;
        // A fixed today gives the run-date rows a known answer.
        context.today = QDate(2026, 3, 7);
        QString problem;
        const std::optional<QString> out = ExpandPattern(pattern, field, context, &problem);
        QVERIFY2(out, qPrintable(problem));
        QCOMPARE(*out, expanded);
        // Every row must also pass PatternError with an empty message.
        QVERIFY2(PatternError(pattern).isEmpty(), qPrintable(PatternError(pattern)));
    }

    // A field that holds no date leaves the object as designed; the reason names the field.
    void noDateLeavesTheObject_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("text") << QStringLiteral("{姓名+1年:yyyy}");
        QTest::newRow("empty") << QStringLiteral("{空:yyyy}");
        QTest::newRow("missing") << QStringLiteral("{没有:yyyy}");
        QTest::newRow("not a day") << QStringLiteral("{二月三十:yyyy}");
    }

    void noDateLeavesTheObject()
    {
        QFETCH(QString, pattern);
        // Adds a field whose value, 2023-02-30, is not a real day.
        const PatternFieldText value = [](const QString &name) -> std::optional<QString> {
            if (name == QStringLiteral("二月三十"))
                return QStringLiteral("2023-02-30");
            return field(name);
        };
        QString problem;
        QCOMPARE(ExpandPattern(pattern, value, PatternContext(), &problem), std::nullopt);
        // The expected name is the text between the opening brace and the first + or :, so
        // {姓名+1年:yyyy} must name 姓名.
        QVERIFY(problem.contains(pattern.mid(1, pattern.indexOf(QRegularExpression(QStringLiteral("[+:]"))) - 1)));
    }

    void counterContinues()
    {
        const CounterSpec spec{1, 2, 4};
        // The key holds start and step only, so the digit count does not tell counters apart.
        QCOMPARE(spec.key(), QStringLiteral("1,2"));
        const CounterValues last{{QStringLiteral("1,2"), 41}};
        // Continuing from 41 under the same key, card n gets 41 + (n+1)*step: 43 for card 0 and 49
        // for card 3. A value under another key is ignored, and counting begins at the start value
        // 1.
        QCOMPARE(spec.valueAt(0, &last), 43);
        QCOMPARE(spec.valueAt(3, &last), 49);
        const CounterValues other{{QStringLiteral("1,1"), 41}};
        QCOMPARE(spec.valueAt(0, &other), 1);
        PatternContext context;
        context.continued = &last;
        context.cardIndex = 1;
        // Card 1 continues from 41: 41 + 2*2 = 45, padded to four digits.
        QCOMPARE(ExpandPattern(QStringLiteral("{计数:1,2,4}"), field, context), std::optional<QString>(QStringLiteral("0045")));
        // Each distinct counter is listed once, in the order it first appears.
        QCOMPARE(PatternCounters(QStringLiteral("{计数:1,2,4}{计数:1,2,4}{计数:5,1,0}")),
                 (QList<CounterSpec>{{1, 2, 4}, {5, 1, 0}}));
    }

    void fieldsNamedByKinds()
    {
        // Only record fields are listed: counters and 今天 are left out, and 入职日期, used twice,
        // appears once.
        QCOMPARE(PatternFields(QStringLiteral("{计数:1,1,6}{今天:yyyy}{入职日期+4年:yyyy}{姓名}{入职日期:M}")),
                 (QStringList{QStringLiteral("入职日期"), QStringLiteral("姓名")}));
    }

    void malformedKindsAreRefused_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("position");
        // The position counts characters from 1 and points at the opening brace of the broken
        // part: 4 in "NO.{" and 2 in "x{".
        QTest::newRow("counter with two numbers") << QStringLiteral("NO.{计数:1,1}") << 4;
        QTest::newRow("counter not numbers") << QStringLiteral("{计数:a,b,c}") << 1;
        // A step of 0, a negative start and 19 digits are each refused.
        QTest::newRow("counter step zero") << QStringLiteral("{计数:1,0,3}") << 1;
        QTest::newRow("counter negative start") << QStringLiteral("{计数:-1,1,3}") << 1;
        QTest::newRow("counter too many digits") << QStringLiteral("{计数:1,1,19}") << 1;
        QTest::newRow("date without a format") << QStringLiteral("x{入职日期:}") << 2;
        QTest::newRow("today without a format") << QStringLiteral("{今天: }") << 1;
        // An offset of 10000 years is out of range.
        QTest::newRow("offset too large") << QStringLiteral("{入职日期+10000年:yyyy}") << 1;
        QTest::newRow("offset without a field") << QStringLiteral("{+4年:yyyy}") << 1;
    }

    void malformedKindsAreRefused()
    {
        QFETCH(QString, pattern);
        QFETCH(int, position);
        const QString error = PatternError(pattern);
        QVERIFY2(error.contains(QStringLiteral("第 %1 个字符").arg(position)), qPrintable(error));
        // Kept as typed, so that a broken pattern still shows what was written.
        QCOMPARE(ExpandPattern(pattern, field), pattern);
    }

    // Accepted: year-month-day with - or . separators, parts without padding, surrounding blanks
    // and a trailing time. Refused: a day that does not exist, day-first order and a bare
    // six-digit run.
    void datesAsTablesHoldThem()
    {
        QCOMPARE(DateFromText(QStringLiteral("2024-2-29")), std::optional<QDate>(QDate(2024, 2, 29)));
        QCOMPARE(DateFromText(QStringLiteral(" 2024.02.29 ")), std::optional<QDate>(QDate(2024, 2, 29)));
        QCOMPARE(DateFromText(QStringLiteral("2024-02-29T10:00:00")), std::optional<QDate>(QDate(2024, 2, 29)));
        QCOMPARE(DateFromText(QStringLiteral("2023-02-29")), std::nullopt);
        QCOMPARE(DateFromText(QStringLiteral("29.02.2024")), std::nullopt);
        QCOMPARE(DateFromText(QStringLiteral("123456")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestValueKinds)
#include "tst_valuekinds.moc"
