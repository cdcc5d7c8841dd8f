#include <QtTest>

#include "colorscreenrepresentation.h"
#include "colourpickerresources.h"
#include "imagecompare.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

using VtColorPickerLib::ColorScreenRepresentation;

namespace {

const QString GamutPath = QStringLiteral(":/RGBGamut.png");

// The colour a pixel of the gamut image must have, from its chromaticity.
QRgb expectedGamutPixel(int column, int row)
{
    const double x = 0.1 + 0.6 * column / 2400.0;
    const double y = 0.65 - 0.65 * row / 2600.0;
    const QColor colour = ColorScreenRepresentation::getGamutColor(x, y);
    return colour == QColor(Qt::black) ? qRgb(255, 255, 255) : colour.rgb();
}

} // namespace

class TestGamutImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bundlesGeneratorOutput();
    void generatorWritesWholeImage();
    void ignoresPixelsOutsideImage();
    void modelDrawsGamutImageUnderGradients();

private:
    QImage m_bundled;
};

void TestGamutImage::initTestCase()
{
    initColourPickerResources();
    QVERIFY(QFile::exists(GamutPath));
    QVERIFY(m_bundled.load(GamutPath));
    m_bundled = m_bundled.convertToFormat(QImage::Format_RGB32);
}

// A seeded sample of the bundled image against the generator's pixel
// function and against the chromaticity each pixel stands for.
void TestGamutImage::bundlesGeneratorOutput()
{
    QCOMPARE(m_bundled.size(), QSize(2400, 2600));

    QImage generated(2400, 2600, QImage::Format_RGB32);
    generated.fill(Qt::white);
    QVector<QPoint> sample = {{0, 0}, {2399, 0}, {0, 2599}, {2399, 2599}, {1200, 1300}};
    QRandomGenerator random(20201);
    for (int i = 0; i < 3000; ++i)
        sample << QPoint(random.bounded(2400), random.bounded(2600));
    for (const QPoint &p : qAsConst(sample)) {
        ColorScreenRepresentation::setGamutColor(generated, p.x(), p.y());
        // Computed through the maths library, whose routines the CPU picks:
        // a channel may round one step apart from the bundled picture's.
        const QRgb bundled = m_bundled.pixel(p);
        QVERIFY2(ImageCompare::closeTo(generated.pixel(p), bundled),
                 qPrintable(ImageCompare::pixelText(generated.pixel(p), bundled)));
        QVERIFY2(ImageCompare::closeTo(expectedGamutPixel(p.x(), p.y()), bundled),
                 qPrintable(ImageCompare::pixelText(expectedGamutPixel(p.x(), p.y()), bundled)));
    }
}

void TestGamutImage::generatorWritesWholeImage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gamut.png"));
    QVERIFY(ColorScreenRepresentation::createAndSaveGamutImage(path));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(2400, 2600));
    const QImage written = reader.read().convertToFormat(QImage::Format_RGB32);
    COMPARE_IMAGES(written, m_bundled);
}

void TestGamutImage::ignoresPixelsOutsideImage()
{
    QImage image(24, 26, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage before = image;
    for (const QPoint &p : {QPoint(-1, 0), QPoint(24, 0), QPoint(0, 26), QPoint(INT_MIN, INT_MAX)})
        ColorScreenRepresentation::setGamutColor(image, p.x(), p.y());
    QVERIFY(image == before);
}

void TestGamutImage::modelDrawsGamutImageUnderGradients()
{
    ColorScreenRepresentation *model = ColorScreenRepresentation::instance();
    // The picker's top-left corner lies outside every gradient: it shows
    // the gamut image's pixel for the window's top-left corner.
    const QRectF source = ColorScreenRepresentation::getGamutSubImageRect(m_bundled);
    QCOMPARE(source.topLeft(), QPointF(540.0, 700.0));
    const QRgb corner = m_bundled.pixel(540, 700);
    // Drawn scaled into the model's pictures.
    QVERIFY(ImageCompare::closeTo(model->getImage()->pixel(0, 0), corner));
    QVERIFY(ImageCompare::closeTo(model->getSamplingImage()->pixel(0, 0), corner));
    QCOMPARE(qAlpha(model->getImage()->pixel(1599, 1205)), 255);
    QCOMPARE(model->getColorForCCTTint(4000, 0).alpha(), 255);
}

QTEST_MAIN(TestGamutImage)
#include "tst_gamutimage.moc"
