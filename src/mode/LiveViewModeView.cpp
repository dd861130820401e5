/*
 * Gives the modes over the live view their zoom pair, translated name and orientation word;
 * subclasses reach stopZooming and updateViewState, and a changed word is announced by
 * viewStateChanged.
 */
#include "LiveViewModeView.h"

#include "cameraremoteapi/example/ZoomButton.h"
#include "component/I18n.h"

LiveViewModeView::LiveViewModeView(SorvaneAndroid *app, const char *nameKey,
                                   const char *viewState, QObject *parent)
    : ModeView(app, parent)
    , m_nameKey(nameKey)
    , m_zoomInButton(new ZoomButton(app, this))
    , m_zoomOutButton(new ZoomButton(app, this))
    , m_viewState(QLatin1String(viewState))
{
    m_zoomOutButton->setZoomDirectionIsIn(false);
}

QString LiveViewModeView::modeName() const
{
    // Only the pointer was stored, so the key must outlive the mode, as a string literal does.
    return I18n::text(QLatin1String(m_nameKey));
}

void LiveViewModeView::stopZooming()
{
    m_zoomInButton->forceStop();
    m_zoomOutButton->forceStop();
}

bool LiveViewModeView::updateViewState(qreal width, qreal height)
{
    if (!ViewState::update(m_viewState, width, height))
        return false;
    Q_EMIT viewStateChanged();
    return true;
}
