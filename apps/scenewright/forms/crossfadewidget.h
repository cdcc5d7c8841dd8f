#pragma once

#include "vtcolor.h"

#include <QWidget>

class Effect;
class MapModel;
class QFrame;
class Ui_CrossFadeWidget;

// The parameter form of a "Cross Fade" effect: the fade time, and the start
// and end colours, each with its "Trans" box, chosen live in the
// "Select Color" dialog through one flow keyed "start" and "end".
class CrossFadeWidget : public QWidget
{
    Q_OBJECT

public:
    CrossFadeWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~CrossFadeWidget() override;

    // The swatches show the colours; the effect is not written.
    void setStartColor(VtColor color);
    void setEndColor(VtColor color);
    VtColor startColor() const { return m_startColor; }
    VtColor endColor() const { return m_endColor; }
    QFrame* startSwatch() const;
    QFrame* endSwatch() const;

    // Set a control; a value that differs reaches the effect through the
    // control's own change signal.
    void setStartTransparency(bool transparent);
    void setEndTransparency(bool transparent);
    void setTime(QString text);

    // The colour dialog for the field named by which ("start" or "end"),
    // starting from colour; any other key writes and restores nothing.
    void chooseColorClicked(VtColor colour, QString which);

public slots:
    void chooseStartColorClicked();
    void chooseEndColorClicked();
    void handleGotNewStartColor(VtColor color);
    void handleGotNewEndColor(VtColor color);
    void startTransparencyChanged(bool transparent);
    void endTransparencyChanged(bool transparent);
    void m_timeEdit_textChanged(QString text);

private:
    VtColor m_startColor;
    VtColor m_endColor;
    QString m_timeText;
    bool m_startTrans = false;
    bool m_endTrans = false;
    Ui_CrossFadeWidget* m_ui;
    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;
};
