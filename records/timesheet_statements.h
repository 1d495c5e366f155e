#pragma once

#include "records/timesheet_row.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <QHash>

// The statements that keep one timesheet row, keyed by its TimesheetRowKey: rows kept from
// production records and rows kept from household-work entries differ in the columns that pick
// the row and in where a day's hours come from, and nothing else.
//
// The plant's other software knows two wordings of each: the one a save or a deletion sends for
// one day cell, and the one a month rebuild sends for every cell of the month (with the table
// aliased in the count and, for production rows, the hours quoted in the update). Both are kept
// as they are.
namespace TimesheetStatements {

enum class Wording { DayCell, MonthRebuild };

// One row with the integer column cnt: how many rows of this key exist.
QString rowCount(const TimesheetRowKey &key, Wording wording = Wording::DayCell);
QString cellUpdate(const TimesheetRowKey &key, int day, qint64 hours, Wording wording = Wording::DayCell);
// The update sent after a deletion: household rows name their columns in another order then.
QString cellUpdateAfterDeletion(const TimesheetRowKey &key, int day, qint64 hours);
QString rowInsert(const TimesheetRowKey &key, int day, qint64 hours, Wording wording = Wording::DayCell);
QString rowRemoval(const TimesheetRowKey &key);
// Empties the day cell, so that the day counts no hours.
QString cellEmptying(const TimesheetRowKey &key, int day);
// One row with cnt: how many rows of this key still hold a value in any day cell.
QString rowsWithHours(const TimesheetRowKey &key);

// One row with the whole-number column tim, the hours recorded on the date for the row's key: the
// production records of the worker in the row's journal mode, or his household-work entries of
// the row's kind and day/night flag. No row when nothing is recorded.
QString dayHours(const TimesheetRowKey &key, const QDate &date);

// A month rebuild starts by removing the month's rows of its family.
QString monthRemoval(bool production, int month, int year);

// The key of one of a month's rows as a month rebuild writes it: production rows by journal mode
// (`group`) and worker, household rows by kind (`group`), worker and day/night flag (0 or 1). A row
// or record without a worker counts as worker 0, as the rebuild writes it.
struct MonthRowKey {
    int group = 0;
    int worker = 0;
    int night = 0;
    bool operator==(const MonthRowKey &o) const { return group == o.group && worker == o.worker && night == o.night; }
};
inline size_t qHash(const MonthRowKey &k, size_t seed = 0)
{
    return ::qHash(qint64(k.group) * 1000003 + k.worker * 3 + k.night, seed);
}

// A month rebuild reads the month before it takes the month's lock, and under the lock writes
// only the rows that differ from what was recorded (see MonthRebuild). Its statements:
//
// The month's rows of the family, one line each: id, version (the server's row version, which
// any write of the row changes) and the key columns k1, k2 (production: smena, w_id) and, for
// household rows, k3 (i_night).
QString monthRowVersions(bool production, int month, int year);

// Where the month's rows of the family differ from the rows the recorded hours give: one line
// per row to remove (id; empty when the key has no row) together with the key to write anew (k1,
// k2, k3; empty when nothing is recorded for the row's key). A key is written anew when it has no
// row, several rows, or a row whose cells or other columns are not those a rebuild writes.
//
// The rows the hours give: a cell holds the day's total (0 where the day's records carry no
// hours), a day without records stays empty, and a key without records in the month gets no row.
// These are the rows that writing day after day, one cell at a time, leaves. Production records
// of mode 0 or below, which no journal shows, are left out (they would land among the household
// rows, which this rebuild leaves alone); so are household entries without a kind. Any household
// day/night flag other than 0 counts as night.
QString monthDifferences(bool production, int month, int year);

// Writes the rows of `keys` from what was recorded, as monthDifferences() compares them; a key
// without records in the month gets no row.
QString monthRowsOf(bool production, int month, int year, const QVector<MonthRowKey> &keys);

// Removes the rows of the given ids.
QString rowsRemoval(const QVector<int> &ids);

} // namespace TimesheetStatements
