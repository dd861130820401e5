#pragma once
#include "component/IntervalTime.h"
#include "event/IntervalTimeEvent.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The interval picker: a spinning list of the interval choices and a confirm button, in
// an overlay (settingRootGroup) that stays open until the choice is confirmed.
class IntervalTimerSetting : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the interval mode")
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(
        int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool settingRootGroupVisible READ settingRootGroupVisible NOTIFY
                   settingRootGroupVisibleChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
public:
    explicit IntervalTimerSetting(QObject *parent = nullptr);

    const QList<IntervalTime> &choices() const { return m_choices; }
    QStringList labels() const { return m_labels; }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    IntervalTime selectedTime() const { return m_choices.at(m_selectedIndex); }
    bool settingRootGroupVisible() const { return m_visible; }
    QString confirmLabel() const;
    QString title() const;

public Q_SLOTS:
    // Opens the overlay with `current` selected.
    void open(const IntervalTime &current);
    void confirm();

Q_SIGNALS:
    void selectedIndexChanged();
    void settingRootGroupVisibleChanged();
    void intervalTimeSelected(const IntervalTimeEvent &event);

private:
    void setVisible(bool visible);

    QList<IntervalTime> m_choices;
    QStringList m_labels;
    int m_selectedIndex = 0;
    bool m_visible = false;
};
