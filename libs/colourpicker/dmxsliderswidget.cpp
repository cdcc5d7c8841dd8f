/*
 * Builds a row of five channel sliders labelled 0 to 4. Each slider is created without a parent
 * and taken over by the horizontal layout, and the first one receives the row's keyboard focus. A
 * change on any slider runs onSliderChanged, which gathers the visible sliders' values from left
 * to right and emits them together, so sliders hidden by setSliderNames shorten the vector.
 * setSliderValues fills the sliders without any signal.
 */
#include "dmxsliderswidget.h"

#include "dmxsliderwidget.h"

#include <QHBoxLayout>

namespace VtColorPickerLib {

DmxSlidersWidget::DmxSlidersWidget(QWidget* parent)
    : QWidget(parent)
{
    // The rule matches only a widget whose object name is DmxSlidersWidget.
    setStyleSheet(QStringLiteral("QWidget#DmxSlidersWidget {background-color: rgb(225, 225, 225);}"));
    QStringList labels = getDefaultSlidersLabels();
    setLayout(createSliderLayout(labels));
    // The tab order is set once the layout has adopted the sliders: Qt
    // orders only widgets of one window.
    QWidget* previous = this;
    for (DmxSliderWidget* slider : qAsConst(m_sliders)) {
        QWidget::setTabOrder(previous, slider);
        previous = slider;
    }
}

QStringList DmxSlidersWidget::getDefaultSlidersLabels()
{
    QStringList labels;
    for (int i = 0; i < SliderCount; ++i)
        labels << QString::number(i);
    return labels;
}

QHBoxLayout* DmxSlidersWidget::createSliderLayout(QStringList& labels)
{
    auto* layout = new QHBoxLayout;
    for (QString& label : labels) {
        DmxSliderWidget* slider = createDmxSlider(label);
        layout->addWidget(slider);
        // The first slider created becomes the focus proxy, so giving focus to the row focuses
        // that slider.
        if (m_sliders.size() == 1)
            setFocusProxy(slider);
    }
    return layout;
}

DmxSliderWidget* DmxSlidersWidget::createDmxSlider(QString& label)
{
    // Created without a parent; the layout reparents the slider once setLayout installs it.
    auto* slider = new DmxSliderWidget(nullptr);
    slider->setSliderName(label);
    m_sliders.append(slider);
    connect(slider, &DmxSliderWidget::valueChanged, this, &DmxSlidersWidget::onSliderChanged);
    return slider;
}

void DmxSlidersWidget::setSliderNames(QStringList& names)
{
    for (int i = 0; i < m_sliders.size(); ++i) {
        if (i < names.size()) {
            m_sliders[i]->setSliderName(names[i]);
            m_sliders[i]->show();
        } else {
            m_sliders[i]->hide();
        }
    }
}

void DmxSlidersWidget::setSliderValues(QVector<int> values)
{
    // Only as many values as both the list and the sliders have; with a short list, the remaining
    // sliders keep their values.
    const int count = qMin(values.size(), m_sliders.size());
    for (int i = 0; i < count; ++i)
        m_sliders[i]->setSliderValue(values[i]);
}

void DmxSlidersWidget::onSliderChanged()
{
    QVector<int> values;
    for (DmxSliderWidget* slider : qAsConst(m_sliders)) {
        // isVisible is false for every slider while the row itself is hidden, so the emitted
        // vector is then empty.
        if (slider->isVisible())
            values << slider->getValue();
    }
    emit dmxChanged(values);
}

} // namespace VtColorPickerLib
