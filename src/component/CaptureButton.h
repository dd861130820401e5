#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The capture button of the live view capture modes: disabled from a tap until the save
// has ended. A tap on a disabled button, or a volume key standing in for one, does nothing.
class CaptureButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
public:
    explicit CaptureButton(QObject *parent = nullptr);

    QString label() const { return m_label; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

public Q_SLOTS:
    void click();

Q_SIGNALS:
    void tapped();
    void enabledChanged();

private:
    const QString m_label;
    bool m_enabled = false;
};
