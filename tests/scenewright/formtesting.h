#pragma once

#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "editortesting.h"
#include "effect.h"
#include "effectformfactory.h"
#include "settingsfolder.h"
#include "showelement.h"
#include "showfixture.h"
#include "twocolorchaseeffect.h"
#include "twocolorchasewidget.h"
#include "vtcolorpickerutils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <functional>
#include <memory>
#include <type_traits>

// Helpers of the effect forms' tests.
namespace FormTesting {

// The effect as a show file holds it: a form that writes nothing leaves it
// the same.
inline QString effectText(Effect* effect)
{
    QString text;
    QTextStream stream(&text);
    effect->save(stream);
    stream.flush();
    return text;
}

// Texts a user can leave in any number field: none may crash, hang or
// reach undefined behaviour.
inline QStringList badTexts()
{
    return {QStringLiteral("inf"), QStringLiteral("-inf"), QStringLiteral("1e308"), QStringLiteral("--1"),
            QStringLiteral("nan"), QString(500, QLatin1Char('7')), QString(500, QLatin1Char('x'))};
}

// Clears the field and types the text into the line edit itself, key by key.
inline void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Types text at a cursor position of the field, without clearing it.
inline void typeAt(QLineEdit* edit, int position, const QString& text)
{
    edit->setFocus();
    edit->setCursorPosition(position);
    QTest::keyClicks(edit, text);
}

// Loads the effect from an element whose named children all hold the
// text, as a show file could hand them over.
inline void loadWithText(Effect& effect, const QStringList& tags, const QString& text)
{
    QString children;
    for (const QString& tag : tags)
        children += QStringLiteral("<%1>%2</%1>").arg(tag, text);
    QVERIFY(ShowElement::load(effect, children));
}

// A form test's own home: HOME and the configuration folder inside it,
// settings isolated, the colour picker's resources loaded.
inline void isolateHome(const QTemporaryDir& home)
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    SettingsFolder::isolate();
    initColourPickerResources();
}

// Each named child of the form exists and shows its text: a group box its
// title, a label or button its text. Callers stop on
// QTest::currentTestFailed().
template <class Widget>
void checkTexts(const QWidget& form, const QList<QPair<QString, QString>>& texts)
{
    for (const auto& [name, text] : texts) {
        auto* widget = form.findChild<Widget*>(name);
        QVERIFY2(widget, qPrintable(name));
        if constexpr (std::is_base_of_v<QGroupBox, Widget>)
            QCOMPARE(widget->title(), text);
        else
            QCOMPARE(widget->text(), text);
    }
}

// A white-levels box of the white forms: its input type choice over a
// stack of the colour temperature and intensity page and the warm and cool
// page, every control named with the side ("" for a form with one box).
inline void checkWhiteLevels(const QGroupBox* box, const QString& side, const QString& typeLabel,
                             const QString& page0, const QString& page1)
{
    QVERIFY(box);
    auto* type = box->findChild<QLabel*>(typeLabel);
    QVERIFY2(type, qPrintable(typeLabel));
    QCOMPARE(type->text(), QStringLiteral("Input type:"));
    auto* combo = box->findChild<QComboBox*>("m_comboBoxInputType" + side);
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Color Temp - Intensity"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Warm - Cool"));
    auto* stack = box->findChild<QStackedWidget*>("m_widgetStack" + side);
    QVERIFY(stack);
    QCOMPARE(stack->count(), 2);
    QCOMPARE(stack->widget(0)->objectName(), page0);
    QCOMPARE(stack->widget(1)->objectName(), page1);
    struct Level
    {
        QString slider, label, text;
        int maximum, page;
    };
    const QList<Level> levels{{"ColorTemp", "Temp", "Color Temp:", 510, 0},
                              {"Intensity", "Intensity", "Intensity:", 100, 0},
                              {"Warm", "Warm", "Warm:", 255, 1},
                              {"Cool", "Cool", "Cool:", 255, 1}};
    for (const Level& level : levels) {
        auto* slider = stack->widget(level.page)->findChild<QSlider*>("m_slider" + level.slider + side);
        QVERIFY2(slider, qPrintable(level.slider + side));
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), level.maximum);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        auto* label = stack->widget(level.page)->findChild<QLabel*>("textLabel" + level.label + side);
        QVERIFY2(label, qPrintable(level.label + side));
        QCOMPARE(label->text(), level.text);
        QVERIFY(label->alignment() & Qt::AlignRight);
    }
    for (const QString& level : {QStringLiteral("Warm"), QStringLiteral("Cool")}) {
        auto* spin = stack->widget(1)->findChild<QSpinBox*>("m_spinBox" + level + side);
        QVERIFY2(spin, qPrintable(level + side));
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 255);
    }
}

// The white forms' tab order through one box's controls.
inline QStringList whiteLevelsTabOrder(const QString& side)
{
    QStringList names;
    for (const char* name : {"m_comboBoxInputType", "m_sliderWarm", "m_sliderCool", "m_spinBoxWarm", "m_spinBoxCool",
                             "m_sliderColorTemp", "m_sliderIntensity"})
        names << QLatin1String(name) + side;
    return names;
}

// The factory makes the type's form, and the show editor shows it for a
// selected effect of the type and drops it when another row is selected.
template <class Form>
void checkFactoryAndEditor(MapModel* model, Effect* effect, int type, const QString& typeName, quint64 group)
{
    std::unique_ptr<QWidget> made(EffectFormFactory::makeForm(type, effect, model));
    QVERIFY(qobject_cast<Form*>(made.get()));

    auto root = std::make_unique<MetaEffect>(model, 0, nullptr);
    Effect* shown = EditorTesting::makeEffect(model, typeName, 1, typeName, 0, group);
    Effect* other = EditorTesting::makeEffect(model, QStringLiteral("Fixed Color"), 2, QStringLiteral("Wash"), 1,
                                              ShowFixture::NorthChase);
    QVERIFY(shown && other);
    root->addChild(shown);
    root->addChild(other);
    EditorTesting::Editor editor = EditorTesting::makeEditor(model, std::move(root));
    editor.table()->selectRow(editor.widget->getRow(1));
    QPointer<QWidget> form = editor.widget->effectWidget();
    QVERIFY(qobject_cast<Form*>(form.data()));
    editor.table()->selectRow(editor.widget->getRow(2));
    QVERIFY(!form);
}

// One colour field of a form with two: the button that opens its dialog,
// its swatch, and where the effect and the form hold its colour.
struct ColourField
{
    QString button;
    QString swatch;
    std::function<VtColor()> inEffect;
    std::function<VtColor()> inForm;
};

// Rows of a two-field colour test: the bool column tells the second field
// from the first, "how" closes the dialog each of the given ways.
inline void colourFieldRows(const char* column, const char* first, const char* second,
                            const QList<ColourDialogDriver::Close>& closes)
{
    QTest::addColumn<bool>(column);
    QTest::addColumn<int>("how");
    const char* const ways[] = {"ok", "cancel", "escape", "close button"};
    for (bool isSecond : {false, true}) {
        for (ColourDialogDriver::Close how : closes)
            QTest::addRow("%s, %s", isSecond ? second : first, ways[int(how)]) << isSecond << int(how);
    }
}

// Opens the field's dialog by its button: it starts from the field's colour,
// without a context-help button, and each pick reaches the field's effect
// colour at once and the other field's never. Closed with OK the last pick
// stays; closed any other way the saved colour comes back, in the effect,
// the form and the swatch. The other field keeps its colour throughout.
inline void checkColourField(QWidget& form, const ColourField& field, const ColourField& other,
                             const QList<VtColor>& picks, ColourDialogDriver::Close how)
{
    using namespace ColourDialogDriver;
    const VtColor saved = field.inEffect();
    const VtColor otherSaved = other.inEffect();
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(picker(body)->getColor().aName(), saved.aName());
        for (const VtColor& colour : picks) {
            pickMain(body, colour);
            QCOMPARE(field.inEffect().aName(), colour.aName());
            QCOMPARE(other.inEffect().aName(), otherSaved.aName());
        }
        end(dialog, body, how);
    });
    auto* button = form.findChild<QPushButton*>(field.button);
    QVERIFY2(button, qPrintable(field.button));
    button->click();
    QVERIFY(seen);
    const VtColor expected = how == Close::Ok ? picks.last() : saved;
    QCOMPARE(field.inEffect().aName(), expected.aName());
    QCOMPARE(field.inForm().aName(), expected.aName());
    QCOMPARE(other.inEffect().aName(), otherSaved.aName());
    QCOMPARE(other.inForm().aName(), otherSaved.aName());
    auto* swatch = form.findChild<QFrame*>(field.swatch);
    QVERIFY2(swatch, qPrintable(field.swatch));
    QCOMPARE(swatch->palette().brush(QPalette::Active, swatch->backgroundRole()).color(),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(expected));
}

// The cycle times (milliseconds) the effect reports while the text is
// typed into the field key by key.
inline QList<uint> cycleTimesWhileTyping(QLineEdit* edit, Effect* effect, const QString& typed)
{
    QSignalSpy cycles(effect, &Effect::cycleTimeChanged);
    QTest::keyClicks(edit, typed);
    QList<uint> seen;
    for (const QList<QVariant>& report : cycles)
        seen << report.at(0).toUInt();
    return seen;
}

// The transparent boxes of a two-colour chase form write at once, from a
// click or a setter, each its own flag.
inline void checkChaseTransparentBoxes(TwoColorChaseWidget& form, TwoColorChaseEffect* effect)
{
    form.setFgTrans(true);
    QVERIFY(effect->getFgTransparency());
    QVERIFY(!effect->getBgTransparency());
    auto* bgBox = form.findChild<QCheckBox*>(QStringLiteral("m_bgTransparentCheckbox"));
    QVERIFY(bgBox);
    bgBox->click();
    QVERIFY(effect->getBgTransparency());
    form.setBgTrans(false);
    QVERIFY(!effect->getBgTransparency());
    QVERIFY(effect->getFgTransparency());
}

// Reverse of a two-colour chase form writes on a click only: setReversed
// changes the box alone.
inline void checkChaseReverse(TwoColorChaseWidget& form, TwoColorChaseEffect* effect, const QString& boxName)
{
    auto* reverse = form.findChild<QCheckBox*>(boxName);
    QVERIFY2(reverse, qPrintable(boxName));
    form.setReversed(true);
    QVERIFY(reverse->isChecked());
    QVERIFY(!effect->getReverse());
    reverse->click();
    QVERIFY(!effect->getReverse());
    reverse->click();
    QVERIFY(effect->getReverse());
}

} // namespace FormTesting
