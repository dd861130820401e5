#pragma once
#include "WatchCompanion.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The watch's screen: the latest picture, drawn pixel for pixel (enlarged by whole
// steps when the item is larger), black until the first picture comes.
class WatchScreen : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WatchCompanion *companion READ companion WRITE setCompanion NOTIFY companionChanged)
public:
    explicit WatchScreen(QQuickItem *parent = nullptr);

    WatchCompanion *companion() const { return m_companion; }
    void setCompanion(WatchCompanion *companion);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void companionChanged();

private:
    QPointer<WatchCompanion> m_companion;
    QMetaObject::Connection m_pictureConnection;
};
