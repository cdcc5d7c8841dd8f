/*
 * Binds the target widgets shared by the light-creation dialogs to the map model. listInterfaces
 * fills the combo box and m_interfaces in step, so a box index is also a list index, and
 * selectedInterface and restore depend on that; it should therefore run before restore. restore
 * and save move the choices in and out of the settings under the caller's keys. When a run is
 * made, chosenInterface resolves or creates the controller, confirmPortsExist and
 * confirmWithinPort ask before lights land where they cannot be sent, and numberedName builds each
 * light's name.
 */
#include "lightruntarget.h"

#include "cautiousquestion.h"
#include "controller.h"
#include "mapmodel.h"
#include "settingsvalues.h"
#include "shellhooks.h"
#include "strandedlights.h"
#include "vtitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

#include <algorithm>

using SettingsValues::readBool;
using SettingsValues::readInt;
using SettingsValues::readString;

namespace {

// A unicast IP interface, as the main window's new interfaces.
constexpr int NewInterfaceKind = 2;
// The channels one port sends.
constexpr int PortChannels = 512;

} // namespace

LightRunTarget::LightRunTarget(MapModel* model, const Fields& fields, QWidget* dialog)
    : m_model(model), m_fields(fields), m_dialog(dialog)
{
}

void LightRunTarget::listInterfaces()
{
    // Each controller goes to the box and to m_interfaces in the same order, which keeps their
    // indices aligned.
    for (Controller* controller : m_model->getControllers()) {
        m_fields.interfaces->addItem(vti::serialNumberToString(controller->uid())
                                     + QLatin1Char(' ') + controller->name());
        m_interfaces.append(controller);
    }
    if (m_interfaces.isEmpty()) {
        m_fields.existingInterface->setEnabled(false);
        m_fields.newInterface->setChecked(true);
    }
}

Controller* LightRunTarget::selectedInterface() const
{
    // QList::value gives a null pointer for an index out of range, which covers the box's index of
    // -1 when nothing is listed.
    return m_interfaces.value(m_fields.interfaces->currentIndex());
}

void LightRunTarget::refreshAutoSetValue()
{
    if (m_fields.newInterface->isChecked()) {
        m_fields.autoSetValue->setText(QStringLiteral("1"));
    } else if (Controller* controller = selectedInterface()) {
        // The spin box counts ports from 1 and the controller from 0, hence the -1. For example, a
        // last used channel of 9 shows 11 as the next free address.
        const int last = controller->getPortLastUsedChannel(uchar(m_fields.port->value() - 1));
        // The next free address follows the last used channel; an empty
        // port (-1) starts at address 1.
        m_fields.autoSetValue->setText(last < 0 ? QStringLiteral("1") : QString::number(last + 2));
    }
}

void LightRunTarget::applyAutoSet()
{
    // This copies whatever text is shown, so the shown value should be refreshed for the current
    // port first. A text that is not a number reads as 0.
    if (m_fields.autoSet->isChecked())
        m_fields.address->setValue(m_fields.autoSetValue->text().toInt());
}

void LightRunTarget::restore(QSettings& store, const Keys& keys,
                             const std::function<void()>& followInterface)
{
    const QString interfaceText = readString(store, keys.interface, QString());
    if (!interfaceText.isEmpty()) {
        // An exact, case-sensitive match on the stored text comes first. When the stored interface
        // is no longer listed, the choice stays as listInterfaces left it.
        int index =
            m_fields.interfaces->findText(interfaceText, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Choices stored before the serial numbers were written as everywhere
        // else: hex without leading zeros or colon.
        for (int i = 0; index < 0 && i < m_interfaces.size(); ++i) {
            const Controller* controller = m_interfaces.at(i);
            // Stops at the first match. For example, uid 0x1A2B named "Rig" matches the stored
            // text "1A2B Rig".
            if (interfaceText
                == QString::number(controller->uid(), 16).toUpper() + QLatin1Char(' ') + controller->name())
                index = i;
        }
        if (index >= 0)
            m_fields.interfaces->setCurrentIndex(index);
    }

    m_fields.address->setValue(readInt(store, keys.baseDmxAddress, 1));
    m_fields.port->setValue(readInt(store, keys.portNumber, 1));
    m_fields.baseName->setText(readString(store, keys.baseName, QStringLiteral("Light")));

    // With nothing listed, a new interface is forced whatever was stored, since no existing one
    // could be resolved.
    if (readBool(store, keys.newInterface, false) || m_fields.interfaces->count() == 0)
        m_fields.newInterface->setChecked(true);
    else
        m_fields.existingInterface->setChecked(true);

    m_fields.autoSet->setChecked(readBool(store, keys.dmxAutoSet, false));
    applyAutoSet();
    if (followInterface)
        followInterface();

    const bool autoIncrement = readBool(store, keys.portNumberAutoIncrement, false);
    m_fields.portAutoIncrement->setChecked(autoIncrement);
    // Each restore raises the stored port by one, so a stored port 3 comes back as 4 and
    // consecutive runs go to consecutive ports.
    if (autoIncrement)
        m_fields.port->setValue(m_fields.port->value() + 1);
}

void LightRunTarget::save(QSettings& store, const Keys& keys) const
{
    // The interface is kept as the box's text, which restore matches back exactly.
    store.setValue(keys.interface, m_fields.interfaces->currentText());
    store.setValue(keys.newInterface, m_fields.newInterface->isChecked());
    store.setValue(keys.baseDmxAddress, m_fields.address->value());
    store.setValue(keys.dmxAutoSet, m_fields.autoSet->isChecked());
    store.setValue(keys.portNumber, m_fields.port->value());
    store.setValue(keys.portNumberAutoIncrement, m_fields.portAutoIncrement->isChecked());
    store.setValue(keys.baseName, m_fields.baseName->text());
}

QString LightRunTarget::namePart() const
{
    QString base = m_fields.baseName->text();
    // The space is added only to a non-empty name. "Light" gives "Light ", while an empty name
    // stays empty so that names do not start with a space.
    if (!base.isEmpty())
        base += QLatin1Char(' ');
    return base;
}

Controller* LightRunTarget::chosenInterface(int ports)
{
    if (m_fields.newInterface->isChecked()) {
        // For a new interface, ports of 0 or below leave the port count the controller is created
        // with.
        const quint64 uid = m_model->getUniqueID();
        Controller* controller = m_model->createController(ControllerTypeEnum(NewInterfaceKind));
        if (!controller)
            return nullptr;
        controller->setUID(uid);
        controller->setName(namePart() + QStringLiteral(" Interface"));
        controller->setVersion(2);
        if (ports > 0)
            controller->setPortCount(uchar(ports));
        m_model->addController(controller);
        return controller;
    }
    // The uid is parsed from the listed text rather than taken from m_interfaces, so the
    // controller is looked up in the map afresh and one no longer there is reported.
    quint64 uid = 0;
    if (!listedUid(&uid)) {
        reportFailure(tr("Parse Error"), tr("Unable to parse serial number of selected controller"));
        return nullptr;
    }
    Controller* controller = m_model->getController(uid);
    if (!controller)
        reportFailure(tr("Find Failure"), tr("Unable to find specified controller in map"));
    return controller;
}

bool LightRunTarget::confirmWithinPort(int count, int channelsPerLight, int firstAddress, int port)
{
    const int channels = std::max(1, channelsPerLight);
    // For example, firstAddress 500, 3 channels a light and 10 lights: (512 - 499) / 3 = 4 fit, so
    // 6 are beyond. A width of 0 or less counts as 1, and a start past the port leaves none
    // fitting.
    const int fitting = std::max(0, (PortChannels - (firstAddress - 1)) / channels);
    const int beyond = count - std::min(count, fitting);
    if (beyond == 0)
        return true;
    // The lights are still made if wanted.
    return CautiousQuestion::ask(m_dialog, QMessageBox::Question, m_dialog ? m_dialog->windowTitle() : QString(),
                                 tr("%1 of the %2 lights would lie beyond channel %3 of port %4, which the port "
                                    "cannot send.\n"
                                    "Add them anyway?")
                                     .arg(beyond)
                                     .arg(count)
                                     .arg(PortChannels)
                                     .arg(port));
}

bool LightRunTarget::listedUid(quint64* uid) const
{
    const QString text = m_fields.interfaces->currentText();
    bool ok = false;
    // The serial number text, its colon dropped.
    *uid = text.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(':')).toULongLong(&ok, 16);
    return ok;
}

bool LightRunTarget::confirmPortsExist(const QList<int>& lightPorts)
{
    if (m_fields.newInterface->isChecked())
        return true;
    // Looked up as the run will look it up; an interface the map no longer
    // has is reported by the run.
    quint64 uid = 0;
    const Controller* controller = listedUid(&uid) ? m_model->getController(uid) : nullptr;
    if (!controller)
        return true;
    // Which of lightPorts the controller lacks, and the question itself, are left to
    // StrandedLights.
    const StrandedLights stranded = StrandedLights::atPorts(lightPorts, StrandedLights::portsOf(*controller));
    return stranded.confirm(m_dialog, m_dialog ? m_dialog->windowTitle() : QString(),
                            tr("%1 does not have").arg(controller->name()), tr("Add anyway?"));
}

QString LightRunTarget::numberedName(const QString& head, int port, int number)
{
    // Head "Light ", port 3 and number 7 give "Light 03-007". The field widths are minimums, so
    // port 123 stays "123".
    return head + QStringLiteral("%1").arg(port, 2, 10, QLatin1Char('0')) + QLatin1Char('-')
           + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

void LightRunTarget::reportFailure(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, m_dialog);
    ShellHooks::runDialogBox(&box);
}
