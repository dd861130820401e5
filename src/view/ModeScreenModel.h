#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QUrl>

// The mode screens made so far, in the order they were made; rows are only ever added,
// so a view over it keeps the screens it has already built.
class ModeScreenModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ModeStateRole = Qt::UserRole + 1, ControllerRole, ScreenRole };

    using QAbstractListModel::QAbstractListModel;

    void append(const QString &modeState, QObject *controller, const QUrl &screen);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        QString modeState;
        QPointer<QObject> controller;
        QUrl screen;
    };
    QList<Row> m_rows;
};
