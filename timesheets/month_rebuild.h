#pragma once

#include "timesheets/timesheet_month.h"

#include <functional>

class DataModule;

// Rebuilds one month of timesheet rows from what was recorded, by the day-cell rule applied to
// every day at once. The rows are exactly those that writing each day's hours cell by cell
// leaves; the tests hold the two side by side.
//
// The month is read before it is taken: the version of each of the family's rows, then where the
// rows differ from one grouped read of the records. Then, in one transaction under the month's
// lock, taken alone: the versions again (a row written, added or removed since is a key whose
// records another workstation changed meanwhile: every save writes its row with the month's lock
// shared), then the rows of every key that differs or changed are removed and written anew from
// the records as they are now. A month in step is held for two short statements, however large
// the plant; rows in step keep their versions, so the table does not fill with dead ones.
//
// A failure part-way (a refused statement, a lost server, a lock not granted in time) leaves the
// month's rows as they were, and a record or entry saved or deleted on another workstation
// meanwhile either comes before the lock and is seen, or waits for the rebuild to end and then
// finds its cell, so no change is lost.
class MonthRebuild {
public:
    enum class Family {
        Shifts,    // rows of journal modes 1 to 4, from the production records
        Household, // rows of shift 0 by kind and day/night, from the household-work entries
    };
    // Told of each day of the month in turn as the rebuild goes on; the days up to a third of the
    // month are told before the month's lock is taken.
    using Progress = std::function<void(int day)>;

    MonthRebuild(DataModule &module, Family family);

    // Runs the rebuild of `month`; throws DbError when the server refuses any of it (after
    // rolling it all back). Returns the number of statements sent.
    int run(const TimesheetMonth &month, const Progress &progress = {});
    // How long the last run held the month's lock, from the request to the commit.
    double heldMs() const { return m_heldMs; }

private:
    DataModule &m_module;
    Family m_family;
    double m_heldMs = 0;
};
