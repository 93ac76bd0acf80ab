// Writes the program's icon for the desktop's icon theme: the stored 32 px
// picture as it is, and whole-number enlargements of it, pixel for pixel.
// Usage: icon_export <folder> <name>

#include "assets/Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_export <folder> <name>\n");
        return 2;
    }
    const QImage icon(PicturePath(StoredPicture::Icon));
    if (icon.isNull()) {
        std::fprintf(stderr, "icon_export: no icon\n");
        return 1;
    }
    for (int scale : {1, 2, 4, 8}) {
        const int size = icon.width() * scale;
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        QDir().mkpath(folder);
        const QImage scaled = icon.convertToFormat(QImage::Format_RGB32).scaled(size, size, Qt::IgnoreAspectRatio,
                                                                               Qt::FastTransformation);
        if (!scaled.save(folder + QLatin1Char('/') + QString::fromLocal8Bit(argv[2]) + QStringLiteral(".png"))) {
            std::fprintf(stderr, "icon_export: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
