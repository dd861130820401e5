#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Setting;

// The motion detector's threshold panel: four spinning lists of the digits 0 to 9,
// thousands (keta4) to units (keta1), set at creation to the stored threshold. Confirming
// stores the four-digit number, announces it (selected) and hides the panel.
class MotionLevelThresholdSetting : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the motion detector mode")
    Q_PROPERTY(int keta4 READ keta4 NOTIFY digitsChanged)
    Q_PROPERTY(int keta3 READ keta3 NOTIFY digitsChanged)
    Q_PROPERTY(int keta2 READ keta2 NOTIFY digitsChanged)
    Q_PROPERTY(int keta1 READ keta1 NOTIFY digitsChanged)
    Q_PROPERTY(bool settingRootGroupVisible READ settingRootGroupVisible NOTIFY
                   settingRootGroupVisibleChanged)
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    // Accessible names of the four lists, thousands first.
    Q_PROPERTY(QStringList digitNames READ digitNames CONSTANT)
public:
    static constexpr int MAX_THRESHOLD = 9999;

    explicit MotionLevelThresholdSetting(Setting *setting, QObject *parent = nullptr);

    // The stored threshold, or the default when it is outside 0..9999.
    static int validThreshold(int threshold);
    // Four digits with leading zeros: 7 -> "0007"; outside 0..9999 clamped.
    static QString fourDigits(int value);

    int keta4() const { return m_digits[0]; }
    int keta3() const { return m_digits[1]; }
    int keta2() const { return m_digits[2]; }
    int keta1() const { return m_digits[3]; }
    bool settingRootGroupVisible() const { return m_visible; }
    QString caption() const;
    QString confirmLabel() const;
    QStringList digitNames() const;

public Q_SLOTS:
    // A list was spun: place 4 is keta4 (thousands) .. place 1 is keta1 (units).
    void setDigit(int place, int digit);
    void confirm();
    void show();
    // Hidden without storing anything, as when the mode stops.
    void hide();

Q_SIGNALS:
    void selected(int selectedMotionLevelThreshold);
    void digitsChanged();
    void settingRootGroupVisibleChanged();

private:
    void setVisible(bool visible);

    Setting *m_setting;
    int m_digits[4] = {0, 0, 0, 0}; // thousands first
    bool m_visible = false;
};
