/*
 * Keeps m_zoomLevel and the slider in step. The buttons move the slider one level within the
 * bounds, and every slider change, whether by drag or by button, records the level and emits
 * zoomLevelChanged.
 */
#include "zoomcontrolwidget.h"

#include "ui_zoomcontrolwidget.h"

#include <QIcon>

namespace VtColorPickerLib {

ZoomControlWidget::ZoomControlWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::ZoomControlWidget)
{
    m_ui->setupUi(this);
    m_ui->zoomInButton->setIcon(QIcon(QStringLiteral(":/images/PlusSign.png")));
    m_ui->zoomOutButton->setIcon(QIcon(QStringLiteral(":/images/MinusSign.png")));
    m_ui->zoomInButton->setIconSize(QSize(14, 14));
    m_ui->zoomOutButton->setIconSize(QSize(14, 14));
    // Range and step come from the member defaults, 0 to 4 in steps of 1, until setZoomBoundaries
    // changes them.
    m_ui->zoomSlider->setRange(m_lowest, m_highest);
    m_ui->zoomSlider->setSingleStep(m_singleStep);
    connect(m_ui->zoomInButton, &QToolButton::pressed, this, &ZoomControlWidget::zoomIn);
    connect(m_ui->zoomOutButton, &QToolButton::pressed, this, &ZoomControlWidget::zoomOut);
    connect(m_ui->zoomSlider, &QSlider::valueChanged, this, &ZoomControlWidget::onZoomSliderChanged);
}

ZoomControlWidget::~ZoomControlWidget()
{
    delete m_ui;
}

void ZoomControlWidget::setZoomBoundaries(int lowest, int highest)
{
    m_lowest = lowest;
    m_highest = highest;
    m_ui->zoomSlider->setRange(lowest, highest);
}

void ZoomControlWidget::setZoomLevel(int level)
{
    m_zoomLevel = level;
    // Restores the earlier blocking state rather than unblocking, so a caller that had blocked the
    // slider keeps it blocked.
    const bool blocked = m_ui->zoomSlider->blockSignals(true);
    m_ui->zoomSlider->setValue(level);
    m_ui->zoomSlider->blockSignals(blocked);
}

void ZoomControlWidget::zoomIn()
{
    if (m_zoomLevel < m_highest) {
        ++m_zoomLevel;
        // setValue emits valueChanged, so onZoomSliderChanged sends the signal.
        m_ui->zoomSlider->setValue(m_zoomLevel);
    }
}

void ZoomControlWidget::zoomOut()
{
    if (m_zoomLevel > m_lowest) {
        --m_zoomLevel;
        m_ui->zoomSlider->setValue(m_zoomLevel);
    }
}

void ZoomControlWidget::onZoomSliderChanged(int value)
{
    m_zoomLevel = value;
    emit zoomLevelChanged(value);
}

} // namespace VtColorPickerLib
