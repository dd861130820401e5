/*
 * Checks date formatting, zone labels and zero padding against one fixed instant, so that the zone
 * and the pattern decide the result. The data functions fill tables, and each test function runs
 * once per row. The two tests that depend on local time set the process-wide TZ before calling
 * DateUtil, and cleanup() puts UTC back after each row, so no zone leaks into the next one.
 */
#include "component/DateUtil.h"

#include <QtTest>
#include <ctime>

namespace {
// Local time follows TZ once the C library has read it again.
void setTimeZone(const QByteArray &tz)
{
    qputenv("TZ", tz);
    tzset();
}

// 2024-03-07 09:05:02.250 UTC
constexpr qint64 SAMPLE_MS = 1709802302250;
} // namespace

class TestDateUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setTimeZone("UTC0"); }
    void formatDate_data();
    void formatDate();
    void timezoneOffsetLabel_data();
    void timezoneOffsetLabel();
    void fillLeftZero_data();
    void fillLeftZero();
};

void TestDateUtil::formatDate_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file name in UTC") << QByteArray("UTC0") << "YYYYMMDD_JJNNSS"
                                      << "20240307_090502";
    QTest::newRow("local time ahead") << QByteArray("JST-9") << "YYYYMMDD_JJNNSS"
                                      << "20240307_180502";
    // Ten hours before 09:05 UTC is 23:05 on the day before, so the date has to come from local
    // time too.
    QTest::newRow("local time behind, day before") << QByteArray("XST10") << "YYYY-MM-DD JJ:NN:SS"
                                                   << "2024-03-06 23:05:02";
    // In POSIX zone strings a positive offset lies west of UTC: 09:05 minus 3:30 gives 05:35.
    QTest::newRow("half-hour zone") << QByteArray("NST3:30") << "JJNN"
                                    << "0535";
    QTest::newRow("other characters copied") << QByteArray("UTC0") << "Y M D J N S yy_mm"
                                             << "Y M D J N S yy_mm";
    // Four of the five Ys become the year and two of the three Ms the month; the letters left over
    // are copied.
    QTest::newRow("repeated letters") << QByteArray("UTC0") << "YYYYYMMM"
                                      << "2024Y03M";
}

void TestDateUtil::formatDate()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    setTimeZone(tz);
    QCOMPARE(DateUtil::formatDateFromTime(SAMPLE_MS, pattern), expected);
    // The value is given in UTC, yet the result must be the same local time as above.
    QCOMPARE(DateUtil::formatDate(QDateTime::fromMSecsSinceEpoch(SAMPLE_MS, Qt::UTC), pattern),
             expected);
}

void TestDateUtil::timezoneOffsetLabel_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTC") << QByteArray("UTC0") << "Z";
    QTest::newRow("+09:00") << QByteArray("JST-9") << "+09:00";
    QTest::newRow("-03:30") << QByteArray("NST3:30") << "-03:30";
    QTest::newRow("+05:45") << QByteArray("NPT-5:45") << "+05:45";
    QTest::newRow("-10:00") << QByteArray("XST10") << "-10:00";
}

void TestDateUtil::timezoneOffsetLabel()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, expected);
    setTimeZone(tz);
    QCOMPARE(DateUtil::createTimezoneOffsetLabel(QDateTime::fromMSecsSinceEpoch(SAMPLE_MS)),
             expected);
}

void TestDateUtil::fillLeftZero_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << 7 << 2 << "07";
    QTest::newRow("wide enough") << 2024 << 4 << "2024";
    // The width is a minimum: a longer number keeps its digits.
    QTest::newRow("wider than asked") << 12345 << 2 << "12345";
    QTest::newRow("zero width") << 0 << 0 << "0";
}

void TestDateUtil::fillLeftZero()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(DateUtil::fillLeftZero(value, width), expected);
}

QTEST_GUILESS_MAIN(TestDateUtil)
#include "tst_dateutil.moc"
