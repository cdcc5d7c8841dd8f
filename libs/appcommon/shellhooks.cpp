/*
 * Routes each dialog, chooser and exit the programs use through its own replaceable hook. When a
 * hook is set, the call goes to it with the caller's arguments; otherwise it goes to the usual Qt
 * dialog or to QCoreApplication::exit. All hooks live in one function-local static shared by the
 * whole process. A setter therefore affects every later call until it is replaced, emptied or
 * reset. The benchmark entry point uses this to answer every message box with no button without
 * showing it.
 */
#include "shellhooks.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// One slot per hook; an empty std::function means the Qt default runs.
struct Hooks
{
    ShellHooks::DialogRunner dialogRunner;
    ShellHooks::FileChooser openFileChooser;
    ShellHooks::FileChooser saveFileChooser;
    ShellHooks::FolderChooser folderChooser;
    ShellHooks::ExitHandler exitHandler;
    ShellHooks::ItemChooser itemChooser;
    ShellHooks::ModalRunner modalRunner;
    ShellHooks::IntChooser intChooser;
    ShellHooks::ColorChooser colorChooser;
    ShellHooks::ProgressShower progressShower;
};

Hooks& hooks()
{
    // Built on first use, so setters work even before the application object exists.
    static Hooks current;
    return current;
}

} // namespace

QAbstractButton* ShellHooks::runDialogBox(QMessageBox* box)
{
    // A runner replaces exec entirely: the box is never shown, and the button it returns stands as
    // the clicked one.
    if (hooks().dialogRunner)
        return hooks().dialogRunner(box);
    box->exec();
    // This may be null when the box closed without a button being clicked.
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
                                    const QString& filter, QFileDialog::Options options)
{
    // The hook receives no options; they reach only the Qt dialog.
    if (hooks().saveFileChooser)
        return hooks().saveFileChooser(parent, caption, folder, filter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr, options);
}

QString ShellHooks::getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder,
                                         QFileDialog::Options options)
{
    // Unlike the save chooser, the folder chooser hook does receive the options.
    if (hooks().folderChooser)
        return hooks().folderChooser(parent, caption, folder, options);
    return QFileDialog::getExistingDirectory(parent, caption, folder, options);
}

QString ShellHooks::getItem(QWidget* parent, const QString& title, const QString& label,
                            const QStringList& items, int current, bool editable, bool* ok,
                            Qt::WindowFlags flags)
{
    if (hooks().itemChooser)
        return hooks().itemChooser(parent, title, label, items, current, editable, ok, flags);
    return QInputDialog::getItem(parent, title, label, items, current, editable, ok, flags);
}

int ShellHooks::runModal(QDialog* dialog)
{
    // The hook's return value stands in for the dialog's exec result.
    if (hooks().modalRunner)
        return hooks().modalRunner(dialog);
    return dialog->exec();
}

int ShellHooks::getInt(QWidget* parent, const QString& title, const QString& label, int value,
                       int minimum, int maximum, int step, bool* ok, Qt::WindowFlags flags)
{
    if (hooks().intChooser)
        return hooks().intChooser(parent, title, label, value, minimum, maximum, step, ok, flags);
    return QInputDialog::getInt(parent, title, label, value, minimum, maximum, step, ok, flags);
}

QColor ShellHooks::getColor(const QColor& initial, QWidget* parent, const QString& title,
                            QColorDialog::ColorDialogOptions options)
{
    if (hooks().colorChooser)
        return hooks().colorChooser(initial, parent, title, options);
    return QColorDialog::getColor(initial, parent, title, options);
}

void ShellHooks::showProgress(QProgressDialog* dialog)
{
    // A shower replaces show(), so the dialog appears only if the hook shows it.
    if (hooks().progressShower)
        hooks().progressShower(dialog);
    else
        dialog->show();
}

void ShellHooks::exit(int code)
{
    // With a handler set, the exit code goes only to it and the event loop is not told to exit.
    if (hooks().exitHandler)
        hooks().exitHandler(code);
    else
        QCoreApplication::exit(code);
}

void ShellHooks::setDialogRunner(DialogRunner runner)
{
    // Passing an empty runner restores the default; the same holds for every setter below.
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

void ShellHooks::setFolderChooser(FolderChooser chooser)
{
    hooks().folderChooser = std::move(chooser);
}

void ShellHooks::setExitHandler(ExitHandler handler)
{
    hooks().exitHandler = std::move(handler);
}

void ShellHooks::setItemChooser(ItemChooser chooser)
{
    hooks().itemChooser = std::move(chooser);
}

void ShellHooks::setModalRunner(ModalRunner runner)
{
    hooks().modalRunner = std::move(runner);
}

void ShellHooks::setIntChooser(IntChooser chooser)
{
    hooks().intChooser = std::move(chooser);
}

void ShellHooks::setColorChooser(ColorChooser chooser)
{
    hooks().colorChooser = std::move(chooser);
}

void ShellHooks::setProgressShower(ProgressShower shower)
{
    hooks().progressShower = std::move(shower);
}

void ShellHooks::reset()
{
    // Assigning a fresh Hooks empties every slot at once, returning all calls to the Qt defaults.
    hooks() = Hooks();
}
