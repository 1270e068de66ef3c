#pragma once
// The flag pictures of the language page.
#include <QPixmap>
#include <QStringList>

inline constexpr int Flag_Size = 48;

// The first of the files that loads as a picture, drawn transparent: the
// colour of its bottom-left pixel is see-through, as the flags are drawn
// on that colour. Larger pictures are scaled to fit 48 x 48. A null
// pixmap when none loads (missing or damaged files alike).
QPixmap Load_Flag_Picture(const QStringList& candidates);
