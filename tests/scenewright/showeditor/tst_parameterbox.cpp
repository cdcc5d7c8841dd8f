#include "daroraredodu.h"
#include "editortesting.h"
#include "effectfactory.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QSettings>
#include <QtTest>

#include <memory>

// The show editor's parameter box in the main window gives every effect form
// the room its layout needs at the font in use: no form is squeezed below its
// minimum size hint, and none reaches into the start-time box below it.
class TestParameterBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formGetsItsMinimumSize_data();
    void formGetsItsMinimumSize();
    void smallerFormLetsTheBoxShrink();

private:
    // Adds an effect of the kind to the window's show, selects it and lets
    // the layouts settle; returns its form.
    static QWidget* showForm(DaroRaredodu& window, const QString& kind, int eid);
    static QRect inWindow(const QWidget* widget, const QWidget* window);
};

void TestParameterBox::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestParameterBox::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
}

void TestParameterBox::cleanup()
{
    ShellHooks::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* TestParameterBox::showForm(DaroRaredodu& window, const QString& kind, int eid)
{
    MetaWidget* editor = window.metaWidget();
    Effect* effect = EditorTesting::makeEffect(window.mapModel(), kind, eid, kind, 0, ShowFixture::NorthChase);
    if (!effect)
        return nullptr;
    window.rootEffect()->addChild(effect);
    editor->refreshMetaWidget();
    editor->effectTable()->selectRow(editor->getRow(eid));
    // Layout requests travel up one level per pass.
    for (int pass = 0; pass < 10; ++pass)
        QApplication::processEvents();
    return editor->effectWidget();
}

QRect TestParameterBox::inWindow(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

void TestParameterBox::formGetsItsMinimumSize_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("kind");
    // Each form follows the one before it in the list, so that a form
    // replaces both smaller and larger ones.
    QString before = QStringLiteral("Selection");
    for (const char* kind : {"Fixed Color", "Chasing Rainbow", "Cross Fade", "Custom Rainbow", "White Fixed Color",
                             "Animation", "Image Scroll", "Random Color", "Sparkle", "Sparkle Group", "Streak",
                             "Sweep", "White Cross Fade", "XYBurst", "XYSpiral", "Text", "Selection"}) {
        QTest::newRow(kind) << before << QString::fromLatin1(kind);
        before = QString::fromLatin1(kind);
    }
}

void TestParameterBox::formGetsItsMinimumSize()
{
    QFETCH(QString, before);
    QFETCH(QString, kind);
    auto window = std::make_unique<DaroRaredodu>(ShowFixture::dataPath("fixture.map"),
                                                 ShowFixture::dataPath("fixture.sho"), false);
    window->show();
    QVERIFY(showForm(*window, before, 98));
    QWidget* form = showForm(*window, kind, 99);
    QVERIFY(form);
    const QSize needed = form->minimumSize().expandedTo(form->minimumSizeHint());
    QVERIFY2(form->width() >= needed.width() && form->height() >= needed.height(),
             qPrintable(QStringLiteral("%1 x %2 given, %3 x %4 needed")
                            .arg(form->width())
                            .arg(form->height())
                            .arg(needed.width())
                            .arg(needed.height())));

    MetaWidget* editor = window->metaWidget();
    auto* box = editor->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"));
    auto* frame = editor->findChild<QFrame*>(QStringLiteral("m_effectParameterFrame"));
    auto* start = editor->findChild<QWidget*>(QStringLiteral("m_startButtonGroup"));
    QVERIFY(box && frame && start);
    QVERIFY(inWindow(frame, window.get()).contains(inWindow(form, window.get())));
    QVERIFY(inWindow(box, window.get()).contains(inWindow(frame, window.get())));
    QVERIFY(!inWindow(box, window.get()).intersects(inWindow(start, window.get())));
    // All of the editor stays inside the window.
    QVERIFY(window->rect().contains(inWindow(start, window.get())));
}

void TestParameterBox::smallerFormLetsTheBoxShrink()
{
    auto window = std::make_unique<DaroRaredodu>(ShowFixture::dataPath("fixture.map"),
                                                 ShowFixture::dataPath("fixture.sho"), false);
    window->show();
    auto* box = window->metaWidget()->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"));
    QVERIFY(box);
    QVERIFY(showForm(*window, QStringLiteral("Image Scroll"), 98));
    const int large = box->minimumHeight();
    QWidget* small = showForm(*window, QStringLiteral("Fixed Color"), 99);
    QVERIFY(small);
    QVERIFY(box->minimumHeight() < large);
    QVERIFY(box->minimumHeight() >= small->minimumSize().height() + 20);
}

QTEST_MAIN(TestParameterBox)
#include "tst_parameterbox.moc"
