#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// A short message shown over the view for a while, as a phone's toast; a new one
// replaces the one on screen.
class Toast : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
public:
    explicit Toast(QObject *parent = nullptr);

    QString text() const { return m_text; }
    bool isVisible() const { return m_hideTimer.isActive(); }

public Q_SLOTS:
    void show(const QString &text, int durationMs);

Q_SIGNALS:
    void textChanged();
    void visibleChanged();

private:
    QString m_text;
    QTimer m_hideTimer;
};
