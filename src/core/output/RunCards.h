// The cards of a run and their numbers: each record once, or as many times as a copies field
// says ("份数字段"; 0 leaves the record out), in record order; and the counters that go on from
// one run to the next ("接续上次编号"), kept beside the template and advanced only by the cards
// a run really wrote.
#pragma once

#include "document/ValuePattern.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class ClientDataSet;

// One card of a run.
struct RunCard
{
    int row = -1;               // the table's record (0-based, stored order)
    int copy = 0;               // which copy of the record (0-based)
    std::int64_t index = 0;     // its place in the run (0-based): what its counters count
    bool operator==(const RunCard &) const = default;
};

// More copies of one record than this is a typing mistake in the table.
inline constexpr int kMaxCopiesPerRecord = 999;

// The copies a record's value asks for: a whole number from 0 to kMaxCopiesPerRecord; an empty
// or null value is one copy. Anything else is one copy too, and problem says why.
struct RecordCopies
{
    int copies = 1;
    QString problem;
};
RecordCopies CopiesFromText(const std::optional<QString> &text);

// The cards of rows (0-based, any order; rows beyond the table and repeats left out, the rest
// in stored order): each once when copiesField is empty, else as often as its value asks.
// The table's cursor is put back where it was.
std::vector<RunCard> RunCardsOf(ClientDataSet &table, const std::vector<int> &rows, const QString &copiesField);

// The file beside a template that keeps the last value of its pages' counters: "x.tml" ->
// "x.counters".
QString CounterFilePath(const QString &templatePath);

// The last values the counters of a page wrote in earlier runs (by CounterSpec::key); empty
// when none was kept. Throws KartovoError naming the file when it is damaged, so that a run
// never starts its numbers again by mistake.
CounterValues ReadRunCounters(const QString &templatePath, const QString &pageName);

// After a run wrote the cards up to lastIndex (its place in the run; the largest of the cards
// really written), the page's counters go on after the values that card carried. continued is
// what the run started from. A value kept meanwhile by another run that is larger stays.
// The file is written whole while its write lock is held (two runs at once never lose each
// other's numbers); throws KartovoError naming it when it cannot be written.
void AdvanceRunCounters(const QString &templatePath, const QString &pageName, const QList<CounterSpec> &counters,
                        std::int64_t lastIndex, const CounterValues &continued);
// The largest place among cards; nullopt when there is none.
std::optional<std::int64_t> LastCardIndex(const std::vector<RunCard> &cards);
