#include "editortesting.h"
#include "effectengine.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "windowtesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QtTest>

using namespace EditorTesting;
using namespace WindowTesting;

// Times typed into the show editor's Start, End and fade cells, as a user
// types them: a time beyond one day is refused in its cell with the one-day
// message, and nothing of the show changes.
class TestMetaWidgetTimes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedTimes_data();
    void typedTimes();

private:
    std::unique_ptr<MapModel> m_model;
    QList<BoxSeen> m_boxes;
};

void TestMetaWidgetTimes::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestMetaWidgetTimes::init()
{
    ShellHooks::reset();
    m_boxes.clear();
    recordBoxes(m_boxes);
}

void TestMetaWidgetTimes::cleanup()
{
    ShellHooks::reset();
}

void TestMetaWidgetTimes::typedTimes_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("begin"); // of the effect afterwards, ms
    QTest::addColumn<int>("end");
    const int start = MetaWidget::StartColumn;
    const int end = MetaWidget::EndColumn;
    const int fadeIn = MetaWidget::FadeInColumn;
    const int fadeOut = MetaWidget::FadeOutColumn;
    // The effect starts at 2 s and lasts 3 s; its fades are 0.5 s.
    QTest::newRow("start at one day") << start << "86400" << false << 86400000 << 86403000;
    QTest::newRow("start beyond a day") << start << "86400.01" << true << 2000 << 5000;
    QTest::newRow("start far beyond") << start << "9999999999" << true << 2000 << 5000;
    QTest::newRow("end at one day") << end << "86400" << false << 2000 << 86400000;
    QTest::newRow("end beyond a day") << end << "86400.01" << true << 2000 << 5000;
    QTest::newRow("fade in beyond a day") << fadeIn << "86401" << true << 2000 << 5000;
    QTest::newRow("fade out 1e12") << fadeOut << "1e12" << true << 2000 << 5000;
    QTest::newRow("fade out at one day") << fadeOut << "86400" << false << 2000 << 5000;
}

void TestMetaWidgetTimes::typedTimes()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(int, begin);
    QFETCH(int, end);
    Editor editor = makeEditor(m_model.get());
    Effect* effect = makeEffect(m_model.get(), "Fixed Color", 1, "Solo", 1, ShowFixture::NorthChase);
    effect->setStartFixedTime(2000);
    effect->setEndFixedTime(3000);
    effect->setFadeIn(500);
    effect->setFadeOut(500);
    editor.root->addChild(effect);
    editor.root->updateEffectTimes();
    editor.widget->refreshMetaWidget();
    editor.widget->m_modified = false;
    editor.widget->resize(1000, 700);
    editor.widget->show();
    QApplication::setActiveWindow(editor.widget.get());
    QVERIFY(QTest::qWaitForWindowActive(editor.widget.get()));
    const QString before = showText(editor.root.get());
    const QString cellBefore = editor.cell(0, column);

    // A double click (press, release, press again) opens the cell's
    // editor; the typed text replaces its content and Return commits it.
    QTableWidget* table = editor.table();
    table->scrollToItem(table->item(0, column));
    const QPoint cell = table->visualItemRect(table->item(0, column)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QWidget* field = QApplication::focusWidget();
    QVERIFY(field);
    QVERIFY(field != table);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    // The delegate commits by a queued call.
    QCoreApplication::processEvents();

    QCOMPARE(effect->getBegin(), begin);
    QCOMPARE(effect->getEnd(), end);
    if (refused) {
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(isOneDayError(m_boxes.first()));
        QCOMPARE(m_boxes.first().parent, editor.widget.get());
        QCOMPARE(editor.cell(0, column), cellBefore);
        QCOMPARE(showText(editor.root.get()), before);
        QVERIFY(!editor.widget->m_modified);
    } else {
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(editor.widget->m_modified);
        QCOMPARE(editor.cell(0, column), typed);
    }
    // No time wraps: the show is as long as its effect's end.
    QCOMPARE(editor.root->getEnd(), end);
}

QTEST_MAIN(TestMetaWidgetTimes)
#include "tst_metawidgettimes.moc"
