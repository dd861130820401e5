#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The button that shows the live view's rotation. A click advances the direction one
// step clockwise; it does not turn the live view itself: its owner turns the panel on
// the same click, which keeps the two in step. The direction is also the skin state.
class RotateLiveViewButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentRotationDirection READ currentRotationDirection NOTIFY
                   currentRotationDirectionChanged)
public:
    explicit RotateLiveViewButton(QObject *parent = nullptr);

    Q_INVOKABLE void click();
    Q_INVOKABLE void rotateToNormal();
    QString currentRotationDirection() const { return m_currentRotationDirection; }

Q_SIGNALS:
    void currentRotationDirectionChanged();

private:
    void setCurrentRotationDirection(const QString &direction);

    QString m_currentRotationDirection;
};
