#pragma once
#include <QObject>

class QWindow;

// Tells when the application goes to the background and when it comes back. On a phone
// that is the platform's suspend and resume. On a desktop, losing keyboard focus is not
// going to the background: hiding or minimising the window is, and showing or restoring
// it is coming back.
class ApplicationLifecycle : public QObject
{
    Q_OBJECT
public:
    // Starts in the foreground: the first signal is always deactivate().
    explicit ApplicationLifecycle(QWindow *window, QObject *parent = nullptr);

    bool isInBackground() const { return m_inBackground; }

Q_SIGNALS:
    void activate();
    void deactivate();

private:
    void setInBackground(bool background);
    void onWindowChanged();

    QWindow *m_window;
    bool m_inBackground = false;
};
