#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

class Controller;
class MapModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSettings;
class QSpinBox;
class QWidget;

// Where a new run of lights goes, as the light-creation dialogs ask for it:
// an existing interface from the list or a new one, the port, the first DMX
// address (typed, or the next free one when auto-set is ticked) and the base
// name. Kept in one class so that both dialogs list, remember and resolve
// the interface the same way.
class LightRunTarget
{
    Q_DECLARE_TR_FUNCTIONS(LightRunTarget)

public:
    // The dialog's widgets; both creation forms use these object names.
    struct Fields
    {
        QComboBox* interfaces = nullptr;
        QRadioButton* existingInterface = nullptr;
        QRadioButton* newInterface = nullptr;
        QSpinBox* port = nullptr;
        QCheckBox* portAutoIncrement = nullptr;
        QSpinBox* address = nullptr;
        QCheckBox* autoSet = nullptr;
        QLineEdit* autoSetValue = nullptr;
        QLineEdit* baseName = nullptr;
    };

    template <class Form>
    static Fields fieldsOf(const Form& ui)
    {
        Fields fields;
        fields.interfaces = ui.m_controllerComboBox;
        fields.existingInterface = ui.m_existingInterfaceRadioButton;
        fields.newInterface = ui.m_newInterfaceRadioButton;
        fields.port = ui.m_portNumberSpinBox;
        fields.portAutoIncrement = ui.m_portNumberAutoIncrement;
        fields.address = ui.m_dmxAddressSpinBox;
        fields.autoSet = ui.m_dmxAutoSetCheckBox;
        fields.autoSetValue = ui.m_dmxAutoSetValue;
        fields.baseName = ui.m_nameLineEdit;
        return fields;
    }

    // The settings keys each dialog keeps these choices under.
    struct Keys
    {
        QString interface;
        QString newInterface;
        QString baseDmxAddress;
        QString dmxAutoSet;
        QString portNumber;
        QString portNumberAutoIncrement;
        QString baseName;
    };

    // dialog parents the failure boxes.
    LightRunTarget(MapModel* model, const Fields& fields, QWidget* dialog);

    // Lists the map's interfaces as "<uid as serial-number text> <name>",
    // as the wizards and trees write them; with none, only a new interface
    // can be chosen.
    void listInterfaces();
    const QList<Controller*>& interfaces() const { return m_interfaces; }
    // The listed interface the box shows; null when none is listed.
    Controller* selectedInterface() const;

    // Shows the next free address of the port: 1 on a new interface, else
    // the address after the last used channel (an empty port starts at 1).
    void refreshAutoSetValue();
    // With auto-set ticked, the first address takes the shown value.
    void applyAutoSet();

    // Restores the choices; followInterface runs once the interface and the
    // auto-set choice are back and before the port moves on (a remembered
    // auto-increment raises the port by one).
    void restore(QSettings& store, const Keys& keys, const std::function<void()>& followInterface);
    void save(QSettings& store, const Keys& keys) const;

    // The base name with a trailing space, or empty.
    QString namePart() const;
    // The interface the run goes to: a new one added to the map (ports > 0
    // sets its port count), or the listed one by the uid its text starts
    // with. Null, after telling the user why, when the listed one cannot be
    // found; null without a word when the map makes no interface.
    Controller* chosenInterface(int ports = 0);
    // Asks, No by default, before a run of count lights of channelsPerLight
    // channels from firstAddress puts any beyond the port's last channel,
    // where they can never be sent; true to go on (also when all fit).
    bool confirmWithinPort(int count, int channelsPerLight, int firstAddress, int port);
    // Asks the question of every path that puts lights on ports their
    // interface lacks (StrandedLights, No by default) when the run goes to a
    // listed interface that lacks one of lightPorts (a port a light would be
    // on, counted from 1). True to go on, also when nothing is lacking or
    // the run makes a new interface, which gets the ports it needs.
    bool confirmPortsExist(const QList<int>& lightPorts);

    // head, then the port as two digits, '-', and the light's number on the
    // port as three digits.
    static QString numberedName(const QString& head, int port, int number);

private:
    void reportFailure(const QString& title, const QString& text);
    // The uid the listed choice's text starts with; false when it does not parse.
    bool listedUid(quint64* uid) const;

    MapModel* m_model;
    Fields m_fields;
    QWidget* m_dialog;
    QList<Controller*> m_interfaces;
};
