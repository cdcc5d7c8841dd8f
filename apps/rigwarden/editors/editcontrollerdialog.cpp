/*
 * Edits one map interface. The constructor copies its fields into the form. OK checks the IP,
 * universe and serial texts, asks about other interfaces with the same address and about lights a
 * new port count would strand, and only then writes every field back and accepts. A failed parse
 * shows an error box, and a No answer returns; either way the dialog stays open and the interface
 * is unchanged. Cancel rejects without writing anything.
 */
#include "editcontrollerdialog.h"

#include "cautiousquestion.h"
#include "light.h"
#include "mapmodel.h"
#include "shellhooks.h"
#include "strandedlights.h"
#include "ui_editcontroller.h"
#include "vtitext.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <new>

namespace {

// Indexed by version minus one: setVersion and getVersion map versions 1 to 3 to these names.
const char* const VersionNames[] = {"Pulsor v1", "Pulsor v2", "Pulsor v3"};

} // namespace

EditControllerDialog::EditControllerDialog(MapModel* model, Controller* controller,
                                           QWidget* parent)
    : QDialog(parent), m_ui(nullptr), m_model(model), m_controller(controller)
{
    // Throws before the form is built, so no field is read from a null interface.
    if (!controller)
        throw std::bad_alloc();
    m_ui = new Ui_EditController;
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    setName(controller->name());
    setUid(controller->uid());
    setType(controller->type());
    m_ui->ipBox->setText(controller->getIPAddress());
    m_ui->uniBox->setText(QString::number(controller->getUniverseNumber()));
    m_ui->macAddress->setText(controller->getMacString());
    m_ui->numPortsBox->setValue(controller->getPortCount());
    setVersion(controller->getVersion());
    setSerial(controller->getSerialNumber());

    connect(m_ui->buttonOk, &QPushButton::clicked, this, &EditControllerDialog::handleAccept);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &EditControllerDialog::handleReject);
}

EditControllerDialog::~EditControllerDialog()
{
    delete m_ui;
}

void EditControllerDialog::setName(const QString& name)
{
    m_ui->m_nameLineEdit->setText(name);
}

void EditControllerDialog::setUid(quint64 uid)
{
    // The uid is shown in raw form, while the serial field uses serialNumberToString.
    m_ui->m_uidLabel->setText(vti::serialNumberToRawString(uid));
}

void EditControllerDialog::setType(ControllerTypeEnum type)
{
    switch (type) {
    case PulsorController:
        m_ui->m_typeLabel->setText(tr("Pulsor Interface"));
        break;
    case BroadcastController:
        m_ui->m_typeLabel->setText(tr("Pulsor Broadcast Interface"));
        break;
    default:
        m_ui->m_typeLabel->setText(tr("Unknown Interface Type"));
        break;
    }
}

void EditControllerDialog::setIpAddress(const QString& text)
{
    m_ui->ipBox->setText(text);
}

void EditControllerDialog::setUniverse(const QString& text)
{
    m_ui->uniBox->setText(text);
}

void EditControllerDialog::setMACAddress(const QString& text)
{
    m_ui->macAddress->setText(text);
}

void EditControllerDialog::setNumberPorts(int count)
{
    m_ui->numPortsBox->setValue(count);
}

void EditControllerDialog::setVersion(unsigned short version)
{
    // A version outside 1 to 3 leaves the combo box's current entry as it is.
    if (version < 1 || version > 3)
        return;
    const int index = m_ui->version->findText(QLatin1String(VersionNames[version - 1]),
                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_ui->version->setCurrentIndex(index);
}

void EditControllerDialog::setSerial(quint64 serial)
{
    m_ui->m_serialLineEdit->setText(vti::serialNumberToString(serial));
}

unsigned short EditControllerDialog::getVersion() const
{
    const QString text = m_ui->version->currentText();
    // Matches case-insensitively, while setVersion finds the entry case-sensitively. Text matching
    // no name gives 0.
    for (unsigned short v = 1; v <= 3; ++v) {
        if (text.compare(QLatin1String(VersionNames[v - 1]), Qt::CaseInsensitive) == 0)
            return v;
    }
    return 0;
}

QString EditControllerDialog::invalidIpText(const QString& text)
{
    return tr("Invalid IP address: %1").arg(text);
}

QString EditControllerDialog::invalidUniverseText(const QString& text)
{
    return tr("Invalid universe: %1").arg(text);
}

QString EditControllerDialog::invalidSerialText(const QString& text)
{
    return tr("Invalid serial number: %1").arg(text);
}

// names must not be empty. For example, {A} gives "A already has the address", and {A, B, C} gives
// "A, B and C already have the address".
QString EditControllerDialog::sharedAddressText(const QStringList& names, const QString& address)
{
    if (names.size() == 1) {
        return tr("%1 already has the address %2. Both would then send to one device. "
                  "Use this address anyway?")
            .arg(names.first(), address);
    }
    QStringList others = names;
    const QString last = others.takeLast();
    return tr("%1 and %2 already have the address %3. All would then send to one device. "
              "Use this address anyway?")
        .arg(others.join(QStringLiteral(", ")), last, address);
}

QHostAddress EditControllerDialog::parseIpText(const QString& text, bool* ok)
{
    *ok = false;
    // Decimal parts only: Qt would read "010" as octal.
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    // Each part must be 1 to 3 decimal digits, and signs, spaces and other forms fail the match.
    // For example, "010" is read as 10.
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QHostAddress();
    quint32 address = 0;
    for (int part = 1; part <= 4; ++part) {
        const int value = match.captured(part).toInt();
        if (value > 255)
            return QHostAddress();
        address = (address << 8) | quint32(value);
    }
    *ok = true;
    return QHostAddress(address);
}

bool EditControllerDialog::parseSerialText(const QString& text, quint64* serial)
{
    QString digits = text;
    // Colons are dropped and the rest is read as hex. For example, "00:1A" gives 26. Text with no
    // hex digits, or a value above 64 bits, fails.
    digits.remove(QLatin1Char(':'));
    bool ok = false;
    *serial = digits.toULongLong(&ok, 16);
    return ok;
}

void EditControllerDialog::refuse(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, tr("Interface Editor"), message, QMessageBox::Ok, this);
    ShellHooks::runDialogBox(&box);
}

QStringList EditControllerDialog::interfacesSharing(const QHostAddress& address) const
{
    QStringList names;
    if (!m_model || address == QHostAddress(QHostAddress::AnyIPv4)
        || address == QHostAddress(m_controller->getIPAddress()))
        return names;
    QList<Controller*> others = m_model->getControllers().values();
    // Sorted by name, then uid, so the message lists the same names in the same order every time.
    std::sort(others.begin(), others.end(), [](const Controller* a, const Controller* b) {
        return a->name() != b->name() ? a->name() < b->name() : a->uid() < b->uid();
    });
    for (const Controller* other : others) {
        if (other && other != m_controller && QHostAddress(other->getIPAddress()) == address)
            names << other->name();
    }
    return names;
}

bool EditControllerDialog::confirmAddress(const QHostAddress& address)
{
    const QStringList names = interfacesSharing(address);
    // Passes when no other interface has the address, or when CautiousQuestion::ask returns true.
    return names.isEmpty()
           || CautiousQuestion::ask(this, QMessageBox::Warning, tr("Interface Editor"),
                                    sharedAddressText(names, address.toString()));
}

bool EditControllerDialog::confirmPortCount(int portCount)
{
    if (portCount == m_controller->getPortCount())
        return true;
    // Only lights the interface sends now: one already on a port it lacks
    // is not stranded by this change.
    QSet<unsigned char> numbers;
    // The set holds each of the interface's current port numbers once.
    for (unsigned int i = 0; i < m_controller->getPortCount(); ++i)
        numbers.insert(m_controller->getPortNumber(i));
    QList<Light*> served;
    for (const unsigned char number : qAsConst(numbers))
        served << m_controller->getLightsOnPort(number);
    // The lights on those ports are checked against the first portCount ports.
    const StrandedLights stranded(served, StrandedLights::firstPorts(portCount));
    return stranded.confirm(this, tr("Interface Editor"), tr("%1 would no longer have").arg(m_controller->name()),
                            tr("Change the port count?"));
}

void EditControllerDialog::handleAccept()
{
    // Every text is checked before anything is written: a text that does not
    // parse would silently store a null address, universe 0 or serial 0.
    const QString ipText = m_ui->ipBox->text();
    bool ipOk = false;
    const QHostAddress address = parseIpText(ipText, &ipOk);
    if (!ipOk) {
        refuse(invalidIpText(ipText));
        return;
    }
    const QString universeText = m_ui->uniBox->text();
    bool universeOk = false;
    const qulonglong universe = universeText.toULongLong(&universeOk, 10);
    // toULongLong accepts a leading '+', so it is refused here. Values above 32 bits, for example
    // "4294967296", are refused too.
    if (!universeOk || universe > 4294967295ULL || universeText.startsWith(QLatin1Char('+'))) {
        refuse(invalidUniverseText(universeText));
        return;
    }
    const QString serialText = m_ui->m_serialLineEdit->text();
    quint64 serial = 0;
    if (!parseSerialText(serialText, &serial)) {
        refuse(invalidSerialText(serialText));
        return;
    }
    // Questions before anything is written: No leaves the dialog open and
    // the interface as it was.
    const int portCount = m_ui->numPortsBox->value();
    if (!confirmAddress(address) || !confirmPortCount(portCount))
        return;

    m_controller->setName(m_ui->m_nameLineEdit->text());
    // Compared as text, so retyping the same address keeps the id string.
    if (ipText != m_controller->getIPAddress())
        m_controller->setIdString(QString());
    if (address == QHostAddress(QHostAddress::AnyIPv4)) {
        // The text shown for an interface without address: it stays so.
        m_controller->setIPAddress(QHostAddress());
        m_controller->setIdentified(false);
    } else {
        m_controller->setIPAddress(address);
    }
    // The check above keeps the value within 32 bits.
    m_controller->setUniverseNumber(unsigned(universe));
    // Rebuilding the ports resets their types and flags (a discovered
    // interface's included): only a new count does it.
    if (portCount != m_controller->getPortCount())
        m_controller->setPortCount(uchar(portCount));
    // getVersion gives 0 when the combo box text matches none of the version names.
    m_controller->setVersion(getVersion());
    m_controller->setSerialNumber(serial);
    accept();
}

void EditControllerDialog::handleReject()
{
    // Closes without writing any field back.
    reject();
}
