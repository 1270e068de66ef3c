/*
 * Makes a pixmap from the first picture in a list of paths that loads, clearing its background
 * colour before any scaling.
 */
#include "Flag_Picture.h"

#include <QImage>

namespace {

QImage Transparent_By_Corner(const QImage& picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

} // namespace

QPixmap Load_Flag_Picture(const QStringList& candidates)
{
    for (const QString& path : candidates) {
        const QImage picture(path);
        if (picture.isNull())
            continue;
        // The background goes first: smooth scaling blends neighbouring pixels, and blended edge
        // pixels would no longer equal the key colour and would stay as a fringe.
        QImage image = Transparent_By_Corner(picture);
        if (image.width() > Flag_Size || image.height() > Flag_Size)
            image = image.scaled(Flag_Size, Flag_Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(image);
    }
    return {};
}
