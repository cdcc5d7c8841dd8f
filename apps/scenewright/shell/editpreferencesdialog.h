#pragma once

#include <QColor>
#include <QDialog>

class Ui_EditPreferencesDialog;

// Scenewright's preferences: the live-play frame rate, the live-play frames
// per simulation update and the simulation's background colour. The
// spin boxes hold values to 1..100. A colour chosen with "Set..." lives
// only in the dialog until the caller takes it.
class EditPreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EditPreferencesDialog(QWidget* parent = nullptr);
    ~EditPreferencesDialog() override;

    void setFrameRate(int rate);
    int getFrameRate() const;
    void setSimFrameRateCount(int count);
    int getSimFrameCount() const;
    void setBackgroundColor(const QColor& colour) { m_backgroundColor = colour; }
    QColor getBackgroundColor() const { return m_backgroundColor; }

public slots:
    void okButtonClicked();
    void cancelButtonClicked();
    void colorButtonClicked();

private:
    QColor m_backgroundColor;
    // The generated form; its header stays private to the program.
    Ui_EditPreferencesDialog* m_form = nullptr;
};
