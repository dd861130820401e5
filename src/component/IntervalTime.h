#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

// One choice of the interval picker: a whole number of seconds, 0 for the minimum
// interval (the next picture as soon as the camera is idle again). The labels follow
// the device language at every read.
class IntervalTime
{
    Q_GADGET
    Q_PROPERTY(double seconds READ seconds CONSTANT)
    Q_PROPERTY(QString timeLabel READ timeLabel CONSTANT)
    Q_PROPERTY(QString timeLabelShort READ timeLabelShort CONSTANT)
public:
    explicit IntervalTime(double seconds = 0)
        : m_seconds(seconds)
    { }

    double seconds() const { return m_seconds; }
    bool isMinimum() const { return m_seconds == 0; }
    QString timeLabel() const { return label(false); }
    QString timeLabelShort() const { return label(true); }

    // The picker's 116 choices: the minimum, 5 to 59 seconds, 1 to 60 minutes.
    static const QList<IntervalTime> &choices();

    bool operator==(const IntervalTime &other) const { return m_seconds == other.m_seconds; }

private:
    QString label(bool shortForm) const;

    double m_seconds;
};
Q_DECLARE_METATYPE(IntervalTime)
