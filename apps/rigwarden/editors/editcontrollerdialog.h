#pragma once

#include "controller.h"

#include <QDialog>
#include <QHostAddress>
#include <QStringList>

class MapModel;
class Ui_EditController;

// The modal "Interface Editor" for one interface of the map. OK writes the
// edited fields back into the controller; Cancel, Escape and closing write
// nothing. The views learn of the change through the controller's signals.
class EditControllerDialog : public QDialog
{
    Q_OBJECT

public:
    // controller must not be null.
    EditControllerDialog(MapModel* model, Controller* controller, QWidget* parent);
    ~EditControllerDialog() override;

    MapModel* model() const { return m_model; }
    Controller* controller() const { return m_controller; }

    void setName(const QString& name);
    void setUid(quint64 uid);
    void setType(ControllerTypeEnum type);
    void setIpAddress(const QString& text);
    void setUniverse(const QString& text);
    void setMACAddress(const QString& text);
    void setNumberPorts(int count);
    // Selects the version's name for 1, 2 and 3; other values leave the
    // selection as it is.
    void setVersion(unsigned short version);
    void setSerial(quint64 serial);
    // 1, 2 or 3 by the selected name (case ignored), 0 for none.
    unsigned short getVersion() const;

    // The box texts OK shows for a field it refuses.
    static QString invalidIpText(const QString& text);
    static QString invalidUniverseText(const QString& text);
    static QString invalidSerialText(const QString& text);
    // The question OK asks before giving the interface an address that the
    // named other interfaces already have.
    static QString sharedAddressText(const QStringList& names, const QString& address);

public slots:
    void handleAccept();
    void handleReject();

private:
    // Four dot-separated decimal numbers of 0 to 255; ok false otherwise.
    static QHostAddress parseIpText(const QString& text, bool* ok);
    static bool parseSerialText(const QString& text, quint64* serial);
    void refuse(const QString& message);
    // The other interfaces of the map at the address, by name; none when the
    // interface keeps its address or gets none.
    QStringList interfacesSharing(const QHostAddress& address) const;
    // Asks before a new address that other interfaces already have, and
    // before a port count that leaves lights on ports the interface would
    // no longer have; true when OK may go on.
    bool confirmAddress(const QHostAddress& address);
    bool confirmPortCount(int portCount);

    Ui_EditController* m_ui;
    MapModel* m_model;
    Controller* m_controller;
};
