#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class SorvaneAndroid;

// The mode selector: a button that opens a callout above itself with the modes that
// this phone and the connected camera offer. The list is built once, at creation, from
// the camera of that moment; a reconnect to another camera does not rebuild it.
class ModeButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(QVariantList list READ list CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool calloutOpen READ isCalloutOpen NOTIFY calloutOpenChanged)
    Q_PROPERTY(qreal listWidth READ listWidth NOTIFY listWidthChanged)
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    static constexpr qreal LIST_WIDTH_RATIO = 0.8;

    struct Entry
    {
        QString label;
        QString value;
        bool operator==(const Entry &other) const
        {
            return label == other.label && value == other.value;
        }
    };

    ModeButton(SorvaneAndroid *app, bool phoneOffersCamera, QObject *parent = nullptr);

    // The entries in their order, for a camera that answers isApiSupported as given.
    static QList<Entry> buildList(const std::function<bool(const QString &)> &isApiSupported,
                                  bool phoneOffersCamera);
    // Whether the phone offers a camera to the application.
    static bool phoneOffersCamera();

    QList<Entry> entries() const { return m_entries; }
    QVariantList list() const;
    int selectedIndex() const { return m_selectedIndex; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isCalloutOpen() const { return m_calloutOpen; }
    qreal listWidth() const { return m_listWidth; }
    QString label() const { return m_label; }

public Q_SLOTS:
    void open();
    void close();
    // A tap on the list row `index`; -1 (or any index outside the list) selects nothing.
    void chooseEntry(int index);
    void resize(qreal screenWidth, qreal screenHeight);

Q_SIGNALS:
    void modeSelected(const QString &mode);
    void selectedIndexChanged();
    void enabledChanged();
    void calloutOpenChanged();
    void listWidthChanged();

private:
    void setSelectedIndex(int index);
    void setCalloutOpen(bool open);

    const QList<Entry> m_entries;
    const QString m_label;
    int m_selectedIndex = -1;
    bool m_enabled = true;
    bool m_calloutOpen = false;
    qreal m_listWidth = 0;
};
