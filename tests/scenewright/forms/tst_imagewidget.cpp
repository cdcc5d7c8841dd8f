/*
 * Drives ImageWidget, the image scroll form, against real ImageEffect objects and checks what each
 * control writes back. Effects are placed in the map loaded once in initTestCase, and pictures are
 * written as PNG files into a temporary folder by png. The file chooser is replaced through
 * ShellHooks and the colour dialog is answered through ColourDialogDriver's whenOpen. Tests cover
 * the form's layout; that building it from an effect shows the effect's values and writes none;
 * how positions, scales and cycle time are read from text; browsing and loading an image; and
 * colour picks written live and restored unless the dialog ends with OK. init clears QSettings
 * before each test, and cleanup calls ShellHooks::reset and flushes deferred deletes after it.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "editortesting.h"
#include "effectformfactory.h"
#include "formtesting.h"
#include "imageeffect.h"
#include "imagewidget.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "vtcolorpickerutils.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// Lets VtColor be held in a QVariant; initTestCase also registers it at run time.
Q_DECLARE_METATYPE(VtColor)

using namespace ColourDialogDriver;
using namespace EditorTesting;

namespace {

// Object names of the four position spin boxes, in the order start X, start Y, end X, end Y, which
// positionsWrite's value lambda follows.
const char* const Positions[] = {"m_startXSpinBox", "m_startYSpinBox", "m_endXSpinBox", "m_endYSpinBox"};

} // namespace

class TestImageWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formLooksAsItShould();
    void loadingShowsTheEffectAndWritesNothing();
    void storedPositionsHeldToTheRange_data();
    void storedPositionsHeldToTheRange();
    void factoryMakesTheForm();
    void browse_data();
    void browse();
    void loadUpdatesTheOutputSize_data();
    void loadUpdatesTheOutputSize();
    void cycleTime_data();
    void cycleTime();
    void positionsWrite();
    void scalesWriteEveryKeystroke();
    void singleSetters();
    void coloursLiveAndRestored_data();
    void coloursLiveAndRestored();
    void unknownKeyWritesNothing();

private:
    std::unique_ptr<ImageEffect> newEffect(quint64 group = ShowFixture::NorthChase);
    QString png(const QString& name, int w, int h);
    QLineEdit* edit(ImageWidget& form, const char* name)
    {
        return form.findChild<QLineEdit*>(QLatin1String(name));
    }
    // The label must exist: the result of findChild is used without a check.
    QString text(ImageWidget& form, const char* label)
    {
        return form.findChild<QLabel*>(QLatin1String(label))->text();
    }

    QTemporaryDir m_home;
    // Holds the PNG files that png and browse_data write.
    QTemporaryDir m_dir;
    std::unique_ptr<MapModel> m_model;
};

void TestImageWidget::initTestCase()
{
    qRegisterMetaType<VtColor>();
    // Checked first, since later writes into the folder would fail without it.
    QVERIFY(m_dir.isValid());
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestImageWidget::init()
{
    // Runs before each test, so settings one test stores are not seen by the next.
    QSettings().clear();
}

void TestImageWidget::cleanup()
{
    ShellHooks::reset();
    // Also runs after rows that set a file chooser through ShellHooks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<ImageEffect> TestImageWidget::newEffect(quint64 group)
{
    // NorthChase unless a test passes another group, as loadUpdatesTheOutputSize does.
    return std::make_unique<ImageEffect>(m_model.get(), group, nullptr);
}

QString TestImageWidget::png(const QString& name, int w, int h)
{
    // Writing to a name already used replaces that file, which loadUpdatesTheOutputSize relies on
    // to change the picture behind one path.
    const QString path = m_dir.filePath(name);
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The return of save is not checked; the path is returned in any case.
    picture.save(path);
    return path;
}

void TestImageWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    ImageWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Image Scroll"));
    QCOMPARE(form.minimumSize(), QSize(487, 380));
    QCOMPARE(form.size(), QSize(487, 380));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QStringList titles;
    for (const char* name : {"groupBox10", "groupBox11", "groupBox12", "groupBox13"})
        titles << form.findChild<QGroupBox*>(QLatin1String(name))->title();
    QCOMPARE(titles, (QStringList{"Image", "Timing", "Geometry", "Colors"}));
    QVERIFY(edit(form, "m_imageFileLineEdit")->isReadOnly());
    QCOMPARE(edit(form, "m_cycleTimeEdit")->minimumWidth(), 60);
    QCOMPARE(edit(form, "m_cycleTimeEdit")->maximumWidth(), 60);
    // Neither field has a validator, so any text, number or not, reaches the form's handlers.
    QVERIFY(!edit(form, "m_cycleTimeEdit")->validator());
    QVERIFY(!edit(form, "m_startScaleEdit")->validator());
    for (const char* name : Positions) {
        auto* box = form.findChild<QSpinBox*>(QLatin1String(name));
        QVERIFY(box);
        // Every position box covers -9999 to 9999; positionsWrite and
        // storedPositionsHeldToTheRange both count on these limits.
        QCOMPARE(box->minimum(), -9999);
        QCOMPARE(box->maximum(), 9999);
    }
    QCOMPARE(form.trSwatch()->maximumSize(), QSize(20, 20));
    QCOMPARE(form.bgSwatch()->frameShadow(), QFrame::Sunken);
    QCOMPARE(form.findChild<QCheckBox*>(QStringLiteral("m_transparentCheckbox"))->text(),
             QStringLiteral("Enabled"));
}

void TestImageWidget::loadingShowsTheEffectAndWritesNothing()
{
    auto effect = newEffect();
    const QString file = png(QStringLiteral("shown.png"), 40, 30);
    effect->setImageFile(file);
    // Stored as 10900 ms, as the check near the end shows.
    effect->setCycleTime(10.9);
    effect->setStartX(12.5);
    effect->setStartY(-40);
    effect->setEndX(-12.5);
    effect->setEndY(7);
    effect->setStartScale(0.125);
    // Large enough that the field shows it in exponent form.
    effect->setEndScale(1234567);
    effect->setSmooth(false);
    effect->setTransparencyEnabled(true);
    // Carries alpha and a colour profile, which the form's transparent field does not keep in its
    // copy.
    const VtColor tr = VtColor::fromRgbF(0.2, 0.4, 0.6, 0.5, ColorUtils::TintlockProfileID(26));
    const VtColor bg = VtColor::fromRgb16(1000, 2000, 3000);
    effect->setTransparentColor(tr);
    effect->setBackgroundColor(bg);
    // Snapshot of the effect's whole text, compared again once the form has been built.
    const QString before = ShowElement::text(*effect);
    // The spy exists before the form, so a write made while building would be counted.
    QSignalSpy notices(effect.get(), &Effect::cycleTimeChanged);

    ImageWidget form(effect.get(), m_model.get());
    // The field shows whole seconds: 10900 ms gives "10", the fraction dropped.
    QCOMPARE(edit(form, "m_cycleTimeEdit")->text(), QStringLiteral("10"));
    QList<int> shown;
    for (const char* name : Positions)
        shown << form.findChild<QSpinBox*>(QLatin1String(name))->value();
    // 12.5 shows as 12 and -12.5 as -12: the fraction is cut toward zero.
    QCOMPARE(shown, (QList<int>{12, -40, -12, 7}));
    QCOMPARE(edit(form, "m_startScaleEdit")->text(), QStringLiteral("0.125"));
    // 1234567 is shown with six significant digits.
    QCOMPARE(edit(form, "m_endScaleEdit")->text(), QStringLiteral("1.23457e+06"));
    QVERIFY(!form.findChild<QCheckBox*>(QStringLiteral("m_smoothCheckBox"))->isChecked());
    QVERIFY(form.findChild<QCheckBox*>(QStringLiteral("m_transparentCheckbox"))->isChecked());
    QCOMPARE(edit(form, "m_imageFileLineEdit")->text(), file);
    QCOMPARE(text(form, "m_imageSizeLabel"), QStringLiteral("40 x 30"));
    QCOMPARE(text(form, "m_outputSizeLabel"), effect->getOutputSize());
    // The transparent field holds a copy made from tr's 8-bit red, green and blue alone.
    QCOMPARE(form.trColor().aName(), VtColor::fromRgb8(tr.red8(), tr.green8(), tr.blue8()).aName());
    QCOMPARE(form.bgColor().aName(), bg.aName());
    // The swatch is painted from tr itself, not from the field's 8-bit copy.
    QCOMPARE(form.trSwatch()->palette().brush(QPalette::Active, form.trSwatch()->backgroundRole()).color(),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(tr));

    QCOMPARE(notices.count(), 0);
    // Though the field shows "10", the stored 10900 ms is not written back.
    QCOMPARE(effect->getCycleTime(), 10900u);
    QCOMPARE(effect->getStartX(), 12.5);
    QCOMPARE(ShowElement::text(*effect), before);
}

void TestImageWidget::storedPositionsHeldToTheRange_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    // Values that are no finite number show as 0.
    QTest::newRow("nan") << "nan" << 0;
    QTest::newRow("inf") << "inf" << 0;
    // Values past the range show clamped to 9999 or -9999.
    QTest::newRow("1e12") << "1e12" << 9999;
    QTest::newRow("-1e12") << "-1e12" << -9999;
    QTest::newRow("exponent form") << "1.5e3" << 1500;
}

void TestImageWidget::storedPositionsHeldToTheRange()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    auto effect = newEffect();
    // The same text is stored under all four position keys.
    FormTesting::loadWithText(*effect, {"startx", "starty", "endx", "endy"}, stored);
    ImageWidget form(effect.get(), m_model.get());
    for (const char* name : Positions)
        QCOMPARE(form.findChild<QSpinBox*>(QLatin1String(name))->value(), shown);
}

void TestImageWidget::factoryMakesTheForm()
{
    auto effect = newEffect();
    // The factory returns a new widget; the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QWidget> made(EffectFormFactory::makeForm(ImageScrollType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<ImageWidget*>(made.get()));
}

void TestImageWidget::browse_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("file");      // the effect's file and the entry after
    QTest::addColumn<QString>("imageSize"); // the label after
    const QString picture = png(QStringLiteral("forty.png"), 40, 30);
    const QString notPicture = m_dir.filePath(QStringLiteral("broken.png"));
    // A file with a .png name whose contents are no image.
    QFile broken(notPicture);
    broken.open(QIODevice::WriteOnly);
    broken.write("\x89PNG not really");
    broken.close();
    // Made here for browse, which points its effect at this file before building the form.
    const QString first = png(QStringLiteral("first.png"), 8, 6);
    // An empty answer stands for a cancelled chooser: the file and the 8 x 6 size stay.
    QTest::newRow("cancelled") << QString() << first << "8 x 6";
    QTest::newRow("a 40 x 30 PNG") << picture << picture << "40 x 30";
    // The path is taken even though no image can be read from it, and the size label keeps 8 x 6.
    QTest::newRow("not an image") << notPicture << notPicture << "8 x 6";
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("gone.png"))
                                  << m_dir.filePath(QStringLiteral("gone.png")) << "8 x 6";
}

void TestImageWidget::browse()
{
    QFETCH(QString, answer);
    QFETCH(QString, file);
    QFETCH(QString, imageSize);
    auto effect = newEffect();
    effect->setImageFile(m_dir.filePath(QStringLiteral("first.png")));
    // Loads first.png into the effect before the form is built, so the size label starts at 8 x 6.
    effect->handleLoadClicked();
    ImageWidget form(effect.get(), m_model.get());
    const QString outputBefore = text(form, "m_outputSizeLabel");
    int calls = 0;
    ShellHooks::setOpenFileChooser(
        [&](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
            ++calls;
            // QCOMPARE and QVERIFY return from the function they sit in on failure, so they run in
            // an inner lambda returning void, and the chooser still returns answer.
            [&] {
                QCOMPARE(parent, static_cast<QWidget*>(&form));
                QCOMPARE(caption, QStringLiteral("Image File Browser"));
                QVERIFY(folder.isEmpty());
                QCOMPARE(filter, QStringLiteral("Images (*.png *.xpm *.jpg *.bmp)"));
            }();
            return answer;
        });
    form.findChild<QPushButton*>(QStringLiteral("m_browseButton"))->click();
    // One click asks the chooser exactly once.
    QCOMPARE(calls, 1);
    QCOMPARE(effect->getImageFile(), file);
    QCOMPARE(edit(form, "m_imageFileLineEdit")->text(), file);
    QCOMPARE(text(form, "m_imageSizeLabel"), imageSize);
    // The output size waits for Load.
    QCOMPARE(text(form, "m_outputSizeLabel"), outputBefore);
}

void TestImageWidget::loadUpdatesTheOutputSize_data()
{
    QTest::addColumn<quint64>("group");
    QTest::addColumn<bool>("changes");
    QTest::newRow("group in the map") << quint64(ShowFixture::AllLights) << true;
    // Per the row name, a group the map does not hold: Load then changes neither label.
    QTest::newRow("group missing") << quint64(0xdeadbeef) << false;
}

void TestImageWidget::loadUpdatesTheOutputSize()
{
    QFETCH(quint64, group);
    QFETCH(bool, changes);
    auto effect = newEffect(group);
    ImageWidget form(effect.get(), m_model.get());
    // The output size starts at 0 x 0 before any Load.
    QCOMPARE(text(form, "m_outputSizeLabel"), QStringLiteral("0 x 0"));
    ShellHooks::setOpenFileChooser([&](QWidget*, const QString&, const QString&, const QString&) {
        // The chooser writes a fresh 16 x 12 picture and returns its path.
        return png(QStringLiteral("load.png"), 16, 12);
    });
    form.findChild<QPushButton*>(QStringLiteral("m_browseButton"))->click();
    const QString imageSize = text(form, "m_imageSizeLabel");
    QCOMPARE(imageSize, QStringLiteral("16 x 12"));
    QFile::remove(m_dir.filePath(QStringLiteral("load.png")));
    // Swaps the picture behind the same path for a 20 x 10 one, so Load has to read the file again
    // for the label to change.
    png(QStringLiteral("load.png"), 20, 10);
    form.findChild<QPushButton*>(QStringLiteral("m_loadButton"))->click();
    if (changes) {
        QVERIFY(text(form, "m_outputSizeLabel") != QStringLiteral("0 x 0"));
        QCOMPARE(text(form, "m_outputSizeLabel"), effect->getOutputSize());
        QCOMPARE(text(form, "m_imageSizeLabel"), QStringLiteral("20 x 10"));
    } else {
        QCOMPARE(text(form, "m_outputSizeLabel"), QStringLiteral("0 x 0"));
        QCOMPARE(text(form, "m_imageSizeLabel"), imageSize);
    }
}

void TestImageWidget::cycleTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<uint>>("written"); // cycle lengths in ms, in order
    // Typed one key at a time: "1" writes 1000 ms, then "12" writes 12000.
    QTest::newRow("12") << "12" << QList<uint>{1000, 12000};
    // "1" writes 1000; "1." and "1.5" are no whole numbers and write nothing.
    QTest::newRow("1.5") << "1.5" << QList<uint>{1000};
    // Zero is never written.
    QTest::newRow("0") << "0" << QList<uint>{};
    QTest::newRow("abc") << "abc" << QList<uint>{};
    // "-" and "-1" write nothing: negative cycle times are not taken.
    QTest::newRow("-1") << "-1" << QList<uint>{};
    // "0" and "00" write nothing; "007" reads as 7 and writes 7000.
    QTest::newRow("007") << "007" << QList<uint>{7000};
}

void TestImageWidget::cycleTime()
{
    QFETCH(QString, typed);
    QFETCH(QList<uint>, written);
    auto effect = newEffect();
    effect->setCycleTime(10.9);
    ImageWidget form(effect.get(), m_model.get());
    QLineEdit* field = edit(form, "m_cycleTimeEdit");
    QSignalSpy notices(effect.get(), &Effect::cycleTimeChanged);
    // Clearing the field writes nothing.
    field->clear();
    QCOMPARE(notices.count(), 0);
    QCOMPARE(effect->getCycleTime(), 10900u);
    // Returns the cycle lengths written while the text is typed, in order.
    QCOMPARE(FormTesting::cycleTimesWhileTyping(field, effect.get(), typed), written);
    // With nothing written the 10900 ms set before the form was built must remain.
    QCOMPARE(effect->getCycleTime(), written.isEmpty() ? 10900u : written.last());
}

void TestImageWidget::positionsWrite()
{
    auto effect = newEffect();
    ImageWidget form(effect.get(), m_model.get());
    auto value = [&](int i) {
        switch (i) {
        case 0:
            return effect->getStartX();
        case 1:
            return effect->getStartY();
        case 2:
            return effect->getEndX();
        default:
            return effect->getEndY();
        }
    };
    for (int i = 0; i < 4; ++i) {
        auto* box = form.findChild<QSpinBox*>(QLatin1String(Positions[i]));
        // Box i goes to -40 - i: start X to -40, start Y to -41, and so on; setValue writes at
        // once, without Return.
        box->setValue(-40 - i);
        QCOMPARE(value(i), double(-40 - i));
        // One step up writes -39 - i.
        box->stepUp();
        QCOMPARE(value(i), double(-39 - i));
        // The box clamps 20000 to its maximum, and 9999 is what reaches the effect.
        box->setValue(20000);
        QCOMPARE(value(i), 9999.0);
    }
}

void TestImageWidget::scalesWriteEveryKeystroke()
{
    auto effect = newEffect();
    effect->setStartScale(3.0);
    effect->setEndScale(4.0);
    ImageWidget form(effect.get(), m_model.get());
    for (const char* name : {"m_startScaleEdit", "m_endScaleEdit"}) {
        const bool start = QLatin1String(name) == QLatin1String("m_startScaleEdit");
        auto scale = [&] { return start ? effect->getStartScale() : effect->getEndScale(); };
        QLineEdit* field = edit(form, name);
        // Unlike the cycle time, clearing a scale field writes 0.
        field->clear();
        QCOMPARE(scale(), 0.0);
        QList<double> seen;
        // Each keystroke writes what the text reads so far: "2" gives 2, "2." still 2, "2.5" gives
        // 2.5.
        for (QChar c : QStringLiteral("2.5")) {
            QTest::keyClick(field, c.toLatin1());
            seen << scale();
        }
        QCOMPARE(seen, (QList<double>{2.0, 2.0, 2.5}));
        // "2.5x" reads as no number and writes 0.
        QTest::keyClicks(field, QStringLiteral("x"));
        QCOMPARE(scale(), 0.0);
    }
}

void TestImageWidget::singleSetters()
{
    auto effect = newEffect();
    ImageWidget form(effect.get(), m_model.get());
    // The form's setters take text like the fields do: "4" seconds becomes 4000 ms.
    form.setCycleTime(QStringLiteral("4"));
    QCOMPARE(effect->getCycleTime(), 4000u);
    form.setStartX(QStringLiteral("-25"));
    QCOMPARE(effect->getStartX(), -25.0);
    form.setStartX(QStringLiteral("2.5")); // not a decimal integer: 0
    QCOMPARE(effect->getStartX(), 0.0);
    form.setEndY(QStringLiteral("17"));
    QCOMPARE(effect->getEndY(), 17.0);
    form.setEndScale(QStringLiteral("0.5"));
    QCOMPARE(effect->getEndScale(), 0.5);
    form.setSmooth(false);
    QVERIFY(!effect->getSmooth());
    form.setTransparent(true);
    QVERIFY(effect->getTransparencyEnabled());
    // Setting the file through the form leaves the effect's image file empty.
    form.setImageFile(QStringLiteral("elsewhere.png"));
    QVERIFY(effect->getImageFile().isEmpty());
    // Sets the label text directly; nothing is computed from it.
    form.setOutputSizeLabel(QStringLiteral("3 x 4"));
    QCOMPARE(text(form, "m_outputSizeLabel"), QStringLiteral("3 x 4"));
}

void TestImageWidget::coloursLiveAndRestored_data()
{
    QTest::addColumn<bool>("transparent");
    // The close mode is stored as an int so the column needs no metatype of its own.
    QTest::addColumn<int>("how");
    QTest::newRow("transparent, OK") << true << int(Close::Ok);
    QTest::newRow("transparent, Cancel") << true << int(Close::Cancel);
    QTest::newRow("transparent, Escape") << true << int(Close::Escape);
    QTest::newRow("background, OK") << false << int(Close::Ok);
    QTest::newRow("background, Cancel") << false << int(Close::Cancel);
    QTest::newRow("background, close button") << false << int(Close::CloseButton);
}

void TestImageWidget::coloursLiveAndRestored()
{
    QFETCH(bool, transparent);
    QFETCH(int, how);
    // Both starting colours carry alpha and a profile, so restoring them must give back more than
    // 8-bit channels.
    const VtColor tr = VtColor::fromRgbF(0.2, 0.4, 0.6, 0.5, ColorUtils::TintlockProfileID(26));
    const VtColor bg = VtColor::fromRgbF(0.1, 0.7, 0.3, 0.25, ColorUtils::TintlockProfileID(26));
    // A colour from 16-bit channels, picked last.
    const VtColor last = VtColor::fromRgb16(100, 200, 65000);
    auto effect = newEffect();
    effect->setTransparentColor(tr);
    effect->setBackgroundColor(bg);
    ImageWidget form(effect.get(), m_model.get());
    ImageEffect* target = effect.get();
    // The transparent field's 8-bit copy as the form holds it before the dialog opens.
    const VtColor trField = form.trColor();
    auto current = [&] {
        return transparent ? target->getTransparentColor().aName() : target->getBackgroundColor().aName();
    };
    auto other = [&] {
        return transparent ? target->getBackgroundColor().aName() : target->getTransparentColor().aName();
    };
    // The colour the dialog does not edit; it must stay the same through every pick and close.
    const QString otherBefore = other();
    // Registered before the click; it runs once the dialog is open.
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        // The transparent field hands its 8-bit copy to the picker.
        QCOMPARE(picker(body)->getColor().aName(), transparent ? trField.aName() : bg.aName());
        // Each pick is written to the effect at once, while the dialog is still open.
        pickMain(body, VtColor(Qt::red));
        QCOMPARE(current(), VtColor(Qt::red).aName());
        pickMain(body, last);
        QCOMPARE(current(), last.aName());
        QCOMPARE(other(), otherBefore);
        // Closes the dialog the way the row names: OK, Cancel, Escape or the close button.
        end(dialog, body, Close(how));
    });
    form.findChild<QPushButton*>(transparent ? QStringLiteral("m_transColorButton")
                                             : QStringLiteral("m_bgColorButton"))
        ->click();
    QCOMPARE(other(), otherBefore);
    if (how == int(Close::Ok)) {
        QCOMPARE(current(), last.aName());
        // After OK the transparent field holds an 8-bit copy of last, the background field holds
        // last exactly.
        if (transparent)
            QCOMPARE(form.trColor().aName(), VtColor::fromRgb8(last.red8(), last.green8(), last.blue8()).aName());
        else
            QCOMPARE(form.bgColor().aName(), last.aName());
    } else {
        // Both fields give the effect its exact colour back.
        QCOMPARE(current(), transparent ? tr.aName() : bg.aName());
        QCOMPARE(form.trColor().aName(), trField.aName());
        QCOMPARE(form.bgColor().aName(), bg.aName());
        // The swatch is repainted from the restored field colour.
        QFrame* swatch = transparent ? form.trSwatch() : form.bgSwatch();
        QCOMPARE(swatch->palette().brush(QPalette::Active, swatch->backgroundRole()).color(),
                 VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(transparent ? trField
                                                                                                : bg));
    }
}

void TestImageWidget::unknownKeyWritesNothing()
{
    auto effect = newEffect();
    effect->setTransparentColor(VtColor(Qt::blue));
    effect->setBackgroundColor(VtColor(Qt::green));
    ImageWidget form(effect.get(), m_model.get());
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        pickMain(body, VtColor(Qt::red));
        end(dialog, body, Close::Cancel);
    });
    // "TrColor" is a key the form does not write for; neither stored colour may change.
    form.chooseColorClicked(VtColor(Qt::yellow), QStringLiteral("TrColor"));
    QCOMPARE(effect->getTransparentColor().aName(), VtColor(Qt::blue).aName());
    QCOMPARE(effect->getBackgroundColor().aName(), VtColor(Qt::green).aName());
}

QTEST_MAIN(TestImageWidget)
#include "tst_imagewidget.moc"
