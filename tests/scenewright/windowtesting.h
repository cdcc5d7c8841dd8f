#pragma once

#include "daroraredodu.h"
#include "effect.h"
#include "effectengine.h"
#include "effectfactory.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "shellhooks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

// Helpers for tests of the main window's show and transport commands.
namespace WindowTesting {

// What a message box looked like when it was run.
struct BoxSeen
{
    QString title;
    QString text;
    QString details; // the detailed text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    QStringList buttons;
    // Text of each button with its role, as "Yes:YesRole".
    QStringList roles;
};

inline QString roleName(QMessageBox::ButtonRole role)
{
    switch (role) {
    case QMessageBox::AcceptRole:
        return QStringLiteral("AcceptRole");
    case QMessageBox::RejectRole:
        return QStringLiteral("RejectRole");
    case QMessageBox::YesRole:
        return QStringLiteral("YesRole");
    case QMessageBox::NoRole:
        return QStringLiteral("NoRole");
    default:
        return QString::number(int(role));
    }
}

// The button with this text, or null.
inline QAbstractButton* buttonNamed(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Every box run goes into seen; answer picks the button (by default the
// box's only button, or null when it has several). The "Show Details..."
// button of a box with detailed text is left out of both.
inline void recordBoxes(QList<BoxSeen>& seen,
                        std::function<QAbstractButton*(QMessageBox*)> answer = {})
{
    ShellHooks::setDialogRunner([&seen, answer](QMessageBox* box) -> QAbstractButton* {
        BoxSeen record;
        record.title = box->windowTitle();
        record.text = box->text();
        record.details = box->detailedText();
        record.icon = box->icon();
        record.parent = box->parentWidget();
        QList<QAbstractButton*> answers;
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                continue;
            answers << button;
            record.buttons << button->text();
            record.roles << button->text() + QLatin1Char(':') + roleName(box->buttonRole(button));
        }
        seen << record;
        if (answer)
            return answer(box);
        return answers.size() == 1 ? answers.first() : nullptr;
    });
}

// Whether the box is the error that a show is longer than one day.
inline bool isOneDayError(const BoxSeen& box)
{
    return box.title == QLatin1String("Error")
           && box.text == QLatin1String("Shows cannot be longer than 1 day (86,400 seconds) in length.")
           && box.icon == QMessageBox::Critical && box.buttons == QStringList{QStringLiteral("OK")};
}

// The show editor's row of the effect so named, from the top; -1.
inline int rowOf(DaroRaredodu& window, const QString& name)
{
    QTableWidget* view = window.metaWidget()->effectTable();
    for (int row = 0; row < view->rowCount(); ++row) {
        if (view->item(row, MetaWidget::NameColumn)->text() == name)
            return row;
    }
    return -1;
}

// The show's effect so named, or null.
inline Effect* effectNamed(DaroRaredodu& window, const QString& name)
{
    for (Effect* effect : window.rootEffect()->getEffects()) {
        if (effect && effect->getName() == name)
            return effect;
    }
    return nullptr;
}

// Clicks the cell of the effect's row.
inline void clickCell(DaroRaredodu& window, const QString& name, int column)
{
    QTableWidget* view = window.metaWidget()->effectTable();
    const int row = rowOf(window, name);
    QVERIFY2(row >= 0, qPrintable(name));
    view->scrollToItem(view->item(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualItemRect(view->item(row, column)).center());
}

// Clicks the cell of the effect's row, then double-clicks it as a user
// opens its editor; the editor that took the focus, or null.
inline QWidget* openCellEditor(DaroRaredodu& window, const QString& name, int column)
{
    QTableWidget* view = window.metaWidget()->effectTable();
    const int row = rowOf(window, name);
    if (row < 0)
        return nullptr;
    view->scrollToItem(view->item(row, column));
    const QPoint cell = view->visualItemRect(view->item(row, column)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QWidget* field = QApplication::focusWidget();
    return field && field != view ? field : nullptr;
}

// Clicks the action's toolbar button when it has one, or triggers its menu
// entry.
inline void runAction(DaroRaredodu& window, const char* name)
{
    auto* action = window.findChild<QAction*>(QLatin1String(name));
    QVERIFY2(action, name);
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    action->trigger();
}

inline std::unique_ptr<DaroRaredodu> newWindow(const QString& map = QString(),
                                               const QString& show = QString())
{
    return std::make_unique<DaroRaredodu>(map, show, false);
}

// Gives the window's root one Fixed Color effect from 0 to lengthMs (none
// for 0), initialises it and puts it in the engine, active, starting at
// start.
inline void playShowOfLength(DaroRaredodu& window, quint32 lengthMs, const QDateTime& start)
{
    MetaEffect* root = window.rootEffect();
    if (lengthMs > 0) {
        Effect* child = EffectFactory::effectMaker(QStringLiteral("Fixed Color"),
                                                   window.mapModel(), nullptr);
        child->setBegin(0);
        child->setEndType(Effect::EndFixed);
        child->setEndFixedTime(lengthMs);
        child->setEnd(int(lengthMs));
        root->addChild(child);
    }
    root->init();
    root->setActive(true);
    window.engine()->removeEffect(root);
    window.engine()->addEffect(root);
    root->setStartDateTime(start);
    root->setCurrentFrameTime(start);
}

} // namespace WindowTesting
