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
// counted; leaving it with Next starts the read of their data. Next leads to
// the page that the latest discovery's finds need, whatever earlier
// discoveries of the wizard found: single lights are read, chained lists
// laid out.
class DiscoverLightsDiscoverPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit DiscoverLightsDiscoverPage(QWidget* parent);
    ~DiscoverLightsDiscoverPage() override;

    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;
    int nextId() const override;

    // The ids of the pages that follow single lights and chained lists;
    // until a discovery finds either, Next leads to the chained lists' one.
    void setFollowingPages(int afterSingleLights, int afterChainedLists);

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
    int m_afterSingleLights = -1;
    int m_afterChainedLists = -1;
    // What the latest find of the current discovery was.
    bool m_singleLightsLast = false;
};
