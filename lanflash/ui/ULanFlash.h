#pragma once
// LanFlash's window: the job's title, one line per operation with its
// outcome in a list box, a progress bar for the running operation, and
// the end of the job.
#include "Job_Sequence.h"
#include "Outcome_List_Model.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

class TFLanFlash : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Visible_Rows = 12; // more rows scroll

    explicit TFLanFlash(QWidget* parent = nullptr);

    // Shows what sequence reports, as it reports it.
    void Follow(const Job_Sequence& sequence);

    void Show_Job(const QString& title, const QStringList& operation_labels);
    void Show_Running(int operation);
    void Show_Progress(qint64 done, qint64 total);
    void Show_Outcome(int operation, bool ok, const QString& message);
    void Show_End(Job_Sequence::End end, const QString& failure);

    const Outcome_List_Model& Operations() const { return Model; }

    QLabel* L_Title;
    // A one-column view with rows of one height: showing an outcome costs the
    // same in a job of ten operations or of ten thousand.
    QTreeView* LB_Operations;
    QProgressBar* GPB;
    QLabel* L_Status;

signals:
    // The user (or the program) is closing the window.
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int Text_Margin = 12; // pixels beside a line's text in the view

    void Set_Progress(int permille);
    void Take_Width_Of(const QString& text);
    void Set_List_Height();
    int Widest_Window() const;  // the window's width that the screen can show, frame left out
    int Widest_Allowed() const; // the same for the list of operations
    void Fit_Window();

    Outcome_List_Model Model;
    int Row_Height = 0;
    int Widest_Row = 0; // pixels of the widest line so far
    bool Scrolls_Sideways = false;
    QTimer Progress_Timer;
    int Progress_Pending = 0;
    bool Fit_Pending = false;
};
