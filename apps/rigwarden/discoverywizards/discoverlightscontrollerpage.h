/*
 * Declares the first page of the light discovery wizard, on which one of the map's interfaces is
 * chosen.
 */
#pragma once

#include <QWizardPage>

#include <memory>

class Controller;
class MapModel;
class QListWidgetItem;

namespace Ui {
class controllerPage;
}

// The light discovery wizard's first page: the map's interfaces, of which
// the highlighted one is chosen.
class DiscoverLightsControllerPage : public QWizardPage
{
    Q_OBJECT

public:
    // Sentinel for m_chosen: set at start and whenever the highlight is cleared, and the only
    // value for which isComplete is false.
    static constexpr quint64 NoneChosen = 0xFFFFFFFFULL;

    DiscoverLightsControllerPage(MapModel* model, QWidget* parent);
    ~DiscoverLightsControllerPage() override;

    void populateControllerList();
    bool isComplete() const override;

signals:
    void controllerSelectionChanged(Controller* c);

public slots:
    void handleControllerSelectionChanged(QListWidgetItem* item);
    void handleControllerDoubleClicked(QListWidgetItem* item);

private:
    void handleHighlightChanged();

    std::unique_ptr<Ui::controllerPage> m_ui;
    MapModel* m_model;
    quint64 m_chosen = NoneChosen;
};
