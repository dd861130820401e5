#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The bracketing mode's shutter: starts a series when stopped and stops it when started.
// Its face follows autoBracketingState alone (filled disc when stopped, a square mark
// when started); the mode decides what a tap does and sets the state.
class AutoBracketingButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
    Q_PROPERTY(
        QString autoBracketingState READ autoBracketingState NOTIFY autoBracketingStateChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY autoBracketingStateChanged)
public:
    static constexpr const char *AUTO_BRACKETING_STOPPED = "AUTO_BRACKETING_STOPPED";
    static constexpr const char *AUTO_BRACKETING_STARTED = "AUTO_BRACKETING_STARTED";

    explicit AutoBracketingButton(QObject *parent = nullptr);

    QString autoBracketingState() const { return m_state; }
    void setAutoBracketingState(const char *state);
    bool isStarted() const { return m_state == QLatin1String(AUTO_BRACKETING_STARTED); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString accessibleName() const;

public Q_SLOTS:
    // A tap; ignored while disabled.
    void click();

Q_SIGNALS:
    void autoBracketingStateChanged();
    void enabledChanged();
    void tapped();

private:
    QString m_state = QLatin1String(AUTO_BRACKETING_STOPPED);
    bool m_enabled = false;
};
