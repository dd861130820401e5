/*
 * Feeds a view one row per mode screen; append is the sole change to the rows, so an index keeps
 * naming the same screen.
 */
#include "ModeScreenModel.h"

void ModeScreenModel::append(const QString &modeState, QObject *controller, const QUrl &screen)
{
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
    m_rows.append({modeState, controller, screen});
    endInsertRows();
}

int ModeScreenModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ModeScreenModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case ModeStateRole:
        return row.modeState;
    case ControllerRole:
        // The row's QPointer turns null once the controller is destroyed, so a delegate can
        // receive a null controller here.
        return QVariant::fromValue(row.controller.data());
    case ScreenRole:
        return row.screen;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeScreenModel::roleNames() const
{
    return {{ModeStateRole, "modeState"}, {ControllerRole, "controller"}, {ScreenRole, "screen"}};
}
