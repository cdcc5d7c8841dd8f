// The main window's picture commands: the animation template, the background
// image under the layout, and printing of the layout.
#include "rezoriza.h"

#include "animationtemplate.h"
#include "effectengine.h"
#include "enginepause.h"
#include "light.h"
#include "mapmodel.h"
#include "shellhooks.h"
#include "workprogressdialog.h"

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace {

const QString PngExtension = QStringLiteral(".png");

// Larger pictures are not shown: a header may claim a size whose pixels
// would not fit in memory.
constexpr qint64 MaxBackgroundSide = 32767;
constexpr qint64 MaxBackgroundPixels = qint64(16384) * 16384;

// Room left around the printed items, as a share of their larger side.
constexpr qreal PrintMargin = 0.05;

// What a printout shows: the items (lights, and the background picture when
// there is one) with a margin, never less than a grid step. The scene spans
// the whole canvas, on which a map of a few hundred units would print as
// specks. An empty scene prints its own rectangle.
QRectF printedArea(const QGraphicsScene& scene, int gridSpacing)
{
    const QRectF items = scene.itemsBoundingRect();
    if (items.isEmpty())
        return scene.sceneRect();
    const qreal margin = qMax(qreal(gridSpacing), PrintMargin * qMax(items.width(), items.height()));
    return items.adjusted(-margin, -margin, margin, margin);
}

RezoRiza::PrintDialogRunner& printDialogRunner()
{
    static RezoRiza::PrintDialogRunner runner;
    return runner;
}

bool runPrintDialog(QPrinter& printer, QWidget* parent)
{
    if (printDialogRunner())
        return printDialogRunner()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Writes through a temporary file, so a failed write leaves an existing
// file as it was.
bool writePng(const QImage& image, const QString& fileName, QString* reason)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "PNG");
    writer.setQuality(100);
    if (!writer.write(image)) {
        *reason = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

} // namespace

void RezoRiza::setPrintDialogRunner(PrintDialogRunner runner)
{
    printDialogRunner() = std::move(runner);
}

void RezoRiza::handleCreateAnimationTemplateAction()
{
    EnginePause enginePause(m_engine);
    const QString target =
        chooseSaveTarget(tr("Save Animation Template As"), tr("PNG Files (*.png)"), PngExtension);
    if (target.isEmpty())
        return;

    bool ok = false;
    const int grid = ShellHooks::getInt(
        this, tr("Template Grid Size"),
        tr("Please enter the grid size to use in creating the Animation Template"),
        m_gridSpacing, 1, 1000, 1, &ok, Qt::WindowFlags());
    if (!ok)
        return;

    const QHash<quint64, Light*> lights = m_mapModel->getLights();
    QVector<QPointF> positions;
    positions.reserve(lights.size());
    for (const Light* light : lights) {
        const Geometry g = light->geometry();
        positions.append(QPointF(g.x, g.y));
    }

    AnimationTemplate pictureTemplate(positions, grid);
    WorkProgressDialog progress;
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    ShellHooks::showProgress(&progress);
    const AnimationTemplate::Outcome outcome = pictureTemplate.build(&progress);
    progress.hide();

    if (outcome == AnimationTemplate::Outcome::NoLights)
        return;
    if (outcome == AnimationTemplate::Outcome::TooLarge) {
        QMessageBox box(QMessageBox::Warning, tr("Orvane Rigwarden"),
                        tr("The animation template would be %1 x %2 pixels, which is too "
                           "large. Please choose a larger grid size.")
                            .arg(QString::number(pictureTemplate.width(), 'f', 0),
                                 QString::number(pictureTemplate.height(), 'f', 0)),
                        QMessageBox::Ok, this);
        runBox(&box);
        return;
    }
    QString reason;
    if (!writePng(pictureTemplate.image(), target, &reason))
        showSaveFailed(target, reason);
}

void RezoRiza::handleAddBackgroundImageAction()
{
    EnginePause enginePause(m_engine);
    const QString name = ShellHooks::getOpenFileName(this, tr("Select a Background Image File"),
                                                     m_backgroundImagePath,
                                                     tr("Image Files (*.png *.jpg *.bmp *.gif)"));
    if (name.isEmpty())
        return;
    m_backgroundImagePath = folderOf(name);
    m_mapModel->setImageFile(name);
    // The path is saved with the map: closing now must ask.
    setDirty(true);
    loadBackgroundImage();
}

void RezoRiza::loadBackgroundImage()
{
    const QString name = m_mapModel->getImageFile();
    if (name.isEmpty())
        return;
    QImageReader reader(name);
    const QSize size = reader.size();
    if (size.isValid()
        && (size.width() > MaxBackgroundSide || size.height() > MaxBackgroundSide
            || qint64(size.width()) * size.height() > MaxBackgroundPixels))
        return;
    const QPixmap pixmap = QPixmap::fromImage(reader.read());
    if (pixmap.isNull())
        return;
    auto* item = new QGraphicsPixmapItem(pixmap);
    item->setZValue(-1);
    item->setAcceptedMouseButtons(Qt::NoButton);
    m_layoutScene->setSceneRect(0, 0, pixmap.width(), pixmap.height());
    m_layoutScene->addItem(item);
}

void RezoRiza::handleNewImageFile()
{
    loadBackgroundImage();
}

void RezoRiza::handlePrintAction()
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (!runPrintDialog(printer, this))
        return;
    printLayout(printer);
}

void RezoRiza::printLayout(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // Fitted to the page, aspect ratio kept.
    m_layoutScene->render(&painter, QRectF(), printedArea(*m_layoutScene, m_gridSpacing),
                          Qt::KeepAspectRatio);
    painter.end();
}
