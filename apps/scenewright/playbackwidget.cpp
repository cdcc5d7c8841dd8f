/*
 * A transport bar wrapped round its .ui form. The constructor re-emits the slider's press, value
 * and release, and the pause button's toggle, as the widget's own signals. The accessors read or
 * set the slider, the pause button and the two time labels.
 */
#include "playbackwidget.h"

#include "ui_playbackwidget.h"

#include <QPalette>

PlaybackWidget::PlaybackWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui_PlaybackWidget)
{
    m_ui->setupUi(this);
    connect(m_ui->m_showSlider, &QSlider::sliderPressed, this, &PlaybackWidget::sliderPressed);
    connect(m_ui->m_showSlider, &QSlider::valueChanged, this, &PlaybackWidget::valueChanged);
    connect(m_ui->m_showSlider, &QSlider::sliderReleased, this, &PlaybackWidget::sliderReleased);
    connect(m_ui->m_pauseButton, &QPushButton::toggled, this, &PlaybackWidget::toggled);
}

PlaybackWidget::~PlaybackWidget()
{
    delete m_ui;
}

// The brush is set for every colour group, so the label keeps its colour when the window is
// inactive or disabled.
void PlaybackWidget::setTotalTimeLabelTextColor(QColor color)
{
    QPalette palette = m_ui->m_totalTimeLabel->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(color, Qt::SolidPattern));
    m_ui->m_totalTimeLabel->setPalette(palette);
}

void PlaybackWidget::setTotalTimeText(QString text)
{
    m_ui->m_totalTimeLabel->setText(text);
}

void PlaybackWidget::setCurrentTimeText(QString text)
{
    m_ui->m_timeLabel->setText(text);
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
