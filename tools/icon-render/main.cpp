// Renders an SVG file into a square PNG of the given size:
//   icon-render <in.svg> <out.png> <size>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Set up before any drawing, because text in an SVG is drawn with fonts and those need the
    // application object.
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon-render <in.svg> <out.png> <size>\n");
        return 2;
    }
    bool number = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&number);
    // Text that is no number leaves the flag false, so it ends here like 0 or 4097 does.
    if (!number || size < 1 || size > 4096) {
        std::fprintf(stderr, "icon-render: the size must be 1 to 4096 pixels, not %s\n", argv[3]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "icon-render: %s is not an SVG image that can be drawn\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new image's pixels are undefined; clearing them keeps what the drawing leaves bare
    // transparent.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before save
        // reads it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icon-render: %s could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
