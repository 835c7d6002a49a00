// Serial dates. The 1900 system counts 1900-01-01 as 1 and keeps the
// fictitious 1900-02-29 as 60 (so serials from 61 on match the files); the
// 1904 system counts 1904-01-01 as 0. The fraction is the time of day;
// milliseconds are rounded to the nearest.
#pragma once

namespace xl {

struct DateParts {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int msec = 0;
};

// Month and day may run over (month 13 is January of the next year, day 0
// the last day of the previous month), as spreadsheet DATE() allows; hours,
// minutes, seconds and milliseconds likewise. Fails for dates before the
// system's epoch (1900-01-00, 1904-01-01) or after 9999-12-31.
bool packDate(bool date1904, const DateParts& parts, double& serial);

// Fails for negative, non-finite or too large (after 9999-12-31) numbers.
bool unpackDate(bool date1904, double serial, DateParts& parts);

}  // namespace xl
