// Draws the program's SVG icon as a square PNG of a given size, at build
// time, so that the bitmaps the desktop picks for small sizes are always the
// drawing that is installed beside them.

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON.svg SIZE OUT.png\n", argv[0]);
        return 2;
    }
    const QString svgPath = QString::fromLocal8Bit(argv[1]);
    const QString pngPath = QString::fromLocal8Bit(argv[3]);
    char *end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    constexpr long kLargestSize = 1024;
    if (*argv[2] == '\0' || *end != '\0' || size < 1 || size > kLargestSize) {
        std::fprintf(stderr, "%s: %s is no size from 1 to %ld\n", argv[0], argv[2], kLargestSize);
        return 2;
    }
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s as SVG\n", argv[0], argv[1]);
        return 1;
    }
    QImage image(static_cast<int>(size), static_cast<int>(size), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    if (!image.save(pngPath, "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
