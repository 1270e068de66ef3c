#pragma once
// A label that acts on a click (the web address, the product picture).
#include <QLabel>

class Clickable_Label : public QLabel
{
    Q_OBJECT
public:
    explicit Clickable_Label(QWidget* parent = nullptr);

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
