#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The alert overlay over the whole view: a message and, unless the sender asked
// otherwise, a close button that hides the overlay again.
class Alert : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool showCloseButton READ showCloseButton NOTIFY showCloseButtonChanged)
    Q_PROPERTY(QString closeButtonLabel READ closeButtonLabel CONSTANT)
public:
    explicit Alert(QObject *parent = nullptr);

    bool isVisible() const { return m_visible; }
    QString message() const { return m_message; }
    bool showCloseButton() const { return m_showCloseButton; }
    QString closeButtonLabel() const { return m_closeButtonLabel; }

public Q_SLOTS:
    void show(const QString &message, bool showCloseButton = true);
    void hide();

Q_SIGNALS:
    void visibleChanged();
    void messageChanged();
    void showCloseButtonChanged();

private:
    bool m_visible = false;
    QString m_message;
    bool m_showCloseButton = true;
    const QString m_closeButtonLabel;
};
