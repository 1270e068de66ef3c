/*
 * Keeps the rows behind a one-column list view, each with a label, a state and a message.
 * Set_Operations replaces all rows under a model reset; Set_State changes one row and announces
 * that row alone. The view then asks data, which builds text and colour from the row's present
 * state, so neither is stored.
 */
#include "Outcome_List_Model.h"

#include <QBrush>

void Outcome_List_Model::Set_Operations(const QStringList& labels)
{
    beginResetModel();
    Rows.clear();
    Rows.reserve(labels.size());
    for (const QString& label : labels)
        Rows.append(Row{label, State::Waiting, QString()});
    endResetModel();
}

void Outcome_List_Model::Set_State(int row, State state, const QString& message)
{
    // A report for a row that does not exist is dropped, as is one that comes before
    // Set_Operations has filled the list.
    if (row < 0 || row >= Rows.size())
        return;
    Rows[row].Now = state;
    Rows[row].Message = message;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ForegroundRole});
}

QString Outcome_List_Model::Text(int row) const
{
    // The row must exist; data checks its index before it calls this.
    const Row& r = Rows[row];
    switch (r.Now) {
    case State::Waiting:
        return r.Label + QStringLiteral(": waiting");
    case State::Running:
        return r.Label + QStringLiteral(": running");
    case State::Succeeded:
        return r.Label + QStringLiteral(": OK, ") + r.Message;
    case State::Failed:
        break;
    }
    return r.Label + QStringLiteral(": FAILED, ") + r.Message;
}

int Outcome_List_Model::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(Rows.size());
}

QVariant Outcome_List_Model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return Text(index.row());
    // A waiting row gives no brush, so the view draws it in its own text colour.
    if (role == Qt::ForegroundRole && Rows[index.row()].Now != State::Waiting)
        return QBrush(Colour_Of(Rows[index.row()].Now));
    return {};
}

QColor Outcome_List_Model::Colour_Of(State state)
{
    switch (state) {
    case State::Running:
        return QColor(0, 0, 160);
    case State::Succeeded:
        return QColor(0, 128, 0);
    case State::Failed:
        return QColor(200, 0, 0);
    case State::Waiting:
        break;
    }
    return QColor();
}
