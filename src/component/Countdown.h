#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The time left until a series' next picture, for the face: a label that changes once a
// second ("0:04", "1:02:03") and, for the ring that empties until the picture, the
// fraction left and the time it takes to run out, given again at every restart so the
// ring animates by itself instead of waking the event thread.
class Countdown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    Q_PROPERTY(qreal fractionLeft READ fractionLeft NOTIFY restarted)
    Q_PROPERTY(int remainingMs READ remainingMs NOTIFY restarted)
public:
    explicit Countdown(QObject *parent = nullptr);

    // The next picture is due in `dueInMs` of a wait of `totalMs`.
    void start(int dueInMs, int totalMs);
    void stop();

    bool isRunning() const { return m_running; }
    QString label() const { return m_label; }
    qreal fractionLeft() const;
    int remainingMs() const;
    // "0:04", "12:30", "1:02:03": whole seconds, rounded up.
    static QString format(int seconds);

Q_SIGNALS:
    void runningChanged();
    void labelChanged();
    void restarted();

private:
    void tick();

    bool m_running = false;
    int m_dueInMs = 0;
    int m_totalMs = 0;
    QElapsedTimer m_since;
    QString m_label;
    QTimer m_tick;
};
