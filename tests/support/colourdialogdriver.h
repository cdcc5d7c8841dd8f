#pragma once

// Drives the modal "Select Color" dialog of an effect form's colour field:
// a step queued before the button is clicked runs once the dialog is open,
// picks colours through its ColorPickerWidget's picker and ends it. Header
// only: the tests that use it link the show program's core.

#include "colorpickerwidget.h"
#include "colorviewwidget.h"
#include "vtcolorpicker.h"
#include "vtcolorpickerwidget.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace ColourDialogDriver {

using Step = std::function<void(QDialog* dialog, ColorPickerWidget* body)>;

// Runs step from a zero-delay timer, that is inside the dialog's own loop.
// Events processed before the dialog opens may fire the timer early: then
// it is armed again, a bounded number of times.
inline void whenOpen(Step step, int triesLeft = 100)
{
    QTimer::singleShot(0, [step, triesLeft] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && triesLeft > 0) {
            whenOpen(step, triesLeft - 1);
            return;
        }
        ColorPickerWidget* body = dialog ? dialog->findChild<ColorPickerWidget*>() : nullptr;
        step(dialog, body);
        // A step that found no dialog must not leave one open.
        if (dialog && !body)
            dialog->reject();
    });
}

inline VtColorPickerLib::VtColorPicker* picker(ColorPickerWidget* body)
{
    return body->findChild<VtColorPickerLib::VtColorPicker*>(QStringLiteral("colorPicker"));
}

// The user picks a colour for the main swatch.
inline void pickMain(ColorPickerWidget* body, const VtColor& colour)
{
    picker(body)->setColorAndSelectMainPreview(colour, QString());
}

// The user changes comparison swatch 1 to 3 while it is the selected one.
inline void pickComparison(ColorPickerWidget* body, int index, const VtColor& colour)
{
    VtColorPickerLib::VtColorPickerWidget* inner = picker(body)->body();
    for (int i = 0; i < 4; ++i)
        inner->swatch(i)->setSelected(i == index);
    picker(body)->setColor(colour, QString());
}

enum class Close { Ok, Cancel, Escape, CloseButton };

inline void end(QDialog* dialog, ColorPickerWidget* body, Close how)
{
    auto* box = body->findChild<QDialogButtonBox*>(QStringLiteral("dialogButtonBox"));
    switch (how) {
    case Close::Ok:
        box->button(QDialogButtonBox::Ok)->click();
        break;
    case Close::Cancel:
        box->button(QDialogButtonBox::Cancel)->click();
        break;
    case Close::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Close::CloseButton:
        dialog->close();
        break;
    }
}

} // namespace ColourDialogDriver
