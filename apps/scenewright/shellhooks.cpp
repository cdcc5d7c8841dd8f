/*
 * Routes the shell's message boxes, file choosers and exit through replaceable hooks. Each public
 * call runs the installed hook when one is set and otherwise the plain Qt behaviour. All four
 * hooks live in one process-wide record, so a hook set anywhere holds for every later caller until
 * it is replaced or reset() empties them all.
 */
#include "shellhooks.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

struct Hooks
{
    ShellHooks::DialogRunner dialogRunner;
    ShellHooks::FileChooser openFileChooser;
    ShellHooks::FileChooser saveFileChooser;
    ShellHooks::ExitHandler exitHandler;
};

Hooks& hooks()
{
    // A function-local static is built on first use, so a setter may run before any other call.
    static Hooks current;
    return current;
}

} // namespace

QAbstractButton* ShellHooks::runDialogBox(QMessageBox* box)
{
    if (hooks().dialogRunner)
        return hooks().dialogRunner(box);
    // With no hook, the box runs modally and the button it was closed with is returned.
    box->exec();
    return box->clickedButton();
}

QString ShellHooks::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    if (hooks().openFileChooser)
        return hooks().openFileChooser(parent, caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString ShellHooks::getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    if (hooks().saveFileChooser)
        return hooks().saveFileChooser(parent, caption, folder, filter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

void ShellHooks::exit(int code)
{
    if (hooks().exitHandler)
        hooks().exitHandler(code);
    else
        QCoreApplication::exit(code);
}

void ShellHooks::setDialogRunner(DialogRunner runner)
{
    hooks().dialogRunner = std::move(runner);
}

void ShellHooks::setOpenFileChooser(FileChooser chooser)
{
    hooks().openFileChooser = std::move(chooser);
}

void ShellHooks::setSaveFileChooser(FileChooser chooser)
{
    hooks().saveFileChooser = std::move(chooser);
}

void ShellHooks::setExitHandler(ExitHandler handler)
{
    hooks().exitHandler = std::move(handler);
}

void ShellHooks::reset()
{
    // Assigning a default Hooks empties all four functions at once, so every call falls back to
    // Qt.
    hooks() = Hooks();
}
