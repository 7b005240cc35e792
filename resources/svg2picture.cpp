// Renders one of the program's SVG pictures into the bitmap file the program
// reads: svg2picture <in.svg> <out.png|out.bmp> <width> <height>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A build outside a desktop session (as root, over ssh, in CI) has no
    // runtime folder, and Qt would say so at every picture: the tool gets
    // one of its own for the moment it runs.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: svg2picture <in.svg> <out> <width> <height>\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg2picture: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    // BMP has no transparency: the backdrops are opaque anyway.
    QImage image(atoi(argv[3]), atoi(argv[4]),
                 out.endsWith(QLatin1String(".bmp")) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(out)) {
        std::fprintf(stderr, "svg2picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
