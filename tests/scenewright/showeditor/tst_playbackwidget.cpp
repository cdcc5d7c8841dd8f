/*
 * Checks the playback widget on its own, building a fresh widget in each test and reaching its
 * form's children by object name through the child helper. The tests cover the form's sizes,
 * texts, layout order and pause icon, and check that slider and button signals come back out as
 * the widget's own signals. They also check the time setters and getters, how the labels widen for
 * long time texts, and how a slider press ends when a window or popup takes the mouse away.
 * Resources must be registered in initTestCase before the icon test can load its image from the
 * resource path. The data-driven tests take their rows from the matching _data functions through
 * QFETCH.
 */
#include "imagecompare.h"
#include "playbackwidget.h"
#include "scenewrightresources.h"
#include "sliderhandle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QVBoxLayout>
#include <QtTest>

// The transport bar on its own: its form, its relayed signals and its small
// setters and getters.
class TestPlaybackWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formHasSliderButtonAndLabels();
    void layoutsAreNamedAndSpaced();
    void pauseButtonShowsThePauseIcon();
    void labelsAreAlignedRight_data();
    void labelsAreAlignedRight();
    void relaysSliderAndButtonSignals();
    void totalLabelColourCoversEveryGroup();
    void settersAndGettersReachTheForm();
    void longTimeTextsShowWhole_data();
    void longTimeTextsShowWhole();
    void pressTakenAwayEndsAsItsRelease_data();
    void pressTakenAwayEndsAsItsRelease();

private:
    // Finds a descendant of the given type and object name, returning null when there is none;
    // callers check the result before using it.
    template<typename T>
    static T* child(PlaybackWidget& widget, const char* name)
    {
        return widget.findChild<T*>(QLatin1String(name));
    }
};

void TestPlaybackWidget::initTestCase()
{
    // Registers the resources once for the whole run; without this, the pause icon file would load
    // as a null image.
    initScenewrightResources();
}

void TestPlaybackWidget::formHasSliderButtonAndLabels()
{
    PlaybackWidget widget;
    QCOMPARE(widget.objectName(), QStringLiteral("PlaybackWidget"));
    QCOMPARE(widget.windowTitle(), QStringLiteral("Form1"));
    // The root widget's own object name, title and starting size come straight from the form.
    QCOMPARE(widget.size(), QSize(675, 76));

    auto* slider = child<QSlider>(widget, "m_showSlider");
    QVERIFY(slider);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimum(), 0);
    // The slider has 500 positions, 0 to 499; the transport maps each position to a point in the
    // show's length.
    QCOMPARE(slider->maximum(), 499);
    QCOMPARE(slider->maximumWidth(), 500);

    auto* button = child<QPushButton>(widget, "m_pauseButton");
    QVERIFY(button);
    // The button starts unchecked and is checkable, so toggled carries the pause state as a bool.
    QVERIFY(button->isCheckable());
    QVERIFY(!button->isChecked());
    QVERIFY(button->text().isEmpty());
    QCOMPARE(button->iconSize(), QSize(17, 22));
    QCOMPARE(button->minimumHeight(), 30);
    QCOMPARE(button->maximumSize(), QSize(40, 40));

    // Each pair is a label's object name and the text the form gives it at construction; QVERIFY2
    // prints the name when a label cannot be found.
    const QList<QPair<const char*, QString>> labels = {
        {"textLabel2", QStringLiteral("Total Time:")},
        {"m_totalTimeLabel", QStringLiteral("0.00 sec.")},
        {"textLabel1", QStringLiteral("Cur Time:")},
        {"m_timeLabel", QStringLiteral("0.00 sec.")},
    };
    for (const auto& label : labels) {
        auto* shown = child<QLabel>(widget, label.first);
        QVERIFY2(shown, label.first);
        QCOMPARE(shown->text(), label.second);
    }
    // These form widths are the bounds that longTimeTextsShowWhole expects the labels to return to
    // once their text is short again.
    QCOMPARE(child<QLabel>(widget, "m_totalTimeLabel")->minimumWidth(), 100);
    QCOMPARE(child<QLabel>(widget, "m_totalTimeLabel")->maximumWidth(), 150);
    QCOMPARE(child<QLabel>(widget, "m_timeLabel")->minimumWidth(), 100);
}

void TestPlaybackWidget::layoutsAreNamedAndSpaced()
{
    PlaybackWidget widget;
    // The widget's top layout must be a horizontal layout; a null cast means the form uses another
    // layout kind.
    auto* top = qobject_cast<QHBoxLayout*>(widget.layout());
    QVERIFY(top);
    QCOMPARE(top->objectName(), QStringLiteral("hboxLayout"));
    QCOMPARE(top->spacing(), 6);
    QCOMPARE(top->contentsMargins(), QMargins(11, 11, 11, 11));
    // Slider, spacer, button, spacer, time rows, spacer.
    QCOMPARE(top->count(), 6);
    QCOMPARE(top->itemAt(0)->widget(), child<QSlider>(widget, "m_showSlider"));
    QVERIFY(top->itemAt(1)->spacerItem());
    QCOMPARE(top->itemAt(2)->widget(), child<QPushButton>(widget, "m_pauseButton"));
    QVERIFY(top->itemAt(3)->spacerItem());
    // The fifth item is a nested vertical layout whose two items are themselves named horizontal
    // layouts.
    auto* rows = qobject_cast<QVBoxLayout*>(top->itemAt(4)->layout());
    QVERIFY(rows);
    QCOMPARE(rows->objectName(), QStringLiteral("vboxLayout"));
    QCOMPARE(rows->spacing(), 6);
    QCOMPARE(rows->itemAt(0)->layout()->objectName(), QStringLiteral("hboxLayout1"));
    QCOMPARE(rows->itemAt(1)->layout()->objectName(), QStringLiteral("hboxLayout2"));
    QVERIFY(top->itemAt(5)->spacerItem());
}

void TestPlaybackWidget::pauseButtonShowsThePauseIcon()
{
    PlaybackWidget widget;
    const QImage expected(QStringLiteral(":/images/icons/pause.png"));
    // A null image here means the resource path did not resolve, which would make the icon
    // comparison meaningless.
    QVERIFY(!expected.isNull());
    // iconDifference returns an empty string when the icon matches the image, and a description of
    // the difference otherwise, which QCOMPARE then prints.
    QCOMPARE(ImageCompare::iconDifference(child<QPushButton>(widget, "m_pauseButton")->icon(), expected),
             QString());
}

void TestPlaybackWidget::labelsAreAlignedRight_data()
{
    // One row per time label, giving the object name to look up.
    QTest::addColumn<QString>("name");
    QTest::newRow("total") << QStringLiteral("m_totalTimeLabel");
    QTest::newRow("current") << QStringLiteral("m_timeLabel");
}

void TestPlaybackWidget::labelsAreAlignedRight()
{
    QFETCH(QString, name);
    PlaybackWidget widget;
    auto* label = widget.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
}

void TestPlaybackWidget::relaysSliderAndButtonSignals()
{
    PlaybackWidget widget;
    // The spies watch the widget rather than the slider, so each count proves the signal was
    // relayed.
    QSignalSpy pressed(&widget, &PlaybackWidget::sliderPressed);
    QSignalSpy changed(&widget, &PlaybackWidget::valueChanged);
    QSignalSpy released(&widget, &PlaybackWidget::sliderReleased);
    QSignalSpy toggled(&widget, &PlaybackWidget::toggled);

    auto* slider = child<QSlider>(widget, "m_showSlider");
    // Holding the slider down emits a press, a value set while it is held emits one change, and
    // letting it go emits one release.
    slider->setSliderDown(true);
    slider->setValue(123);
    slider->setSliderDown(false);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 123);
    QCOMPARE(released.count(), 1);

    auto* button = child<QPushButton>(widget, "m_pauseButton");
    // Two clicks on the checkable button check it and then uncheck it, so toggled carries true and
    // then false.
    button->click();
    button->click();
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    QCOMPARE(toggled.at(1).at(0).toBool(), false);
}

void TestPlaybackWidget::totalLabelColourCoversEveryGroup()
{
    PlaybackWidget widget;
    // The colour must be set in the active, inactive and disabled groups as a solid brush, so the
    // label stays red when the window loses focus or is disabled.
    widget.setTotalTimeLabelTextColor(Qt::red);
    const QPalette palette = child<QLabel>(widget, "m_totalTimeLabel")->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(palette.color(group, QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(palette.brush(group, QPalette::WindowText).style(), Qt::SolidPattern);
    }
    // The current label keeps its own colour.
    QVERIFY(child<QLabel>(widget, "m_timeLabel")->palette().color(QPalette::WindowText)
            != QColor(Qt::red));
}

void TestPlaybackWidget::settersAndGettersReachTheForm()
{
    PlaybackWidget widget;
    // The texts are passed through as given, with no formatting of their own.
    widget.setTotalTimeText(QStringLiteral("12.500000"));
    widget.setCurrentTimeText(QStringLiteral("3.000000"));
    QCOMPARE(child<QLabel>(widget, "m_totalTimeLabel")->text(), QStringLiteral("12.500000"));
    QCOMPARE(child<QLabel>(widget, "m_timeLabel")->text(), QStringLiteral("3.000000"));

    // The index is the slider's position, and the getter reads it back from the slider.
    widget.setCurrentTimeIndex(250);
    QCOMPARE(widget.getCurrentTimeIndex(), 250);
    QCOMPARE(child<QSlider>(widget, "m_showSlider")->value(), 250);
    // Outside the range the slider keeps to its ends.
    widget.setCurrentTimeIndex(600);
    // 600 lies beyond the maximum of 499, so QSlider clamps it to 499.
    QCOMPARE(widget.getCurrentTimeIndex(), 499);

    // The paused state follows the button's checked state even when it is set directly, without a
    // click.
    QVERIFY(!widget.getPaused());
    child<QPushButton>(widget, "m_pauseButton")->setChecked(true);
    QVERIFY(widget.getPaused());
}

void TestPlaybackWidget::longTimeTextsShowWhole_data()
{
    // Each row gives the label, a text wider than the label's form width, and the form's minimum
    // and maximum widths that a short text must restore.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");
    // The "(Invalid)" texts have the form that the main window writes for a show longer than a
    // day; 4294967.295000 is the largest 32-bit millisecond count written in seconds.
    QTest::newRow("total over a day") << QStringLiteral("m_totalTimeLabel")
                                      << QStringLiteral("99999.000000 (Invalid)") << 100 << 150;
    QTest::newRow("total, the longest") << QStringLiteral("m_totalTimeLabel")
                                        << QStringLiteral("4294967.295000 (Invalid)") << 100 << 150;
    QTest::newRow("current, the longest") << QStringLiteral("m_timeLabel")
                                          << QStringLiteral("4294967.295000") << 100 << 100;
}

// A clipped right-aligned time loses its first digits and reads as another
// number: a text wider than the form's label gets the room it needs, and a
// short text gives the label its form widths back.
void TestPlaybackWidget::longTimeTextsShowWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, least);
    QFETCH(int, most);
    PlaybackWidget widget;
    // A wide, shown and exposed window lets the layout actually give the label more room.
    widget.resize(1400, 76);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto* label = widget.findChild<QLabel*>(name);
    QVERIFY(label);
    const bool total = name == QStringLiteral("m_totalTimeLabel");

    // The setter is chosen by label, so each row exercises the setter that belongs to its label.
    total ? widget.setTotalTimeText(text) : widget.setCurrentTimeText(text);
    const int needed = label->fontMetrics().horizontalAdvance(text);
    // This guards the row itself: if the text fitted within the form width, the width check below
    // would prove nothing.
    QVERIFY(needed > most);
    // Lets the layout apply the new size before the label's width is read.
    QApplication::processEvents();
    QVERIFY2(label->width() >= needed, qPrintable(QStringLiteral("%1 of %2").arg(label->width()).arg(needed)));

    // A short text again must put back the form's bounds from the row: 100 and 150 for the total
    // label, 100 and 100 for the current one.
    total ? widget.setTotalTimeText(QStringLiteral("12.500000")) : widget.setCurrentTimeText(QStringLiteral("3.000000"));
    QCOMPARE(label->minimumWidth(), least);
    QCOMPARE(label->maximumWidth(), most);
}

void TestPlaybackWidget::pressTakenAwayEndsAsItsRelease_data()
{
    // Each row names the way the press is taken away and says whether the press lands on the
    // handle or on the groove.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("onHandle");
    // Three ways, each with a handle press and a groove press, make six rows.
    for (const char* how : {"ended by the window", "a modal window", "a popup from the keyboard"}) {
        QTest::addRow("%s, handle held", how) << QString::fromLatin1(how) << true;
        QTest::addRow("%s, groove held", how) << QString::fromLatin1(how) << false;
    }
}

void TestPlaybackWidget::pressTakenAwayEndsAsItsRelease()
{
    // A press held on the slider whose release something else takes (a
    // command's window, a popup) ends as its release would: a held handle
    // reports its release once, a held groove steps no more, and the
    // release that comes later, or a move before it, changes nothing.
    QFETCH(QString, how);
    QFETCH(bool, onHandle);
    PlaybackWidget widget;
    widget.resize(675, 76);
    widget.show();
    // The window must be active so that the press gives the slider focus and a modal window or
    // popup can take input away from it.
    QApplication::setActiveWindow(&widget);
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    auto* slider = child<QSlider>(widget, "m_showSlider");
    // Value 100 of 499 keeps the handle near the left, so a press three pixels from the right end
    // lands on the groove.
    slider->setValue(100);
    QSignalSpy released(&widget, &PlaybackWidget::sliderReleased);
    QSignalSpy changed(&widget, &PlaybackWidget::valueChanged);
    const QRect handle = sliderHandle(slider);
    const QPoint press = onHandle ? handle.center() : QPoint(slider->width() - 3, handle.center().y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, press);
    // A press on the handle holds the slider down; a press on the groove does not, and starts
    // stepping by pages instead.
    QCOMPARE(slider->isSliderDown(), onHandle);
    QVERIFY(slider->hasFocus());

    // The first way is the widget's own call for ending a drag; the second runs a modal dialog;
    // the third shows a menu popup and closes it.
    if (how == QLatin1String("ended by the window")) {
        widget.endSliderDrag();
    } else if (how == QLatin1String("a modal window")) {
        QDialog dialog;
        dialog.setModal(true);
        // The zero-delay timer fires once exec's event loop is running and accepts the dialog, so
        // exec returns.
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        dialog.exec();
    } else {
        QMenu menu;
        menu.addAction(QStringLiteral("Entry"));
        menu.popup(widget.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.close();
    }
    // However the press was taken away, the slider is no longer down, and only a held handle
    // reports its release, exactly once.
    QVERIFY(!slider->isSliderDown());
    QCOMPARE(released.count(), onHandle ? 1 : 0);

    // The value and the change count are taken here so that anything the late move or release does
    // afterwards shows up.
    const int value = slider->value();
    changed.clear();
    // Longer than the groove's first repeat.
    QTest::qWait(700);
    // A stale move with the left button still marked as held, sent straight to the slider,
    // followed by the release of the original press, must neither move the slider nor report a
    // second release.
    QMouseEvent move(QEvent::MouseMove, QPoint(slider->width() / 4, press.y()),
                     slider->mapToGlobal(QPoint(slider->width() / 4, press.y())), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, press);
    QCOMPARE(slider->value(), value);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(released.count(), onHandle ? 1 : 0);
}

QTEST_MAIN(TestPlaybackWidget)
#include "tst_playbackwidget.moc"
