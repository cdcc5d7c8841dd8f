#pragma once

#include "discoverlightsdiscoverpage.h"
#include "discoverlightswizard.h"
#include "lightview.h"
#include "lightviewinterface.h"
#include "vtitext.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Drives the light discovery wizard and the light view's menu as a user
// does: clicks on the interface list, the wizard's buttons and the menu.
namespace DiscoverLightsDriver {

inline void click(QWizard* wizard, QWizard::WizardButton which)
{
    QTest::mouseClick(wizard->button(which), Qt::LeftButton);
}

// Clicks the interface's entry on the interface page; true when the wizard
// took it.
inline bool chooseInterface(DiscoverLightsWizard* wizard, quint64 uid)
{
    auto* list = wizard->findChild<QListWidget*>(QStringLiteral("m_interfaceListBox"));
    const QString start = vti::serialNumberToString(uid) + QLatin1Char(' ');
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (!item->text().startsWith(start))
            continue;
        const QRect cell = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        return wizard->selectedController() && wizard->selectedController()->uid() == uid;
    }
    return false;
}

// Waits until the discover page's discovery has ended.
inline bool discovered(DiscoverLightsWizard* wizard)
{
    return QTest::qWaitFor([wizard] { return wizard->discoverPage()->isComplete(); }, 10000);
}

// Presses Discover Lights and waits until that discovery has ended.
inline bool discoverAgain(DiscoverLightsWizard* wizard)
{
    QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("m_discoverButton")), Qt::LeftButton);
    return discovered(wizard);
}

// Opens the light view's menu on the interface's row and picks the command;
// false when the menu does not offer it.
inline bool pickFromInterfaceMenu(LightView* tree, quint64 uid, const QString& command)
{
    QTreeWidgetItem* row = tree->findInterfaceByUID(uid);
    if (!row)
        return false;
    tree->scrollToItem(row);
    const QRect cell = tree->visualItemRect(row);
    const QPoint at(cell.left() + 10, cell.center().y());
    QMenu* menu = tree->interfaceMenu();
    bool picked = false;
    const QMetaObject::Connection shown = QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, command, &picked] {
        QTimer::singleShot(0, menu, [menu, command, &picked] {
            for (QAction* action : menu->actions()) {
                if (action->isVisible() && action->isEnabled() && action->text() == command) {
                    menu->setActiveAction(action);
                    picked = true;
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &request);
    QObject::disconnect(shown);
    return picked;
}

} // namespace DiscoverLightsDriver
