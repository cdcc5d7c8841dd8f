#include "colourdialogdriver.h"
#include "colortreeandfilterwidget.h"
#include "colorviewwidget.h"
#include "fixedcoloreffect.h"
#include "fixedcolorwidget.h"
#include "formtesting.h"
#include "messagelog.h"
#include "cctutils.h"
#include "colorscreenrepresentation.h"
#include "showfixture.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibrarytreeview.h"
#include "vtcolorpickerbuttonswidget.h"
#include "vtcolorpickerwidget.h"
#include "whitepickerwidget.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(VtColor)

using namespace ColourDialogDriver;
using namespace VtColorPickerLib;

namespace {

// The colour texts of a list a user may be handed: empty, not finite, out
// of range. None of them can be read.
const QStringList UnreadableValues{"",
                                   "aYxy;0;0;65535;inf;0.3;0.3",
                                   "aYxy;0;0;65535;1e30;0.3;0.3",
                                   "aYxy;0;0;65535;-0.4;0.3;0.3",
                                   "aYxy;0;0;65535;nan;0.3;0.3"};

VtColor amber()
{
    return VtColor::fromRgb8(255, 150, 0);
}

// The white of 10000 K with the most tint the whites allow.
VtColor coolestTintedWhite()
{
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(10000, ColorScreenRepresentation::instance()->getMaxValidTintForCCT(10000), x, y);
    return VtColor::fromxyY(x, y, 1.0);
}

QToolButton* pageButton(ColorPickerWidget* body, const char* name)
{
    return body->findChild<VtColorPickerButtonsWidget*>(QStringLiteral("colorPickerButtons"))
        ->findChild<QToolButton*>(QLatin1String(name));
}

VtColorLibraryTreeView* tree(ColorPickerWidget* body)
{
    return body->findChild<ColorTreeAndFilterWidget*>(QStringLiteral("colorTreeAndFilter"))->getTreeView();
}

QModelIndex listNamed(const QString& name)
{
    return VtColorLibrary::Instance()->getIndexOfListId(name);
}

void click(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void clickButton(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Rejects the dialog when a step ends without closing it (a failed check
// returns early), so that a failure fails the test instead of hanging it.
struct RejectLeftOpen
{
    QDialog* dialog;
    ~RejectLeftOpen()
    {
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
};

void clickOk(ColorPickerWidget* body)
{
    clickButton(body->findChild<QDialogButtonBox*>(QStringLiteral("dialogButtonBox"))->button(QDialogButtonBox::Ok));
}

} // namespace

// The colour dialog of the fixed-colour form as a user drives it: page
// buttons, the library tree and its name editor, OK.
class TestColourDialogUse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageSwitchKeepsWhatOkGives_data();
    void pageSwitchKeepsWhatOkGives();
    void reopenedWhiteSurvivesRgbPage();
    void unreadableListColourIsNotApplied();
    void returnInListNameEditorOnlyRenames();

private:
    std::unique_ptr<FixedColorEffect> newEffect(const VtColor& colour);

    QTemporaryDir m_home;
    std::unique_ptr<MapModel> m_model;
};

void TestColourDialogUse::initTestCase()
{
    qRegisterMetaType<VtColor>();
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestColourDialogUse::init()
{
    QSettings().clear();
}

void TestColourDialogUse::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<FixedColorEffect> TestColourDialogUse::newEffect(const VtColor& colour)
{
    auto effect = std::make_unique<FixedColorEffect>(m_model.get(), ShowFixture::NorthChase, nullptr);
    effect->setColor(colour);
    return effect;
}

void TestColourDialogUse::pageSwitchKeepsWhatOkGives_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<QString>("button");
    QTest::newRow("amber to the white page") << amber() << "showWhitePickerButton";
    QTest::newRow("white to the RGB page") << coolestTintedWhite() << "showRgbPickerButton";
}

// The page button alone changes neither the preview, nor the show while
// the dialog is open, nor what OK gives.
void TestColourDialogUse::pageSwitchKeepsWhatOkGives()
{
    QFETCH(VtColor, colour);
    QFETCH(QString, button);
    auto effect = newEffect(colour);
    FixedColorWidget form(effect.get(), m_model.get());
    FixedColorEffect* target = effect.get();
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        RejectLeftOpen guard{dialog};
        QVERIFY(dialog && body);
        seen = true;
        VtColorPickerWidget* inner = picker(body)->body();
        const int page = inner->getPickerIndex();
        clickButton(pageButton(body, qPrintable(button)));
        QCOMPARE(inner->getPickerIndex(), 1 - page);
        QCOMPARE(inner->swatch(0)->getColor().aName(), colour.aName());
        QCOMPARE(target->getColor().aName(), colour.aName());
        clickOk(body);
    });
    form.findChild<QPushButton*>(QStringLiteral("m_startColorButton"))->click();
    QVERIFY(seen);
    QCOMPARE(effect->getColor().aName(), colour.aName());
    QCOMPARE(form.color().aName(), colour.aName());
}

// A white chosen and kept, the dialog opened again on the white page, the
// RGB page clicked: the white stays, in the show and after OK.
void TestColourDialogUse::reopenedWhiteSurvivesRgbPage()
{
    auto effect = newEffect(amber());
    FixedColorWidget form(effect.get(), m_model.get());
    FixedColorEffect* target = effect.get();
    const VtColor white = coolestTintedWhite();
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        RejectLeftOpen guard{dialog};
        QVERIFY(body);
        clickButton(pageButton(body, "showWhitePickerButton"));
        emit picker(body)->body()->whitePage()->colorChanged(white, QString());
        clickOk(body);
    });
    form.chooseStartColorClicked();
    QCOMPARE(effect->getColor().aName(), white.aName());

    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        RejectLeftOpen guard{dialog};
        QVERIFY(body);
        VtColorPickerWidget* inner = picker(body)->body();
        QCOMPARE(inner->getPickerIndex(), 1);
        clickButton(pageButton(body, "showRgbPickerButton"));
        QCOMPARE(inner->getPickerIndex(), 0);
        QCOMPARE(target->getColor().aName(), white.aName());
        QCOMPARE(inner->swatch(0)->getColor().aName(), white.aName());
        clickOk(body);
    });
    form.chooseStartColorClicked();
    QCOMPARE(effect->getColor().aName(), white.aName());
}

// A list imported with colours that cannot be read: clicking them leaves
// the colour as it was, live and after OK, and the saved show keeps it.
void TestColourDialogUse::unreadableListColourIsNotApplied()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("handed over.vtcolors");
    {
        QByteArray xml = "<ColorLibrary name=\"Handed over\" isUserLibrary=\"1\">";
        for (int i = 0; i < UnreadableValues.size(); ++i)
            xml += QStringLiteral("<Color name=\"Bad %1\" uid=\"\" value=\"%2\"/>").arg(i).arg(UnreadableValues.at(i)).toUtf8();
        xml += "</ColorLibrary>";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    {
        MessageLog quiet;
        QVERIFY(VtColorLibrary::Instance()->loadUserColors(path));
    }
    const QModelIndex list = listNamed(QStringLiteral("Handed over"));
    QVERIFY(list.isValid());
    QCOMPARE(VtColorLibrary::Instance()->rowCount(list), UnreadableValues.size());

    const VtColor original = amber();
    auto effect = newEffect(original);
    FixedColorWidget form(effect.get(), m_model.get());
    FixedColorEffect* target = effect.get();
    int clicked = 0;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        RejectLeftOpen guard{dialog};
        QVERIFY(body);
        VtColorLibraryTreeView* view = tree(body);
        view->scrollTo(list);
        click(view->viewport(), view->visualRect(list).center());
        QVERIFY(view->isExpanded(list));
        for (int row = 0; row < UnreadableValues.size(); ++row) {
            const QModelIndex colour = VtColorLibrary::Instance()->index(row, 0, list);
            view->scrollTo(colour);
            view->grab();
            click(view->viewport(), view->visualRect(colour).center());
            QCOMPARE(view->pressedIndex(), colour);
            ++clicked;
            QCOMPARE(target->getColor().aName(), original.aName());
            QCOMPARE(picker(body)->getColor().aName(), original.aName());
        }
        clickOk(body);
    });
    form.chooseStartColorClicked();
    QCOMPARE(clicked, UnreadableValues.size());
    QCOMPARE(effect->getColor().aName(), original.aName());
    QVERIFY(FormTesting::effectText(effect.get()).contains(original.aName()));
}

// Return in a list's name editor renames the list; the dialog stays open
// and its colour is not applied.
void TestColourDialogUse::returnInListNameEditorOnlyRenames()
{
    const VtColor original = amber();
    auto effect = newEffect(original);
    FixedColorWidget form(effect.get(), m_model.get());
    bool stillOpen = false;
    QString renamed;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        RejectLeftOpen guard{dialog};
        QVERIFY(body);
        // Keys go to the focused widget of the active window, as a user's do.
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        pickMain(body, VtColor(Qt::blue));
        auto* panel = body->findChild<ColorTreeAndFilterWidget*>(QStringLiteral("colorTreeAndFilter"));
        clickButton(panel->findChild<QToolButton*>(QStringLiteral("newGroupButton")));
        const QModelIndex list = listNamed(QStringLiteral("New Color Group"));
        QVERIFY(list.isValid());
        VtColorLibraryTreeView* view = tree(body);
        view->scrollTo(list);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(list).center());
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Warm whites"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        stillOpen = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        renamed = listNamed(QStringLiteral("Warm whites")).data().toString();
        if (stillOpen)
            end(dialog, body, Close::Cancel);
    });
    form.chooseStartColorClicked();
    QVERIFY(stillOpen);
    QCOMPARE(renamed, QStringLiteral("Warm whites"));
    QVERIFY(VtColorLibrary::Instance()->isUserListIndex(listNamed(QStringLiteral("Warm whites"))));
    // Cancelled: the colour picked before the rename is not kept.
    QCOMPARE(effect->getColor().aName(), original.aName());
}

QTEST_MAIN(TestColourDialogUse)
#include "tst_colourdialoguse.moc"
