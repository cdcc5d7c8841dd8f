#pragma once

#include <QDialog>

class QFrame;
class Ui_SimDialog;

// The simulation window's form: a dialog holding one raised panel,
// "m_simFrame", that the picture is placed on.
class SimDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SimDialog(QWidget* parent = nullptr);
    ~SimDialog() override;

    QFrame* simFrame() const;

private:
    // The generated form; its header stays private to the program.
    Ui_SimDialog* m_form = nullptr;
};
