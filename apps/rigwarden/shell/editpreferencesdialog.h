#pragma once

#include <QDialog>

class Ui_EditPreferencesDialog;

// Rigwarden's options a user may change: live-play frame rate, canvas size,
// grid and the recent-map list. It only holds the values; the main window
// fills it and applies what it gives on OK.
class EditPreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EditPreferencesDialog(QWidget* parent);
    ~EditPreferencesDialog() override;

    // Each setter hands the value to its control, which brings it into the
    // control's range; each getter gives what the control shows.
    void setFrameRate(int rate);
    int getFrameRate() const;
    void setCanvasWidth(unsigned int width);
    int getCanvasWidth() const;
    void setCanvasHeight(unsigned int height);
    int getCanvasHeight() const;
    void setGridSpacing(int spacing);
    int getGridSpacing() const;
    void setRecentMapsEnabled(bool enabled);
    bool getRecentMapsEnabled() const;
    void setNumRecentMaps(int count);
    int getNumRecentMaps() const;

public slots:
    void okButtonClicked();
    void cancelButtonClicked();

private:
    Ui_EditPreferencesDialog* m_ui;
};
