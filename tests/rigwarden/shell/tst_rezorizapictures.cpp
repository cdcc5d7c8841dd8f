/*
 * Covers three picture commands of the main window: writing an animation-template PNG from the
 * light positions, adding a background image to the layout scene, and printing the layout. Lights
 * are added straight to the map model at given points. File, integer and open-file questions and
 * message boxes are answered through ShellHooks, and printing through a static print-dialog runner
 * that receives the QPrinter to set up. Each test gets a new temporary folder, made in init and
 * dropped in cleanup, and the runner and hooks are reset on both sides of every test.
 */
#include "effectengine.h"
#include "layoutview.h"
#include "layoutviewlight.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace RigwardenTesting;

using Points = QVector<QPointF>;
// Registers the point list with the meta-type system so it can be a data-table column read by
// QFETCH.
Q_DECLARE_METATYPE(Points)

// The main window's picture commands run through the seams: the animation
// template, the background image and printing of the layout.
class TestRezoRizaPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templateMarksTheLightCells_data();
    void templateMarksTheLightCells();
    void templateAsksThroughItsDialogs();
    void templateNameGetsThePngEnding_data();
    void templateNameGetsThePngEnding();
    void templateAsksBeforeReplacingAnAppendedName();
    void templateWriteFailureIsReported();
    void templateTooLargeIsRefused_data();
    void templateTooLargeIsRefused();
    void templateCancelKeepsTheEngineState_data();
    void templateCancelKeepsTheEngineState();
    void templateWithoutLightsWritesNothing();
    void templateLeavesMapAndFileClean();

    void backgroundIsShownUnderTheLights();
    void secondBackgroundStaysOnTop();
    void unreadableBackgroundKeepsThePath_data();
    void unreadableBackgroundKeepsThePath();
    void mapNamingAnImageShowsIt();
    void mapWithMissingImageLoadsQuietly();

    void printWritesOnePdfPage();
    void printFillsThePageWithTheItems_data();
    void printFillsThePageWithTheItems();
    void cancelledPrintWritesNothing();

private:
    void addLights(RezoRiza& window, const Points& positions);
    // Answers the template's file and grid questions.
    void answerTemplate(const QString& file, int grid);
    QString path(const QString& name) const { return m_dir->filePath(name); }
    static void writePng(const QString& file, int width, int height);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRezoRizaPictures::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
}

void TestRezoRizaPictures::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
    // The print runner is set on the class rather than on a window, so it is emptied here and in
    // cleanup as well.
    RezoRiza::setPrintDialogRunner({});
    // A fresh folder per test, so a directory listing in one test sees only that test's files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRezoRizaPictures::cleanup()
{
    ShellHooks::reset();
    RezoRiza::setPrintDialogRunner({});
    m_dir.reset();
}

// Each point becomes a new light with a fresh id and a geometry whose x and y are the point;
// non-finite points are passed on unchanged.
void TestRezoRizaPictures::addLights(RezoRiza& window, const Points& positions)
{
    MapModel* model = window.mapModel();
    for (const QPointF& p : positions) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        Geometry g;
        g.x = p.x();
        g.y = p.y();
        light->setGeometry(g);
        model->addLight(light);
    }
}

// The file answer is captured by value, so it stays valid after the caller returns. The grid
// chooser accepts on every call and ignores the default and limits it is offered.
void TestRezoRizaPictures::answerTemplate(const QString& file, int grid)
{
    ShellHooks::setSaveFileChooser(
        [file](QWidget*, const QString&, const QString&, const QString&) { return file; });
    ShellHooks::setIntChooser([grid](QWidget*, const QString&, const QString&, int, int, int, int,
                                     bool* ok, Qt::WindowFlags) {
        *ok = true;
        return grid;
    });
}

// A failed save is recorded as a test failure; since QVERIFY returns only from this helper, the
// caller keeps running until its own checks fail.
void TestRezoRizaPictures::writePng(const QString& file, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(file, "PNG"));
}

// ---- Animation template -------------------------------------------------------------

void TestRezoRizaPictures::templateMarksTheLightCells_data()
{
    // Cells are counted in grid units. With grid 12, a light at (120, 60) lands in cell (10, 5),
    // giving an 11 by 6 image, and (5, 5) lands in the same cell as (0, 0). The NaN and infinite
    // point is left out. A lone light at (25, 40) gives a single pixel at (0, 0).
    QTest::addColumn<Points>("lights");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Points>("marked");

    QTest::newRow("one light") << Points{{25, 40}} << 12 << QSize(1, 1) << Points{{0, 0}};
    QTest::newRow("two corners") << Points{{0, 0}, {120, 60}} << 12 << QSize(11, 6)
                                 << Points{{0, 0}, {10, 5}};
    // The extent always reaches 0, so negative lights span to x = 0.
    QTest::newRow("negative x") << Points{{-24, 0}, {-12, 0}} << 12 << QSize(3, 1)
                                << Points{{0, 0}, {1, 0}};
    QTest::newRow("one cell") << Points{{0, 0}, {5, 5}, {24, 0}} << 12 << QSize(3, 1)
                              << Points{{0, 0}, {2, 0}};
    QTest::newRow("not finite")
        << Points{{0, 0}, {qQNaN(), qInf()}, {24, 12}} << 12 << QSize(3, 2)
        << Points{{0, 0}, {2, 1}};
}

void TestRezoRizaPictures::templateMarksTheLightCells()
{
    QFETCH(Points, lights);
    QFETCH(int, grid);
    QFETCH(QSize, size);
    QFETCH(Points, marked);

    // No message box may appear for a template that can be written.
    auto window = newWindow();
    addLights(*window, lights);
    answerTemplate(path(QStringLiteral("tpl.png")), grid);
    QList<BoxSeen> boxes;
    recordBoxes(boxes);
    window->handleCreateAnimationTemplateAction();
    QVERIFY(boxes.isEmpty());

    const QImage image(path(QStringLiteral("tpl.png")));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const bool light = marked.contains(QPointF(x, y));
            // QImage::pixel returns ARGB, so light cells must be fully transparent white and every
            // other cell opaque black.
            QCOMPARE(image.pixel(x, y), light ? 0x00FFFFFFu : 0xFF000000u);
        }
    }
}

void TestRezoRizaPictures::templateAsksThroughItsDialogs()
{
    auto window = newWindow();
    addLights(*window, Points{{0, 0}});
    // The first call returns an empty file name, which ends the command before the grid question;
    // the recorded list shows the dialog has a parent and starts in the map folder.
    QStringList file;
    ShellHooks::setSaveFileChooser([&file](QWidget* parent, const QString& caption,
                                           const QString& folder, const QString& filter) {
        file << QString::number(parent != nullptr) << caption << folder << filter;
        return QString();
    });
    window->handleCreateAnimationTemplateAction();
    QCOMPARE(file, (QStringList{QStringLiteral("1"), QStringLiteral("Save Animation Template As"),
                                window->mapFolder(), QStringLiteral("PNG Files (*.png)")}));

    // Supplies the file; its grid answer is replaced by the recording chooser that follows, which
    // declines.
    answerTemplate(path(QStringLiteral("tpl")), 7);
    QStringList asked;
    ShellHooks::setIntChooser([&asked](QWidget*, const QString& title, const QString& label,
                                       int value, int minimum, int maximum, int step, bool* ok,
                                       Qt::WindowFlags) {
        asked << title << label << QString::number(value) << QString::number(minimum)
              << QString::number(maximum) << QString::number(step);
        *ok = false;
        return value;
    });
    window->handleCreateAnimationTemplateAction();
    // The grid question offers the window's grid spacing as its default, within 1 to 1000 in steps
    // of 1.
    QCOMPARE(asked,
             (QStringList{QStringLiteral("Template Grid Size"),
                          QStringLiteral("Please enter the grid size to use in creating the "
                                         "Animation Template"),
                          QString::number(window->gridSpacing()), QStringLiteral("1"),
                          QStringLiteral("1000"), QStringLiteral("1")}));
    // Declining the grid leaves nothing written under the name the ending would give.
    QVERIFY(!QFile::exists(path(QStringLiteral("tpl.png"))));
}

void TestRezoRizaPictures::templateNameGetsThePngEnding_data()
{
    // A name ending in lower-case .png is kept as it is; a name without an ending, and one ending
    // in upper-case .PNG, get .png appended.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("no ending") << "tpl" << "tpl.png";
    QTest::newRow("png") << "tpl.png" << "tpl.png";
    QTest::newRow("upper case") << "tpl.PNG" << "tpl.PNG.png";
}

void TestRezoRizaPictures::templateNameGetsThePngEnding()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    auto window = newWindow();
    addLights(*window, Points{{0, 0}});
    answerTemplate(path(answer), 12);
    window->handleCreateAnimationTemplateAction();
    // The folder must hold exactly the one expected name, so no second file with another ending is
    // made.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{written});
}

void TestRezoRizaPictures::templateAsksBeforeReplacingAnAppendedName()
{
    auto window = newWindow();
    addLights(*window, Points{{0, 0}});
    const QString existing = path(QStringLiteral("tpl.png"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old bytes");
    }
    // The answer lacks the ending, so the replace question comes from the window itself after it
    // appends .png; the default button is No.
    answerTemplate(path(QStringLiteral("tpl")), 12);
    QList<BoxSeen> boxes;
    recordBoxes(boxes, QMessageBox::No);
    window->handleCreateAnimationTemplateAction();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Orvane Rigwarden"));
    QCOMPARE(boxes.first().text,
             QStringLiteral("The file %1 already exists.\nDo you want to replace it?")
                 .arg(existing));
    QCOMPARE(boxes.first().defaultButton, QStringLiteral("&No"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Answering No keeps the old bytes untouched.
    QCOMPARE(file.readAll(), QByteArray("old bytes"));
    file.close();

    // Installs Yes as the answer, after which the old file is overwritten by a 1 by 1 template.
    recordBoxes(boxes, QMessageBox::Yes);
    window->handleCreateAnimationTemplateAction();
    QCOMPARE(QImage(existing).size(), QSize(1, 1));
}

void TestRezoRizaPictures::templateWriteFailureIsReported()
{
    auto window = newWindow();
    addLights(*window, Points{{0, 0}});
    // The chosen path is in a folder that does not exist, so writing fails; one critical box names
    // that path, and no file appears.
    const QString target = path(QStringLiteral("missing/tpl.png"));
    answerTemplate(target, 12);
    QList<BoxSeen> boxes;
    recordBoxes(boxes);
    window->handleCreateAnimationTemplateAction();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Save Failed"));
    QCOMPARE(boxes.first().text, QStringLiteral("Unable to save file %1.").arg(target));
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(target));
}

void TestRezoRizaPictures::templateTooLargeIsRefused_data()
{
    // A side is the extent in cells plus one, so 50000 / 1 + 1 gives 50001. In the huge-position
    // row, 1e300 / 1000 is far beyond the 1000001 reported, so the reported size is held to that
    // figure per side. Every row is refused before anything is written.
    QTest::addColumn<Points>("lights");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("size");
    QTest::newRow("wide, grid 1") << Points{{0, 0}, {50000, 0}} << 1 << "50001 x 1";
    QTest::newRow("area") << Points{{0, 0}, {10000, 10000}} << 1 << "10001 x 10001";
    QTest::newRow("huge position") << Points{{0, 0}, {1e300, -1e300}} << 1000
                                   << "1000001 x 1000001";
}

void TestRezoRizaPictures::templateTooLargeIsRefused()
{
    QFETCH(Points, lights);
    QFETCH(int, grid);
    QFETCH(QString, size);
    auto window = newWindow();
    addLights(*window, lights);
    answerTemplate(path(QStringLiteral("tpl.png")), grid);
    QList<BoxSeen> boxes;
    recordBoxes(boxes);
    window->handleCreateAnimationTemplateAction();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Orvane Rigwarden"));
    QCOMPARE(boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(boxes.first().text,
             QStringLiteral("The animation template would be %1 pixels, which is too large. "
                            "Please choose a larger grid size.")
                 .arg(size));
    QVERIFY(!QFile::exists(path(QStringLiteral("tpl.png"))));
}

void TestRezoRizaPictures::templateCancelKeepsTheEngineState_data()
{
    // Cancels at the file question or at the grid question, with the engine first running and then
    // paused.
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("atFileDialog");
    QTest::newRow("running, file") << false << true;
    QTest::newRow("paused, file") << true << true;
    QTest::newRow("running, grid") << false << false;
    QTest::newRow("paused, grid") << true << false;
}

void TestRezoRizaPictures::templateCancelKeepsTheEngineState()
{
    QFETCH(bool, paused);
    QFETCH(bool, atFileDialog);
    auto window = newWindow();
    addLights(*window, Points{{0, 0}});
    window->engine()->setPaused(paused);
    // An empty file answer cancels at the file question; a real name lets the command reach the
    // grid question, which the chooser below declines.
    answerTemplate(atFileDialog ? QString() : path(QStringLiteral("tpl.png")), 12);
    bool pausedInside = false;
    ShellHooks::setIntChooser([&](QWidget*, const QString&, const QString&, int, int, int, int,
                                  bool* ok, Qt::WindowFlags) {
        pausedInside = window->engine()->getPaused();
        *ok = false;
        return 0;
    });
    // The engine must be paused while the grid question is up, and end in its prior state either
    // way; pausedInside stays false when the grid question is never reached.
    window->handleCreateAnimationTemplateAction();
    QCOMPARE(window->engine()->getPaused(), paused);
    QCOMPARE(pausedInside, !atFileDialog);
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestRezoRizaPictures::templateWithoutLightsWritesNothing()
{
    auto window = newWindow();
    // With no lights the command shows no box and writes nothing, even though both answers would
    // be accepted.
    answerTemplate(path(QStringLiteral("tpl.png")), 12);
    QList<BoxSeen> boxes;
    recordBoxes(boxes);
    window->handleCreateAnimationTemplateAction();
    QVERIFY(boxes.isEmpty());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestRezoRizaPictures::templateLeavesMapAndFileClean()
{
    auto window = newWindow();
    addLights(*window, Points{{0, 0}, {36, 36}});
    const QString folder = window->mapFolder();
    const bool dirty = window->getDirty();
    const QString target = path(QStringLiteral("tpl.png"));
    answerTemplate(target, 12);
    window->handleCreateAnimationTemplateAction();
    // The template must change neither the map folder offered to file dialogs nor the dirty flag.
    QCOMPARE(window->mapFolder(), folder);
    QCOMPARE(window->getDirty(), dirty);

    // Walk the PNG's chunks: no text of any kind.
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    QStringList chunks;
    // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte CRC, hence a step of 12 plus the length. The walk stops once fewer
    // than 8 bytes remain, and the last type read must be IEND.
    int at = 8;
    while (at + 8 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        chunks << QString::fromLatin1(bytes.mid(at + 4, 4));
        at += 12 + int(length);
    }
    QCOMPARE(chunks.last(), QStringLiteral("IEND"));
    for (const char* text : {"tEXt", "zTXt", "iTXt"})
        QVERIFY2(!chunks.contains(QLatin1String(text)), text);
}

// ---- Background image ---------------------------------------------------------------

void TestRezoRizaPictures::backgroundIsShownUnderTheLights()
{
    auto window = newWindow();
    addLights(*window, Points{{20, 20}});
    const QString picture = path(QStringLiteral("pictures/back.png"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("pictures")));
    writePng(picture, 400, 300);

    QStringList asked;
    bool pausedInside = false;
    // Records the chooser's arguments and whether the engine was paused while it was up; the
    // engine is set running just before, so the test sees it paused during the question and
    // running after.
    ShellHooks::setOpenFileChooser([&](QWidget*, const QString& caption, const QString& folder,
                                       const QString& filter) {
        asked << caption << folder << filter;
        pausedInside = window->engine()->getPaused();
        return picture;
    });
    window->engine()->setPaused(false);
    window->handleAddBackgroundImageAction();
    QVERIFY(pausedInside);
    QCOMPARE(window->engine()->getPaused(), false);
    QCOMPARE(asked, (QStringList{QStringLiteral("Select a Background Image File"), QString(),
                                 QStringLiteral("Image Files (*.png *.jpg *.bmp *.gif)")}));

    QGraphicsScene* scene = window->layoutScene();
    QGraphicsPixmapItem* background = nullptr;
    // The picture is found as a pixmap item. It must sit at the origin at z -1, take no mouse
    // buttons, and set the scene rectangle to its own 400 by 300.
    for (QGraphicsItem* item : scene->items()) {
        if (auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(item))
            background = pixmap;
    }
    QVERIFY(background);
    QCOMPARE(background->pos(), QPointF(0, 0));
    QCOMPARE(background->zValue(), -1.0);
    QCOMPARE(background->acceptedMouseButtons(), Qt::NoButton);
    QCOMPARE(background->pixmap().size(), QSize(400, 300));
    // Under the light: the topmost item at the light is not the picture.
    const QList<QGraphicsItem*> atLight = scene->items(QPointF(21, 21));
    // Items at a point are listed topmost first, so the picture last and something else first
    // means a light is drawn over it.
    QVERIFY(atLight.size() >= 2);
    QVERIFY(atLight.first() != background);
    QCOMPARE(atLight.last(), background);
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 400, 300));
    QCOMPARE(window->mapModel()->getImageFile(), picture);
    QVERIFY(window->getDirty());
    QVERIFY(window->windowTitle().endsWith(QLatin1String(" *")));

    // Saving the map must write the picture's path inside an imagefile element.
    const QString map = path(QStringLiteral("with.map"));
    QVERIFY(window->mapModel()->saveToFile(map));
    QFile file(map);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(
        QStringLiteral("<imagefile>%1</imagefile>").arg(picture).toUtf8()));

    // The next dialog starts in the picture's folder.
    asked.clear();
    ShellHooks::setOpenFileChooser([&](QWidget*, const QString&, const QString& folder,
                                       const QString&) {
        asked << folder;
        return QString();
    });
    window->handleAddBackgroundImageAction();
    // This time the folder offered is the picture's folder, where the first question offered an
    // empty one.
    QCOMPARE(asked, QStringList{path(QStringLiteral("pictures"))});
}

void TestRezoRizaPictures::secondBackgroundStaysOnTop()
{
    auto window = newWindow();
    writePng(path(QStringLiteral("first.png")), 400, 300);
    writePng(path(QStringLiteral("second.png")), 200, 100);
    QString answer = path(QStringLiteral("first.png"));
    ShellHooks::setOpenFileChooser(
        [&answer](QWidget*, const QString&, const QString&, const QString&) { return answer; });
    window->handleAddBackgroundImageAction();
    answer = path(QStringLiteral("second.png"));
    window->handleAddBackgroundImageAction();

    QGraphicsScene* scene = window->layoutScene();
    // Both pictures remain, and the scene rectangle follows the later one's 200 by 100.
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 200, 100));
    const QList<QGraphicsItem*> items = scene->items(QPointF(10, 10));
    QCOMPARE(items.size(), 2);
    // The later one is drawn above the earlier.
    QCOMPARE(qgraphicsitem_cast<QGraphicsPixmapItem*>(items.at(0))->pixmap().size(),
             QSize(200, 100));
    QCOMPARE(qgraphicsitem_cast<QGraphicsPixmapItem*>(items.at(1))->pixmap().size(),
             QSize(400, 300));

    // New Map takes every background away (the change is not saved).
    QList<BoxSeen> boxes;
    // Answering No to the save question lets New Map go ahead without saving, after which the
    // scene holds no items and the model no image path.
    recordBoxes(boxes, QMessageBox::No);
    window->handleNewMapAction();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(scene->items().isEmpty());
    QVERIFY(window->mapModel()->getImageFile().isEmpty());
}

void TestRezoRizaPictures::unreadableBackgroundKeepsThePath_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row writes content that cannot be read as a picture, from no bytes at all to a header
    // with nothing behind it.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("cut png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // A header claiming 20000 x 20000 pixels with no picture data behind it.
    QByteArray huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29);
    huge.append("\0\0\0\0", 4);
    QTest::newRow("huge header") << huge;
}

void TestRezoRizaPictures::unreadableBackgroundKeepsThePath()
{
    QFETCH(QByteArray, content);
    auto window = newWindow();
    const QString picture = path(QStringLiteral("bad.png"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const QRectF before = window->layoutScene()->sceneRect();
    ShellHooks::setOpenFileChooser(
        [&](QWidget*, const QString&, const QString&, const QString&) { return picture; });
    window->handleAddBackgroundImageAction();
    // An unreadable file adds no item and leaves the scene rectangle as it was, yet the model
    // still takes the path.
    QVERIFY(window->layoutScene()->items().isEmpty());
    QCOMPARE(window->layoutScene()->sceneRect(), before);
    QCOMPARE(window->mapModel()->getImageFile(), picture);
}

void TestRezoRizaPictures::mapNamingAnImageShowsIt()
{
    const QString picture = path(QStringLiteral("back.png"));
    writePng(picture, 400, 300);
    const QString map = path(QStringLiteral("pictured.map"));
    {
        auto writer = newWindow();
        addLights(*writer, Points{{1000, 20}});
        writer->mapModel()->setImageFile(picture);
        QVERIFY(writer->mapModel()->saveToFile(map));
    }
    auto window = newWindow();
    QList<BoxSeen> boxes;
    recordBoxes(boxes);
    window->doLoadMap(map);
    int pictures = 0;
    for (QGraphicsItem* item : window->layoutScene()->items())
        pictures += qgraphicsitem_cast<QGraphicsPixmapItem*>(item) != nullptr;
    // The 400-wide picture appears once, as the only pixmap item.
    QCOMPARE(pictures, 1);
    // The light beyond the picture grew the scene again.
    QVERIFY(window->layoutScene()->sceneRect().width() > 1000);

    // Loading again replaces, not adds, the picture.
    window->doLoadMap(map);
    pictures = 0;
    for (QGraphicsItem* item : window->layoutScene()->items())
        pictures += qgraphicsitem_cast<QGraphicsPixmapItem*>(item) != nullptr;
    QCOMPARE(pictures, 1);
}

void TestRezoRizaPictures::mapWithMissingImageLoadsQuietly()
{
    const QString map = path(QStringLiteral("lost.map"));
    {
        auto writer = newWindow();
        addLights(*writer, Points{{20, 20}});
        writer->mapModel()->setImageFile(path(QStringLiteral("gone.png")));
        QVERIFY(writer->mapModel()->saveToFile(map));
    }
    auto window = newWindow();
    QList<BoxSeen> boxes;
    recordBoxes(boxes);
    window->doLoadMap(map);
    // A map naming a file that is gone loads with no box and no pixmap, yet the model keeps the
    // path it read.
    QVERIFY(boxes.isEmpty());
    for (QGraphicsItem* item : window->layoutScene()->items())
        QVERIFY(!qgraphicsitem_cast<QGraphicsPixmapItem*>(item));
    QCOMPARE(window->mapModel()->getImageFile(), path(QStringLiteral("gone.png")));
}

// ---- Printing ------------------------------------------------------------------------

void TestRezoRizaPictures::printWritesOnePdfPage()
{
    auto window = newWindow();
    // The lights reach (9000, 9000), yet the printout must be one page.
    addLights(*window, Points{{20, 20}, {400, 300}, {9000, 9000}});
    window->engine()->setPaused(false);
    const QString pdf = path(QStringLiteral("layout.pdf"));
    bool runningInside = false;
    // Stands in for the print dialog: it records whether the engine was running while it was up,
    // sends output to a PDF file, and accepts only when the window is the parent.
    RezoRiza::setPrintDialogRunner([&](QPrinter& printer, QWidget* parent) {
        runningInside = !window->engine()->getPaused();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return parent == window.get();
    });
    window->handlePrintAction();
    QVERIFY(runningInside);
    // Unlike the other commands here, printing leaves the engine running while its dialog is up.
    QCOMPARE(window->engine()->getPaused(), false);

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // Matches /Type /Page followed by anything but s, so page objects count and the /Pages tree
    // node does not.
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    // Sized: the streams hold NUL bytes.
    QCOMPARE(QString::fromLatin1(bytes.constData(), bytes.size()).count(page), 1);
}

namespace {

// Notes how a printout maps the scene onto the page: an item of one unit at
// a scene point, recording the painter's mapping from the scene to the page
// and the page's size whenever it is painted.
class PagePaintProbe : public QGraphicsItem
{
public:
    explicit PagePaintProbe(QPointF at) : m_at(at) {}
    // One unit at the given point, with the item itself left at the scene origin, so item and
    // scene coordinates coincide.
    QRectF boundingRect() const override { return QRectF(m_at, QSizeF(1, 1)); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        ++painted;
        // With no item transform, the device transform is the scene-to-device mapping; each paint
        // overwrites these fields, so they hold the latest device painted.
        sceneToPage = painter->deviceTransform();
        page = QRectF(0, 0, painter->device()->width(), painter->device()->height());
    }

    int painted = 0;
    QTransform sceneToPage;
    QRectF page;

private:
    QPointF m_at;
};

} // namespace

void TestRezoRizaPictures::printFillsThePageWithTheItems_data()
{
    QTest::addColumn<QSize>("background"); // none when empty
    QTest::newRow("66 lights") << QSize();
    QTest::newRow("66 lights on a larger picture") << QSize(1600, 900);
}

// File > Print Map on a layout of 66 lights, printed to PDF: the lights (and
// the background picture) fill most of the page, within it.
void TestRezoRizaPictures::printFillsThePageWithTheItems()
{
    QFETCH(QSize, background);
    auto window = newWindow();
    Points positions;
    // Six rows of eleven lights 24 apart, spanning (300, 200) to (540, 320).
    for (int i = 0; i < 66; ++i)
        positions << QPointF(300 + 24 * (i % 11), 200 + 24 * (i / 11));
    addLights(*window, positions);
    QRectF expected;
    // The union of the light items' scene rectangles, widened afterwards by the background, if
    // there is one, from the origin to the picture's size.
    for (QGraphicsItem* item : window->layoutScene()->items()) {
        if (dynamic_cast<LayoutViewLight*>(item))
            expected |= item->sceneBoundingRect();
    }
    QCOMPARE(window->layoutView()->lightItemCount(), 66);
    if (!background.isEmpty()) {
        const QString picture = path(QStringLiteral("back.png"));
        writePng(picture, background.width(), background.height());
        ShellHooks::setOpenFileChooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return picture; });
        window->handleAddBackgroundImageAction();
        expected |= QRectF(QPointF(0, 0), background);
    }
    // The probe sits at the centre of that area so it falls inside what is printed; it is added
    // after expected is computed, so it does not widen it.
    auto* probe = new PagePaintProbe(expected.center());
    window->layoutScene()->addItem(probe);

    const QString pdf = path(QStringLiteral("layout.pdf"));
    RezoRiza::setPrintDialogRunner([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // The action is triggered instead of the handler being called, so its connection is covered
    // too.
    window->findChild<QAction*>(QStringLiteral("printAction"))->trigger();

    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(probe->painted > 0);
    const QRectF printed = probe->sceneToPage.mapRect(expected);
    const QRectF page = probe->page;
    // The mapped area must lie within the page, allowing one device unit of rounding on each side.
    QVERIFY2(page.adjusted(-1, -1, 1, 1).contains(printed),
             qPrintable(QStringLiteral("%1 outside the page %2")
                            .arg(QString::number(printed.width()), QString::number(page.width()))));
    // Fitted to the page with a margin: most of the page along one side.
    const qreal filled = qMax(printed.width() / page.width(), printed.height() / page.height());
    QVERIFY2(filled > 0.8, qPrintable(QString::number(filled)));
}

void TestRezoRizaPictures::cancelledPrintWritesNothing()
{
    auto window = newWindow();
    addLights(*window, Points{{20, 20}});
    const QString pdf = path(QStringLiteral("layout.pdf"));
    // Sets up a PDF file, then returns false as a cancelled dialog does, so that file must not be
    // created.
    RezoRiza::setPrintDialogRunner([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    window->handlePrintAction();
    QVERIFY(!QFile::exists(pdf));
}

QTEST_MAIN(TestRezoRizaPictures)
#include "tst_rezorizapictures.moc"
