#pragma once

#include <QColor>
#include <QWidget>

class Effect;
class Ui_XYTextWidget;

// The form shown for a "Text" effect. Its controls are bound to nothing:
// it reads nothing from the effect, writes nothing to it, and each slot
// only logs that it is not implemented.
class XYTextWidget : public QWidget
{
    Q_OBJECT

public:
    explicit XYTextWidget(Effect* effect, QWidget* parent = nullptr);
    ~XYTextWidget() override;

signals:
    void valueChanged(QString name, QString value);

public slots:
    void textColorClicked();
    void gotNewTextColor(QColor color);
    void bgColorClicked();
    void gotNewBgColor(QColor color);
    void m_lineEdit_textChanged(const QString& text);
    void m_fontComboBox_activated(const QString& family);
    void m_boldCheckBox_toggled(bool on);
    void m_italicCheckBox_toggled(bool on);
    void m_underlineCheckBox_toggled(bool on);
    void m_sizeSpinBox_valueChanged(int size);
    void m_cycleTimeEdit_textChanged(const QString& text);
    void m_fgTransparentCheckBox_toggled(bool on);
    void m_bgTransparentCheckBox_toggled(bool on);
    void m_smoothCheckBox_toggled(bool on);

private:
    QColor m_textColor;
    QColor m_bgColor;
    Ui_XYTextWidget* m_ui;
    Effect* m_effect = nullptr;
};
