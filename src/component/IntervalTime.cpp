/*
 * Turns an interval in seconds into a label in the language at the head of the locale chain, and
 * builds the shared list of choices once.
 */
#include "IntervalTime.h"

#include "component/I18n.h"

QString IntervalTime::label(bool shortForm) const
{
    const bool japanese = I18n::localeChain().value(0) == QLatin1String("ja_JP");
    // Tested first, as 0 would otherwise read "0 seconds".
    if (isMinimum())
        return japanese ? QStringLiteral("最短間隔")
                        : QLatin1String(shortForm ? "Minimum" : "Minimum Time");
    // The unit switches at 60: 59 gives "59 seconds", 120 gives "2 minutes".
    const bool minutes = m_seconds >= 60;
    // Every choice is whole seconds or whole minutes: 'f' with no decimals is exact.
    const QString number = QString::number(minutes ? m_seconds / 60 : m_seconds, 'f', 0);
    if (japanese)
        return number + (minutes ? QStringLiteral(" 分") : QStringLiteral(" 秒"));
    if (minutes)
        return number + QLatin1String(shortForm ? " min" : " minutes");
    return number + QLatin1String(shortForm ? " sec" : " seconds");
}

const QList<IntervalTime> &IntervalTime::choices()
{
    static const QList<IntervalTime> list = [] {
        QList<IntervalTime> l {IntervalTime(0)};
        for (int s = 5; s < 60; ++s)
            l.append(IntervalTime(s));
        // Continues at 60 seconds, right after 59, so no value occurs twice.
        for (int m = 1; m <= 60; ++m)
            l.append(IntervalTime(m * 60));
        return l;
    }();
    return list;
}
