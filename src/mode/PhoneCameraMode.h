#pragma once
#include "ModeView.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SorvaneAndroid;

// Hands over to the phone's own camera application: "launching" while the bridge starts
// it, "fail" when that returned false. On success the application goes to the
// background, and the root view stops everything and reconnects on return.
class PhoneCameraMode : public ModeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(QString viewState READ viewState NOTIFY viewStateChanged)
    Q_PROPERTY(QString message READ message NOTIFY viewStateChanged)
public:
    static constexpr const char *LAUNCHING = "launching";
    static constexpr const char *FAIL = "fail";
    static constexpr qreal MESSAGE_MARGIN = 4;

    explicit PhoneCameraMode(SorvaneAndroid *app, QObject *parent = nullptr);

    QString viewState() const { return m_viewState; }
    QString message() const;

    void launchPhoneCamera() override;

Q_SIGNALS:
    void viewStateChanged();

private:
    void setViewState(const char *state);

    QString m_viewState;
};
