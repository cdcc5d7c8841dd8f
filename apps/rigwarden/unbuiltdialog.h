#pragma once

#include <QDialog>

// A modal dialog standing in for one that is not built yet: it says so and
// offers one Close button, which rejects. It changes nothing.
class UnbuiltDialog : public QDialog
{
    Q_OBJECT

public:
    UnbuiltDialog(const QString& title, QWidget* parent);
};
