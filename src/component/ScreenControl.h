#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The screen services that modes ask the platform for: keep the screen on while
// something runs unattended, and lock the orientation to landscape. On a desktop the
// keep-screen-on request inhibits the session's screen saver where the session offers
// that over D-Bus, and does nothing otherwise; the orientation lock does nothing.
class ScreenControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the application object")
    Q_PROPERTY(bool keepScreenOn READ keepScreenOn NOTIFY keepScreenOnChanged)
    Q_PROPERTY(bool landscapeLocked READ landscapeLocked NOTIFY landscapeLockedChanged)
public:
    explicit ScreenControl(QObject *parent = nullptr);
    ~ScreenControl() override;

    bool keepScreenOn() const { return m_keepScreenOn; }
    bool landscapeLocked() const { return m_landscapeLocked; }

public Q_SLOTS:
    void requestKeepScreenOn() { setKeepScreenOn(true); }
    void withdrawKeepScreenOn() { setKeepScreenOn(false); }
    void lockLandscape() { setLandscapeLocked(true); }
    void freeOrientation() { setLandscapeLocked(false); }

Q_SIGNALS:
    void keepScreenOnChanged();
    void landscapeLockedChanged();

private:
    void setKeepScreenOn(bool on);
    void setLandscapeLocked(bool locked);
    void inhibitScreenSaver();
    void releaseScreenSaver();

    bool m_keepScreenOn = false;
    bool m_landscapeLocked = false;
    // The screen saver's cookie of our inhibition, 0 when none is held.
    uint m_inhibitCookie = 0;
    bool m_inhibitPending = false;
};
