#pragma once

#include "vtcolor.h"

#include <QWidget>

class Effect;
class QFrame;
class Ui_SelectionWidget;

// The parameter form of a "Selection" effect: the colour of selected lights
// and the colour of all others, chosen live in the "Select Color" dialog.
// It takes no map, so the dialog offers no fixture profiles. The two button
// slots and the two colour handlers are virtual: a form derived from this
// one gets its own handler called, also for the restore after a cancel.
class SelectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SelectionWidget(Effect* effect, QWidget* parent = nullptr);
    ~SelectionWidget() override;

    // The swatches show the colours; the effect is not written.
    void setFgColor(VtColor color);
    void setBgColor(VtColor color);
    VtColor fgColor() const { return m_fgColor; }
    VtColor bgColor() const { return m_bgColor; }
    QFrame* fgSwatch() const;
    QFrame* bgSwatch() const;

signals:
    void valueChanged(QString, QString);

public slots:
    virtual void setFgColorClicked();
    virtual void setBgColorClicked();
    virtual void handleCurrentFgColorChanged(VtColor color);
    virtual void handleCurrentBgColorChanged(VtColor color);

private:
    VtColor m_fgColor;
    VtColor m_bgColor;
    Ui_SelectionWidget* m_ui;
    Effect* m_effect = nullptr;
};
