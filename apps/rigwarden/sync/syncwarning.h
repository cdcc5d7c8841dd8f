#pragma once

#include <QDialog>

class Ui_SyncWarning;

// Lists the lights whose DMX channels overlap after a network sync.
class SyncWarning : public QDialog
{
    Q_OBJECT

public:
    SyncWarning(const QString& text, QWidget* parent);
    ~SyncWarning() override;

private:
    Ui_SyncWarning* ui;
};
