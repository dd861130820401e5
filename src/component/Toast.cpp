/*
 * Keeps one message and a single-shot timer whose running state is the visibility; a repeat while
 * visible restarts it without another visibleChanged.
 */
#include "Toast.h"

Toast::Toast(QObject *parent)
    : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &Toast::visibleChanged);
}

void Toast::show(const QString &text, int durationMs)
{
    if (m_text != text) {
        m_text = text;
        Q_EMIT textChanged();
    }
    const bool wasVisible = isVisible();
    m_hideTimer.start(durationMs);
    if (!wasVisible)
        Q_EMIT visibleChanged();
}
