#include "playbackwidget.h"

#include "ui_playbackwidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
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
    m_ui->m_showSlider->installEventFilter(this);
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

void PlaybackWidget::endSliderDrag()
{
    // A press on the handle holds the slider down; one on the groove steps
    // it again and again until its release.
    if (!m_pressHeld)
        return;
    QSlider* slider = m_ui->m_showSlider;
    const QPoint at = slider->mapFromGlobal(QCursor::pos());
    QMouseEvent release(QEvent::MouseButtonRelease, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &release);
}

bool PlaybackWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_ui->m_showSlider)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_pressHeld = true;
        break;
    case QEvent::MouseButtonRelease:
        m_pressHeld = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        break;
    // A modal window that blocks the slider's window, or a popup opened
    // from the keyboard, takes the release of a press held on the slider:
    // the slider would never see it, and stay held.
    case QEvent::WindowBlocked:
        endSliderDrag();
        break;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            endSliderDrag();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
