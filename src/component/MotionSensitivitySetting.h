#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>

class Setting;

// The motion detector's sensitivity panel: a slider over the whole positions 1 to 15,
// each naming an opaque grey; a colour difference above the grey counts as motion, so a
// higher position means a lower grey and a more sensitive detector. Each move to a new
// position announces the grey (change) and then stores the position in the settings.
class MotionSensitivitySetting : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the motion detector mode")
    Q_PROPERTY(int motionSensitivitySliderValue READ motionSensitivitySliderValue NOTIFY
                   motionSensitivitySliderValueChanged)
    // Whether its overlay (settingRootGroup) is shown.
    Q_PROPERTY(bool settingRootGroupVisible READ settingRootGroupVisible NOTIFY
                   settingRootGroupVisibleChanged)
    Q_PROPERTY(int minimum READ minimum CONSTANT)
    Q_PROPERTY(int maximum READ maximum CONSTANT)
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
public:
    static constexpr int MIN_POSITION = 1;
    static constexpr int MAX_POSITION = 15;
    // Opaque greys, position 1 first.
    static constexpr std::array<quint32, MAX_POSITION> sensitivityFilterColorList {
        0xFFCCCCCC, 0xFFBBBBBB, 0xFFAAAAAA, 0xFF999999, 0xFF888888,
        0xFF777777, 0xFF666666, 0xFF555555, 0xFF444444, 0xFF333333,
        0xFF222222, 0xFF111111, 0xFF0C0C0C, 0xFF080808, 0xFF040404};

    explicit MotionSensitivitySetting(Setting *setting, QObject *parent = nullptr);

    // The grey of a slider position; a position outside 1..15 (a damaged settings file)
    // counts as the default one.
    static quint32 getSensitivityFilterColor(int position);
    // The stored position, or the default when the stored one is outside 1..15.
    static int validPosition(int position);

    int motionSensitivitySliderValue() const { return m_position; }
    bool settingRootGroupVisible() const { return m_visible; }
    int minimum() const { return MIN_POSITION; }
    int maximum() const { return MAX_POSITION; }
    QString caption() const;
    QString closeLabel() const;

public Q_SLOTS:
    // The slider was moved by the user; fractions are rounded to the nearest position.
    void onSliderChanged(qreal value);
    void show();
    void close();

Q_SIGNALS:
    void change(quint32 selectedSensitivityFilterColor);
    void motionSensitivitySliderValueChanged();
    void settingRootGroupVisibleChanged();

private:
    void setVisible(bool visible);

    Setting *m_setting;
    int m_position;
    bool m_visible = false;
};
