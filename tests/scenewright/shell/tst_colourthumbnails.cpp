/*
 * Builds the main window, which must leave the shared colour library able to make pixmaps, then
 * adds one colour to two different lists and reads back each new entry's decoration to check the
 * generated swatch. The window lives only as long as the test; the library is the instance
 * returned by VtColorLibrary::Instance().
 */
#include "colorthumbnail.h"
#include "daroraredodu.h"
#include "imagecompare.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "vtcolorlibrary.h"

#include <QtTest>

#include <memory>

// The main window gives the colour library its thumbnail generator.
class TestColourThumbnails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void windowInstallsThumbnailGenerator();
};

void TestColourThumbnails::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestColourThumbnails::cleanup()
{
    ShellHooks::reset();
}

void TestColourThumbnails::windowInstallsThumbnailGenerator()
{
    // The library is queried only after the window exists, since the window is what installs the
    // generator.
    auto window = std::make_unique<DaroRaredodu>(QString(), QString(), false);
    VtColorLibrary* library = VtColorLibrary::Instance();
    QVERIFY(library->canGeneratePixmap());

    // Two list names are used, so the check shows the thumbnail does not depend on which list the
    // colour joins.
    for (const QString& list : {QStringLiteral("Project Swatches"), QStringLiteral("Any list")}) {
        const QString id = library->createColor(VtColor::fromRgb8(0, 128, 255), QString(), list, QString(),
                                                QString());
        const QPixmap icon = library->getIndexOfUid(id).data(Qt::DecorationRole).value<QPixmap>();
        // A 13-by-13 swatch: its centre pixel (6, 6) carries the colour itself, while the corner
        // (0, 0) is expected to be mid grey rather than the colour.
        QCOMPARE(icon.size(), QSize(13, 13));
        COMPARE_PIXELS(icon.toImage().pixel(6, 6), qRgb(0, 128, 255));
        COMPARE_PIXELS(icon.toImage().pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    }
}

QTEST_MAIN(TestColourThumbnails)
#include "tst_colourthumbnails.moc"
