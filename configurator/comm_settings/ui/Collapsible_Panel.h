#pragma once
// A category panel that folds away: a header with its caption and a
// chevron, and a body that holds the panel's controls at fixed places.
// Clicking the header collapses or expands the body; the panel then asks
// its group to stack anew.
#include <QWidget>

class Collapsible_Panel_Header;

class Collapsible_Panel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Header_Height = 24;

    explicit Collapsible_Panel(QWidget* parent = nullptr);

    // The controls of the panel are children of this widget; their
    // coordinates are measured from the top-left corner under the header.
    QWidget* Body() const { return Body_Widget; }

    void Set_Caption(const QString& caption);
    QString Caption() const;

    // Height of the whole panel while expanded, header included.
    void Set_Full_Height(int height);

    void Set_Expanded(bool expanded);
    bool Is_Expanded() const { return Expanded; }
    void Toggle() { Set_Expanded(!Expanded); }

    // The height the panel takes in its group right now.
    int Current_Height() const { return Expanded ? Expanded_Height : Header_Height; }

signals:
    void Layout_Changed();

private:
    Collapsible_Panel_Header* Header;
    QWidget* Body_Widget;
    int Expanded_Height = Header_Height;
    bool Expanded = true;

    void Place_Children();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The header strip of a panel: caption on the left, chevron on the right.
class Collapsible_Panel_Header : public QWidget
{
    Q_OBJECT
public:
    explicit Collapsible_Panel_Header(QWidget* parent);
    void Set_Caption(const QString& caption);
    QString Caption() const { return Caption_Text; }
    void Set_Expanded(bool expanded);

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString Caption_Text;
    bool Expanded = true;
};
