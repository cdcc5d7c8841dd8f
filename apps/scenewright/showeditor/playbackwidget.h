#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class Ui_PlaybackWidget;

// The transport bar below the show editor: the 500-step show slider, the
// pause button and the total and current time labels. It keeps no state of
// its own; the main window drives it and listens to its relayed signals.
class PlaybackWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlaybackWidget(QWidget* parent = nullptr);
    ~PlaybackWidget() override;

    void setTotalTimeLabelTextColor(QColor color);
    void setTotalTimeText(QString text);
    void setCurrentTimeText(QString text);
    // Whether the pause button is down.
    bool getPaused() const;
    int getCurrentTimeIndex() const;
    void setCurrentTimeIndex(int index);
    // Ends a press held on the slider as its release would (a drag of the
    // handle reports its release); the release that comes later ends
    // nothing. Nothing without a press held.
    void endSliderDrag();

signals:
    void sliderPressed();
    void valueChanged(int value);
    void sliderReleased();
    void toggled(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The generated form; its header stays private to the program.
    Ui_PlaybackWidget* m_ui = nullptr;
    // The widths the form gives the total and current time labels.
    struct WidthRange
    {
        int least = 0;
        int most = 0;
    };
    WidthRange m_totalWidths;
    WidthRange m_timeWidths;
    // A mouse button pressed on the slider and not yet released.
    bool m_pressHeld = false;
};
