/*
 * Formats dates by scanning a pattern once from left to right, and writes UTC offsets as labels;
 * both pad their numbers through fillLeftZero().
 */
#include "DateUtil.h"

#include <cstdlib>

QString DateUtil::formatDate(const QDateTime &date, const QString &pattern)
{
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    const QTime time = local.time();
    const struct
    {
        QLatin1String letters;
        int value;
    } fields[] = {
        {QLatin1String("YYYY"), day.year()},  {QLatin1String("MM"), day.month()},
        {QLatin1String("DD"), day.day()},     {QLatin1String("JJ"), time.hour()},
        {QLatin1String("NN"), time.minute()}, {QLatin1String("SS"), time.second()},
    };

    QString text;
    for (qsizetype i = 0; i < pattern.size();) {
        bool matched = false;
        for (const auto &field : fields) {
            // Only whole letter groups match, so a lone "M" is copied. Inserted digits are not
            // scanned again: "YYYYMMDD_JJNN" at 07:08 on 5 March 2024 gives "20240305_0708".
            if (QStringView(pattern).mid(i).startsWith(field.letters)) {
                text += fillLeftZero(field.value, int(field.letters.size()));
                i += field.letters.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            text += pattern.at(i++);
    }
    return text;
}

QString DateUtil::formatDateFromTime(qint64 msSinceEpoch, const QString &pattern)
{
    return formatDate(QDateTime::fromMSecsSinceEpoch(msSinceEpoch), pattern);
}

QString DateUtil::createTimezoneOffsetLabel(const QDateTime &date)
{
    const int minutes = date.toLocalTime().offsetFromUtc() / 60;
    if (minutes == 0)
        return QStringLiteral("Z");
    // The sign is written separately because / and % would each carry it: -210 minutes becomes
    // 210, then 3 and 30, giving "-03:30".
    const int magnitude = std::abs(minutes);
    return QLatin1String(minutes > 0 ? "+" : "-") + fillLeftZero(magnitude / 60, 2)
        + QLatin1Char(':') + fillLeftZero(magnitude % 60, 2);
}

// Pads but never cuts: 7 at width 2 gives "07", while 123 stays "123".
QString DateUtil::fillLeftZero(qint32 value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}
