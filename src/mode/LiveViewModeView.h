#pragma once
#include "ModeView.h"
#include "ViewState.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ZoomButton;

// A mode laid over the live view: its zoom pair, its name for the mode label, and the
// orientation word its screen lays itself out by.
class LiveViewModeView : public ModeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the modes over the live view")
    Q_MOC_INCLUDE("cameraremoteapi/example/ZoomButton.h")
    Q_PROPERTY(ZoomButton *zoomInButton READ zoomInButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomOutButton READ zoomOutButton CONSTANT)
    Q_PROPERTY(QString modeName READ modeName CONSTANT)
    Q_PROPERTY(QString viewState READ viewState NOTIFY viewStateChanged)
public:
    static constexpr const char *PORTRAIT = ViewState::PORTRAIT;
    static constexpr const char *LANDSCAPE = ViewState::LANDSCAPE;

    ZoomButton *zoomInButton() const { return m_zoomInButton; }
    ZoomButton *zoomOutButton() const { return m_zoomOutButton; }
    QString modeName() const;
    QString viewState() const { return m_viewState; }

Q_SIGNALS:
    void viewStateChanged();

protected:
    // `nameKey`: the message key of the mode's name; `viewState`: the word until the
    // screen reports its size.
    LiveViewModeView(SorvaneAndroid *app, const char *nameKey, const char *viewState,
                     QObject *parent);
    // A press under way ends, so the lens does not keep moving.
    void stopZooming();
    // The orientation for the screen's size; true when it changed (and was announced).
    bool updateViewState(qreal width, qreal height);

private:
    const char *m_nameKey;
    ZoomButton *m_zoomInButton;
    ZoomButton *m_zoomOutButton;
    QString m_viewState;
};
