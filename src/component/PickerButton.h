#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Device;
class DeviceStatus;
class SorvaneAndroid;
struct ApiCallEvent;

// One entry of a picker's list: the text shown and what is sent to the camera.
struct PickerItem
{
    QString label;
    QString value;
    bool operator==(const PickerItem &other) const
    {
        return label == other.label && value == other.value;
    }
};

// A button with a fixed caption that opens a pop-up above itself with a single-choice
// list of what the camera offers now. Choosing a value that differs from the camera's
// sends the setting's set call; choosing the current one sends nothing. The list is
// never replaced while the pop-up is open. The face reports open/close and choices.
class PickerButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the setting pickers")
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(QVariantList itemList READ itemList NOTIFY itemListChanged)
    Q_PROPERTY(bool popupOpen READ isPopupOpen NOTIFY popupOpenChanged)
    // 0: the list's own width.
    Q_PROPERTY(qreal listWidth READ listWidth NOTIFY listWidthChanged)
public:
    static constexpr qreal WIDE_LIST_SCREEN_FRACTION = 0.8;
    // A list longer than this is not a camera's; such an offer leaves the list as it was.
    static constexpr int MAX_ITEM_COUNT = 1000;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    QList<PickerItem> items() const { return m_items; }
    QVariantList itemList() const;
    bool isPopupOpen() const { return m_popupOpen; }
    qreal listWidth() const { return m_listWidth; }

    // Index of the item that holds the camera's current value, -1 when none does; the
    // list opens scrolled to it.
    Q_INVOKABLE int currentItemIndex() const;

public Q_SLOTS:
    // A tap on the button: opens the pop-up, or, with no items yet, builds the list.
    void onButtonTapped();
    void selectItem(int index);
    void selectNone();
    // The pop-up closed without a choice (a tap outside it, back key, its face going away).
    void onPopupClosed();
    // The screen's size; wide lists take a share of its shorter side.
    void resize(qreal screenWidth, qreal screenHeight);

Q_SIGNALS:
    void captionChanged();
    void visibleChanged();
    void itemListChanged();
    void popupOpenChanged();
    void listWidthChanged();
    void alertRequested(const QString &message, bool showCloseButton);

protected:
    PickerButton(SorvaneAndroid *app, const QString &caption, const char *setMethod, bool wideList,
                 QObject *parent);

    virtual void buildList() = 0;
    virtual std::optional<QString> currentValue(const DeviceStatus &status) const = 0;
    virtual void sendSetCall(Device &device, const QString &value) = 0;

    // Labels are cut for display (values go to the camera unchanged); a list beyond
    // MAX_ITEM_COUNT is refused.
    void setItems(const QList<PickerItem> &items);
    // The pieces of a comma-joined candidate text; nullopt when they would be more than
    // MAX_ITEM_COUNT (counted before anything is split).
    static std::optional<QStringList> splitCandidates(const QString &candidates);
    Device *device() const;
    // The current camera's status, nullptr when there is none yet.
    DeviceStatus *status() const;

private:
    void setPopupOpen(bool open);

    SorvaneAndroid *m_app;
    QString m_caption;
    const char *m_setMethod;
    bool m_wideList;
    bool m_visible = false;
    bool m_popupOpen = false;
    qreal m_listWidth = 0;
    QList<PickerItem> m_items;
    QVariantList m_itemList; // built once per list, not at every read from the face
};
