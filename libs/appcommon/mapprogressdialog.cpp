#include "mapprogressdialog.h"

#include "mapmodel.h"
#include "workprogressdialog.h"

#include <QCoreApplication>
#include <QKeyEvent>

MapProgressDialog::MapProgressDialog(MapModel* model, Options options, QObject* parent)
    : QObject(parent), m_model(model), m_options(options)
{
}

MapProgressDialog::~MapProgressDialog()
{
    remove();
}

void MapProgressDialog::initialize()
{
    remove();
    m_dialog = new WorkProgressDialog(nullptr, Qt::WindowFlags());
    m_dialog->setCancelButton(nullptr);
    m_dialog->installEventFilter(this);
    // Once: the model's reports reach the dialog held at the time.
    connect(m_model, &MapModel::progressUpdated, this, &MapProgressDialog::handleProgressUpdated,
            Qt::UniqueConnection);
    connect(m_model, &MapModel::progressStarted, this, &MapProgressDialog::handleProgressStarted,
            Qt::UniqueConnection);
    if (m_options.testFlag(FollowText))
        connect(m_model, &MapModel::progressTextChanged, this,
                &MapProgressDialog::handleProgressTextChanged, Qt::UniqueConnection);
}

void MapProgressDialog::remove()
{
    delete m_dialog;
    m_dialog = nullptr;
}

void MapProgressDialog::handleProgressStarted(int minimum, int maximum, QString windowText)
{
    if (!m_dialog) {
        // Nothing modal keeps the user out of the window then: user input
        // waits for the end of the work.
        if (m_options.testFlag(ProcessEventsWithoutDialog))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    m_dialog->setModal(true);
    m_dialog->show();
    m_dialog->setRange(minimum, maximum);
    m_dialog->setWindowTitle(windowText);
    QCoreApplication::processEvents();
}

void MapProgressDialog::handleProgressUpdated(int current)
{
    if (!m_dialog)
        return;
    m_dialog->setValue(current);
    if (current == m_dialog->maximum())
        remove();
    QCoreApplication::processEvents();
}

void MapProgressDialog::handleProgressTextChanged(QString text)
{
    if (text.isEmpty() || !m_dialog)
        return;
    m_dialog->setWindowTitle(text);
    QCoreApplication::processEvents();
}

bool MapProgressDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Escape and closing the window would hide the dialog and let other
    // commands in while the model is still half way through the map.
    if (watched == m_dialog) {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
