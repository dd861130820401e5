// The count-down to a series' next picture: its label's form, a label that follows the
// time left second by second, and the fraction the ring starts from at each restart.
#include "component/Countdown.h"

#include <QSignalSpy>
#include <QtTest>

class TestCountdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void format_data();
    void format();
    void followsTheTimeLeft();
};

void TestCountdown::format_data()
{
    // Hours appear from 3600 seconds on, and the minutes get two digits only then: 750 = 12 x 60 +
    // 30 is "12:30", while 3723 = 3600 + 2 x 60 + 3 is "1:02:03".
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("label");
    QTest::newRow("none left") << 0 << "0:00";
    QTest::newRow("seconds") << 4 << "0:04";
    QTest::newRow("minutes") << 750 << "12:30";
    QTest::newRow("an hour") << 3600 << "1:00:00";
    QTest::newRow("hours") << 3723 << "1:02:03";
    QTest::newRow("never negative") << -5 << "0:00";
}

void TestCountdown::format()
{
    QFETCH(int, seconds);
    QFETCH(QString, label);
    QCOMPARE(Countdown::format(seconds), label);
}

void TestCountdown::followsTheTimeLeft()
{
    Countdown countdown;
    QSignalSpy restarted(&countdown, &Countdown::restarted);
    // 1500 ms left of 3000. The label rounds up to "0:02", so it changes to "0:01" after about
    // half a second and reads "0:00" only when nothing is left. The ring starts from 1500 / 3000 =
    // 0.5.
    countdown.start(1500, 3000);
    QVERIFY(countdown.isRunning());
    QCOMPARE(restarted.size(), 1);
    QCOMPARE(countdown.label(), QStringLiteral("0:02"));
    // A range, since time passes between start() and this line.
    QVERIFY(countdown.fractionLeft() <= 0.5 && countdown.fractionLeft() > 0.4);
    QTRY_COMPARE_WITH_TIMEOUT(countdown.label(), QStringLiteral("0:01"), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(countdown.label(), QStringLiteral("0:00"), 2000);
    QCOMPARE(countdown.remainingMs(), 0);

    countdown.start(5000, 5000);
    QCOMPARE(restarted.size(), 2);
    QCOMPARE(countdown.label(), QStringLiteral("0:05"));
    countdown.stop();
    QVERIFY(!countdown.isRunning());
    // Stopped is not the same as run out: the label is empty, not "0:00".
    QVERIFY(countdown.label().isEmpty());
    QCOMPARE(countdown.fractionLeft(), 0.0);
}

QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"
