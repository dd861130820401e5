#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SorvaneAndroid;
struct ApiCallEvent;

// The shutter button: one click takes one still picture on the current camera.
//
//   idle --click, camera in "still"--> shooting (disabled, "PROCESSING")
//   shooting --actTakePicture answered--> idle
//   idle --click, other shoot mode--> setShootModeToStill, still idle and enabled;
//        its success sends actTakePicture, whose answer finishes as above.
class MobileShootButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    // A picture is on its way: from the tap until the camera answers.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool showSuccessToast READ showSuccessToast WRITE setShowSuccessToast NOTIFY
                   showSuccessToastChanged)
    Q_PROPERTY(bool showFailureAlert READ showFailureAlert WRITE setShowFailureAlert NOTIFY
                   showFailureAlertChanged)
public:
    explicit MobileShootButton(SorvaneAndroid *app, QObject *parent = nullptr);

    QString label() const { return m_label; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isBusy() const { return m_busy; }
    bool showSuccessToast() const { return m_showSuccessToast; }
    void setShowSuccessToast(bool show);
    bool showFailureAlert() const { return m_showFailureAlert; }
    void setShowFailureAlert(bool show);

    // Enabled again with its idle caption, for a shot whose answer will never come.
    void reset();

public Q_SLOTS:
    // A tap; ignored while disabled, as a disabled button takes no taps.
    void click();

Q_SIGNALS:
    void labelChanged();
    void enabledChanged();
    void busyChanged();
    void showSuccessToastChanged();
    void showFailureAlertChanged();
    void finished(bool success);
    void alertRequested(const QString &message, bool showCloseButton);

private:
    void takePicture();
    void onActTakePicture(const ApiCallEvent &event);
    void setLabel(const QString &label);
    void setBusy(bool busy);

    SorvaneAndroid *m_app;
    QString m_label;
    bool m_enabled = true;
    bool m_busy = false;
    bool m_showSuccessToast = true;
    bool m_showFailureAlert = true;
};
