/*
 * Reduces platform or window events to a single background flag and emits a signal only when that
 * flag flips. The constructor picks one source of events for the object's lifetime, and both
 * sources end in setInBackground().
 */
#include "ApplicationLifecycle.h"

#include "UiLogging.h"

#include <QGuiApplication>
#include <QWindow>

namespace {
bool isPhonePlatform()
{
    // This is the platform plugin in use at run time, so an offscreen run takes the window path.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("android") || platform == QLatin1String("ios");
}
} // namespace

ApplicationLifecycle::ApplicationLifecycle(QWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    if (isPhonePlatform()) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    // Qt::ApplicationInactive matches neither branch and leaves the flag as it
                    // was.
                    if (state == Qt::ApplicationActive)
                        setInBackground(false);
                    else if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
                        setInBackground(true);
                });
        return;
    }
    // The application state follows keyboard focus on X11, so read the window instead.
    connect(window, &QWindow::visibilityChanged, this, &ApplicationLifecycle::onWindowChanged);
    connect(window, &QWindow::windowStateChanged, this, &ApplicationLifecycle::onWindowChanged);
}

void ApplicationLifecycle::onWindowChanged()
{
    const bool hidden = !m_window->isVisible() || m_window->visibility() == QWindow::Minimized
        || (m_window->windowStates() & Qt::WindowMinimized);
    setInBackground(hidden);
}

void ApplicationLifecycle::setInBackground(bool background)
{
    // One minimise can fire both window signals; the second call stops here.
    if (m_inBackground == background)
        return;
    // Stored before emitting, so a slot that asks isInBackground() gets the new state.
    m_inBackground = background;
    qCDebug(lcView) << (background ? "ApplicationLifecycle.deactivate"
                                   : "ApplicationLifecycle.activate");
    if (background)
        Q_EMIT deactivate();
    else
        Q_EMIT activate();
}
