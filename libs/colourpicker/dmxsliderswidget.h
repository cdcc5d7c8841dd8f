#pragma once

#include <QList>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QHBoxLayout;

namespace VtColorPickerLib {

class DmxSliderWidget;

// The channel page's row of five channel sliders. Only the sliders that
// have a name (setSliderNames) are shown, and only shown sliders are
// reported, so dmxChanged carries one value per channel on the page.
class DmxSlidersWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SliderCount = 5;

    explicit DmxSlidersWidget(QWidget* parent = nullptr);

    static QStringList getDefaultSlidersLabels();
    // Slider i takes name i and is shown; sliders beyond the list are hidden.
    void setSliderNames(QStringList& names);
    // Shows the values without a signal; values beyond the fifth are ignored.
    void setSliderValues(QVector<int> values);
    const QList<DmxSliderWidget*>& sliders() const { return m_sliders; }

signals:
    void dmxChanged(QVector<int> dmx);

public slots:
    void onSliderChanged();

private:
    QHBoxLayout* createSliderLayout(QStringList& labels);
    DmxSliderWidget* createDmxSlider(QString& label);

    QList<DmxSliderWidget*> m_sliders;
};

} // namespace VtColorPickerLib
