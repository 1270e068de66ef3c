#include "ULanFlash.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void Set_Colour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// A list box of one column whose rows all have one height, without
// header, selection or editing.
QTreeView* Make_Operation_List(QWidget* parent, QAbstractItemModel* model)
{
    auto* list = new QTreeView(parent);
    list->setObjectName(QStringLiteral("LB_Operations"));
    list->setModel(model);
    // Every line is one text line high: the view never measures them one by one.
    list->setUniformRowHeights(true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setHeaderHidden(true);
    list->header()->setStretchLastSection(false);
    list->setTextElideMode(Qt::ElideNone);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrameShape(QFrame::NoFrame);
    list->viewport()->setAutoFillBackground(false);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    list->hide();
    return list;
}

} // namespace

TFLanFlash::TFLanFlash(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("LanFlash"));
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    L_Title = new QLabel(this);
    QFont f = L_Title->font();
    f.setBold(true);
    L_Title->setFont(f);
    layout->addWidget(L_Title);
    LB_Operations = Make_Operation_List(this, &Model);
    layout->addWidget(LB_Operations);
    GPB = new QProgressBar(this);
    GPB->setRange(0, 1000);
    GPB->setValue(0);
    layout->addWidget(GPB);
    Progress_Timer.setSingleShot(true);
    Progress_Timer.setInterval(0);
    connect(&Progress_Timer, &QTimer::timeout, this, [this] { GPB->setValue(Progress_Pending); });
    L_Status = new QLabel(this);
    L_Status->setWordWrap(true); // a long failure wraps instead of widening the window
    L_Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(L_Status);
    layout->addStretch(1); // a taller window keeps its lines together at the top
}

void TFLanFlash::Follow(const Job_Sequence& sequence)
{
    connect(&sequence, &Job_Sequence::Job_Loaded, this, &TFLanFlash::Show_Job);
    connect(&sequence, &Job_Sequence::Operation_Started, this, &TFLanFlash::Show_Running);
    connect(&sequence, &Job_Sequence::Progress_Changed, this,
            [this](int, qint64 done, qint64 total) { Show_Progress(done, total); });
    connect(&sequence, &Job_Sequence::Operation_Ended, this, &TFLanFlash::Show_Outcome);
    connect(&sequence, &Job_Sequence::Finished, this, &TFLanFlash::Show_End);
}

void TFLanFlash::Show_Job(const QString& title, const QStringList& operation_labels)
{
    L_Title->setText(title);
    Model.Set_Operations(operation_labels);
    LB_Operations->setVisible(!operation_labels.isEmpty());
    if (!operation_labels.isEmpty()) {
        Row_Height = LB_Operations->sizeHintForRow(0);
        Set_List_Height();
        // The labels grow with their number: the last lines are the widest.
        Take_Width_Of(Model.Text(0));
        Take_Width_Of(Model.Text(Model.rowCount() - 1));
    } else {
        L_Status->setText(QStringLiteral("The job holds no operation."));
    }
    Fit_Window();
}

void TFLanFlash::Show_Running(int operation)
{
    Model.Set_State(operation, Outcome_List_Model::State::Running);
    if (operation >= 0 && operation < Model.rowCount())
        LB_Operations->scrollTo(Model.index(operation));
    Set_Progress(0);
}

// A progress bar repaints itself at once on every visible change; the
// value is taken over when events are next processed, once for any number
// of blocks in between.
void TFLanFlash::Show_Progress(qint64 done, qint64 total)
{
    Set_Progress(total > 0 ? int(done * 1000 / total) : 0);
}

void TFLanFlash::Set_Progress(int permille)
{
    Progress_Pending = permille;
    if (!Progress_Timer.isActive())
        Progress_Timer.start();
}

void TFLanFlash::Show_Outcome(int operation, bool ok, const QString& message)
{
    if (operation < 0 || operation >= Model.rowCount())
        return;
    Model.Set_State(operation, ok ? Outcome_List_Model::State::Succeeded : Outcome_List_Model::State::Failed,
                    message);
    Take_Width_Of(Model.Text(operation));
}

void TFLanFlash::Show_End(Job_Sequence::End end, const QString& failure)
{
    const bool done = end == Job_Sequence::End::Done;
    if (done && Model.rowCount() == 0)
        return; // "The job holds no operation." stays
    switch (end) {
    case Job_Sequence::End::Done:
        L_Status->setText(QStringLiteral("Update done."));
        break;
    case Job_Sequence::End::Stopped:
        L_Status->setText(QStringLiteral("Update stopped."));
        break;
    default:
        L_Status->setText(QStringLiteral("Update failed: ") + failure);
        break;
    }
    Set_Colour(L_Status, done ? QColor(0, 128, 0) : QColor(200, 0, 0));
    Fit_Window();
}

void TFLanFlash::closeEvent(QCloseEvent* event)
{
    emit Closing();
    QWidget::closeEvent(event);
}

// Outcome lines are longer than the waiting lines they replace: the window
// widens to keep them whole, up to the screen's width (a window never
// shrinks under the user); past that the list scrolls sideways.
void TFLanFlash::Take_Width_Of(const QString& text)
{
    const int width = LB_Operations->fontMetrics().horizontalAdvance(text) + Text_Margin;
    if (width <= Widest_Row)
        return;
    Widest_Row = width;
    LB_Operations->setColumnWidth(0, Widest_Row);
    int wanted = Widest_Row + 2 * LB_Operations->frameWidth();
    if (Model.rowCount() > Visible_Rows)
        wanted += LB_Operations->verticalScrollBar()->sizeHint().width();
    const int widest_allowed = Widest_Allowed();
    Scrolls_Sideways = wanted > widest_allowed;
    LB_Operations->setMinimumWidth(qMin(wanted, widest_allowed));
    Set_List_Height();
    Fit_Window();
}

// Room for the lines that can be seen at once, and for the sideways
// scroll bar once the lines are wider than the screen allows.
void TFLanFlash::Set_List_Height()
{
    int height = qMin(Model.rowCount(), Visible_Rows) * Row_Height + 2 * LB_Operations->frameWidth();
    if (Scrolls_Sideways)
        height += LB_Operations->horizontalScrollBar()->sizeHint().height();
    LB_Operations->setFixedHeight(height);
}

int TFLanFlash::Widest_Window() const
{
    const QScreen* s = screen();
    return s ? s->availableGeometry().width() - (frameGeometry().width() - width()) : QWIDGETSIZE_MAX;
}

int TFLanFlash::Widest_Allowed() const
{
    return Widest_Window() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
}

// The size is taken once the layouts have taken in the new text, and once
// for any number of changes in between. The height follows the lines: a
// wrapped status line may need more, a job of few operations less.
void TFLanFlash::Fit_Window()
{
    if (Fit_Pending)
        return;
    Fit_Pending = true;
    QTimer::singleShot(0, this, [this] {
        Fit_Pending = false;
        QSize wanted;
        wanted.setWidth(qMax(width(), qMin(sizeHint().width(), Widest_Window())));
        wanted.setHeight(hasHeightForWidth() ? heightForWidth(wanted.width()) : sizeHint().height());
        if (wanted != size())
            resize(wanted);
    });
}
