#include "playbackwidget.h"

#include "ui_playbackwidget.h"

#include <QLabel>
#include <QPalette>

namespace {

// A time text wider than the label's own width range widens the label to
// the whole text: right-aligned and clipped, "99999.000000" would read as
// "9999.000000". A text that fits gives the label back its own range.
void showWhole(QLabel* label, const QString& text, int least, int most)
{
    label->setText(text);
    const QMargins margins = label->contentsMargins();
    const int needed = label->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right()
                       + 2 * label->margin();
    label->setMinimumWidth(needed > most ? needed : least);
    label->setMaximumWidth(needed > most ? needed : most);
}

} // namespace

PlaybackWidget::PlaybackWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui_PlaybackWidget)
{
    m_ui->setupUi(this);
    m_totalWidths = {m_ui->m_totalTimeLabel->minimumWidth(), m_ui->m_totalTimeLabel->maximumWidth()};
    m_timeWidths = {m_ui->m_timeLabel->minimumWidth(), m_ui->m_timeLabel->maximumWidth()};
    connect(m_ui->m_showSlider, &QSlider::sliderPressed, this, &PlaybackWidget::sliderPressed);
    connect(m_ui->m_showSlider, &QSlider::valueChanged, this, &PlaybackWidget::valueChanged);
    connect(m_ui->m_showSlider, &QSlider::sliderReleased, this, &PlaybackWidget::sliderReleased);
    connect(m_ui->m_pauseButton, &QPushButton::toggled, this, &PlaybackWidget::toggled);
}

PlaybackWidget::~PlaybackWidget()
{
    delete m_ui;
}

void PlaybackWidget::setTotalTimeLabelTextColor(QColor color)
{
    QPalette palette = m_ui->m_totalTimeLabel->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(color, Qt::SolidPattern));
    m_ui->m_totalTimeLabel->setPalette(palette);
}

void PlaybackWidget::setTotalTimeText(QString text)
{
    showWhole(m_ui->m_totalTimeLabel, text, m_totalWidths.least, m_totalWidths.most);
}

void PlaybackWidget::setCurrentTimeText(QString text)
{
    showWhole(m_ui->m_timeLabel, text, m_timeWidths.least, m_timeWidths.most);
}

bool PlaybackWidget::getPaused() const
{
    return m_ui->m_pauseButton->isChecked();
}

int PlaybackWidget::getCurrentTimeIndex() const
{
    return m_ui->m_showSlider->value();
}

void PlaybackWidget::setCurrentTimeIndex(int index)
{
    m_ui->m_showSlider->setValue(index);
}
