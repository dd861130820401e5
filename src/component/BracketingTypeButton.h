#pragma once
#include "component/BracketingType.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Device;

// The "BKT" button: a pop-up list of the bracketing types the camera can run, built once
// when the button is made (EV types only with setExposureCompensation in the camera's
// method catalogue, ISO types only with setIsoSpeedRate). A tap always opens the pop-up,
// even with an empty list; choosing a row reports the type and closes it. It offers the
// face the setting pickers use (caption, visible, itemList, popupOpen, listWidth).
class BracketingTypeButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(QVariantList itemList READ itemList CONSTANT)
    Q_PROPERTY(bool popupOpen READ isPopupOpen NOTIFY popupOpenChanged)
    Q_PROPERTY(qreal listWidth READ listWidth NOTIFY listWidthChanged)
public:
    static constexpr qreal LIST_SCREEN_FRACTION = 0.8;

    // `device`: the camera whose catalogue decides the list; none gives an empty list.
    explicit BracketingTypeButton(const Device *device, QObject *parent = nullptr);

    // The four types in list order, with the given word for "step".
    static QList<BracketingType> allTypes(const QString &stepWord);

    QString caption() const { return QStringLiteral("BKT"); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    QList<BracketingType> types() const { return m_types; }
    QVariantList itemList() const;
    bool isPopupOpen() const { return m_popupOpen; }
    qreal listWidth() const { return m_listWidth; }
    std::optional<BracketingType> currentBracketingType() const { return m_current; }
    void clearCurrentBracketingType() { m_current.reset(); }

    // The list marks no row as chosen; it opens at its top.
    Q_INVOKABLE int currentItemIndex() const { return -1; }

public Q_SLOTS:
    void onButtonTapped();
    void selectItem(int index);
    void selectNone();
    void onPopupClosed();
    void resize(qreal screenWidth, qreal screenHeight);

Q_SIGNALS:
    void visibleChanged();
    void popupOpenChanged();
    void listWidthChanged();
    void typeSelected(const BracketingType &type);

private:
    void setPopupOpen(bool open);

    QList<BracketingType> m_types;
    std::optional<BracketingType> m_current;
    bool m_visible = true;
    bool m_popupOpen = false;
    qreal m_listWidth = 0;
};
