#pragma once

#include <QLineEdit>

namespace VtWidgetsLib {

// A filter line: placeholder "Filter" and a clear button.
class FilterBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit FilterBox(QWidget* parent = nullptr);
};

} // namespace VtWidgetsLib
