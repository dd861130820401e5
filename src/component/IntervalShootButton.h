#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The start/stop button of the modes that shoot unattended: its face shows a disc while
// stopped and a square while started. A tap only reports itself; the mode decides.
class IntervalShootButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
    Q_PROPERTY(
        QString intervalState READ intervalState WRITE setIntervalState NOTIFY intervalStateChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    // What the button does now, for accessibility: "START" or "STOP" from the bundle.
    Q_PROPERTY(QString label READ label NOTIFY intervalStateChanged)
public:
    static constexpr const char *INTERVAL_STOPPED = "INTERVAL_STOPPED";
    static constexpr const char *INTERVAL_STARTED = "INTERVAL_STARTED";

    explicit IntervalShootButton(QObject *parent = nullptr);

    QString intervalState() const { return m_intervalState; }
    void setIntervalState(const QString &state);
    bool isStarted() const { return m_intervalState == QLatin1String(INTERVAL_STARTED); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString label() const;

public Q_SLOTS:
    // A tap; ignored while disabled.
    void click();

Q_SIGNALS:
    void intervalStateChanged();
    void enabledChanged();
    void clicked();

private:
    QString m_intervalState = QLatin1String(INTERVAL_STOPPED);
    bool m_enabled = true;
};
