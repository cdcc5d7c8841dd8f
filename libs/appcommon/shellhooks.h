#pragma once

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QString>
#include <Qt>

#include <functional>

class QAbstractButton;
class QDialog;
class QMessageBox;
class QProgressDialog;
class QStringList;
class QWidget;

// A program's blocking calls to the user and to the event loop: question
// boxes, item questions, file choosers, modal dialogs and leaving the program. Each goes through a
// replaceable hook whose default is the plain Qt call, so that tests can
// answer them without running a modal loop or ending the test program.
class ShellHooks
{
public:
    using DialogRunner = std::function<QAbstractButton*(QMessageBox* box)>;
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption,
                                              const QString& folder, const QString& filter)>;
    // Arguments as QFileDialog::getExistingDirectory takes them.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& caption,
                                                const QString& folder, QFileDialog::Options options)>;
    using ExitHandler = std::function<void(int code)>;
    // Arguments as QInputDialog::getItem takes them; ok reports OK (true) or
    // Cancel (false).
    using ItemChooser = std::function<QString(QWidget* parent, const QString& title,
                                              const QString& label, const QStringList& items,
                                              int current, bool editable, bool* ok,
                                              Qt::WindowFlags flags)>;
    using ModalRunner = std::function<int(QDialog* dialog)>;
    // Arguments as QInputDialog::getInt takes them.
    using IntChooser = std::function<int(QWidget* parent, const QString& title, const QString& label,
                                         int value, int minimum, int maximum, int step, bool* ok,
                                         Qt::WindowFlags flags)>;
    // Arguments as QColorDialog::getColor takes them; invalid when cancelled.
    using ColorChooser = std::function<QColor(const QColor& initial, QWidget* parent,
                                              const QString& title,
                                              QColorDialog::ColorDialogOptions options)>;
    using ProgressShower = std::function<void(QProgressDialog* dialog)>;

    // Runs the box modally; the button clicked, or null.
    static QAbstractButton* runDialogBox(QMessageBox* box);
    // The file chosen, or an empty text when the user cancelled.
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter);
    // options reach the toolkit's dialog only; the hook gets the rest.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter,
                                   QFileDialog::Options options = QFileDialog::Options());
    // The folder chosen, or a null text when the user cancelled.
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder,
                                        QFileDialog::Options options);
    static QString getItem(QWidget* parent, const QString& title, const QString& label,
                           const QStringList& items, int current, bool editable, bool* ok,
                           Qt::WindowFlags flags);
    // Runs a program dialog modally; its result code.
    static int runModal(QDialog* dialog);
    static int getInt(QWidget* parent, const QString& title, const QString& label, int value,
                      int minimum, int maximum, int step, bool* ok, Qt::WindowFlags flags);
    static QColor getColor(const QColor& initial, QWidget* parent, const QString& title,
                           QColorDialog::ColorDialogOptions options);
    // Shows a progress dialog that a command then feeds without running the
    // event loop.
    static void showProgress(QProgressDialog* dialog);
    // Ends the event loop with the code.
    static void exit(int code);

    // An empty hook restores the default.
    static void setDialogRunner(DialogRunner runner);
    static void setOpenFileChooser(FileChooser chooser);
    static void setSaveFileChooser(FileChooser chooser);
    static void setFolderChooser(FolderChooser chooser);
    static void setExitHandler(ExitHandler handler);
    static void setItemChooser(ItemChooser chooser);
    static void setModalRunner(ModalRunner runner);
    static void setIntChooser(IntChooser chooser);
    static void setColorChooser(ColorChooser chooser);
    static void setProgressShower(ProgressShower shower);
    // Every hook back to its default.
    static void reset();
};
