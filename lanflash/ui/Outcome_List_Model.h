#pragma once
// The lines of LanFlash's window, one per operation of the job: its label
// and how it stands. Changing a line touches that line alone, so the cost
// of showing an outcome does not grow with the length of the job.
#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QStringList>

class Outcome_List_Model : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class State
    {
        Waiting,
        Running,
        Succeeded,
        Failed
    };

    using QAbstractListModel::QAbstractListModel;

    // Every line waiting; the model is reset once for the whole job.
    void Set_Operations(const QStringList& labels);
    void Set_State(int row, State state, const QString& message = QString());

    // The text of a line: "<label>: waiting", "<label>: OK, <message>", ...
    QString Text(int row) const;
    State State_Of(int row) const { return Rows[row].Now; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static QColor Colour_Of(State state);

private:
    struct Row
    {
        QString Label;
        State Now = State::Waiting;
        QString Message;
    };
    QList<Row> Rows;
};
