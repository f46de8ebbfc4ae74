#include "gui/schedule/BrightnessPictures.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPixmap>

// The pictures are compiled into the static gui library; a static library's resources are
// registered by hand, once, before the first use.
static void registerSchedulePictures() {
    Q_INIT_RESOURCE(schedule);
}

namespace halvane::gui {

namespace {

const char* const kPictureFiles[kBrightnessButtons] = {
    ":/schedule/pictures/brightness-automatic.svg",
    ":/schedule/pictures/brightness-low.svg",
    ":/schedule/pictures/brightness-normal.svg",
    ":/schedule/pictures/brightness-high.svg",
};

QPixmap renderSvg(const QByteArray& svg, int pixels) {
    QBuffer buffer;
    buffer.setData(svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(QSize(pixels, pixels));
    return QPixmap::fromImage(reader.read());
}

} // namespace

QByteArray brightnessPictureSvg(int levelIndex, const QColor& colour) {
    if (levelIndex < 0 || levelIndex >= kBrightnessButtons)
        return {};
    static const bool registered = (registerSchedulePictures(), true);
    (void)registered;
    QFile file(QString::fromLatin1(kPictureFiles[levelIndex]));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The pictures are drawn in currentColor; the SVG reader does not know the widget's
    // colour, so it is written in.
    return file.readAll().replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
}

QIcon brightnessButtonIcon(int levelIndex, bool selected, const QPalette& palette, int size) {
    const QColor colour = selected ? palette.color(QPalette::Active, QPalette::Highlight)
                                   : palette.color(QPalette::Active, QPalette::WindowText);
    // Drawn once per picture, colour and size: the windows ask again at every show and choice,
    // and a send waits for the brightness window to come up.
    static QHash<QString, QIcon> drawn;
    const QString key = QStringLiteral("%1/%2/%3").arg(levelIndex).arg(colour.rgba()).arg(size);
    if (const auto found = drawn.constFind(key); found != drawn.constEnd())
        return *found;
    const QByteArray svg = brightnessPictureSvg(levelIndex, colour);
    if (svg.isEmpty())
        return {};
    QIcon& icon = drawn[key];
    // Sharp at the usual scale factors; Qt picks the nearest one.
    for (const int scale : {1, 2, 3}) {
        QPixmap pixmap = renderSvg(svg, size * scale);
        if (pixmap.isNull())
            continue;
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Active);
        icon.addPixmap(pixmap, QIcon::Selected);
    }
    return icon;
}

} // namespace halvane::gui
