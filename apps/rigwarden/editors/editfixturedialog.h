#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class Light;
class PropertyMapper;
class QComboBox;
class Ui_EditFixtureDialog;

// A form that sets four output properties ("Resolution", "Dimming Curve",
// "Color Control Mode", "Led Chemistry") on a list of lights at once, in the
// property map's user vocabulary. It has no buttons: the window that hosts
// it calls handleAccept and handleReject.
class EditFixtureDialog : public QWidget
{
    Q_OBJECT

public:
    // The lights are not owned; null entries are skipped.
    EditFixtureDialog(QList<Light*> lights, QWidget* parent);
    ~EditFixtureDialog() override;

    // An empty entry, then the property's value names in ascending device
    // value; the combo starts on the empty entry. Nothing for a null combo.
    void initializeComboBox(const QString& propertyName, QComboBox* combo);

public slots:
    // Writes each property whose combo shows a value name into every light;
    // a combo left on its empty entry changes nothing. The form stays open.
    void handleAccept();
    void handleReject();

private:
    Ui_EditFixtureDialog* m_ui;
    QList<Light*> m_lights;
    PropertyMapper* m_mapper;
};
