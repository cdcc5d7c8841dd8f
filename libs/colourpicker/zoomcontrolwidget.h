#pragma once

#include <QWidget>

namespace Ui {
class ZoomControlWidget;
}

namespace VtColorPickerLib {

// The zoom level control beside the zoom grid: plus and minus buttons and a
// vertical slider between them. Levels set by code emit nothing; the
// buttons and the slider emit zoomLevelChanged.
class ZoomControlWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomControlWidget(QWidget* parent = nullptr);
    ~ZoomControlWidget() override;

    void setZoomBoundaries(int lowest, int highest);
    void setZoomLevel(int level);
    int getZoomLevel() const { return m_zoomLevel; }
    int lowestZoomLevel() const { return m_lowest; }
    int highestZoomLevel() const { return m_highest; }

signals:
    void zoomLevelChanged(int level);

public slots:
    void zoomIn();
    void zoomOut();
    void onZoomSliderChanged(int value);

private:
    ::Ui::ZoomControlWidget* m_ui;
    int m_zoomLevel = 0;
    int m_lowest = 0;
    int m_highest = 4;
    int m_singleStep = 1;
};

} // namespace VtColorPickerLib
