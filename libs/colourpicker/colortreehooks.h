#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QSaveFile;
class QWidget;

namespace VtColorPickerLib {

// The library panel's blocking steps: its context menu, its two file
// dialogs and the export warning. Each runs through a replaceable hook whose
// default is the plain Qt call, so that tests answer them without a modal
// loop. (Drags run through ColorDrag::runDrag.)
class ColorTreeHooks
{
public:
    using MenuRunner = std::function<QAction*(QMenu* menu)>;
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                              const QString& filter)>;
    using WarningRunner =
        std::function<void(QWidget* parent, const QString& title, const QString& text, const QString& details)>;
    using Committer = std::function<bool(QSaveFile& file)>;

    // The menu at the mouse cursor; the action chosen, or null.
    static QAction* execMenu(QMenu* menu);
    // The default dialog adds defaultSuffix to a name typed without one (and
    // asks before replacing that file); a hook is given no suffix.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& start,
                                   const QString& filter, const QString& defaultSuffix = QString());
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& start,
                                   const QString& filter);
    // A warning box with an OK button; details, when given, as its detailed text.
    static void warning(QWidget* parent, const QString& title, const QString& text,
                        const QString& details = QString());
    // Ends an export's write; the default is QSaveFile::commit.
    static bool commit(QSaveFile& file);

    // An empty hook restores the default.
    static void setMenuRunner(MenuRunner runner);
    static void setSaveFileChooser(FileChooser chooser);
    static void setOpenFileChooser(FileChooser chooser);
    static void setWarningRunner(WarningRunner runner);
    static void setCommitter(Committer committer);
    static void reset();
};

} // namespace VtColorPickerLib
