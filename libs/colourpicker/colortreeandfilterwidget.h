#pragma once

#include <QItemSelection>
#include <QString>
#include <QWidget>

#include <memory>

class Ui_ColorTreeAndFilterWidget;

namespace VtWidgetsLib {
class FilterBox;
}

namespace VtColorPickerLib {

class VtColorLibraryTreeView;

// The library panel beside the colour picker: new-group, import and export
// buttons, the filter line and the library tree. The last filter text typed
// in any panel is kept for the run, so a panel made later starts filtered.
class ColorTreeAndFilterWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorTreeAndFilterWidget(QWidget* parent = nullptr);
    ~ColorTreeAndFilterWidget() override;

    VtColorLibraryTreeView* getTreeView() const;
    VtWidgetsLib::FilterBox* getFilterBox() const;
    void showToolButtons();
    void hideToolButtons();

    static QString m_filterText;

public slots:
    void handleNewGroupButtonClicked();
    void handleLoadGroupFromFile();
    void handleExportSwatchesButtonClicked();
    void handleSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void handleFilterChanged(const QString& text);
    void reloadSavedFilter();

private:
    std::unique_ptr<Ui_ColorTreeAndFilterWidget> m_ui;
};

} // namespace VtColorPickerLib
