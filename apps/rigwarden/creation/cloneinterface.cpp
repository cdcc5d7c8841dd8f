/*
 * Copies one interface of the map into a row, a column or a grid of new interfaces placed below
 * the map's lights. The three order buttons share a button group, and handleOrderSelected enables
 * only the size fields the chosen order uses. handleOkSelected reads the sizes, finds the source
 * again by uid, works out origin and spacing from the grid setting and the bounding rectangles,
 * and hands them to runCopies, which makes one copy per place under a window-modal progress dialog
 * and ends the dialog. m_cloning and the disabled OK button keep a second OK from starting a run
 * while events are processed.
 */
#include "cloneinterface.h"

#include "controller.h"
#include "mapmodel.h"
#include "settingsvalues.h"
#include "shellhooks.h"
#include "workprogressdialog.h"
#include "ui_cloneinterface.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressDialog>
#include <QSettings>

namespace {

// Smallest grid step; a stored "/grid" value below it is raised to it.
const int MinGrid = 12;

CloneInterface::ProgressHook& progressHook()
{
    // Function-local static: one hook shared by every dialog, built on first use.
    static CloneInterface::ProgressHook hook;
    return hook;
}

// A 24 x 24 two-colour picture: black squares of 4 x 4 in the given number
// of columns and rows, centred, 6 apart.
QPixmap squaresPicture(int columns, int rows)
{
    QImage image(24, 24, QImage::Format_Indexed8);
    image.setColorTable({qRgba(255, 255, 255, 0), qRgb(0, 0, 0)});
    image.fill(0);
    // Centres the block: 4 columns span 6 * 4 - 2 = 22 pixels, so x0 is 1; 1 column spans 4, so x0
    // is 10.
    const int x0 = (24 - (6 * columns - 2)) / 2;
    const int y0 = (24 - (6 * rows - 2)) / 2;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            // Each square is 4 x 4 pixels of colour index 1; the rest keeps index 0, transparent
            // white.
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j)
                    image.setPixel(x0 + 6 * c + i, y0 + 6 * r + j, 1);
            }
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

void CloneInterface::setProgressHook(ProgressHook hook)
{
    // Replaces the hook for every later OK; an empty function turns it off.
    progressHook() = std::move(hook);
}

CloneInterface::CloneInterface(quint64 controllerUid, MapModel* model, QWidget* parent)
    : QDialog(parent), m_controllerUid(controllerUid), m_mapModel(model), m_orderGroup(nullptr),
      ui(new Ui_CloneInterface)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->m_rowButton->setIcon(squaresPicture(4, 1));
    ui->m_columnButton->setIcon(squaresPicture(1, 4));
    ui->m_gridButton->setIcon(squaresPicture(4, 4));

    m_orderGroup = new QButtonGroup(this);
    m_orderGroup->addButton(ui->m_rowButton);
    m_orderGroup->addButton(ui->m_columnButton);
    m_orderGroup->addButton(ui->m_gridButton);
    // Applied once so the widgets match whichever button the .ui checks at start.
    handleOrderSelected();

    connect(ui->buttonOk, &QPushButton::clicked, this, &CloneInterface::handleOkSelected);
    connect(ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_orderGroup, &QButtonGroup::idClicked, this, &CloneInterface::handleOrderSelected);
}

CloneInterface::~CloneInterface()
{
    delete ui;
}

void CloneInterface::handleOrderSelected()
{
    bool rows = false;
    bool columns = false;
    bool hole = false;
    // A row has one row of several columns, so only the column count applies; a column only the
    // row count; a grid both plus the hole box.
    if (ui->m_rowButton->isChecked()) {
        columns = true;
    } else if (ui->m_columnButton->isChecked()) {
        rows = true;
    } else if (ui->m_gridButton->isChecked()) {
        rows = columns = hole = true;
    } else {
        // With no order checked the widgets keep their current state.
        return;
    }
    ui->m_rowsLabel->setEnabled(rows);
    ui->m_rowSpin->setEnabled(rows);
    ui->m_columnsLabel->setEnabled(columns);
    ui->m_columnSpin->setEnabled(columns);
    ui->m_includeBox->setEnabled(hole);
}

void CloneInterface::reportMissingInterface()
{
    QMessageBox box(QMessageBox::Critical, tr("Find Failure"),
                    tr("Unable to find specified controller in map"), QMessageBox::Ok, this);
    ShellHooks::runDialogBox(&box);
}

void CloneInterface::handleOkSelected()
{
    // The copies let events through: an OK that arrives meanwhile (a click,
    // Return) starts nothing.
    if (m_cloning)
        return;
    int rows = ui->m_rowSpin->value();
    int columns = ui->m_columnSpin->value();
    bool hole = ui->m_includeBox->isChecked();
    // Row and column orders fix the other size at 1 and drop the hole, whatever the disabled
    // fields hold.
    if (ui->m_rowButton->isChecked()) {
        rows = 1;
        hole = false;
    } else if (ui->m_columnButton->isChecked()) {
        columns = 1;
        hole = false;
    }

    // The interface may have left the map since the dialog was opened.
    Controller* source = m_mapModel ? m_mapModel->getController(m_controllerUid) : nullptr;
    if (!source) {
        reportMissingInterface();
        reject();
        return;
    }
    const QString sourceName = source->name();

    QSettings store{QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")};
    // A stored grid below MinGrid, or none, gives 12.
    const int grid = qMax(MinGrid, SettingsValues::readInt(store, QStringLiteral("/grid"), MinGrid));

    // Both rectangles have inclusive right and bottom edges.
    const QRect mapRect = m_mapModel->getLightBoundRect();
    const QRect sourceRect = source->getControllerLightBoundRect();
    // Source width plus two grid steps: a source spanning x 100..160 with grid 12 gives dx 84, so
    // copies sit at x 12, 96, 180.
    const int dx = sourceRect.right() - sourceRect.left() + 2 * grid;
    const int dy = sourceRect.bottom() - sourceRect.top() + 2 * grid;
    const int x0 = grid;
    // The first row of copies sits two grid steps below the lowest light on the map.
    const int y0 = mapRect.bottom() + 2 * grid;

    // The dialog takes no second OK during the copies, and the progress is
    // modal over it, so that its Cancel is what takes the clicks.
    m_cloning = true;
    ui->buttonOk->setEnabled(false);
    // rows * columns steps; in a grid with the hole the skipped place still counts.
    WorkProgressDialog progress(tr("Cloning Interface"), tr("Cancel"), 0, rows * columns, this);
    progress.setWindowModality(Qt::WindowModal);
    // Called only when a hook has been set.
    if (progressHook())
        progressHook()(&progress);
    ShellHooks::showProgress(&progress);
    runCopies(progress, rows, columns, hole, sourceName, QPoint(x0, y0), QPoint(dx, dy));
    // Restored after runCopies, which has already accepted or rejected the dialog.
    ui->buttonOk->setEnabled(true);
    m_cloning = false;
}

void CloneInterface::runCopies(QProgressDialog& progress, int rows, int columns, bool hole,
                               const QString& sourceName, const QPoint& origin, const QPoint& step)
{
    const int x0 = origin.x();
    const int y0 = origin.y();
    const int dx = step.x();
    const int dy = step.y();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Place number in row-major order: with 3 columns, r 1 and c 2 give i 5 and the name
            // "clone 6".
            const int i = r * columns + c;
            progress.setValue(i);
            QCoreApplication::processEvents();
            // Copies already made stay in the map; the dialog accepts.
            if (progress.wasCanceled()) {
                progress.setValue(progress.maximum());
                accept();
                return;
            }
            // The hole skips the top-left place only; the other places keep their numbers, so
            // names start at "clone 2".
            if (hole && r == 0 && c == 0)
                continue;

            // Events ran since the last copy: look the interface up again.
            Controller* source = m_mapModel->getController(m_controllerUid);
            // Redraws are held while the copy is made and renamed, then updateNow redraws once.
            emit pauseUpdate(true);
            Controller* copy = source ? source->clone(x0 + c * dx, y0 + r * dy) : nullptr;
            if (copy)
                copy->setName(tr("%1 - clone %2").arg(sourceName, QString::number(i + 1)));
            emit pauseUpdate(false);
            emit updateNow();
            // A source gone from the map, or a failed clone, ends the run with a message and
            // reject; earlier copies remain.
            if (!copy) {
                reportMissingInterface();
                reject();
                return;
            }
        }
    }
    progress.setValue(progress.maximum());
    accept();
}
