#include "timesheets/month_rebuild.h"

#include "db/data_module.h"
#include "db/dataset.h"
#include "db/unit_of_work.h"
#include "records/timesheet_row.h"
#include "records/timesheet_statements.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>

using TimesheetStatements::MonthRowKey;

namespace {

// One of the month's rows as monthRowVersions() reads it.
struct HeldRow {
    qint64 version = 0;
    MonthRowKey key;
};

// A row's key as the rebuild writes it: no worker counts as worker 0, any night flag as 1.
MonthRowKey keyOf(const DataSet &rows, int row, bool production)
{
    MonthRowKey k;
    k.group = rows.valueAt(row, 2).toInt();
    k.worker = rows.valueAt(row, 3).toInt();
    if (!production)
        k.night = rows.valueAt(row, 4).toInt() != 0 ? 1 : 0;
    return k;
}

QHash<int, HeldRow> readVersions(DataModule &module, bool production, const TimesheetMonth &month)
{
    DataSet rows(module.connectionName());
    rows.setSql(TimesheetStatements::monthRowVersions(production, month.month, month.year));
    rows.open();
    QHash<int, HeldRow> held;
    held.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r)
        held.insert(rows.valueAt(r, 0).toInt(), {rows.valueAt(r, 1).toLongLong(), keyOf(rows, r, production)});
    return held;
}

} // namespace

MonthRebuild::MonthRebuild(DataModule &module, Family family) : m_module(module), m_family(family) {}

int MonthRebuild::run(const TimesheetMonth &month, const Progress &progress)
{
    const bool production = m_family == Family::Shifts;
    // The bar goes through the month's days as the six steps go through, each an equal share:
    // the two reads (the first third of the month), the lock, the versions again, the removal
    // and the writes.
    constexpr int Steps = 6;
    int reported = 0;
    const auto advance = [&](int step) {
        const int upTo = month.days() * step / Steps;
        while (progress && reported < upTo)
            progress(++reported);
    };
    int statements = 0;

    // Before the lock, while other workstations go on saving: the rows as they are, then where
    // they differ from what was recorded. The versions are read first, so that any row written
    // after them, up to the lock, is seen as changed below.
    const QHash<int, HeldRow> before = readVersions(m_module, production, month);
    ++statements;
    advance(1);
    QSet<int> removed;
    QSet<MonthRowKey> keys;
    {
        DataSet differences(m_module.connectionName());
        differences.setSql(TimesheetStatements::monthDifferences(production, month.month, month.year));
        differences.open();
        for (int r = 0; r < differences.recordCount(); ++r) {
            if (!differences.valueAt(r, 0).isNull())
                removed.insert(differences.valueAt(r, 0).toInt());
            if (!differences.valueAt(r, 1).isNull()) {
                MonthRowKey k;
                k.group = differences.valueAt(r, 1).toInt();
                k.worker = differences.valueAt(r, 2).toInt();
                k.night = production ? 0 : differences.valueAt(r, 3).toInt();
                keys.insert(k);
            }
        }
    }
    ++statements;
    advance(2);

    // Under the lock, taken alone: every save of the month's records writes its row (or removes
    // it) with the month's lock shared, so a row whose version changed since the first read, or
    // that came or went, is a key whose records changed; its row is written anew from the
    // records as they are now. Every other row still is what the second read compared.
    QElapsedTimer held;
    held.start();
    UnitOfWork work(m_module);
    work.lock(timesheetLockSpace(), TimesheetRowKey::monthLockName(production, month.month, month.year));
    ++statements;
    advance(3);
    const QHash<int, HeldRow> now = readVersions(m_module, production, month);
    ++statements;
    for (auto i = before.cbegin(); i != before.cend(); ++i) {
        const auto still = now.constFind(i.key());
        if (still == now.cend() || still->version != i->version)
            keys.insert(i->key);
    }
    for (auto i = now.cbegin(); i != now.cend(); ++i)
        if (!before.contains(i.key()))
            keys.insert(i->key);
    advance(4);

    QVector<int> removal;
    for (auto i = now.cbegin(); i != now.cend(); ++i)
        if (removed.contains(i.key()) || keys.contains(i->key))
            removal << i.key();
    if (!removal.isEmpty()) {
        std::sort(removal.begin(), removal.end());
        m_module.deleteCommand.execute(TimesheetStatements::rowsRemoval(removal));
        ++statements;
    }
    advance(5);
    if (!keys.isEmpty()) {
        QVector<MonthRowKey> written(keys.cbegin(), keys.cend());
        std::sort(written.begin(), written.end(), [](const MonthRowKey &a, const MonthRowKey &b) {
            return std::tie(a.group, a.worker, a.night) < std::tie(b.group, b.worker, b.night);
        });
        m_module.timesheetCommand.execute(TimesheetStatements::monthRowsOf(production, month.month, month.year, written));
        ++statements;
    }
    advance(6);
    work.commit();
    m_heldMs = held.nsecsElapsed() / 1e6;
    return statements;
}
