// zorvex-iconmaker: makes the desktop icons from the About box picture.
//
//   zorvex-iconmaker <picture.png> <output folder> <size>...
//
// The picture is centred on a transparent square (it is wider than high) and
// scaled smoothly to each size, written as <output folder>/<size>x<size>/zorvex.png.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

int main(int argc, char *argv[])
{
    // Images only, no application object: the build machine needs no display.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream err(stderr);
    if (args.size() < 4) {
        err << "usage: zorvex-iconmaker <picture.png> <output folder> <size>..." << Qt::endl;
        return 2;
    }
    const QImage picture(args.at(1));
    if (picture.isNull()) {
        err << "zorvex-iconmaker: cannot read " << args.at(1) << Qt::endl;
        return 1;
    }
    const int side = std::max(picture.width(), picture.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.drawImage((side - picture.width()) / 2, (side - picture.height()) / 2, picture);
    }
    for (int i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size <= 0) {
            err << "zorvex-iconmaker: not a size: " << args.at(i) << Qt::endl;
            return 2;
        }
        const QString folder = QDir(args.at(2)).filePath(QStringLiteral("%1x%1").arg(size));
        const QString file = QDir(folder).filePath(QStringLiteral("zorvex.png"));
        const QImage icon =
            square.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(folder) || !icon.save(file, "PNG")) {
            err << "zorvex-iconmaker: cannot write " << file << Qt::endl;
            return 1;
        }
    }
    return 0;
}
