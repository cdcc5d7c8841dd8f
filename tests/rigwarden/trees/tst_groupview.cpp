/*
 * Drives a GroupView over a fixture map model through Qt Test: each test builds lights and groups
 * in a fresh MapModel, lets the view react, then clicks rows, opens the popup menu or calls the
 * view's handlers directly and checks rows, icons, the setDirty signal and light selection. init
 * builds model, SelectionEffect and a shown view in that order, wiring the model's light signals
 * to the effect and the effect's selection signal into m_selected; cleanup destroys them in
 * reverse. Light selection is read only through m_selected, so it reflects announced changes.
 * Modal dialogs go through ShellHooks::setModalRunner, so no test blocks on an editor.
 */
#include "editgroupdialog.h"
#include "group.h"
#include "groupview.h"
#include "groupviewgroup.h"
#include "imagecompare.h"
#include "light.h"
#include "vtcolor.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardenresources.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

// The group tree: rows of the chasing and synchronized groups in natural
// order, their icons, selecting the groups' lights, and the menu commands.
class TestGroupView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void naturalOrderAndHeader();
    void newGroupRows();
    void wideUid();
    void clearedMapEmptiesSilently();
    void icons_data();
    void icons();
    void emptyChaseGetsItsPicture();
    void clickSelectsTheGroupsLights();
    void menuEntries();
    void rightClickBelowTheRowsShowsNoMenu();
    void deleteIsDeferred();
    void deleteOfGroupsAlreadyGone();
    void duplicateCopiesTheLights();
    void editAndDoubleClick();
    void highlightSteps();
    void highlightEndsWithItsGroup_data();
    void highlightEndsWithItsGroup();
    void commandsAfterTheRowWasDeleted();
    void oddNamesSort();

private:
    // Each add helper creates one model object and returns its uid, so tests refer to lights and
    // groups by uid only.
    quint64 addLight();
    quint64 addGroup(GroupTypeEnum kind, const QString& name, const QList<quint64>& children,
                     quint64 uid = 0);
    QList<quint64> selectedLights() const;
    void click(quint64 group, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QStringList rowNames() const;
    // Opens the menu on a group's row and closes it at once.
    int openMenu(quint64 group, const std::function<void()>& whileOpen = {});
    QAction* action(const QString& text) const;

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<SelectionEffect> m_effect;
    std::unique_ptr<GroupView> m_view;
    // Last state announced per light uid by lightSelectionChanged; deselected lights stay as false
    // entries, so selectedLights filters on the value.
    QHash<quint64, bool> m_selected;
};

void TestGroupView::initTestCase()
{
    // Runs once before every init, so each model created later sees this setup.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
}

void TestGroupView::init()
{
    m_model = MapModelFixture::newModel();
    m_effect = std::make_unique<SelectionEffect>(m_model.get(), 0xFFFFFFFFu, nullptr);
    // The effect hears of lights only through these connections, so they are made before any test
    // adds a light.
    connect(m_model.get(), &MapModel::newLight, m_effect.get(), &SelectionEffect::handleNewLight);
    connect(m_model.get(), &MapModel::deletedLight, m_effect.get(),
            &SelectionEffect::handleDeletedLight);
    // Cleared per test so announcements from an earlier test do not leak into selectedLights.
    m_selected.clear();
    connect(m_effect.get(), &SelectionEffect::lightSelectionChanged, this,
            [this](qulonglong uid, bool s) { m_selected[uid] = s; });
    m_view = std::make_unique<GroupView>(m_model.get(), m_effect.get(), nullptr);
    // Sized, shown and waited on because clicks aim at visualItemRect centres, which need a
    // laid-out, exposed viewport.
    m_view->resize(300, 400);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestGroupView::cleanup()
{
    // The runner is reset first so a lambda capturing a finished test's locals is never called
    // again; the view then goes before the effect and model it was given.
    ShellHooks::setModalRunner({});
    m_view.reset();
    m_effect.reset();
    m_model.reset();
}

quint64 TestGroupView::addLight()
{
    auto* light = new Light(nullptr);
    // The uid comes from the same getUniqueID source that addGroup uses when given no uid.
    light->setUID(m_model->getUniqueID());
    const quint64 uid = light->uid();
    m_model->addLight(light);
    return uid;
}

quint64 TestGroupView::addGroup(GroupTypeEnum kind, const QString& name,
                                const QList<quint64>& children, quint64 uid)
{
    // A zero uid means the next one from the model; a nonzero one, as in wideUid, is used as
    // given.
    auto* group = new Group(kind, uid ? uid : m_model->getUniqueID(), name);
    group->appendChildren(children);
    const quint64 id = group->uid();
    m_model->addGroup(group);
    // Tests read rows right after addGroup returns, so the group is announced here before the uid
    // is handed back.
    m_model->updateGroups();
    return id;
}

QList<quint64> TestGroupView::selectedLights() const
{
    QList<quint64> uids;
    for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it) {
        if (it.value())
            uids << it.key();
    }
    // Sorted because QHash iteration order is unspecified and the tests compare against sorted
    // lists.
    std::sort(uids.begin(), uids.end());
    return uids;
}

void TestGroupView::click(quint64 group, Qt::KeyboardModifiers modifiers)
{
    QTreeWidgetItem* row = m_view->findGroupByUID(group);
    // QVERIFY returns from this helper only: a missing row records a failure, but the caller runs
    // on to its next check.
    QVERIFY(row);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, modifiers,
                      m_view->visualItemRect(row).center());
}

QStringList TestGroupView::rowNames() const
{
    QStringList names;
    // Groups are flat top-level rows; column 0 holds the shown name.
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        names << m_view->topLevelItem(i)->text(0);
    return names;
}

int TestGroupView::openMenu(quint64 group, const std::function<void()>& whileOpen)
{
    // Counts aboutToShow emissions so a caller can tell whether the view offered the menu at all.
    int shown = 0;
    QMenu* menu = m_view->groupPopupMenu();
    const auto connection = connect(menu, &QMenu::aboutToShow, this, [&] {
        ++shown;
        // Deferred with a zero timer because aboutToShow fires before the menu is up; the lambda
        // then runs from the event loop while it is shown, and closing it lets the request return.
        QTimer::singleShot(0, menu, [&] {
            if (whileOpen)
                whileOpen();
            menu->close();
        });
    });
    QTreeWidgetItem* row = m_view->findGroupByUID(group);
    // A uid with no row, such as 0, aims near the viewport bottom, below every row.
    const QPoint at = row ? m_view->visualItemRect(row).center()
                          : QPoint(10, m_view->viewport()->height() - 5);
    m_view->handleContextMenuRequested(at);
    // Disconnected so later calls do not run this lambda, whose captures belong to this call.
    disconnect(connection);
    return shown;
}

QAction* TestGroupView::action(const QString& text) const
{
    for (QAction* a : m_view->groupPopupMenu()->actions()) {
        // Delete is matched by prefix because its text switches between Delete Group and Delete
        // Groups with the selection count; an unmatched text gives nullptr.
        if (a->text() == text || (text == "Delete" && a->text().startsWith("Delete")))
            return a;
    }
    return nullptr;
}

void TestGroupView::naturalOrderAndHeader()
{
    const quint64 light = addLight();
    // Added out of order and across both kinds; natural order puts 9 before 10, where a plain
    // string compare would put "Group 10" first.
    addGroup(ChasingGroup, "Group 10", {light});
    addGroup(SynchronizedGroup, "Group 9", {light});
    const quint64 two = addGroup(ChasingGroup, "Group 2", {light});
    QCOMPARE(rowNames(), (QStringList{"Group 2", "Group 9", "Group 10"}));
    QCOMPARE(m_view->headerItem()->text(0), QStringLiteral("Name"));
    QCOMPARE(m_view->columnCount(), 1);
    GroupViewGroup* row = m_view->findGroupByUID(two);
    // Only column 0 is shown, yet columns 1 and 2 carry text: "1" for this one-light group and the
    // uid in decimal.
    QCOMPARE(row->text(1), QStringLiteral("1"));
    QCOMPARE(row->text(2), QString::number(two));
    QCOMPARE(row->type(), 2004);

    QHeaderView* header = m_view->header();
    // Clicking the Name section reverses the sort, and the natural order reverses with it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionPosition(0) + 10, header->height() / 2));
    QCOMPARE(rowNames(), (QStringList{"Group 10", "Group 9", "Group 2"}));
}

void TestGroupView::newGroupRows()
{
    // The spy exists before the light is added, so the emissions caused by its arrival are
    // counted.
    QSignalSpy dirty(m_view.get(), &GroupView::setDirty);
    const quint64 light = addLight();
    // The light's own single-light group gives no row.
    QCOMPARE(m_view->topLevelItemCount(), 0);
    QVERIFY(!m_view->findGroupByUID(light));
    QVERIFY(dirty.count() >= 1);
    dirty.clear();
    // A uid the model does not know gets no row, yet setDirty still fires once with true.
    m_view->handleNewGroup(0x7777777ull);
    QCOMPARE(m_view->topLevelItemCount(), 0);
    QCOMPARE(dirty.count(), 1);
    QCOMPARE(dirty.at(0).at(0).toBool(), true);
    addGroup(ChasingGroup, "Run", {light});
    QCOMPARE(m_view->topLevelItemCount(), 1);
    // Count 2: one from handleNewGroup above plus one from this addGroup.
    QCOMPARE(dirty.count(), 2);

    // Updates and deletions of uids without a row.
    dirty.clear();
    m_view->handleUpdatedGroup(0x7777777ull);
    m_view->handleDeletedGroup(0x7777777ull);
    m_view->handleUpdatedGroup(light);
    // Three calls give three setDirty emissions even though none of these uids has a row.
    QCOMPARE(dirty.count(), 3);
    QCOMPARE(m_view->topLevelItemCount(), 1);
}

void TestGroupView::wideUid()
{
    const quint64 light = addLight();
    // 0x100000005 is 4294967301, beyond 32 bits, so a row holding a truncated uid would fail the
    // lookup and the getUID compare.
    const quint64 uid = 0x100000005ull;
    addGroup(ChasingGroup, "Wide", {light}, uid);
    GroupViewGroup* row = m_view->findGroupByUID(uid);
    QVERIFY(row);
    QCOMPARE(row->getUID(), quint64(4294967301ull));
    QCOMPARE(row->getType(), ChasingGroup);
    m_model->getGroup(uid)->setName("Renamed");
    m_view->handleUpdatedGroup(uid);
    QCOMPARE(row->text(0), QStringLiteral("Renamed"));
    // The row goes away without any call on the view, so the view follows the model's deletion.
    m_model->deleteGroup(uid);
    QVERIFY(!m_view->findGroupByUID(uid));
    QCOMPARE(m_view->topLevelItemCount(), 0);
}

void TestGroupView::clearedMapEmptiesSilently()
{
    const quint64 light = addLight();
    const quint64 group = addGroup(ChasingGroup, "Run", {light});
    QSignalSpy dirty(m_view.get(), &GroupView::setDirty);
    // Clearing empties every row yet emits no setDirty, unlike adds, updates and deletes.
    m_view->handleClearedMap();
    QCOMPARE(m_view->topLevelItemCount(), 0);
    QVERIFY(!m_view->findGroupByUID(group));
    QCOMPARE(dirty.count(), 0);
}

void TestGroupView::icons_data()
{
    // Each row gives an icon kind as an int, one pixel and its expected colour; icons casts the
    // kind to GroupTypeEnum.
    QTest::addColumn<int>("type");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    QTest::newRow("chase left") << 1 << QPoint(2, 2) << QColor("#FF0000");
    QTest::newRow("chase middle") << 1 << QPoint(7, 2) << QColor("#E08040");
    QTest::newRow("chase right") << 1 << QPoint(12, 2) << QColor("#FFFF00");
    QTest::newRow("chase outline left") << 1 << QPoint(1, 2) << black;
    QTest::newRow("chase outline top") << 1 << QPoint(2, 1) << black;
    QTest::newRow("chase corner") << 1 << QPoint(1, 1) << white;
    QTest::newRow("chase ground") << 1 << QPoint(0, 0) << white;
    QTest::newRow("sync first") << 2 << QPoint(2, 2) << QColor("#00E080");
    QTest::newRow("sync last") << 2 << QPoint(12, 12) << QColor("#00E080");
    QTest::newRow("single light dot") << 3 << QPoint(7, 7) << QColor("#FF0000");
    QTest::newRow("single light outline") << 3 << QPoint(6, 7) << black;
    QTest::newRow("single light no grid") << 3 << QPoint(2, 2) << white;
    QTest::newRow("empty dot") << 0 << QPoint(2, 2) << QColor("#E8E8E8");
    QTest::newRow("empty outline") << 0 << QPoint(1, 2) << QColor("#898989");
}

void TestGroupView::icons()
{
    QFETCH(int, type);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    const quint64 light = addLight();
    GroupViewGroup* row = m_view->findGroupByUID(addGroup(ChasingGroup, "Run", {light}));
    // The icon is redrawn on an existing chase row for the kind under test, so every kind is drawn
    // whatever the row's own group type.
    row->updateIcon(GroupTypeEnum(type));
    const QPixmap picture = row->data(0, Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(picture.size(), QSize(16, 16));
    // Compares one pixel of the 16 by 16 picture against the expected RGBA value.
    COMPARE_PIXELS(picture.toImage().pixel(pixel), colour.rgba());
}

void TestGroupView::emptyChaseGetsItsPicture()
{
    const quint64 light = addLight();
    // The light exists but the group starts empty; it is appended only after the first pixel
    // check.
    const quint64 uid = addGroup(ChasingGroup, "Empty", {});
    GroupViewGroup* row = m_view->findGroupByUID(uid);
    const auto pixelOf = [&] {
        return row->data(0, Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(2, 2);
    };
    QCOMPARE(pixelOf(), QColor("#E8E8E8"));
    m_model->getGroup(uid)->appendChild(light);
    // The test relies on handleUpdatedGroup to redraw the icon after the model group changed.
    m_view->handleUpdatedGroup(uid);
    QCOMPARE(pixelOf(), QColor("#FF0000"));
}

void TestGroupView::clickSelectsTheGroupsLights()
{
    QList<quint64> lights;
    for (int i = 0; i < 5; ++i)
        lights << addLight();
    const quint64 first = addGroup(SynchronizedGroup, "First", {lights.at(0), lights.at(1)});
    const quint64 second = addGroup(SynchronizedGroup, "Second", {lights.at(3)});
    // Light 4 is selected outside the view; the plain click on First must drop it, leaving lights
    // 0 and 1.
    m_effect->setLightSelected(lights.at(4), true);

    click(first);
    QList<quint64> expected{lights.at(0), lights.at(1)};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(selectedLights(), expected);

    // Ctrl-click adds Second's light 3; light 2 belongs to no group yet and stays off.
    click(second, Qt::ControlModifier);
    expected << lights.at(3);
    std::sort(expected.begin(), expected.end());
    QCOMPARE(selectedLights(), expected);

    // No row selected: every light deselected, a running highlight goes on.
    const quint64 chase = addGroup(ChasingGroup, "Chase", {lights.at(2)});
    m_effect->highlightGroup(chase);
    m_view->clearSelection();
    QVERIFY(selectedLights().isEmpty());
    // A reset followed by internalUpdateLights draws one frame; red 255 on the chase's light shows
    // the highlight still draws after the selection was cleared.
    m_model->getLight(lights.at(2))->resetProperties();
    m_effect->internalUpdateLights();
    QCOMPARE(m_model->getLight(lights.at(2))->getVtColor().red8(), 255);
}

void TestGroupView::menuEntries()
{
    const quint64 light = addLight();
    const quint64 a = addGroup(ChasingGroup, "A", {light});
    const quint64 b = addGroup(ChasingGroup, "B", {light});
    QStringList texts;
    for (QAction* entry : m_view->groupPopupMenu()->actions())
        texts << (entry->isSeparator() ? QStringLiteral("|") : entry->text());
    QCOMPARE(texts, (QStringList{"Edit Group...", "Duplicate Group", "|", "Highlight Group", "|",
                                 "Delete Group"}));

    click(a);
    // One row selected: every entry is enabled and Delete is singular.
    QCOMPARE(openMenu(a), 1);
    for (QAction* entry : m_view->groupPopupMenu()->actions())
        QVERIFY(entry->isEnabled());
    QCOMPARE(action("Delete")->text(), QStringLiteral("Delete Group"));

    // With two rows selected the single-group commands are disabled and only Delete, now plural,
    // stays enabled.
    click(b, Qt::ControlModifier);
    QCOMPARE(openMenu(b), 1);
    QVERIFY(!action("Edit Group...")->isEnabled());
    QVERIFY(!action("Duplicate Group")->isEnabled());
    QVERIFY(!action("Highlight Group")->isEnabled());
    QVERIFY(action("Delete")->isEnabled());
    QCOMPARE(action("Delete")->text(), QStringLiteral("Delete Groups"));
}

void TestGroupView::rightClickBelowTheRowsShowsNoMenu()
{
    const quint64 light = addLight();
    addGroup(ChasingGroup, "A", {light});
    // Uid 0 has no row, so the right click lands below the rows and aboutToShow never fires.
    QCOMPARE(openMenu(0), 0);
}

void TestGroupView::deleteIsDeferred()
{
    QList<quint64> lights{addLight(), addLight()};
    const quint64 child = addGroup(SynchronizedGroup, "Child", {lights.at(0)});
    // A's only child is the group Child, so deleting A must leave Child and its row.
    const quint64 a = addGroup(ChasingGroup, "A", {child});
    const quint64 b = addGroup(ChasingGroup, "B", {lights.at(1)});
    click(a);
    click(b, Qt::ControlModifier);
    QVERIFY(!selectedLights().isEmpty());
    QSignalSpy deleted(m_model.get(), &MapModel::deletedGroup);
    // The lights are deselected at once, while the model deletions wait for the event loop.
    m_view->handleDeleteGroup();
    QVERIFY(selectedLights().isEmpty());
    QCOMPARE(deleted.count(), 0);
    QVERIFY(m_model->getGroup(a) && m_model->getGroup(b));
    // QTRY_COMPARE spins the event loop until both deletions arrive.
    QTRY_COMPARE(deleted.count(), 2);
    QVERIFY(!m_model->getGroup(a) && !m_model->getGroup(b));
    QVERIFY(!m_view->findGroupByUID(a) && !m_view->findGroupByUID(b));
    QVERIFY(m_model->getGroup(child));
    QVERIFY(m_view->findGroupByUID(child));
    for (quint64 light : lights) {
        QVERIFY(m_model->getLight(light));
        // Each light also keeps its own group under the light's uid, untouched by deleting groups
        // that contain it.
        QVERIFY(m_model->getGroup(light));
    }
}

void TestGroupView::deleteOfGroupsAlreadyGone()
{
    const quint64 light = addLight();
    const quint64 a = addGroup(ChasingGroup, "A", {light});
    click(a);
    QSignalSpy deleted(m_model.get(), &MapModel::deletedGroup);
    m_view->handleDeleteGroup();
    // The view's delete is queued, then the group is removed directly; the queued step later finds
    // it gone and emits no second deletedGroup.
    m_model->deleteGroup(a);
    QCOMPARE(deleted.count(), 1);
    // Waiting and processing events lets the queued delete run before the recount.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(deleted.count(), 1);
}

void TestGroupView::duplicateCopiesTheLights()
{
    QList<quint64> lights;
    for (int i = 0; i < 6; ++i)
        lights << addLight();
    const quint64 s1 = addGroup(SynchronizedGroup, "S1", lights.mid(0, 3));
    const quint64 s2 = addGroup(SynchronizedGroup, "S2", lights.mid(3, 3));
    // Run A's children are the two synchronized groups, so its lights sit one level down.
    const quint64 run = addGroup(ChasingGroup, "Run A", {s1, s2});
    click(run);
    // The menu is shown and closed on Run A's row before the action is triggered, as a user would
    // do.
    openMenu(run);
    QSignalSpy added(m_model.get(), &MapModel::newGroup);
    action("Duplicate Group")->trigger();
    QCOMPARE(added.count(), 1);
    const quint64 copyUid = added.at(0).at(0).value<quint64>();
    QVERIFY(copyUid != run);
    Group* copy = m_model->getGroup(copyUid);
    QVERIFY(copy);
    QCOMPARE(copy->name(), QStringLiteral("Copy of Run A"));
    QCOMPARE(copy->groupType(), ChasingGroup);
    // The copy lists the six lights in order rather than S1 and S2, so duplicating flattens nested
    // groups into their lights.
    QCOMPARE(copy->getChildList(), lights);
    QVERIFY(m_view->findGroupByUID(copyUid));
}

void TestGroupView::editAndDoubleClick()
{
    QList<quint64> lights{addLight(), addLight()};
    const quint64 a = addGroup(SynchronizedGroup, "A", {lights.at(0)});
    const quint64 b = addGroup(SynchronizedGroup, "B", {lights.at(1)});
    QList<EditGroupDialog*> editors;
    QList<Group*> edited;
    QList<QWidget*> parents;
    // Every modal dialog passes through this runner, which records editors and returns Rejected,
    // so no dialog blocks and nothing is edited.
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* editor = qobject_cast<EditGroupDialog*>(dialog);
        if (editor) {
            edited << editor->group();
            parents << editor->parentWidget();
            // The editor shows its own highlighting.
            m_effect->clearSelection();
        }
        return int(QDialog::Rejected);
    });
    click(a);
    openMenu(a);
    action("Edit Group...")->trigger();
    QCOMPARE(edited, QList<Group*>{m_model->getGroup(a)});
    // The editor is parented to the view itself.
    QCOMPARE(parents.value(0), m_view.get());

    // Double click on the selected row: its lights selected again after.
    QTreeWidgetItem* row = m_view->findGroupByUID(a);
    // A real double click on a row the earlier click left selected opens a second editor, again
    // for A.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       m_view->visualItemRect(row).center());
    QCOMPARE(edited.size(), 2);
    QCOMPARE(edited.last(), m_model->getGroup(a));
    // Though the runner cleared the effect's selection, A's light is selected again once the
    // editor returns.
    QCOMPARE(selectedLights(), QList<quint64>{lights.at(0)});

    // On a row that is not selected: its lights deselected after.
    m_view->clearSelection();
    m_effect->setLightSelected(lights.at(1), true);
    // Called directly with column 0 on B, whose row is not selected; light 1, selected just
    // before, ends deselected.
    m_view->handleDoubleClicked(m_view->findGroupByUID(b), 0);
    QCOMPARE(edited.last(), m_model->getGroup(b));
    QVERIFY(selectedLights().isEmpty());
}

void TestGroupView::highlightSteps()
{
    QList<quint64> lights{addLight(), addLight(), addLight()};
    const quint64 chase = addGroup(ChasingGroup, "Chase", lights);
    click(chase);
    openMenu(chase);
    action("Highlight Group")->trigger();
    // Each frame deselects every light and draws one node in the
    // foreground colour, unannounced.
    const auto litNow = [&] {
        for (quint64 uid : lights)
            m_model->getLight(uid)->resetProperties();
        m_effect->internalUpdateLights();
        QList<quint64> red;
        for (quint64 uid : lights) {
            const VtColor c = m_model->getLight(uid)->getVtColor();
            if (c.red8() == 255 && c.green8() == 0 && c.blue8() == 0)
                red << uid;
        }
        return red;
    };
    QList<quint64> lit;
    // Four frames over three lights give 1, 2, 0, 1: one light lit per frame, wrapping back to the
    // first after the third.
    for (int frame = 0; frame < 4; ++frame) {
        const QList<quint64> now = litNow();
        QCOMPARE(now.size(), 1);
        QVERIFY(selectedLights().isEmpty());
        lit << now.first();
    }
    QCOMPARE(lit, (QList<quint64>{lights.at(1), lights.at(2), lights.at(0), lights.at(1)}));
    // The next selection in any view ends it.
    m_effect->setLightSelected(lights.at(0), true);
    m_effect->internalUpdateLights();
    QCOMPARE(selectedLights(), QList<quint64>{lights.at(0)});
}

void TestGroupView::highlightEndsWithItsGroup_data()
{
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("the highlighted group, from the menu") << true;
    QTest::newRow("another group, by the map") << false;
}

// A group highlighted, then deleted: the highlight ends with it, so that
// Select All stays through the next frame. Another group deleted leaves it.
void TestGroupView::highlightEndsWithItsGroup()
{
    QFETCH(bool, highlighted);
    const QList<quint64> lights{addLight(), addLight(), addLight()};
    const quint64 chase = addGroup(ChasingGroup, "Chase", lights);
    // Other shares the first light but is a separate group, so deleting it must leave the chase
    // highlight running.
    const quint64 other = addGroup(ChasingGroup, "Other", {lights.first()});
    click(chase);
    openMenu(chase);
    action("Highlight Group")->trigger();
    if (highlighted) {
        // The row stays selected: Delete takes it.
        openMenu(chase);
        action("Delete")->trigger();
        QTRY_VERIFY(!m_model->getGroup(chase));
    } else {
        m_model->deleteGroup(other);
    }
    m_effect->selectAll();
    m_effect->internalUpdateLights();
    // Worked out: 3 when the highlight ended with its group; 0 while it still runs, because each
    // highlight frame deselects every light.
    QCOMPARE(selectedLights().size(), highlighted ? 3 : 0);
}

void TestGroupView::commandsAfterTheRowWasDeleted()
{
    const quint64 light = addLight();
    const quint64 a = addGroup(ChasingGroup, "A", {light});
    click(a);
    int editors = 0;
    ShellHooks::setModalRunner([&](QDialog*) {
        ++editors;
        return int(QDialog::Rejected);
    });
    // The group is deleted while the menu is up, so every command triggered below targets a group
    // that no longer exists and must do nothing.
    QCOMPARE(openMenu(a, [&] { m_model->deleteGroup(a); }), 1);
    QVERIFY(!m_view->findGroupByUID(a));
    QSignalSpy added(m_model.get(), &MapModel::newGroup);
    action("Edit Group...")->trigger();
    action("Duplicate Group")->trigger();
    action("Highlight Group")->trigger();
    // No editor was run and no group was added; the Highlight trigger only has to return without
    // effect on these counts.
    QCOMPARE(editors, 0);
    QCOMPARE(added.count(), 0);
}

void TestGroupView::oddNamesSort()
{
    const quint64 light = addLight();
    // Names include digit runs of 40 and 41, longer than any 64-bit integer holds, an empty name
    // and non-ASCII letters; each must still get a row.
    const QStringList names{QString(40, '9') + "x", QString(), QStringLiteral("Überbau 3"),
                            QStringLiteral("Gruppe \u00e9 12345678901234567890123456789012345678901"),
                            QStringLiteral("Gruppe \u00e9 2"), QStringLiteral("\u5149 1")};
    for (const QString& name : names)
        addGroup(ChasingGroup, name, {light});
    QCOMPARE(m_view->topLevelItemCount(), names.size());
    // Natural order must still put 2 before the 41-digit number, so long digit runs compare as
    // larger without overflowing.
    QCOMPARE(rowNames().indexOf(QStringLiteral("Gruppe \u00e9 2")) <
                 rowNames().indexOf(QStringLiteral("Gruppe \u00e9 12345678901234567890123456789012345678901")),
             true);
}

// QTEST_MAIN supplies main with a QApplication, which the shown widgets and mouse events need.
QTEST_MAIN(TestGroupView)
#include "tst_groupview.moc"
