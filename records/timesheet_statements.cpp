#include "records/timesheet_statements.h"

#include "db/sql_statement.h"

#include <QSet>
#include <QStringList>

namespace TimesheetStatements {

namespace {

// The columns that pick a row out of accounts_dep.h_tabel, as the cell emptying and the test for
// a row left without hours (the program's own statements) name them.
QString rowCondition(const TimesheetRowKey &k)
{
    if (k.isProduction())
        return sqlStatement(QStringLiteral("w_id={w} and smena={mode} and month={month} and year={year}"),
                            {{"w", k.worker}, {"mode", k.shift}, {"month", k.month}, {"year", k.year}});
    return sqlStatement(QStringLiteral("w_id={worker} and i_type={kind} and month={m} and year={y} and i_night={night}"),
                        {{"worker", k.worker}, {"kind", k.kind}, {"m", k.month}, {"y", k.year}, {"night", k.night}});
}

} // namespace

QString rowCount(const TimesheetRowKey &k, Wording wording)
{
    if (k.isProduction()) {
        if (wording == Wording::MonthRebuild)
            return sqlStatement(QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel h_tabel where w_id={w} and smena={s} and month={m} and year={y}"),
                                {{"w", k.worker}, {"s", k.shift}, {"m", k.month}, {"y", k.year}});
        return sqlStatement(QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where w_id={w} and smena={mode} and month={month} and year={year}"),
                            {{"w", k.worker}, {"mode", k.shift}, {"month", k.month}, {"year", k.year}});
    }
    if (wording == Wording::MonthRebuild)
        return sqlStatement(QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel h_tabel where w_id={p} and i_type={o} and i_night={f} and month={m} and year={y}"),
                            {{"p", k.worker}, {"o", k.kind}, {"f", k.night}, {"m", k.month}, {"y", k.year}});
    return sqlStatement(QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where w_id={worker} and i_type={kind} and month={m} and year={y} and i_night={night}"),
                        {{"worker", k.worker}, {"kind", k.kind}, {"m", k.month}, {"y", k.year}, {"night", k.night}});
}

QString cellUpdate(const TimesheetRowKey &k, int day, qint64 hours, Wording wording)
{
    if (k.isProduction()) {
        if (wording == Wording::MonthRebuild)
            return sqlStatement(QStringLiteral("update accounts_dep.h_tabel set d{i}='{h}' where w_id={w} and smena={s} and month={m} and year={y}"),
                                {{"i", day}, {"h", hours}, {"w", k.worker}, {"s", k.shift}, {"m", k.month}, {"y", k.year}});
        return sqlStatement(QStringLiteral("update accounts_dep.h_tabel set d{day}={tim} where w_id={w} and smena={mode} and month={month} and year={year}"),
                            {{"day", day}, {"tim", hours}, {"w", k.worker}, {"mode", k.shift}, {"month", k.month}, {"year", k.year}});
    }
    if (wording == Wording::MonthRebuild)
        return sqlStatement(QStringLiteral("update accounts_dep.h_tabel set d{i}={h} where w_id={p} and i_type={o} and i_night={f} and month={m} and year={y}"),
                            {{"i", day}, {"h", hours}, {"p", k.worker}, {"o", k.kind}, {"f", k.night}, {"m", k.month}, {"y", k.year}});
    return sqlStatement(QStringLiteral("update accounts_dep.h_tabel set d{dd}={h} where w_id={worker} and i_type={kind} and month={m} and year={y} and i_night={night}"),
                        {{"dd", day}, {"h", hours}, {"worker", k.worker}, {"kind", k.kind}, {"m", k.month}, {"y", k.year}, {"night", k.night}});
}

QString cellUpdateAfterDeletion(const TimesheetRowKey &k, int day, qint64 hours)
{
    if (k.isProduction())
        return cellUpdate(k, day, hours);
    return sqlStatement(QStringLiteral("update accounts_dep.h_tabel set d{dd}={h} where w_id={worker} and i_night={night} and i_type={kind} and month={m} and year={y}"),
                        {{"dd", day}, {"h", hours}, {"worker", k.worker}, {"night", k.night}, {"kind", k.kind}, {"m", k.month}, {"y", k.year}});
}

QString rowInsert(const TimesheetRowKey &k, int day, qint64 hours, Wording wording)
{
    if (k.isProduction()) {
        if (wording == Wording::MonthRebuild)
            return sqlStatement(QStringLiteral("insert into accounts_dep.h_tabel(smena, w_id, month, year, d{i}) values({s}, {w}, {m}, {y}, {h})"),
                                {{"i", day}, {"s", k.shift}, {"w", k.worker}, {"m", k.month}, {"y", k.year}, {"h", hours}});
        return sqlStatement(QStringLiteral("insert into accounts_dep.h_tabel(smena, w_id, month, year, d{day}) values({mode}, {w}, {month}, {year}, {tim})"),
                            {{"day", day}, {"mode", k.shift}, {"w", k.worker}, {"month", k.month}, {"year", k.year}, {"tim", hours}});
    }
    if (wording == Wording::MonthRebuild)
        return sqlStatement(QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, i_night, month, year, d{i}) values({o}, {p}, {f}, {m}, {y}, {h})"),
                            {{"i", day}, {"o", k.kind}, {"p", k.worker}, {"f", k.night}, {"m", k.month}, {"y", k.year}, {"h", hours}});
    return sqlStatement(QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, month, year, d{dd}, i_night) values({kind}, {worker}, {m}, {y}, {h}, {night})"),
                        {{"dd", day}, {"kind", k.kind}, {"worker", k.worker}, {"m", k.month}, {"y", k.year}, {"h", hours}, {"night", k.night}});
}

QString rowRemoval(const TimesheetRowKey &k)
{
    if (k.isProduction())
        return sqlStatement(QStringLiteral("delete from accounts_dep.h_tabel where w_id={w} and smena={mode} and month={month} and year={year}"),
                            {{"w", k.worker}, {"mode", k.shift}, {"month", k.month}, {"year", k.year}});
    return sqlStatement(QStringLiteral("delete from accounts_dep.h_tabel where w_id={worker} and i_night={night} and i_type={kind} and month={m} and year={y}"),
                        {{"worker", k.worker}, {"night", k.night}, {"kind", k.kind}, {"m", k.month}, {"y", k.year}});
}

QString cellEmptying(const TimesheetRowKey &k, int day)
{
    return QStringLiteral("update accounts_dep.h_tabel set %1=null where %2").arg(dayCellName(day), rowCondition(k));
}

QString rowsWithHours(const TimesheetRowKey &k)
{
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where %1 and coalesce(%2) is not null")
        .arg(rowCondition(k), eachDay(QStringLiteral("d%1"), QStringLiteral(", ")));
}

QString dayHours(const TimesheetRowKey &k, const QDate &date)
{
    if (k.isProduction())
        return sqlStatement(QStringLiteral("select sum(time) as tim from accounts_dep.smena where w_id={w} and smena={mode} and data=to_date('{date}', 'DD.MM.YYYY') group by w_id, smena, data"),
                            {{"w", k.worker}, {"mode", k.shift}, {"date", date}});
    return sqlStatement(QStringLiteral("select sum(f.cnt) as tim from accounts_dep.fatigue f where f.id_p ={worker}  and f.id_o={kind} and i_night={night} and f.d_date =to_date('{date}', 'DD.MM.YYYY') group by f.id_p, f.d_date"),
                        {{"worker", k.worker}, {"kind", k.kind}, {"night", k.night}, {"date", date}});
}

QString monthRemoval(bool production, int month, int year)
{
    if (production)
        return sqlStatement(QStringLiteral("delete from accounts_dep.h_tabel where smena>0 and month={m} and year={y}"),
                            {{"m", month}, {"y", year}});
    return sqlStatement(QStringLiteral("delete from accounts_dep.h_tabel where smena=0 and month={m} and year={y}"),
                        {{"m", month}, {"y", year}});
}

namespace {

// The day cells of a month, each the value of `t.tim` on its date in the grouped read `t` (one
// row per key and date, or none), named c1 ... c{days}.
QString monthCells(const QDate &first)
{
    QStringList cells;
    for (int day = 1; day <= first.daysInMonth(); ++day)
        cells << sqlStatement(QStringLiteral("max(t.tim) filter (where t.day='{date}') as c{i}"), {{"date", first.addDays(day - 1)}, {"i", day}});
    return cells.join(QStringLiteral(", "));
}

QString numberList(const QVector<int> &numbers)
{
    QStringList items;
    items.reserve(numbers.size());
    for (int n : numbers)
        items << QString::number(n);
    return items.join(QStringLiteral(", "));
}

// The rows the recorded hours give for the month (key columns k1, k2 [, k3], then the cells), for
// every key or only for `keys`. A key list also names its workers, so that the records are read
// by worker when few keys are asked for.
QString recordedRows(bool production, const QDate &first, const QVector<MonthRowKey> *keys)
{
    QString only;
    if (keys) {
        QStringList tuples, workers;
        QSet<int> seen;
        bool none = false;
        for (const MonthRowKey &k : *keys) {
            tuples << (production ? QStringLiteral("(%1, %2)").arg(k.group).arg(k.worker)
                                  : QStringLiteral("(%1, %2, %3)").arg(k.group).arg(k.worker).arg(k.night));
            if (k.worker == 0)
                none = true;
            if (!seen.contains(k.worker)) {
                seen.insert(k.worker);
                workers << QString::number(k.worker);
            }
        }
        const QString worker = production ? QStringLiteral("s.w_id") : QStringLiteral("f.id_p");
        only = QStringLiteral(" and (%1 in (%2)%3) and (%4) in (values %5)")
                   .arg(worker, workers.join(QStringLiteral(", ")),
                        none ? QStringLiteral(" or %1 is null").arg(worker) : QString(),
                        production ? QStringLiteral("s.smena, coalesce(s.w_id, 0)")
                                   : QStringLiteral("f.id_o::integer, coalesce(f.id_p, 0)::integer, case when coalesce(f.i_night, 0)=0 then 0 else 1 end"),
                        tuples.join(QStringLiteral(", ")));
    }
    if (production)
        return sqlStatement(QStringLiteral("select t.smena as k1, t.w_id as k2, %1 "
                                           "from (select s.smena, coalesce(s.w_id, 0) as w_id, s.data as day, coalesce(sum(s.time), 0) as tim "
                                           "from accounts_dep.smena s where s.data>='{first}' and s.data<'{next}' and s.smena>0%2 "
                                           "group by s.smena, coalesce(s.w_id, 0), s.data) t "
                                           "group by t.smena, t.w_id")
                                .arg(monthCells(first), only),
                            {{"first", first}, {"next", first.addMonths(1)}});
    return sqlStatement(QStringLiteral("select t.id_o as k1, t.id_p as k2, t.i_night as k3, %1 "
                                       "from (select f.id_o::integer as id_o, coalesce(f.id_p, 0)::integer as id_p, "
                                       "case when coalesce(f.i_night, 0)=0 then 0 else 1 end as i_night, f.d_date as day, coalesce(sum(f.cnt), 0) as tim "
                                       "from accounts_dep.fatigue f where f.d_date>='{first}' and f.d_date<'{next}' and f.id_o<>0%2 "
                                       "group by 1, 2, 3, f.d_date) t "
                                       "group by t.id_o, t.id_p, t.i_night")
                            .arg(monthCells(first), only),
                        {{"first", first}, {"next", first.addMonths(1)}});
}

// The month's rows of the family, as a month removal takes them.
QString familyRows(bool production, int month, int year)
{
    return sqlStatement(production ? QStringLiteral("h.smena>0 and h.month={m} and h.year={y}")
                                   : QStringLiteral("h.smena=0 and h.month={m} and h.year={y}"),
                        {{"m", month}, {"y", year}});
}

} // namespace

QString monthRowVersions(bool production, int month, int year)
{
    return QStringLiteral("select h.id, h.xmin::text::bigint as version, %1 from accounts_dep.h_tabel h where %2")
        .arg(production ? QStringLiteral("h.smena as k1, h.w_id as k2") : QStringLiteral("h.i_type as k1, h.w_id as k2, h.i_night as k3"),
             familyRows(production, month, year));
}

QString monthDifferences(bool production, int month, int year)
{
    const QDate first(year, month, 1);
    QStringList recorded, held;
    for (int day = 1; day <= 31; ++day) {
        held << QStringLiteral("c.d%1").arg(day);
        recorded << (day <= first.daysInMonth() ? QStringLiteral("d.c%1").arg(day) : QStringLiteral("null"));
    }
    // Production rows also carry no kind and no night flag; household rows are of shift 0 by
    // their family already.
    const QString key = production ? QStringLiteral("c.smena=d.k1 and c.w_id=d.k2")
                                   : QStringLiteral("c.i_type=d.k1 and c.w_id=d.k2 and c.i_night=d.k3");
    const QString partition = production ? QStringLiteral("h.smena, h.w_id") : QStringLiteral("h.i_type, h.w_id, h.i_night");
    const QString other = production ? QStringLiteral(" or c.i_type is distinct from 0 or c.i_night is distinct from 0") : QString();
    return QStringLiteral("with d as (%1), "
                          "c as (select h.*, count(*) over (partition by %2) as n from accounts_dep.h_tabel h where %3) "
                          "select c.id, d.k1, d.k2%4 from d full join c on %5 "
                          "where c.id is null or d.k1 is null or c.n>1%6 or (%7) is distinct from (%8)")
        .arg(recordedRows(production, first, nullptr), partition, familyRows(production, month, year),
             production ? QString() : QStringLiteral(", d.k3"), key, other,
             held.join(QStringLiteral(", ")), recorded.join(QStringLiteral(", ")));
}

QString monthRowsOf(bool production, int month, int year, const QVector<MonthRowKey> &keys)
{
    const QDate first(year, month, 1);
    QStringList columns = production ? QStringList{QStringLiteral("smena"), QStringLiteral("w_id")}
                                     : QStringList{QStringLiteral("i_type"), QStringLiteral("w_id"), QStringLiteral("i_night")};
    QStringList values = production ? QStringList{QStringLiteral("r.k1"), QStringLiteral("r.k2")}
                                    : QStringList{QStringLiteral("r.k1"), QStringLiteral("r.k2"), QStringLiteral("r.k3")};
    columns << QStringLiteral("month") << QStringLiteral("year");
    values << QString::number(month) << QString::number(year);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        columns << dayCellName(day);
        values << QStringLiteral("r.c%1").arg(day);
    }
    return QStringLiteral("insert into accounts_dep.h_tabel(%1) select %2 from (%3) r")
        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), recordedRows(production, first, &keys));
}

QString rowsRemoval(const QVector<int> &ids)
{
    return QStringLiteral("delete from accounts_dep.h_tabel where id in (%1)").arg(numberList(ids));
}

} // namespace TimesheetStatements
