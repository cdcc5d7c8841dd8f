// Print Map on Rigwarden's window at the planned map size:
//   bench_print_layout  15000 lights on a 2000 x 1500 background picture, the
//                       print command rendering the whole layout to a PDF
//                       file through the print dialog's seam (< 2 s)
#include "benchsupport.h"
#include "rezoriza.h"
#include "rigwardenbench.h"
#include "shellhooks.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Columns = 150;
constexpr int Rows = 100;
constexpr int PictureWidth = 2000;
constexpr int PictureHeight = 1500;

QString& folderPath()
{
    static QString path;
    return path;
}

// A floor plan's stand-in: a shaded picture with walls, so the PDF's image
// stream does not compress to nothing.
QString writeBackground()
{
    QImage picture(PictureWidth, PictureHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, PictureWidth, PictureHeight);
    shade.setColorAt(0, QColor(230, 225, 210));
    shade.setColorAt(1, QColor(150, 160, 175));
    painter.fillRect(picture.rect(), shade);
    painter.setPen(QPen(Qt::darkGray, 6));
    for (int x = 100; x < PictureWidth; x += 370)
        painter.drawLine(x, 0, x, PictureHeight);
    for (int y = 80; y < PictureHeight; y += 290)
        painter.drawLine(0, y, PictureWidth, y);
    painter.end();
    const QString file = folderPath() + QStringLiteral("/plan.png");
    picture.save(file, "PNG");
    return file;
}

// Columns x rows lights 13 units apart, all on the picture.
void addLightsOnPicture(MapModel& model)
{
    for (int i = 0; i < Columns * Rows; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        Geometry g;
        g.x = 20.0 + 13.0 * (i % Columns);
        g.y = 20.0 + 13.0 * (i / Columns);
        light->setGeometry(g);
        model.addLight(light);
    }
}

void printLayout(benchmark::State& state)
{
    const QString background = writeBackground();
    ShellHooks::setOpenFileChooser(
        [background](QWidget*, const QString&, const QString&, const QString&) { return background; });
    const QString pdf = folderPath() + QStringLiteral("/layout.pdf");
    RezoRiza::setPrintDialogRunner([pdf](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });

    auto window = std::make_unique<RezoRiza>();
    window->handleAddBackgroundImageAction();
    addLightsOnPicture(*window->mapModel());
    window->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf);
        state.ResumeTiming();
        window->handlePrintAction();
    }

    state.counters["items"] = window->layoutScene()->items().size();
    state.counters["bytes"] = double(QFile(pdf).size());
    RezoRiza::setPrintDialogRunner({});
}

} // namespace

int main(int argc, char** argv)
{
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir& folder) {
        folderPath() = folder.path();
        benchmark::RegisterBenchmark("bench_print_layout", printLayout)
            ->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
    });
}
