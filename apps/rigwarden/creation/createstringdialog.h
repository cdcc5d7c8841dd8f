#pragma once

#include "stringlayoutwidget.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class Controller;
class DeviceDictionary;
class FixturePropertyFamily;
class Light;
class LightRunTarget;
class MapModel;
class PropertyMapper;
class Ui_CreateString;

// "Create String": adds a line, a diagonal or a tile of lights to the map in
// one step, numbered in the chosen order on consecutive DMX channels of one
// port of an existing or a new interface, named and given the fixture
// properties of the box, and placed on the layout grid right of or below
// the existing lights. A caller may preset it with lights found on a port,
// which it then lays out instead of new ones. Remembers its choices under
// "/CreateString".
class CreateStringDialog : public QDialog
{
    Q_OBJECT

public:
    enum LayoutType : int {
        Horizontal = 0,
        Vertical = 1,
        FallingDiagonal = 2,
        RisingDiagonal = 3,
        Tile = 4
    };
    Q_ENUM(LayoutType)

    // Pages of the numbering-order stack.
    static const int LAYOUTWIDGET_HORIZONTAL = 0;
    static const int LAYOUTWIDGET_VERTICAL = 1;
    static const int LAYOUTWIDGET_STRING = 2;

    static const QString SETTINGS_BASE;
    static const QString KEY_LAYOUT;
    static const QString KEY_ROWS;
    static const QString KEY_COLUMNS;
    static const QString KEY_NUMBERING_LR;
    static const QString KEY_NUMBERING_TB;
    static const QString KEY_LAYOUTORDER;
    static const QString KEY_RASTERMODE;
    static const QString KEY_INTERFACE;
    static const QString KEY_NEWINTERFACE;
    static const QString KEY_BASEDMXADDR;
    static const QString KEY_DMXAUTOSET;
    static const QString KEY_PORTNUMBER;
    static const QString KEY_PORTNUMBERAUTOINCREMENT;
    static const QString KEY_BASENAME;
    static const QString KEY_DEFAULTADDBUTTON;

    CreateStringDialog(MapModel* model, QWidget* parent);
    ~CreateStringDialog() override;

    MapModel* model() const { return m_model; }

    // The numbering index of the light in one cell (row 0 at the top,
    // column 0 at the left) of a run of rows x columns.
    int transform(int row, int column, int rows, int columns) const;
    // Checks the button of the type (any other value: horizontal) and
    // applies it.
    void pressLayoutButton(CreateStringDialog::LayoutType type);

    // Presets, called after construction and before exec(); they take effect
    // when the dialog is shown and win over the stored settings. The lights
    // stay the caller's until a creation run adds them to the map.
    void setLights(const QList<Light*>& lights);
    void setController(unsigned long long uid);
    void setBaseDmxAddress(int address);
    void setTitleBar(const QString& title);
    void setLayoutType(CreateStringDialog::LayoutType type);
    void setLayoutOrder(StringLayoutWidget::LayoutOrder order, bool raster);
    void setRows(int rows);
    void setColumns(int columns);
    // Applies the presets and disables the widgets they fix.
    void updateSetProperties();

    // The fixture-property box; these forward to the shared family.
    void initializeFixtureProperties();
    void setFixtureProperties(Light* light);
    void setLightProperties(Light* light, const QString& name, unsigned int value);
    // Selects in the box the property values the light holds.
    void loadFixtureProperties(Light* light);
    FixturePropertyFamily* fixtureProperties() const { return m_family; }

    LayoutType layoutType() const { return m_layoutType; }
    StringLayoutWidget::LayoutOrder layoutOrder() const { return m_layoutOrder; }
    bool raster() const { return m_raster; }
    int defaultAddButton() const { return m_defaultAddButton; }
    StringLayoutWidget* layoutWidget() const { return m_layoutWidget; }

public slots:
    void handleAddRightClicked();
    void handleAddBelowClicked();
    void handleOkButtonClicked();
    virtual void handleLayoutButtonClicked();
    void handleStringLayoutChanged(StringLayoutWidget::LayoutOrder layoutOrder, bool raster);
    void refreshDmxAutoSetValue();
    void handleRowCountValueChanged(int rows);
    void handleColumnCountValueChanged(int columns);
    void handleLightCountValueChanged(int rows, int columns);
    void handleControllerChanged();
    void handleNumPortsValueChanged(int ports);
    void handlePortNumberChanged();
    void handleDmxAutoSetValueChanged();
    void handleFixtureTypeChanged(const QString& type);
    void handleStrideModeChanged(const QString& mode);
    void handleLedChemistryChanged(const QString& ledChemistry);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restoreSettings();
    void saveSettings();
    void setAddButtonsEnabled(bool enabled);
    // Asks before a run of count lights puts any on a port the interface
    // lacks; true to go on.
    bool confirmPortsExist(int count, int port);
    // Asks before a run puts lights beyond the port's last channel; true to go on.
    bool confirmLightsBeyondPort(int count, int firstAddress, int port);

    Ui_CreateString* m_ui;
    MapModel* m_model;
    int m_grid = 12;
    LayoutType m_layoutType = Horizontal;
    StringLayoutWidget::LayoutOrder m_layoutOrder = StringLayoutWidget::TopLeftRows;
    bool m_raster = false;
    int m_defaultAddButton = 0;
    int m_startX = 0;
    int m_startY = 0;
    std::unique_ptr<LightRunTarget> m_target;
    StringLayoutWidget* m_layoutWidget = nullptr;
    DeviceDictionary* m_dictionary = nullptr;
    PropertyMapper* m_mapper = nullptr;
    FixturePropertyFamily* m_family = nullptr;

    // Presets: each value with the flag that says it was given.
    QList<Light*> m_presetLights;
    bool m_lightsPreset = false;
    int m_presetPort = 1;
    bool m_portPreset = false;
    unsigned long long m_presetController = 0;
    bool m_controllerPreset = false;
    int m_presetDmxAddress = 1;
    bool m_dmxAddressPreset = false;
    LayoutType m_presetLayoutType = Horizontal;
    bool m_layoutTypePreset = false;
    StringLayoutWidget::LayoutOrder m_presetLayoutOrder = StringLayoutWidget::TopLeftRows;
    bool m_presetRaster = false;
    bool m_layoutOrderPreset = false;
    int m_presetRows = 1;
    bool m_rowsPreset = false;
    int m_presetColumns = 1;
    bool m_columnsPreset = false;
};
