// The preview cross widget against the engine's own canvas: the same LEDs for a time row and a
// text row, the 192 x 192 picture pixel for pixel, and a crisp picture when drawn larger.

#include "gui/CrossPreview.h"

#include "core/app/Clock.h"
#include "core/program/TextBitmapFiles.h"
#include "core/program/VariantTextRenderer.h"
#include "core/render/BmpCodec.h"
#include "core/render/LedCanvas.h"
#include "core/render/PreviewEngine.h"
#include "gui/support/Screenshot.h"
#include "support/TempDir.h"

#include <QTest>

using namespace halvane;

namespace {

// Every LED of the widget equals the reference canvas, and the widget's picture equals the
// canvas's 192 x 192 image.
void expectSameCross(const gui::CrossPreview& widget, const render::CrossPicture& reference) {
    // Every position of the kCrossSize square is compared, including positions outside the cross
    // shape, so the widget must also leave those LEDs as the canvas does. The message names the
    // column and the row of the first difference.
    for (int r = 0; r < render::kCrossSize; ++r)
        for (int c = 0; c < render::kCrossSize; ++c)
            QVERIFY2(widget.lit(c, r) == reference.lit(c, r),
                     qPrintable(QStringLiteral("LED %1,%2").arg(c).arg(r)));
    const QImage picture = widget.picture();
    const render::Bitmap expected = reference.toImage();
    // The sizes are checked before the pixel loop, so that loop cannot read past the widget's
    // picture. Only red, green and blue are compared, so the QImage's alpha channel plays no part.
    QCOMPARE(picture.width(), expected.width());
    QCOMPARE(picture.height(), expected.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const render::Rgb e = expected.pixel(x, y);
            const QRgb p = picture.pixel(x, y);
            QVERIFY2(qRed(p) == e.r && qGreen(p) == e.g && qBlue(p) == e.b,
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
}

// Counts the lit LEDs in columns 0 to 47 of rows 16 to 31, a 48 x 16 block, so the result runs
// from 0 to 768.
int litBar(const render::CrossPicture& picture) {
    int n = 0;
    for (int r = 16; r < 32; ++r)
        for (int c = 0; c < 48; ++c)
            n += picture.lit(c, r) ? 1 : 0;
    return n;
}

} // namespace

class CrossPreviewTest : public QObject {
    Q_OBJECT

  private slots:
    void timeRowFollowsTheEngine() {
        // The virtual clock is set to a fixed local time, so the time frame shows the same digits
        // on every run.
        halvane::app::VirtualClock clock(halvane::app::LocalTime{2024, 3, 5, 9, 5, 0, 2});
        gui::CrossPreview widget(clock);
        render::CrossPicture reference;
        render::PreviewEngine engine(reference, clock);
        // Both engines get the same calls in the same order, so any difference found later comes
        // from the widget and not from how the test set them up.
        for (render::PreviewEngine* e : {&widget.engine(), &engine}) {
            e->setCrossOption(true);
            e->startClockFramePreview(render::ClockFrameKind::Time, 48, 3, 3, 5, false, '/');
        }
        // Step both through the entering phase: the widget mirrors every step.
        for (int tick = 0; tick < 25; ++tick) {
            expectSameCross(widget, reference);
            // Only the reference engine is asked for its next interval. The shared clock moves by
            // that amount and both engines then tick at the same time. An empty interval fails the
            // test rather than letting it advance by nothing.
            const auto interval = engine.nextIntervalMs();
            QVERIFY(interval.has_value());
            clock.advance(*interval);
            engine.tick();
            widget.engine().tick();
        }
        expectSameCross(widget, reference);
        QVERIFY(litBar(reference) > 20); // "09:05" is on the bar
        widget.show();
        halvane::test::saveScreenshot(widget, QStringLiteral("CrossPreview-time"));
    }

    void textRowAndInverseFollowTheEngine() {
        test::TempDir dir;
        halvane::program::VariantTextRenderer renderer(dir.path());
        halvane::program::DisplayItem row;
        row.datastring = "GARDE";
        row.fontsize = 12;
        row.showlab_1 = 0x80;
        row.dirstr = (dir / "Texte.0_0.bmp").string();
        // The row's 48 x 16 black bitmap must exist before the renderer draws the text into it.
        // The bitmap's LD0 variant is read back below as the frame both engines show, and value()
        // fails the test if that read fails.
        QVERIFY(halvane::program::writeBlackBitmap(row.dirstr, 48, 16).ok());
        QVERIFY(renderer.renderTextRow(row, {}).ok());
        const render::Bitmap ld0 =
            render::readBmpFile(halvane::program::variantBitmapPath(row.dirstr, "LD0")).value();

        halvane::app::VirtualClock clock;
        gui::CrossPreview widget(clock);
        render::CrossPicture reference;
        render::PreviewEngine engine(reference, clock);
        for (render::PreviewEngine* e : {&widget.engine(), &engine}) {
            e->setInverse(true);
            e->startTextRowPreview(ld0, 1, 3, 5);
        }
        expectSameCross(widget, reference);
        // With inverse on, more than 100 lit LEDs shows that the background is lit, and fewer than
        // 768 shows that the text left some LEDs dark.
        QVERIFY(litBar(reference) > 100); // inverse: the bar is mostly lit around the text
        QVERIFY(litBar(reference) < 48 * 16);
    }

    void drawnLargerStaysCrisp() {
        halvane::app::VirtualClock clock;
        gui::CrossPreview widget(clock);
        widget.engine().setCrossOption(true);
        // At twice kPicture, each unit of the preview picture covers 2 x 2 device pixels in the
        // grabbed image.
        widget.resize(2 * gui::CrossPreview::kPicture, 2 * gui::CrossPreview::kPicture);
        const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.width(), 2 * gui::CrossPreview::kPicture);
        const QRgb lime = qRgb(0, 255, 0);
        for (int r = 0; r < render::kCrossSize; ++r)
            for (int c = 0; c < render::kCrossSize; ++c) {
                // Positions outside the cross shape are skipped; only LEDs that belong to the
                // cross are checked.
                if (!render::isInsideCross(c, r))
                    continue;
                // The LED's square spans 6 x 6 device pixels, every one of them the same colour.
                const QRgb expected = widget.lit(c, r) ? lime : qRgb(0, 0, 0);
                // An LED starts at picture unit 4 * c + 1 across and 4 * r down. Doubled, LED c =
                // 1, r = 0 fills x 10 to 15 and y 0 to 5.
                for (int dy = 0; dy < 6; ++dy)
                    for (int dx = 0; dx < 6; ++dx)
                        QVERIFY2(image.pixel((4 * c + 1) * 2 + dx, 4 * r * 2 + dy) == expected,
                                 qPrintable(QStringLiteral("LED %1,%2").arg(c).arg(r)));
                // Picture unit 4 * c in each LED's row is the gap before it. For c = 1 that is
                // device pixel x = 8, which must be black whether the LED is lit or not.
                QCOMPARE(image.pixel(4 * c * 2, 4 * r * 2), qRgb(0, 0, 0)); // the gap
            }
    }
};

QTEST_MAIN(CrossPreviewTest)
#include "CrossPreviewTest.moc"
