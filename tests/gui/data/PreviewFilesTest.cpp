// The installed previews as the windows play them: Qt's GIF reader composes each frame of an
// animated preview from the changed rectangles the generator writes, and the static preview is
// the frame a static row shows.

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QtTest>

#include <algorithm>

namespace {

const QString kInstalled = QStringLiteral(HALVANE_BINARY_DIR "/share/halvane");

// Every frame of a GIF as Qt composes it for display.
QList<QImage> framesOf(const QString& file) {
    QImageReader reader(file);
    QList<QImage> frames;
    QImage frame;
    while (reader.read(&frame))
        frames.append(frame.convertToFormat(QImage::Format_RGB32));
    return frames;
}

class PreviewFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void animatedPreviewsPlayAndMatchTheirStaticPicture_data() {
        QTest::addColumn<QString>("animated");
        QTest::addColumn<QString>("still");
        QTest::newRow("abstract") << "video/1.gif"
                                  << "video/Ani_Static/1.gif";
        QTest::newRow("sweep") << "video/12.gif"
                               << "video/Ani_Static/12.gif";
        QTest::newRow("French word") << "video/6.gif"
                                     << "video/Ani_Static/6.gif";
        QTest::newRow("English word") << "video/SAnimination/English/17.gif"
                                      << "video/SAnimination/English/S/17.gif";
        QTest::newRow("Dutch word") << "video/SAnimination/Belgium/29.gif"
                                    << "video/SAnimination/Belgium/S/29.gif";
        QTest::newRow("Italian word") << "video/SAnimination/Italian/11.gif"
                                      << "video/SAnimination/Italian/S/11.gif";
    }

    void animatedPreviewsPlayAndMatchTheirStaticPicture() {
        QFETCH(QString, animated);
        QFETCH(QString, still);
        const QDir dir(kInstalled);
        QImageReader reader(dir.filePath(animated));
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString() + ": " + animated));
        QCOMPARE(reader.size(), QSize(192, 192));
        QCOMPARE(reader.loopCount(), -1); // loops for ever

        const QList<QImage> frames = framesOf(dir.filePath(animated));
        QVERIFY(frames.size() > 3);
        const bool moves = std::any_of(frames.begin(), frames.end(),
                                       [&](const QImage& f) { return f != frames.front(); });
        QVERIFY2(moves, "the preview does not move");
        const QImage& third = frames[3];

        const QList<QImage> picture = framesOf(dir.filePath(still));
        QCOMPARE(picture.size(), 1);
        QCOMPARE(picture.front().size(), QSize(192, 192));
        QVERIFY2(picture.front() == third, "the static picture is not frame 3 of the animation");

        // The corners outside the cross are white and the centre LED grid is drawn.
        QCOMPARE(third.pixelColor(10, 10), QColor(Qt::white));
        QCOMPARE(third.pixelColor(64 + 4 * 8, 64 + 4 * 8), QColor(Qt::black)); // a gap pixel
    }
};

} // namespace

QTEST_MAIN(PreviewFilesTest)
#include "PreviewFilesTest.moc"
