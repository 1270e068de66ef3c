#pragma once
// LanFlash's window: the job's title, one line per operation with its
// outcome, and a progress bar for the running operation.
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QWidget>

class TFLanFlash : public QWidget
{
    Q_OBJECT
public:
    explicit TFLanFlash(QWidget* parent = nullptr);

    void Show_Job(const QString& title, const QStringList& operation_labels);
    void Show_Running(int operation);
    void Show_Progress(qint64 done, qint64 total);
    void Show_Outcome(int operation, bool ok, const QString& message);
    void Show_Error(const QString& message);
    void Show_End(bool ok);

private:
    QLabel* L_Title;
    QList<QLabel*> L_Operations;
    QStringList labels_;
    QProgressBar* GPB;
    QLabel* L_Status;
};
