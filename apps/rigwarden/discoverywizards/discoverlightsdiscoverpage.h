#pragma once

#include <QList>
#include <QWizardPage>

#include <memory>

class Controller;
class Light;

namespace Ui {
class DiscoverLightsDiscoverPage;
}

// The page on which the lights of the chosen interface are discovered and
// counted; leaving it with Next starts the read of their data.
class DiscoverLightsDiscoverPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit DiscoverLightsDiscoverPage(QWidget* parent);
    ~DiscoverLightsDiscoverPage() override;

    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;

signals:
    void startDiscovery();
    void startRead();

public slots:
    void handleSelectedControllerChanged(Controller* c);
    void handleDiscoveryStarting();
    void handleDiscoveryComplete();
    void handleDiscoveredLight(Light* l);
    void handleDiscoveredLights(QList<Light*>& list);
    void handleRemoveLight(Light* l);

private:
    void addToCount(int delta);

    std::unique_ptr<Ui::DiscoverLightsDiscoverPage> m_ui;
    bool m_complete = false;
};
