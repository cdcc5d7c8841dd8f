/*
 * One top-level interface row: column 0 shows the controller's name and an icon that tells whether
 * the controller is identified. The row keeps the controller pointer together with a copy of its
 * uid. getUID and getName prefer the live controller and fall back to the copied uid and the row's
 * own text when no controller is set. updateState and setController re-read the controller, and
 * sorting compares column texts with the shared collator.
 */
#include "lightviewinterface.h"

#include "controller.h"
#include "lightviewrows.h"
#include "rigwardenlogging.h"

#include <QCollator>
#include <QDebug>
#include <QIcon>
#include <QTreeWidget>

LightViewInterface::LightViewInterface(Controller* controller)
    : QTreeWidgetItem(LightViewRows::InterfaceType)
{
    updateIcon();
    // Interface rows can be neither selected nor dragged, so the tree's selection holds light rows
    // only.
    setFlags(flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled));
    if (controller) {
        m_controller = controller;
        // The uid is copied so that getUID still answers after the controller is set to null.
        m_uid = controller->uid();
    }
    // With a null controller, the text stays empty and the icon shows unknown.
    updateState();
}

LightViewInterface::~LightViewInterface() = default;

void LightViewInterface::updateIcon()
{
    const bool identified = m_controller && m_controller->identified();
    setIcon(0, QIcon(identified ? LightViewRows::identifiedPixmap()
                                : LightViewRows::unknownPixmap()));
}

void LightViewInterface::updateState()
{
    if (!m_controller)
        return;
    setText(0, m_controller->name());
    updateIcon();
}

void LightViewInterface::setController(Controller* controller)
{
    m_controller = controller;
    if (m_controller) {
        m_uid = controller->uid();
        updateState();
    }
}

void LightViewInterface::setName(const QString& name)
{
    setText(0, name);
}

QString LightViewInterface::getName() const
{
    if (!m_controller)
        return text(0);
    // When the texts differ, the controller's name still wins; the mismatch is only logged.
    if (text(0) != m_controller->name())
        qCDebug(lcRigwarden) << "Controller - LightViewInterface Name MisMatch!";
    return m_controller->name();
}

bool LightViewInterface::getIdentified() const
{
    return m_controller && m_controller->identified();
}

void LightViewInterface::setIdentified(bool identified)
{
    // The argument is ignored; the icon always follows the controller's own state.
    Q_UNUSED(identified);
    updateIcon();
}

quint64 LightViewInterface::getUID() const
{
    return m_controller ? m_controller->uid() : m_uid;
}

bool LightViewInterface::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* tree = treeWidget();
    // A row not in any tree compares by column 0.
    const int column = tree ? tree->sortColumn() : 0;
    return LightViewRows::collator().compare(text(column), other.text(column)) < 0;
}
