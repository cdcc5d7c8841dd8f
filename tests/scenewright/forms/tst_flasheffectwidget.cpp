/*
 * Checks FlashEffectWidget, the form for a FlashEffect that reads a folder of image frames. It
 * covers the layout, how the form shows an effect without writing to it, when each control writes
 * back, the Browse and Load buttons with their progress dialog, the preload toggle with its engine
 * pause, and the transparent colour dialog. initTestCase sets up a temporary home and frame area
 * and loads the shared map. init clears settings, and cleanup resets ShellHooks and
 * EffectFormFactory and runs pending deletions so nothing set by one test carries into the next.
 * frames writes real PNG folders into m_dir, ShellHooks stands in for the folder dialog, and
 * ColourDialogDriver drives the colour picker.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "editortesting.h"
#include "effectengine.h"
#include "effectform.h"
#include "effectformfactory.h"
#include "flasheffect.h"
#include "flasheffectwidget.h"
#include "formtesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "vtcolorpickerutils.h"
#include "windowtesting.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

// Lets VtColor serve as a column type in the colour test's data table and be fetched with QFETCH.
Q_DECLARE_METATYPE(VtColor)

using namespace ColourDialogDriver;
using namespace EditorTesting;

class TestFlashEffectWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formLooksAsItShould();
    void loadingShowsTheEffectAndWritesNothing();
    void storedValuesHeldToTheControls_data();
    void storedValuesHeldToTheControls();
    void factoryAndShowEditor();
    void browse_data();
    void browse();
    void loadWithPreload_data();
    void loadWithPreload();
    void secondProgressDialogIgnored();
    void preloadSignalsAroundTheReload();
    void preloadPausesTheShowEngine();
    void framesPerSecond();
    void offsetsWriteWhenEditingEnds_data();
    void offsetsWriteWhenEditingEnds();
    void scaleWrittenOnReturnOnly_data();
    void scaleWrittenOnReturnOnly();
    void pickedColourWrittenWhole_data();
    void pickedColourWrittenWhole();
    void cancelGivesTheEffectItsOwnColour_data();
    void cancelGivesTheEffectItsOwnColour();
    void badFoldersKeepTheLabels_data();
    void badFoldersKeepTheLabels();

private:
    // A folder of count frames of w x h named frame1.png, frame2.png, ...
    QString frames(const QString& name, int count, int w = 64, int h = 48);
    // Builds an effect over ShowFixture::NorthChase with an optional frame folder and preload
    // flag; frames are read only when a test asks for a load.
    std::unique_ptr<FlashEffect> newEffect(const QString& folder = QString(), bool preload = false);
    // Shows the form in an active window so that focus moves end editing.
    bool activate(QWidget& form);

    // Made the home folder by FormTesting::isolateHome in initTestCase.
    QTemporaryDir m_home;
    // Holds every frame folder frames writes; it and its contents go when the test object does.
    QTemporaryDir m_dir;
    // Loaded once for the whole run; every effect points into it.
    std::unique_ptr<MapModel> m_model;
};

void TestFlashEffectWidget::initTestCase()
{
    // Registers VtColor at run time, in addition to the compile-time declaration.
    qRegisterMetaType<VtColor>();
    QVERIFY(m_dir.isValid());
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestFlashEffectWidget::init()
{
    // Runs before every test, so no test starts with settings another one stored.
    QSettings().clear();
}

void TestFlashEffectWidget::cleanup()
{
    // Drops any folder chooser a test installed, so a later Browse cannot reach a stub whose
    // captured locals are gone.
    ShellHooks::reset();
    EffectFormFactory::reset();
    // Deletes objects queued with deleteLater now, since no event loop runs between tests to do
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TestFlashEffectWidget::frames(const QString& name, int count, int w, int h)
{
    const QString path = m_dir.filePath(name);
    // Clears the folder first because names are reused across rows, so a folder always holds
    // exactly count frames.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    for (int i = 1; i <= count; ++i) {
        QImage image(w, h, QImage::Format_RGB32);
        // Each frame gets its own red level, for example 30 for frame 3, so the frames differ.
        image.fill(QColor(i * 10 % 256, 0, 0));
        image.save(path + QStringLiteral("/frame%1.png").arg(i));
    }
    return path;
}

std::unique_ptr<FlashEffect> TestFlashEffectWidget::newEffect(const QString& folder, bool preload)
{
    auto effect = std::make_unique<FlashEffect>(m_model.get(), ShowFixture::NorthChase, nullptr);
    // Preload first: with no folder yet nothing is read.
    effect->setPreload(preload);
    effect->setAnimationDir(folder);
    return effect;
}

bool TestFlashEffectWidget::activate(QWidget& form)
{
    // Show and activate together let setFocus and focus changes reach the widgets, which
    // editing-end handling needs.
    form.show();
    QApplication::setActiveWindow(&form);
    return QTest::qWaitForWindowActive(&form);
}

void TestFlashEffectWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    FlashEffectWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Animation"));
    QCOMPARE(form.minimumSize(), QSize(487, 380));
    // The form opens at its minimum size.
    QCOMPARE(form.size(), QSize(487, 380));
    QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
    QStringList titles;
    for (const char* name : {"groupBox10", "groupBox11", "groupBox12", "groupBox13"}) {
        auto* box = form.findChild<QGroupBox*>(QLatin1String(name));
        QVERIFY(box);
        titles << box->title();
    }
    QCOMPARE(titles, (QStringList{"Animation", "Timing", "Geometry", "Colors"}));
    auto* folder = form.findChild<QLineEdit*>(QStringLiteral("m_animationDirLineEdit"));
    QVERIFY(folder && folder->isReadOnly());
    auto* fps = form.findChild<QSpinBox*>(QStringLiteral("m_fpsSpinBox"));
    QVERIFY(fps);
    QCOMPARE(fps->minimum(), 1);
    QCOMPARE(fps->maximum(), 40);
    for (const char* name : {"m_xOffsetSpinBox", "m_yOffsetSpinBox"}) {
        auto* offset = form.findChild<QSpinBox*>(QLatin1String(name));
        QVERIFY(offset);
        QCOMPARE(offset->minimum(), -1000);
        QCOMPARE(offset->maximum(), 1000);
    }
    auto* count = form.findChild<QLabel*>(QStringLiteral("m_frameCountLabel"));
    QVERIFY(count);
    QCOMPARE(count->frameShadow(), QFrame::Sunken);
    QCOMPARE(count->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("m_transColorButton"))->text(),
             QStringLiteral("Choose Color"));
    QCOMPARE(form.findChild<QCheckBox*>(QStringLiteral("m_transparentCheckbox"))->text(),
             QStringLiteral("Enabled"));
    QCOMPARE(form.swatch()->minimumSize(), QSize(20, 20));
    QCOMPARE(form.swatch()->maximumSize(), QSize(20, 20));
}

void TestFlashEffectWidget::loadingShowsTheEffectAndWritesNothing()
{
    const QString folder = frames(QStringLiteral("three"), 3);
    auto effect = newEffect(folder);
    effect->handleLoadClicked();
    effect->setFps(60);
    effect->setXOffset(2.7);
    effect->setYOffset(-2.7);
    effect->setScale(1.25);
    effect->setSmooth(false);
    effect->setTransparencyEnabled(true);
    // Full-precision colour with a profile and half alpha, so the 8-bit field copy differs from
    // it.
    const VtColor colour = VtColor::fromRgbF(0.2, 0.4, 0.6, 0.5, ColorUtils::TintlockProfileID(26));
    effect->setTransparentColor(colour);
    const QString before = ShowElement::text(*effect);
    QSignalSpy notices(effect.get(), &Effect::cycleTimeChanged);
    QSignalSpy counts(effect.get(), &FlashEffect::updateFrameCount);

    FlashEffectWidget form(effect.get(), m_model.get());
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("m_animationDirLineEdit"))->text(), folder);
    // The effect's 60 shows as the spin box maximum of 40; the effect still reports 60 further
    // down.
    QCOMPARE(form.findChild<QSpinBox*>(QStringLiteral("m_fpsSpinBox"))->value(), 40);
    // Offsets 2.7 and -2.7 show as 2 and -2: truncated toward zero, not rounded.
    QCOMPARE(form.findChild<QSpinBox*>(QStringLiteral("m_xOffsetSpinBox"))->text(), QStringLiteral("2"));
    QCOMPARE(form.findChild<QSpinBox*>(QStringLiteral("m_yOffsetSpinBox"))->text(), QStringLiteral("-2"));
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("m_scaleFactorEdit"))->text(), QStringLiteral("1.25"));
    QVERIFY(!form.findChild<QCheckBox*>(QStringLiteral("m_smoothCheckBox"))->isChecked());
    QVERIFY(form.findChild<QCheckBox*>(QStringLiteral("m_transparentCheckbox"))->isChecked());
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("m_frameCountLabel"))->text(), QStringLiteral("3"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("m_imageSizeLabel"))->text(), QStringLiteral("64 x 48"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("m_outputSizeLabel"))->text(), effect->getOutputSize());
    // The field keeps the 8-bit copy; the swatch shows the colour itself.
    QCOMPARE(form.color().aName(), VtColor::fromRgb8(colour.red8(), colour.green8(), colour.blue8()).aName());
    QCOMPARE(form.swatch()->palette().brush(QPalette::Active, form.swatch()->backgroundRole()).color(),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour));

    // Building the form emitted no cycle notice and no frame count, and the effect's stored text
    // is unchanged.
    QCOMPARE(notices.count(), 0);
    QCOMPARE(counts.count(), 0);
    QCOMPARE(effect->getFps(), 60u);
    QCOMPARE(effect->getXOffset(), 2.7);
    QCOMPARE(ShowElement::text(*effect), before);
}

void TestFlashEffectWidget::storedValuesHeldToTheControls_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    // Each row stores one text in all three fields; shown is what both offset spin boxes must then
    // display.
    QTest::newRow("nan") << "nan" << 0;
    QTest::newRow("inf") << "inf" << 0;
    QTest::newRow("1e12") << "1e12" << 1000;
    QTest::newRow("-1e12") << "-1e12" << -1000;
    QTest::newRow("999.9") << "999.9" << 999;
}

void TestFlashEffectWidget::storedValuesHeldToTheControls()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    auto effect = newEffect();
    FormTesting::loadWithText(*effect, {"xoffset", "yoffset", "scale"}, stored);
    FlashEffectWidget form(effect.get(), m_model.get());
    QCOMPARE(form.findChild<QSpinBox*>(QStringLiteral("m_xOffsetSpinBox"))->value(), shown);
    QCOMPARE(form.findChild<QSpinBox*>(QStringLiteral("m_yOffsetSpinBox"))->value(), shown);
    // Whatever scale the effect ended up with, the edit shows its formatNumber text.
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("m_scaleFactorEdit"))->text(),
             EffectForm::formatNumber(effect->getScale()));

    // The conversion itself, for values no effect keeps.
    QCOMPARE(EffectForm::truncateToRange(std::numeric_limits<double>::quiet_NaN(), -5, 5), 0);
    QCOMPARE(EffectForm::truncateToRange(std::numeric_limits<double>::infinity(), -5, 5), 5);
    QCOMPARE(EffectForm::truncateToRange(-std::numeric_limits<double>::infinity(), -5, 5), -5);
    QCOMPARE(EffectForm::truncateToRange(std::numeric_limits<double>::quiet_NaN(), 1, 5), 1);
    QCOMPARE(EffectForm::truncateToRange(-4.9, -5, 5), -4);
}

void TestFlashEffectWidget::factoryAndShowEditor()
{
    auto effect = newEffect();
    std::unique_ptr<QWidget> made(EffectFormFactory::makeForm(AnimationType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<FlashEffectWidget*>(made.get()));

    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    // A lone Animation effect under a fresh root becomes row 1 of the editor.
    Effect* film = makeEffect(m_model.get(), QStringLiteral("Animation"), 1, QStringLiteral("Film"), 0,
                              ShowFixture::NorthChase);
    QVERIFY(film);
    root->addChild(film);
    Editor editor = makeEditor(m_model.get(), std::move(root));
    QSignalSpy pauses(editor.widget.get(), &MetaWidget::pauseEffectEngine);
    editor.table()->selectRow(editor.widget->getRow(1));
    auto* form = qobject_cast<FlashEffectWidget*>(editor.widget->effectWidget());
    QVERIFY(form);
    form->findChild<QCheckBox*>(QStringLiteral("m_preloadCheckBox"))->click();
    // Clicking preload asks the engine to pause and then to resume, in that order.
    QCOMPARE(pauses.count(), 2);
    QCOMPARE(pauses.at(0).at(0).toBool(), true);
    QCOMPARE(pauses.at(1).at(0).toBool(), false);
}

void TestFlashEffectWidget::browse_data()
{
    // Both folders are created here, with 2 and 5 frames, so any frame read during Browse would
    // change the count label.
    QTest::addColumn<QString>("start");  // the effect's folder before
    QTest::addColumn<QString>("answer"); // what the folder dialog gives
    QTest::addColumn<QString>("folder"); // the effect's folder after
    QTest::addColumn<int>("notices");
    const QString one = frames(QStringLiteral("browseOne"), 2);
    const QString two = frames(QStringLiteral("browseTwo"), 5);
    // An empty answer is a cancelled dialog and keeps the folder; choosing the folder already set
    // gives no cycle notice either.
    QTest::newRow("cancelled") << one << QString() << one << 0;
    QTest::newRow("another folder") << one << two << two << 1;
    QTest::newRow("the same folder") << one << one << one << 0;
    QTest::newRow("first folder") << QString() << two << two << 1;
}

void TestFlashEffectWidget::browse()
{
    QFETCH(QString, start);
    QFETCH(QString, answer);
    QFETCH(QString, folder);
    QFETCH(int, notices);
    auto effect = newEffect(start);
    effect->handleLoadClicked();
    FlashEffectWidget form(effect.get(), m_model.get());
    const QString countBefore = form.findChild<QLabel*>(QStringLiteral("m_frameCountLabel"))->text();
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    int calls = 0;
    // Stands in for the folder dialog, recording its arguments and returning the row's answer.
    ShellHooks::setFolderChooser([&](QWidget* parent, const QString& caption, const QString& from,
                                     QFileDialog::Options options) {
        ++calls;
        // QCOMPARE returns from the enclosing function on failure, so it sits in an inner void
        // lambda while the outer one can still return a QString.
        [&] {
            QCOMPARE(parent, static_cast<QWidget*>(&form));
            QCOMPARE(caption, QStringLiteral("Choose an Animation Directory."));
            QCOMPARE(from, start);
            // Only directories are offered, and the dialog opens at the current folder.
            QCOMPARE(int(options), int(QFileDialog::ShowDirsOnly));
        }();
        return answer;
    });
    form.findChild<QPushButton*>(QStringLiteral("m_browseButton"))->click();
    QCOMPARE(calls, 1);
    QCOMPARE(effect->getAnimationDir(), folder);
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("m_animationDirLineEdit"))->text(), folder);
    QCOMPARE(cycle.count(), notices);
    // Choosing a folder reads no frames.
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("m_frameCountLabel"))->text(), countBefore);
}

void TestFlashEffectWidget::loadWithPreload_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("preload");
    QTest::newRow("12 frames") << 12 << true;
    QTest::newRow("one frame") << 1 << true;
    QTest::newRow("preload off") << 12 << false;
}

void TestFlashEffectWidget::loadWithPreload()
{
    QFETCH(int, count);
    QFETCH(bool, preload);
    auto effect = newEffect(frames(QStringLiteral("load%1").arg(count), count), preload);
    FlashEffectWidget form(effect.get(), m_model.get());

    // Connected after the form: each runs once the form has handled it.
    QList<int> opened; // minimum, maximum
    QStringList seen;
    connect(effect.get(), &FlashEffect::initializeProgressDialog, &form, [&](int) {
        QProgressDialog* dialog = form.progressDialog();
        QVERIFY(dialog);
        opened << dialog->minimum() << dialog->maximum();
        QCOMPARE(dialog->parent(), static_cast<QObject*>(&form));
        QVERIFY(dialog->isModal());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->labelText(), QStringLiteral("Loading Animation frames..."));
        QVERIFY(!dialog->findChild<QPushButton*>());
    });
    connect(effect.get(), &FlashEffect::updateProgressDialog, &form, [&](int value) {
        QProgressDialog* dialog = form.progressDialog();
        // Records the dialog's value, or notes that it had already closed by the time this update
        // was handled.
        seen << (dialog ? QString::number(dialog->value()) : QStringLiteral("closed %1").arg(value));
    });
    form.findChild<QPushButton*>(QStringLiteral("m_loadButton"))->click();

    // With preload and 12 frames the dialog opens on 0 to 12, updates 1 to 11 leave it showing
    // that value, and update 12 closes it. One frame gives only "closed 1". Without preload no
    // dialog opens and no update comes.
    QStringList expected;
    if (preload) {
        QCOMPARE(opened, (QList<int>{0, count}));
        for (int i = 1; i < count; ++i)
            expected << QString::number(i);
        expected << QStringLiteral("closed %1").arg(count);
    } else {
        QVERIFY(opened.isEmpty());
    }
    QCOMPARE(seen, expected);
    // The finished dialog is gone from both the form's pointer and its children.
    QVERIFY(!form.progressDialog());
    QVERIFY(!form.findChild<QProgressDialog*>());
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("m_frameCountLabel"))->text(), QString::number(count));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("m_imageSizeLabel"))->text(), QStringLiteral("64 x 48"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("m_outputSizeLabel"))->text(), QStringLiteral("96 x 0"));
    QCOMPARE(effect->getOutputSize(), QStringLiteral("96 x 0"));
}

void TestFlashEffectWidget::secondProgressDialogIgnored()
{
    auto effect = newEffect();
    FlashEffectWidget form(effect.get(), m_model.get());
    // An update with no dialog open does nothing.
    form.handleUpdateProgressDialog(3); // none open: nothing
    QVERIFY(!form.progressDialog());
    form.handleInitializeProgressDialog(10);
    QPointer<QProgressDialog> first = form.progressDialog();
    QVERIFY(first);
    // A second open while one is showing is ignored: the first dialog stays with its maximum of
    // 10.
    form.handleInitializeProgressDialog(4);
    QCOMPARE(form.progressDialog(), first.data());
    QCOMPARE(first->maximum(), 10);
    form.handleUpdateProgressDialog(4);
    QVERIFY(first);
    QCOMPARE(first->value(), 4);
    // Reaching the maximum destroys the dialog before the call returns, which clears the QPointer.
    form.handleUpdateProgressDialog(10);
    QVERIFY(!first);
    QVERIFY(!form.progressDialog());
}

void TestFlashEffectWidget::preloadSignalsAroundTheReload()
{
    auto effect = newEffect(frames(QStringLiteral("order"), 4));
    effect->handleLoadClicked();
    FlashEffectWidget form(effect.get(), m_model.get());
    QStringList order;
    connect(&form, &FlashEffectWidget::flashEffectPreloadToggled,
            [&](bool on) { order << QStringLiteral("toggled %1").arg(on); });
    connect(effect.get(), &FlashEffect::updateFrameCount, [&](const QString& n) { order << "reload " + n; });
    auto* box = form.findChild<QCheckBox*>(QStringLiteral("m_preloadCheckBox"));
    box->click();
    // The toggled signal brackets the reload, true before and false after, whichever way the box
    // was clicked; it does not report the box's new state.
    QCOMPARE(order, (QStringList{"toggled 1", "reload 4", "toggled 0"}));
    QVERIFY(effect->getPreload());
    order.clear();
    box->click();
    QCOMPARE(order, (QStringList{"toggled 1", "reload 4", "toggled 0"}));
    QVERIFY(!effect->getPreload());
}

void TestFlashEffectWidget::preloadPausesTheShowEngine()
{
    // A full window with the fixture map and show, so that a real engine runs.
    auto window = WindowTesting::newWindow(ShowFixture::dataPath("fixture.map"),
                                           ShowFixture::dataPath("fixture.sho"));
    Effect* film = makeEffect(window->mapModel(), QStringLiteral("Animation"), 9, QStringLiteral("Film"), 5,
                              ShowFixture::NorthChase);
    QVERIFY(film);
    // A 3-frame folder, so the preload click has something to reload.
    static_cast<FlashEffect*>(film)->setAnimationDir(frames(QStringLiteral("engine"), 3));
    window->rootEffect()->addChild(film);
    MetaWidget* editor = window->metaWidget();
    editor->refreshMetaWidget();
    editor->effectTable()->selectRow(editor->getRow(9));
    auto* form = qobject_cast<FlashEffectWidget*>(editor->effectWidget());
    QVERIFY(form);
    // Resumes the engine, so that the check below can see whether the reload paused it.
    window->pause(false);
    QVERIFY(!window->engine()->getPaused());

    QList<bool> pausedDuringReload;
    connect(static_cast<FlashEffect*>(film), &FlashEffect::updateFrameCount,
            [&] { pausedDuringReload << window->engine()->getPaused(); });
    form->findChild<QCheckBox*>(QStringLiteral("m_preloadCheckBox"))->click();
    // The engine was paused while the frames reloaded and running again afterwards.
    QCOMPARE(pausedDuringReload, (QList<bool>{true}));
    QVERIFY(!window->engine()->getPaused());
}

void TestFlashEffectWidget::framesPerSecond()
{
    auto effect = newEffect();
    effect->setFps(60);
    FlashEffectWidget form(effect.get(), m_model.get());
    auto* fps = form.findChild<QSpinBox*>(QStringLiteral("m_fpsSpinBox"));
    // 60 shows as the maximum of 40 without being written back.
    QCOMPARE(fps->value(), 40);
    QCOMPARE(effect->getFps(), 60u);
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    // Each of the three changes below writes the new rate and emits one cycle notice: 25, then one
    // step down to 24, then 7.
    fps->setValue(25);
    QCOMPARE(effect->getFps(), 25u);
    fps->stepDown();
    QCOMPARE(effect->getFps(), 24u);
    form.setFpsSpinBox(7);
    QCOMPARE(effect->getFps(), 7u);
    QCOMPARE(cycle.count(), 3);
}

void TestFlashEffectWidget::offsetsWriteWhenEditingEnds_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("steps"); // arrow-key steps up
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<double>("written");
    // Nothing set: the offset from the file stays whole, and no reload.
    QTest::newRow("x: focus in and out") << "m_xOffsetSpinBox" << 2.7 << 0 << false << 2.7;
    QTest::newRow("y: focus in and out") << "m_yOffsetSpinBox" << -2.7 << 0 << false << -2.7;
    QTest::newRow("y: focus in, Return") << "m_yOffsetSpinBox" << -2.7 << 0 << true << -2.7;
    // 2.7 shows as 2, so two steps make 4; -2.7 shows as -2, so one step makes -1.
    QTest::newRow("x: two steps, focus out") << "m_xOffsetSpinBox" << 2.7 << 2 << false << 4.0;
    QTest::newRow("y: one step, Return") << "m_yOffsetSpinBox" << -2.7 << 1 << true << -1.0;
}

void TestFlashEffectWidget::offsetsWriteWhenEditingEnds()
{
    QFETCH(QString, spin);
    QFETCH(double, stored);
    QFETCH(int, steps);
    QFETCH(bool, byReturn);
    QFETCH(double, written);
    auto effect = newEffect(frames(QStringLiteral("offsets"), 2));
    effect->setXOffset(stored);
    effect->setYOffset(stored);
    effect->handleLoadClicked();
    FlashEffectWidget form(effect.get(), m_model.get());
    QVERIFY(activate(form));
    auto* box = form.findChild<QSpinBox*>(spin);
    const bool isX = spin == QLatin1String("m_xOffsetSpinBox");
    auto offset = [&] { return isX ? effect->getXOffset() : effect->getYOffset(); };
    QSignalSpy reloads(effect.get(), &FlashEffect::updateFrameCount);

    box->setFocus();
    QVERIFY(box->hasFocus());
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(box, Qt::Key_Up);
    // Arrow steps change only the spin box; nothing is written until editing ends.
    QCOMPARE(offset(), stored);
    QCOMPARE(reloads.count(), 0);
    if (byReturn)
        QTest::keyClick(box, Qt::Key_Return);
    else
        form.findChild<QLineEdit*>(QStringLiteral("m_scaleFactorEdit"))->setFocus();
    QCOMPARE(offset(), written);
    // A reload follows only when the written offset differs from the stored one.
    QCOMPARE(reloads.count(), written == stored ? 0 : 1);
    // The other offset is never touched.
    QCOMPARE(isX ? effect->getYOffset() : effect->getXOffset(), stored);
}

void TestFlashEffectWidget::scaleWrittenOnReturnOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<double>("scale");
    // Only Return with a valid number writes: a focus change, text that is not a number, an empty
    // field and a comma decimal all leave the default 1.0.
    QTest::newRow("1.5, Return") << "1.5" << true << 1.5;
    QTest::newRow("1.5, focus change") << "1.5" << false << 1.0;
    QTest::newRow("abc, Return") << "abc" << true << 1.0;
    QTest::newRow("empty, Return") << "" << true << 1.0;
    QTest::newRow("comma, Return") << "1,5" << true << 1.0;
}

void TestFlashEffectWidget::scaleWrittenOnReturnOnly()
{
    QFETCH(QString, typed);
    QFETCH(bool, byReturn);
    QFETCH(double, scale);
    auto effect = newEffect();
    FlashEffectWidget form(effect.get(), m_model.get());
    QVERIFY(activate(form));
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("m_scaleFactorEdit"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    // Typing alone writes nothing.
    QCOMPARE(effect->getScale(), 1.0);
    if (byReturn)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        form.findChild<QSpinBox*>(QStringLiteral("m_fpsSpinBox"))->setFocus();
    QCOMPARE(effect->getScale(), scale);
}

void TestFlashEffectWidget::pickedColourWrittenWhole_data()
{
    QTest::addColumn<VtColor>("picked");
    QTest::newRow("pure red") << VtColor(Qt::red);
    QTest::newRow("profile 26, alpha 0.5")
        << VtColor::fromRgbF(0.25, 0.5, 0.75, 0.5, ColorUtils::TintlockProfileID(26));
    QTest::newRow("16-bit") << VtColor::fromRgb16(1000, 30000, 65000);
}

void TestFlashEffectWidget::pickedColourWrittenWhole()
{
    QFETCH(VtColor, picked);
    auto effect = newEffect();
    effect->setTransparentColor(VtColor(Qt::blue));
    FlashEffectWidget form(effect.get(), m_model.get());
    FlashEffect* target = effect.get();
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Color"));
        pickMain(body, picked);
        // The pick is written to the effect while the dialog is still open, not only on Ok.
        QCOMPARE(target->getTransparentColor().aName(), picked.aName());
        end(dialog, body, Close::Ok);
    });
    form.findChild<QPushButton*>(QStringLiteral("m_transColorButton"))->click();
    QVERIFY(seen);
    QCOMPARE(effect->getTransparentColor().aName(), picked.aName());
    // The form's field keeps an 8-bit copy, and the swatch shows the screen form of the full
    // colour.
    QCOMPARE(form.color().aName(), VtColor::fromRgb8(picked.red8(), picked.green8(), picked.blue8()).aName());
    QCOMPARE(form.swatch()->palette().brush(QPalette::Active, form.swatch()->backgroundRole()).color(),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(picked));
}

void TestFlashEffectWidget::cancelGivesTheEffectItsOwnColour_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("cancel") << int(Close::Cancel);
    QTest::newRow("escape") << int(Close::Escape);
    QTest::newRow("close button") << int(Close::CloseButton);
}

void TestFlashEffectWidget::cancelGivesTheEffectItsOwnColour()
{
    QFETCH(int, how);
    const VtColor original = VtColor::fromRgbF(0.2, 0.4, 0.6, 0.5, ColorUtils::TintlockProfileID(26));
    auto effect = newEffect();
    effect->setTransparentColor(original);
    FlashEffectWidget form(effect.get(), m_model.get());
    // The field holds the 8-bit copy, which the check below shows differs from the effect's
    // colour.
    const VtColor field = form.color();
    QVERIFY(field.aName() != original.aName());
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        // The picker starts on the field's 8-bit colour.
        QCOMPARE(picker(body)->getColor().aName(), field.aName());
        // Both picks reach the effect while the dialog is open, so closing without Ok must put the
        // original back.
        pickMain(body, VtColor(Qt::red));
        pickMain(body, VtColor(0.3, 0.3));
        end(dialog, body, Close(how));
    });
    form.chooseTransColorClicked();
    // The effect gets back its own full colour, not the field's 8-bit copy.
    QCOMPARE(effect->getTransparentColor().aName(), original.aName());
    QCOMPARE(form.color().aName(), field.aName());
    QCOMPARE(form.swatch()->palette().brush(QPalette::Active, form.swatch()->backgroundRole()).color(),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(field));
}

void TestFlashEffectWidget::badFoldersKeepTheLabels_data()
{
    QTest::addColumn<QString>("kind");
    // Empty, missing and deleted folders leave all three labels as they were; folders whose files
    // are not readable images set the labels to the effect's own texts.
    QTest::addColumn<bool>("labelsKept"); // else they show the effect's own texts
    QTest::newRow("empty folder") << "empty" << true;
    QTest::newRow("missing folder") << "missing" << true;
    QTest::newRow("deleted after Browse") << "deleted" << true;
    QTest::newRow("not images") << "text" << false;
    QTest::newRow("corrupt PNG") << "corrupt" << false;
}

void TestFlashEffectWidget::badFoldersKeepTheLabels()
{
    QFETCH(QString, kind);
    QFETCH(bool, labelsKept);
    // Starts from a good 3-frame folder loaded with preload, so the labels have known values to
    // keep or lose.
    auto effect = newEffect(frames(QStringLiteral("good"), 3), true);
    effect->handleLoadClicked();
    FlashEffectWidget form(effect.get(), m_model.get());
    auto labels = [&form] {
        QStringList out;
        for (const char* name : {"m_frameCountLabel", "m_imageSizeLabel", "m_outputSizeLabel"})
            out << form.findChild<QLabel*>(QLatin1String(name))->text();
        return out;
    };
    const QStringList before = labels();
    QCOMPARE(before, (QStringList{"3", "64 x 48", "96 x 0"}));

    const QString bad = m_dir.filePath("bad-" + kind);
    QDir(bad).removeRecursively();
    if (kind != QLatin1String("missing"))
        QDir().mkpath(bad);
    if (kind == QLatin1String("deleted"))
        frames("bad-" + kind, 2);
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(bad + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    if (kind == QLatin1String("text")) {
        write("a.txt", "not a picture");
        write("b.txt", "nor this");
    } else if (kind == QLatin1String("corrupt")) {
        // A file named as a frame whose contents cannot be decoded as an image.
        write("frame1.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, '\x07'));
    }
    ShellHooks::setFolderChooser([&](QWidget*, const QString&, const QString&, QFileDialog::Options) {
        return bad;
    });
    form.findChild<QPushButton*>(QStringLiteral("m_browseButton"))->click();
    // Browse accepts the folder whatever it holds; only Load reads it.
    QCOMPARE(effect->getAnimationDir(), bad);
    if (kind == QLatin1String("deleted"))
        QVERIFY(QDir(bad).removeRecursively());
    form.findChild<QPushButton*>(QStringLiteral("m_loadButton"))->click();
    // No progress dialog is left open after the failed load.
    QVERIFY(!form.progressDialog());
    if (labelsKept)
        QCOMPARE(labels(), before);
    else
        QCOMPARE(labels(), (QStringList{effect->getFrameCount(), effect->getImageSize(), effect->getOutputSize()}));
}

QTEST_MAIN(TestFlashEffectWidget)
#include "tst_flasheffectwidget.moc"
