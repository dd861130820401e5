#pragma once
#include <QDateTime>
#include <QString>

// Dates in the phone's local time, for file names and labels.
class DateUtil
{
public:
    // Pattern letters: YYYY year, MM month, DD day, JJ hour (00-23), NN minute, SS second;
    // every other character is copied.
    static QString formatDate(const QDateTime &date, const QString &pattern);
    static QString formatDateFromTime(qint64 msSinceEpoch, const QString &pattern);
    // "Z" at no offset from UTC, else "+09:00", "-03:30", ...
    static QString createTimezoneOffsetLabel(const QDateTime &date);
    static QString fillLeftZero(qint32 value, int width);
};
