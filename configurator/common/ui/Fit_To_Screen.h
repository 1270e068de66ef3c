#pragma once
// Keeping windows within the free area of their screen (the screen less
// panels and docks): a window too large for it shrinks to it, and every
// window lies wholly inside it.
#include <QRect>

class QWidget;

// Where a window whose frame (title bar and borders included) is `frame`
// goes within `available`: no larger than the area and wholly inside it;
// a window that already fits keeps its place. A window larger than the
// area even at `minimum` frame size keeps that size at the area's top left,
// so that its title bar stays within reach.
QRect Fit_Frame_To_Area(const QRect& frame, const QRect& available, const QSize& minimum = QSize());

// The same for a top-level window on its screen: shrinks it (not below its
// minimum size) and moves it inside. Before the window manager has framed
// it, a title bar of the style's height is allowed for.
void Fit_To_Screen(QWidget* window);

// Centres a top-level window on the free area of its screen, then fits it.
void Centre_And_Fit_To_Screen(QWidget* window);
