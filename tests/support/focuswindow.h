#pragma once

// A shown, active window for the focus and drag tests of the colour
// selectors. Header only: the tests that use it link the widgets.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// A line edit (holding the focus) above the widget, which gets a fixed size,
// a strong focus policy and margin pixels of room around it for drags past
// its edges. ok tells whether the window became active.
struct FocusWindow
{
    FocusWindow(QWidget* widget, QSize size, int margin)
        : widget(widget)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(margin, margin, margin, margin);
        layout->addWidget(lineEdit = new QLineEdit);
        layout->addWidget(widget);
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->setFixedSize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        ok = QTest::qWaitForWindowActive(&window);
        lineEdit->setFocus();
    }
    QWidget window;
    QLineEdit* lineEdit = nullptr;
    QWidget* widget;
    bool ok = false;
};
