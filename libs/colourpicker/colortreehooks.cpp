/*
 * Routes each blocking step of the library panel through one process-wide set of std::function
 * hooks. The hooks live in a function-local static. Each call checks its hook and, when one is
 * set, returns the hook's answer without opening any Qt dialog or menu; otherwise it runs the Qt
 * default. Each setter replaces one hook, and reset clears them all so every call goes back to its
 * default.
 */
#include "colortreehooks.h"

#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>

namespace VtColorPickerLib {

namespace {

struct Hooks
{
    ColorTreeHooks::MenuRunner menu;
    ColorTreeHooks::FileChooser save;
    ColorTreeHooks::FileChooser open;
    ColorTreeHooks::WarningRunner warning;
    ColorTreeHooks::Committer commit;
};

Hooks& hooks()
{
    // Created on first use and shared by every caller, so a hook set in one place affects all
    // panels.
    static Hooks all;
    return all;
}

} // namespace

QAction* ColorTreeHooks::execMenu(QMenu* menu)
{
    if (hooks().menu)
        return hooks().menu(menu);
    // The default menu opens modally at the cursor's position at the time of the call.
    return menu->exec(QCursor::pos());
}

QString ColorTreeHooks::getSaveFileName(QWidget* parent, const QString& caption, const QString& start,
                                        const QString& filter, const QString& defaultSuffix)
{
    // The hook is not given defaultSuffix, so a name it returns is used as it stands.
    if (hooks().save)
        return hooks().save(parent, caption, start, filter);
    // Without a suffix the static dialog is enough; a suffix needs a dialog object on which it can
    // be set.
    if (defaultSuffix.isEmpty())
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A rejected dialog or one with no selection gives an empty string, the same as a cancelled
    // static dialog.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString ColorTreeHooks::getOpenFileName(QWidget* parent, const QString& caption, const QString& start,
                                        const QString& filter)
{
    if (hooks().open)
        return hooks().open(parent, caption, start, filter);
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

void ColorTreeHooks::warning(QWidget* parent, const QString& title, const QString& text, const QString& details)
{
    if (hooks().warning) {
        hooks().warning(parent, title, text, details);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setDetailedText(details);
    box.exec();
}

bool ColorTreeHooks::commit(QSaveFile& file)
{
    if (hooks().commit)
        return hooks().commit(file);
    // QSaveFile::commit moves the written temporary file over the target; with a committer set,
    // the file is committed only if the hook does it.
    return file.commit();
}

void ColorTreeHooks::setCommitter(Committer committer)
{
    hooks().commit = std::move(committer);
}

void ColorTreeHooks::setMenuRunner(MenuRunner runner)
{
    hooks().menu = std::move(runner);
}

void ColorTreeHooks::setSaveFileChooser(FileChooser chooser)
{
    hooks().save = std::move(chooser);
}

void ColorTreeHooks::setOpenFileChooser(FileChooser chooser)
{
    hooks().open = std::move(chooser);
}

void ColorTreeHooks::setWarningRunner(WarningRunner runner)
{
    hooks().warning = std::move(runner);
}

void ColorTreeHooks::reset()
{
    // Assigning a fresh Hooks empties all five functions at once.
    hooks() = Hooks();
}

} // namespace VtColorPickerLib
