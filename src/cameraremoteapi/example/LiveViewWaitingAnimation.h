#pragma once
#include <QColor>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <array>

// The indicator shown while the live view reports "WAITING": a light walks over four
// squares, one step every 600 ms, and goes on from where it stopped when shown again.
// Its face (LiveViewWaitingAnimationScreen.qml) binds to the colours and visibility.
class LiveViewWaitingAnimation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(int highlightRectNumber READ highlightRectNumber NOTIFY highlightRectNumberChanged)
    Q_PROPERTY(QColor rect1Color READ rect1Color NOTIFY rectColorsChanged)
    Q_PROPERTY(QColor rect2Color READ rect2Color NOTIFY rectColorsChanged)
    Q_PROPERTY(QColor rect3Color READ rect3Color NOTIFY rectColorsChanged)
    Q_PROPERTY(QColor rect4Color READ rect4Color NOTIFY rectColorsChanged)
public:
    static constexpr int ANIMATION_INTERVAL = 600;
    static constexpr QRgb NORMAL_COLOR = 0x111111;
    static constexpr QRgb HIGHLIGHT_COLOR = 0x33B5E5;

    explicit LiveViewWaitingAnimation(QObject *parent = nullptr);

    Q_INVOKABLE void startAnimation();
    Q_INVOKABLE void stopAnimation();

    bool isVisible() const { return m_visible; }
    int highlightRectNumber() const { return m_highlightRectNumber; }
    QColor rect1Color() const { return m_rectColors[0]; }
    QColor rect2Color() const { return m_rectColors[1]; }
    QColor rect3Color() const { return m_rectColors[2]; }
    QColor rect4Color() const { return m_rectColors[3]; }

Q_SIGNALS:
    void visibleChanged();
    void highlightRectNumberChanged();
    void rectColorsChanged();

private:
    void setVisible(bool visible);
    void onAnimationTimer();

    bool m_visible = false;
    int m_highlightRectNumber = 1;
    std::array<QColor, 4> m_rectColors;
    QTimer m_animationTimer;
};
